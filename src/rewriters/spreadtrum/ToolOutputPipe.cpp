#include "rewriters/spreadtrum/ToolOutputPipe.h"
#include <QProcess>
#include <QStringDecoder>

namespace ToolOutputPipe {

bool run(const QString &program, const QStringList &arguments, const std::function<void(const QString &)> &onChunk)
{
    QProcess tool;
    tool.setProgram(program);
    tool.setArguments(arguments);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(QIODevice::ReadOnly);
    if (!tool.waitForStarted(-1))
        return false;
    // The console's code page: a character split between two chunks is
    // decoded when its last byte arrives.
    QStringDecoder decode(QStringDecoder::System);
    const auto readAll = [&] {
        while (tool.bytesAvailable() > 0) {
            const QByteArray chunk = tool.read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            const QString text = decode(chunk);
            if (!text.isEmpty())
                onChunk(text);
        }
    };
    for (;;) {
        const bool ended = tool.waitForFinished(kPollMs);
        readAll();
        if (ended || tool.state() == QProcess::NotRunning)
            break;
    }
    readAll();
    return true;
}

} // namespace ToolOutputPipe
