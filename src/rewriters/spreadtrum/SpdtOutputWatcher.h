#pragma once
#include <QList>
#include <QString>

// Reads the console output of "CmdDloader.exe" as it comes, chunk by
// chunk, and tells which stage the tool reports. Each stage is reported at
// most once per run; a failure line is reported with every chunk from the
// one that brought it on. The tests look at the whole output gathered so
// far, in this order, so stages printed out of order are still reported.
class SpdtOutputWatcher {
public:
    enum class Event {
        Searching, // "Detecting download device ..."
        Loading, // "Loading pac file ..." (countdown starts)
        Writing, // "FDL" (the watchdog is armed)
        Failed, // "DownLoad Failed"
    };

    // Adds a chunk and gives the events it brings, in the order to act on them.
    QList<Event> feed(const QString &chunk);

    // The chunk as the memo shows it: every backspace removed.
    static QString forMemo(const QString &chunk);

    // The whole output ends in success when it holds "DownLoad Passed".
    bool passed() const;

    const QString &ArmazenaLog() const { return m_log; }

    // The screen's status text for an event.
    static QString statusText(Event e);

    bool ComecoInformado = false;
    bool PacLoading = false;
    bool PacLoaded = false;

private:
    QString m_log;
};
