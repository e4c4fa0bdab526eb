#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// Program configuration: server hosts, addresses and secrets that ship with
// built-in defaults and can be changed in "restovo.ini" in the working folder
// (or the file named by RESTOVO_SETTINGS). Secrets read from here are never
// written to any log.
namespace AppSettings {

QString filePath();
QVariant value(const QString &key, const QVariant &builtInDefault);
QString text(const QString &key, const QString &builtInDefault);
void setValue(const QString &key, const QVariant &value);

// Keys and defaults shared by several places.
namespace Keys {
inline const QString toolServer = QStringLiteral("servers/tools");
inline const QString updateServer = QStringLiteral("servers/update");
// Second tool server (its path ends in "/rvdesktop/") and the product codes
// whose tools always come from it (a comma-separated list in the file).
inline const QString altToolServer = QStringLiteral("servers/altTools");
inline const QString altToolServerModels = QStringLiteral("models/altToolServer");
// Product codes whose Windows 10 media need a drive of 16 GB or more.
inline const QString win10LargeMediaModels = QStringLiteral("models/win10LargeMedia");
inline const QString shortcutLetter = QStringLiteral("shortcuts/collectionPointLetter");
inline const QString logDatabasePassword = QStringLiteral("databases/logPassword");
inline const QString supportPage = QStringLiteral("links/support");
// false: the main window does not ask the update server at start.
inline const QString checkUpdatesAtStart = QStringLiteral("updates/checkAtStart");
inline const QString socialLinks[4] = {QStringLiteral("links/profile"), QStringLiteral("links/videos"),
    QStringLiteral("links/photos"), QStringLiteral("links/microblog")};
} // namespace Keys
namespace Defaults {
// Tool packages are run afterwards: fetched over HTTPS by default.
inline const QString toolServer = QStringLiteral("https://sistema.belmora.com.br");
inline const QString updateServer = QStringLiteral("https://atualiza.belmora.com.br");
inline const QString altToolServer = QStringLiteral("https://download.belmora.com.br/rvdesktop/");
inline const QStringList altToolServerModels = {
    QStringLiteral("TB7310"), QStringLiteral("TB8120"), QStringLiteral("P5510")};
inline const QString shortcutLetter = QStringLiteral("A");
inline const QString logDatabasePassword = QStringLiteral("Qv8493#&*+");
inline const QString supportPage = QStringLiteral("https://www.belmora.com.br/suporte");
inline const QString socialLinks[4] = {QStringLiteral("https://www.facebook.com/belmora"),
    QStringLiteral("https://www.youtube.com/belmora"), QStringLiteral("https://www.instagram.com/belmora"),
    QStringLiteral("https://twitter.com/belmora")};
} // namespace Defaults

} // namespace AppSettings
