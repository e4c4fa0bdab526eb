/*
 * Runs the tool on a worker thread and reports to the screen through the link. Each chunk from the
 * pipe passes through watch(), which forwards the text and then the stages found in it. After the
 * tool ends, run() takes the verdict from the watcher, hands it over and drops the link.
 */
#include "rewriters/spreadtrum/TSpdtInThread.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "rewriters/spreadtrum/SpdtScreenLink.h"
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"
#include "rewriters/ToolProcess.h"
#include "rewriters/spreadtrum/ToolOutputPipe.h"

std::atomic<int> TSpdtInThread::s_running{0};

TSpdtInThread::TSpdtInThread(std::shared_ptr<SpdtScreenLink> link, const QString &NomeThread, const QString &pathIso,
    const QString &pathregravador, const QString &porta, bool formatarDispositivo)
    : m_link(std::move(link)), IsoPath(pathIso), RewritePath(pathregravador), Porta(porta),
      FormatarDispositivo(formatarDispositivo)
{
    setObjectName(NomeThread);
    // Counted from construction, not from start(), until the destructor.
    ++s_running;
    // The deletion happens in the event loop of the thread that created the worker. One that is
    // never started emits no finished and stays with its creator.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSpdtInThread::~TSpdtInThread()
{
    --s_running;
}

QString TSpdtInThread::program(const QString &rewritePath)
{
    return rewritePath + QStringLiteral("CmdDloader.exe");
}

QStringList TSpdtInThread::arguments(const QString &isoPath, const QString &porta)
{
    return {QStringLiteral("-C"), QStringLiteral("-pac"), isoPath, QStringLiteral("-port"), porta};
}

void TSpdtInThread::run()
{
    // 1.
    m_link->call([](TFormSpdtRewriteThread &s) { s.WorkerStarted(); });
    // 2.
    runTool();
    // 3.
    RegravadoComSucesso = m_watcher.passed();
    // 4.
    const bool sucesso = RegravadoComSucesso;
    // The result is captured by value and stored on the screen before Finalizou() runs, so it is
    // already there to read.
    m_link->call([sucesso](TFormSpdtRewriteThread &s) {
        s.DownloadSucess = sucesso;
        s.Finalizou();
    });
    // Gives up this thread's share now instead of at the deferred deletion; no call may follow.
    m_link.reset();
}

void TSpdtInThread::runTool()
{
    TempoMilesegundos = Platform::clock().tickCount();
    FinalizouBem = false;
    m_watcher = SpdtOutputWatcher();
    const QString tool = program(RewritePath);
    const QStringList args = arguments(IsoPath, Porta);
    QString output;
    // The callback runs on this worker thread, inside the pipe's loop, so output and m_watcher
    // need no lock. A slow screen call delays the next read.
    const bool started = ToolOutputPipe::run(tool, args, [this, &output](const QString &chunk) {
        output += chunk;
        watch(chunk);
    });
    // The diagnostic log says why a run that never reached its end failed.
    if (!started || !m_watcher.passed()) {
        qWarning().noquote() << "vendor tool"
                             << (started ? "ended without \"DownLoad Passed\"" : "could not be started")
                             << "- command:" << tool << args.join(QLatin1Char(' '));
        for (const QString &l : ToolProcess::lastLines(output, ToolProcess::kLastLines))
            qWarning().noquote() << "vendor tool output:" << l;
    }
}

void TSpdtInThread::watch(const QString &chunk)
{
    const QString shown = SpdtOutputWatcher::forMemo(chunk);
    m_link->call([shown](TFormSpdtRewriteThread &s) { s.AppendOutput(shown); });
    // The watcher gets the raw chunk, not the memo form, and one chunk can yield several events,
    // reported in list order.
    const QList<SpdtOutputWatcher::Event> events = m_watcher.feed(chunk);
    for (const SpdtOutputWatcher::Event e : events) {
        if (e == SpdtOutputWatcher::Event::Failed)
            RegravadoComSucesso = false;
        m_link->call([e](TFormSpdtRewriteThread &s) { s.StageReported(e); });
    }
}
