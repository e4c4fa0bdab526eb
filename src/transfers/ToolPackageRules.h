#pragma once
#include "catalogue/BurnModeProfile.h"
#include <QString>
#include <QStringList>

// The decisions of the tool-package step, apart from the screens: which
// package a burn mode needs (its BurnModeProfile row), from which server, and
// how it is asked for.
namespace ToolPackageRules {

// The package name of a burn mode without its suffix; an empty text for a
// burn mode that has no tool package of its own.
QString packageBaseName(const BurnModeProfile::Row &p);

// The package file name: the base name (or `current` when the burn mode has
// none) + "64"/"32" for a package built per processor width + ".zip".
QString downloadName(const BurnModeProfile::Row &p, bool isWindows64, const QString &current);

// The tools come from the alternative server: fixed for some burn modes,
// and for the listed product codes whatever their burn mode.
bool usesAltServer(const BurnModeProfile::Row &p, const QString &codigo, const QStringList &altModels);

// A burn mode whose package is downloaded every time.
bool skipsSizeProbe(const BurnModeProfile::Row &p);

// The address requested from the server: blanks as "%20", "\" as "/",
// everything in lower case.
QString requestAddress(const QString &url);

// A package file name that stays inside its folder: not empty, not "." or
// "..", without separators or drive colons (IsSafeChildName).
bool isSafeFileName(const QString &name);

// Only plain and secure HTTP addresses are fetched.
bool hasHttpScheme(const QString &url);

} // namespace ToolPackageRules
