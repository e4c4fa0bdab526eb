/*
 * Sits in Qt's message chain: a message is masked, appended to the log file when a path is set,
 * and then passed to the handler that was installed before. One mutex guards the path and the list
 * of secrets.
 */
#include "platform/DiagnosticLog.h"
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace DiagnosticLog {
namespace {
QMutex mutex;
QString path;
QStringList secrets;
QtMessageHandler previous = nullptr;

const char *levelName(QtMsgType t)
{
    switch (t) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "aviso";
    case QtCriticalMsg: return "erro";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

// Callers hold `mutex`.
QString scrubLocked(const QString &text)
{
    // The lookarounds refuse a match inside a longer run of digits: 123.456.789-09 and 12345678909
    // are masked, a 12-digit number is not.
    static const QRegularExpression cpf(QStringLiteral(R"((?<!\d)\d{3}\.?\d{3}\.?\d{3}-?\d{2}(?!\d))"));
    QString out = text;
    out.replace(cpf, QStringLiteral("***.***.***-**"));
    for (const QString &s : secrets)
        out.replace(s, QStringLiteral("****"));
    return out;
}

void rotateIfFull()
{
    QFile f(path);
    // The size is checked before the write, so the last message may carry the file past the limit.
    if (f.size() < kMaxBytes)
        return;
    const QString older = path + QStringLiteral(".1");
    // QFile::rename does not overwrite an existing file, so the older copy has to go first.
    QFile::remove(older);
    QFile::rename(path, older);
}

void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Masked once, before any sink: the file and the previous handler
    // (standard error, and from there the system journal) see the same text.
    QString masked;
    {
        QMutexLocker lock(&mutex);
        masked = scrubLocked(msg);
        if (!path.isEmpty()) {
            rotateIfFull();
            QFile f(path);
            if (f.open(QIODevice::Append | QIODevice::Text)) {
                const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"))
                    + QStringLiteral(" [") + QLatin1String(levelName(type)) + QStringLiteral("] ") + masked
                    + QLatin1Char('\n');
                f.write(line.toUtf8());
            }
        }
    }
    // Called after the lock is released: the mutex is not recursive, and a handler that called
    // scrub under it would block for ever.
    if (previous)
        previous(type, ctx, masked);
}
} // namespace

void install(const QString &filePath)
{
    {
        QMutexLocker lock(&mutex);
        path = filePath;
    }
    QtMessageHandler old = qInstallMessageHandler(handler);
    // On a second install the old handler is this one; keeping it as previous would make it call
    // itself without end.
    if (old != handler)
        previous = old;
}

void uninstall()
{
    qInstallMessageHandler(previous);
    QMutexLocker lock(&mutex);
    // The secrets stay registered, so scrub still masks them afterwards.
    path.clear();
    previous = nullptr;
}

QString filePath()
{
    QMutexLocker lock(&mutex);
    return path;
}

void addSecret(const QString &secret)
{
    // An empty pattern matches between all characters and would fill the text with asterisks.
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&mutex);
    if (!secrets.contains(secret))
        secrets << secret;
}

QString scrub(const QString &text)
{
    QMutexLocker lock(&mutex);
    return scrubLocked(text);
}

} // namespace DiagnosticLog
