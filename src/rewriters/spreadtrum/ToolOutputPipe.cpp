#include "rewriters/spreadtrum/ToolOutputPipe.h"
#include "platform/ChildProcess.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include <QEventLoop>
#include <QStringDecoder>
#include <QTimer>

namespace ToolOutputPipe {

bool run(const QString &program, const QStringList &arguments, const std::function<void(const QString &)> &onChunk)
{
    using Channel = ChildProcess::Channel;
    const std::unique_ptr<ChildProcess> tool = Platform::shell().newChildProcess();
    // The console's code page: a character split between two chunks is
    // decoded when its last byte arrives.
    QStringDecoder decode(QStringDecoder::System);
    const auto readAll = [&] {
        while (tool->bytesAvailable(Channel::Output) > 0) {
            const QString text = decode(tool->read(Channel::Output, kChunkBytes));
            if (!text.isEmpty())
                onChunk(text);
        }
    };
    // This thread's own loop turns while the tool runs: the output is taken
    // every kPollMs, not as each write arrives, so a chunk holds what the
    // tool printed meanwhile.
    QEventLoop loop;
    bool started = true;
    bool ended = false;
    QObject::connect(tool.get(), &ChildProcess::failedToStart, &loop, [&] {
        started = false;
        ended = true;
        loop.quit();
    });
    QObject::connect(tool.get(), &ChildProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, readAll);
    tool->start({program, arguments, QString(), true});
    if (!ended) {
        poll.start();
        loop.exec();
    }
    if (!started)
        return false;
    readAll();
    return true;
}

} // namespace ToolOutputPipe
