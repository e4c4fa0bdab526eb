#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The printable copy of the protocol and the name proposed when saving it.
namespace ProtocolCopy {
QStringList lines(const QString &protocolo, const QDateTime &now);
// "Restovo_Protocolo_" + date without "/" + "_" + time without ":"
QString proposedFileName(const QDateTime &now);
QString html(const QStringList &lines);
} // namespace ProtocolCopy
