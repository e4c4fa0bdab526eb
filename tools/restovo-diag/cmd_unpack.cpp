/*
 * Extracts a package through Archive, printing entries and progress from its callback, then the
 * refused names and the final result.
 */
#include "DiagCommand.h"
#include "platform/Archive.h"

// Unpacks a ZIP or RAR package the way the firmware unpacking does: stored
// folders kept, nothing written outside DIR.
static DiagCommand unpackCommand(
    "unpack", "PACOTE PASTA  descompacta ZIP/RAR com as pastas gravadas", [](const QStringList &args) {
        if (args.size() < 2) {
            diagPrint(QStringLiteral("uso: restovo-diag unpack PACOTE PASTA"));
            return 2;
        }
        // Silences only the progress callback; refused names and the result line are still
        // printed.
        const bool quiet = args.contains(QStringLiteral("--quiet"));
        int lastPercent = -1;
        const Archive::Result r = Archive::extract(args[0], args[1], [&](const Archive::Progress &p) {
            if (quiet)
                return true;
            const int percent = p.overallPercent();
            if (p.entryDone == 0 && !p.finished)
                diagPrint(QStringLiteral("  %1 (%2 bytes)").arg(p.entry).arg(p.entrySize));
            // Prints when the tens step changes: 12 then 19 stay in step 1, 20 moves to step 2.
            // Integer division makes -1 / 10 equal 0, so values below 10 print nothing at first.
            if (percent / 10 != lastPercent / 10) {
                lastPercent = percent;
                diagPrint(QStringLiteral("%1%").arg(percent));
            }
            return true;
        });
        // Listed before the result and whatever its outcome, so a successful run can also show
        // refused names.
        for (const QString &name : r.refused)
            diagPrint(QStringLiteral("recusado (fora da pasta): ") + name);
        diagPrint(r.ok ? QStringLiteral("%1 arquivos gravados em %2").arg(r.filesWritten).arg(args[1])
                       : QStringLiteral("falhou: ") + r.error);
        return r.ok ? 0 : 1;
    });
