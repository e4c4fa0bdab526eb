/*
 * Downloads one URL to a file through TDownloader, printing progress by tens and turning the
 * result into exit code 0 or 1.
 */
#include "DiagCommand.h"
#include "platform/Http.h"
#include "transfers/TDownloader.h"

// The simple downloader: one request, the file written only for a 200 answer
// with a body, one retry.
static DiagCommand fetchCommand(
    "fetch", "URL ARQUIVO  download simples (ferramentas, imagens, atualizações)", [](const QStringList &args) {
        Http::globalInit();
        if (args.size() < 2) {
            diagPrint(QStringLiteral("uso: restovo-diag fetch URL ARQUIVO"));
            return 2;
        }
        TDownloader d;
        // Holds the last tens step shown. 41 and 47 both divide to 4, so only the first is
        // printed; starting at -1 lets step 0 print too.
        qint64 lastShown = -1;
        d.OnProgress = [&lastShown](TDownloader *dl) {
            if (dl->Progress() / 10 != lastShown) {
                lastShown = dl->Progress() / 10;
                diagPrint(QStringLiteral("%1% %2").arg(dl->Progress()).arg(dl->Status()));
            }
        };
        d.OnError = [](TDownloader *dl) {
            diagPrint(QStringLiteral("falhou nas duas tentativas: ") + dl->UltimoErro());
        };
        const bool ok = d.Download(args[0], args[1]);
        diagPrint(ok ? QStringLiteral("gravado: ") + args[1] : QStringLiteral("nada gravado: ") + d.UltimoErro());
        return ok ? 0 : 1;
    });
