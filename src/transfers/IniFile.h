#pragma once
#include <QList>
#include <QPair>
#include <QString>

// A plain INI text file: "[Section]" lines and "key=value" lines. Section and
// key names are matched without regard to letter case, as Windows does;
// sections and keys keep their order, and sections that nobody touched are
// written back unchanged. Saving replaces the file atomically, so a reader
// never sees half a file even when the program is killed while saving.
class IniFile {
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file gives an empty INI and returns false.
    bool load();
    // Writes the whole file; false when it cannot be written.
    bool save() const;

    QString path() const { return m_path; }
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // Decimal 64-bit integer; `fallback` when missing or not a number.
    qint64 integer(const QString &section, const QString &key, qint64 fallback = 0) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void setInteger(const QString &section, const QString &key, qint64 value);

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    Section *find(const QString &name);
    const Section *find(const QString &name) const;

    QString m_path;
    QList<Section> m_sections;
};
