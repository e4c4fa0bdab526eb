#pragma once
#include "DemoCatalogue.h"
#include <QByteArray>
#include <QList>
#include <QString>

// What the maker's servers would serve for the demo catalogue: a real
// package per catalogue row holding what its flow looks for, the vendor-tool
// packages of every burn mode (with the device lab's simulated tools), the
// update manifest and its packages, the auto-flash videos and the manuals.
// Every path is the one the program asks for under a server's base address.
// Firmware packages are built the same way on every run, so a catalogue
// written earlier keeps matching the files served later.
namespace DemoContent {

struct File {
    QString path; // relative to the served root: "restovo/firmware/TB700K.zip"
    QByteArray bytes;
};

// A firmware, extra-part or customization package named in the catalogue.
struct Package {
    int productId; // produtos.ID (DownloadAux), 0 for the main firmware rows
    QString codProd;
    QString path; // under the served root
    QByteArray bytes;
    QString md5() const; // 32 upper-case hexadecimal digits, as the catalogue holds it
};

// Served-root paths of the servers' folders.
inline const QString firmwareFolder = QStringLiteral("restovo/firmware/");
inline const QString customizationFolder = QStringLiteral("restovo/customizacao/");
inline const QString picturesFolder = QStringLiteral("restovo/imagens/");
inline const QString toolFolder = QStringLiteral("restovo/sistema/"); // tool server + "/restovo/sistema/"
inline const QString altToolFolder = QStringLiteral("rvdesktop/"); // second tool server, ends in "/rvdesktop/"
inline const QString updateFolder = QStringLiteral("rvdesktop/"); // update server + "/rvdesktop/"

Package firmware(const DemoCatalogue::Product &p);
QList<Package> extraParts();
QList<Package> customizations();

// Tool packages by burn mode, holding copies of `simulatedTool` under the
// vendor tools' names; served from both tool servers, under the name the
// program asks for (lower case) and under the name itself.
QList<File> toolPackages(const QByteArray &simulatedTool);
// Package names of the tool server (as the burn-mode rules write them).
QStringList toolPackageNames();

// The four update packages. `installed` is the update folder of a working
// folder whose copies are the published ones (missing copies are written
// there first); `newerProgram` publishes a newer program package instead.
QList<File> updatePackages(const QString &installed, bool newerProgram, const QByteArray &catalogueForBase);
// restovo.txt listing the packages' digests.
File updateManifest(const QList<File> &packages);

QList<File> videos();
QList<File> manuals();

// Writes files below a folder; false with a message on the first failure.
bool writeAll(const QString &root, const QList<File> &files, QString *error);

} // namespace DemoContent
