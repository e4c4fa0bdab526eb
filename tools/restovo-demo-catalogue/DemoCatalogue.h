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
QString PictureLink(const QString &fileName);

// Creates the catalogue file from the program's schema and fills it. False
// with a message when the file exists or cannot be written.
bool Write(const QString &filePath, QString *error);

} // namespace DemoCatalogue
