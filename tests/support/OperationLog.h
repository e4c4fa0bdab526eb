#pragma once
#include <QString>
#include <QStringList>

namespace OperationLog {
// The texts of a telemetry record's log ("dd/MM/yyyy hh:mm:ss  -  text" lines), in order.
QStringList texts(const QString &log);
} // namespace OperationLog
