/*
 * Answers questions asked in Windows terms (folder numbers, file versions, the program's own path)
 * from Qt's standard locations, fixed Linux paths and /proc. The object keeps no state, so each
 * call reads the environment and the disk as they are at that moment.
 */
#include "platform/linux/LinuxEnvironment.h"
#include "platform/FileVersionMarker.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString LinuxEnvironment::variable(const QString &name) const
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString LinuxEnvironment::specialFolder(int csidl) const
{
    auto loc = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
    switch (csidl) {
    case Csidl::Desktop: return loc(QStandardPaths::DesktopLocation);
    case Csidl::Personal: return loc(QStandardPaths::DocumentsLocation);
    case Csidl::MyMusic: return loc(QStandardPaths::MusicLocation);
    case Csidl::MyVideo: return loc(QStandardPaths::MoviesLocation);
    case Csidl::MyPictures: return loc(QStandardPaths::PicturesLocation);
    case Csidl::AppData: return loc(QStandardPaths::GenericConfigLocation);
    case Csidl::LocalAppData: return loc(QStandardPaths::GenericDataLocation);
    case Csidl::Profile: return QDir::homePath();
    case Csidl::CommonAppData: return QStringLiteral("/var/lib");
    case Csidl::ProgramFiles: return QStringLiteral("/opt");
    // No Windows folder here: the system's own programs live under /usr.
    case Csidl::Windows: return QStringLiteral("/usr");
    case Csidl::System: return QStringLiteral("/usr/bin");
    // An unmapped number gives an empty string, which callers must tell apart from a real folder.
    default: return {};
    }
}

QString LinuxEnvironment::executablePath() const
{
    // Qt knows the program's path just while an application object exists; before that, the
    // kernel's link to the running image is read.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString LinuxEnvironment::workingFolder() const
{
    QString root = variable(QStringLiteral("RESTOVO_HOME"));
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/bel-restovo");
    root = QDir::cleanPath(root);
    // cleanPath() drops a trailing '/' except from the root itself, so "/srv/rv//" becomes
    // "/srv/rv/" and "/" stays "/". The result ends in one '/', and names can be appended
    // directly.
    return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

std::optional<std::pair<quint32, quint32>> LinuxEnvironment::fileVersionWords(const QString &path) const
{
    QFile f(path);
    // An empty file cannot be mapped, and it holds no marker either.
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
        return std::nullopt;
    // Executables are large: look at the mapped file rather than a copy.
    const uchar *data = f.map(0, f.size());
    // Some file systems do not support mapping; the bytes are then read into memory instead.
    if (!data)
        return parseFileVersionMarker(f.readAll());
    // fromRawData() does not copy, so the mapping must last until the parse is done. The result is
    // a pair of plain numbers and outlives the unmap below.
    const auto words = parseFileVersionMarker(QByteArray::fromRawData(reinterpret_cast<const char *>(data), f.size()));
    f.unmap(const_cast<uchar *>(data));
    return words;
}
