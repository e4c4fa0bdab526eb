/*
 * Turns the tool's raw text into stage events and their status wording. feed() gathers the chunks
 * in one log, the flags stop a stage from being given twice, and passed() searches that same log,
 * so its answer is final once the last chunk is in.
 */
#include "rewriters/spreadtrum/SpdtOutputWatcher.h"

QList<SpdtOutputWatcher::Event> SpdtOutputWatcher::feed(const QString &chunk)
{
    // Searching the gathered log, not the chunk, finds a marker that was split in two, such as
    // "Loading pac" followed by " file ...".
    m_log += chunk;
    QList<Event> out;
    if (!ComecoInformado && m_log.contains(QLatin1String("Detecting download device ..."))) {
        ComecoInformado = true;
        out << Event::Searching;
    }
    if (!PacLoading && m_log.contains(QLatin1String("Loading pac file ..."))) {
        PacLoading = true;
        out << Event::Loading;
    }
    if (!PacLoaded && m_log.contains(QLatin1String("FDL"))) {
        PacLoaded = true;
        out << Event::Writing;
    }
    if (m_log.contains(QLatin1String("DownLoad Failed")))
        out << Event::Failed;
    return out;
}

QString SpdtOutputWatcher::forMemo(const QString &chunk)
{
    QString shown = chunk;
    shown.remove(QChar(0x08));
    return shown;
}

bool SpdtOutputWatcher::passed() const
{
    return m_log.contains(QLatin1String("DownLoad Passed"));
}

QString SpdtOutputWatcher::statusText(Event e)
{
    switch (e) {
    case Event::Searching: return QStringLiteral("Aguardando conexão de dispositivo...");
    case Event::Loading: return QStringLiteral("Aguarde, verificando integridade do firmware... ");
    case Event::Writing: return QStringLiteral("Gravação em andamento...");
    case Event::Failed: return QStringLiteral("Falha na gravação...");
    }
    return QString();
}
