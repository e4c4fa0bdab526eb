/*
 * Picks a display name for a process by checking the kernel's short name against the base names of
 * its command line and executable.
 */
#include "platform/linux/ProcessCaption.h"

namespace ProcessCaption {

namespace {
constexpr int kCommMax = 15;
}

QString baseName(const QString &path)
{
    // With no separator both searches give -1, so the whole text is returned.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString choose(const QString &comm, const QStringList &commandLine, const QString &executable)
{
    // argv[0], a script run by an interpreter (argv[1]), the executable itself
    QStringList candidates;
    for (int i = 0; i < std::min<qsizetype>(2, commandLine.size()); ++i)
        candidates << baseName(commandLine[i]);
    candidates << baseName(executable);
    // Without a short name there is nothing to compare, so the first base name that is not empty
    // is used.
    if (comm.isEmpty()) {
        for (const QString &c : candidates)
            if (!c.isEmpty())
                return c;
        return {};
    }
    // Counted in bytes, as the kernel's limit is; a shorter name cannot have been cut.
    if (comm.toUtf8().size() < kCommMax)
        return comm;
    for (const QString &c : candidates)
        if (c.size() > comm.size() && c.startsWith(comm))
            return c;
    return comm;
}

} // namespace ProcessCaption
