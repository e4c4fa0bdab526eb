#pragma once
#include "rewriters/spreadtrum/SpdtOutputWatcher.h"
#include <QThread>
#include <atomic>
#include <memory>

class SpdtScreenLink;

// The worker of the worker-thread Spreadtrum rewriter: runs "CmdDloader.exe"
// with the package and the port, reads its output as it comes and hands
// each step to the screen through the window thread, waiting for each; at
// the end tells the screen whether the output holds "DownLoad Passed". It
// frees itself when done; nobody waits for it.
class TSpdtInThread : public QThread {
    Q_OBJECT
public:
    TSpdtInThread(std::shared_ptr<SpdtScreenLink> link, const QString &NomeThread, const QString &pathIso,
        const QString &pathregravador, const QString &Porta, bool FormatarDispositivo);
    ~TSpdtInThread() override;

    // The tool's command: RewritePath + "CmdDloader.exe" and its arguments,
    // the package path as one argument (a path with blanks stays whole).
    static QString program(const QString &rewritePath);
    static QStringList arguments(const QString &isoPath, const QString &porta);

    // Workers not yet ended (tests wait for none to be left).
    static int running() { return s_running.load(); }

protected:
    void run() override;

private:
    void runTool();
    void watch(const QString &chunk);

    std::shared_ptr<SpdtScreenLink> m_link;
    SpdtOutputWatcher m_watcher;
    const QString IsoPath;
    const QString RewritePath;
    const QString Porta;
    const bool FormatarDispositivo;
    bool RegravadoComSucesso = false;
    bool FinalizouBem = false;
    qint64 TempoMilesegundos = 0;
    static std::atomic<int> s_running;
};
