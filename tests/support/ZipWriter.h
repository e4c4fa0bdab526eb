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
    // Deflated; the headers declare `declaredSize` as the size when it is
    // given (a package that lies about its content), else the real one.
    void addDeflated(const QString &name, const QByteArray &data, qint64 declaredSize = -1);
    // Ends the archive with the ZIP64 form of the end record (as a package of
    // over 65535 entries or 4 GiB does), the plain record pointing to it.
    void setZip64End(bool on) { m_zip64End = on; }
    // Deflated entries leave their sizes to a data descriptor after the data
    // (the local header says 0); the central directory has them.
    void setSizesAfterData(bool on) { m_sizesAfterData = on; }
    QByteArray bytes() const;
    bool save(const QString &path) const;

private:
    struct Item {
        QString name;
        QByteArray data;
        quint32 mode;
        QByteArray deflated; // empty: stored
        qint64 declaredSize = -1;
    };
    QList<Item> m_items;
    bool m_zip64End = false;
    bool m_sizesAfterData = false;
};
