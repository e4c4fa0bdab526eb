#pragma once
#include <QString>
#include <QStringList>

// Splitting a Windows image (WIM) into parts with wimlib ("wimlib-imagex
// split"), for a volume that cannot hold the whole file: "install.swm",
// "install2.swm", ... in the folder of the first part; Windows Setup reads
// them in place of "install.wim".
namespace WimSplit {

inline const QString kProgram = QStringLiteral("wimlib-imagex");
// Parts stay under FAT32's 4 GiB file limit.
constexpr int kPartMiB = 4000;

QStringList arguments(const QString &wim, const QString &firstPart, int partMiB);

// Runs the split and waits for it (call it off the window thread). Empty
// when the parts are written; otherwise why not, and no part is left behind.
QString split(const QString &wim, const QString &firstPart, int partMiB = kPartMiB);

// The parts written for this first part, in order ("install.swm" first).
QStringList parts(const QString &firstPart);

} // namespace WimSplit
