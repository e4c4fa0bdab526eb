#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Installs archive packages into their folders all or nothing: every package
// is first extracted into a staging folder (nothing is replaced when one
// cannot be read or holds an entry that would land outside its folder);
// then each file it replaces is moved into the backup folder before the new
// one takes its place. Any failure puts every earlier file back.
class PackageInstaller {
public:
    struct Package {
        QString name; // "restovodb.bak"
        QString archive; // path of the archive
        QString targetDir; // where its entries go
    };
    using LogFn = std::function<void(const QString &)>;

    PackageInstaller(QString stagingDir, QString backupDir, LogFn log = {});

    // True when every package was installed; false after restoring.
    bool install(const QList<Package> &packages);
    QString error() const { return m_error; }
    // Target paths written by the last successful install.
    QStringList installedFiles() const;
    // Paths whose new file is made executable whatever the package says.
    QStringList executables;

private:
    struct Replacement {
        QString target;
        QString backup; // empty: nothing stood there before
        bool placed = false;
    };
    struct StagedFile {
        QString staged;
        QString target;
        QString backup;
    };
    bool stage(const Package &p, QList<StagedFile> &files);
    bool replace(const StagedFile &f);
    void restore();
    void note(const QString &text) const;

    QString m_staging;
    QString m_backup;
    LogFn m_log;
    QString m_error;
    QList<Replacement> m_journal;
};
