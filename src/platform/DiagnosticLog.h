#pragma once
#include <QString>

// The diagnostic log support asks users to send: every qDebug/qWarning line,
// time-stamped, in a file of bounded size in the working folder (the older
// half kept as ".1"). CPF numbers and registered secrets never reach it, nor
// the handler installed before it (standard error, the system journal).
namespace DiagnosticLog {

inline constexpr qint64 kMaxBytes = 512 * 1024;

void install(const QString &filePath);
void uninstall();
QString filePath();

// A value that must never appear in the log (keys, passwords).
void addSecret(const QString &secret);
// The text as it would be written: CPF numbers and secrets masked.
QString scrub(const QString &text);

} // namespace DiagnosticLog
