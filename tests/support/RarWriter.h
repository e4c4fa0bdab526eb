#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Writes RAR5 archives with stored (uncompressed) entries, for test fixtures:
// no RAR writer is packaged on this system.
class RarWriter {
public:
    void addFile(const QString &name, const QByteArray &data);
    void addDirectory(const QString &name);
    QByteArray bytes() const;
    bool save(const QString &path) const;

private:
    struct Item {
        QString name;
        QByteArray data;
        bool directory;
    };
    QList<Item> m_items;
};
