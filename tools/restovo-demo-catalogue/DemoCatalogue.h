#pragma once
#include <QList>
#include <QString>

// The demo catalogue's content and the writer that puts it in a file.
namespace DemoCatalogue {

struct Group {
    int id;
    QString descricao;
    int productType;
    QString picture; // file name of the group's picture
};

struct Product {
    int id;
    QString codProd;
    QString descricao;
    int burnMode;
    int grupo;
};

QList<Group> Groups();
QList<Product> Products();

// The maker's file server, where the catalogue's links point by default.
inline const QString defaultBase = QStringLiteral("https://arquivos.belmora.com.br");
// A picture's link ("/alta/" form) under a server base address.
QString PictureLink(const QString &base, const QString &fileName);

// Creates the catalogue file from the program's schema and fills it, its
// links under `base` (no trailing '/') and its digests those of the packages
// the demo content serves there. False with a message when the file exists
// or cannot be written.
bool Write(const QString &filePath, const QString &base, QString *error);

} // namespace DemoCatalogue
