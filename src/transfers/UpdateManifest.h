#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The update manifest: an INI text the update server publishes
// ("restovo.txt", kept locally as "restovo.dat"). Section "Updates" holds
// each package's MD5 digest; section "HaveUpdate" marks with 1 the packages
// this program decided to fetch. Section and key names are matched without
// regard to letter case, values are trimmed; ';' starts a remark line.
class UpdateManifest {
public:
    // The four packages, in the fixed order they are checked and installed.
    static const QStringList &packageNames();
    static QString localFileName() { return QStringLiteral("restovo.dat"); }
    static QString updatesSection() { return QStringLiteral("Updates"); }
    static QString haveUpdateSection() { return QStringLiteral("HaveUpdate"); }

    static UpdateManifest parse(const QByteArray &text);
    // nullopt when the file cannot be read.
    static std::optional<UpdateManifest> load(const QString &path);

    // The value, or empty text when the section or key is missing.
    QString value(const QString &section, const QString &key) const;
    // Replaces the key's value or adds it (and its section) at the end.
    void setValue(const QString &section, const QString &key, const QString &value);

    // "Updates"/name: the server's digest of the package.
    QString digest(const QString &package) const { return value(updatesSection(), package); }
    // "HaveUpdate"/name read as an integer, non-zero meaning true.
    bool haveUpdate(const QString &package) const;
    void setHaveUpdate(const QString &package, bool value);
    // The packages marked in "HaveUpdate", in the fixed order.
    QStringList markedPackages() const;

    // INI text with CR LF line ends.
    QByteArray serialize() const;
    bool save(const QString &path) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    Section *find(const QString &section);
    const Section *find(const QString &section) const;
    QList<Section> m_sections;
};
