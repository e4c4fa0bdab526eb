#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Writes ZIP archives with stored (uncompressed) entries for test fixtures,
// with any stored name (also hostile ones such as "../x" or "/abs") and
// symbolic-link entries.
class ZipWriter {
public:
    void addFile(const QString &name, const QByteArray &data);
    void addExecutable(const QString &name, const QByteArray &data); // mode 0755
    void addDirectory(const QString &name); // a trailing "/" is added
    void addSymlink(const QString &name, const QString &target);
    QByteArray bytes() const;
    bool save(const QString &path) const;

private:
    struct Item {
        QString name;
        QByteArray data;
        quint32 mode;
    };
    QList<Item> m_items;
};
