/*
 * Fetches a queue of firmware files one after another and verifies each one's MD5 before going on
 * to the next. BaixarFirmware has the service build the queue, checks that a link answers, then
 * runs the download and MD5 screens. Their results are read from flags in the shared RepairRun, so
 * the helpers clear those flags before a screen opens. A failure records an error code and log
 * texts, shows a message and closes the system through endRun; if the run has already ended, false
 * is returned without any of that.
 */
#include "transfers/FirmwareAcquisition.h"
#include "platform/BackgroundCall.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TFormCheckMd5FromUrl.h"
#include "transfers/TransferScreens.h"
#include "transfers/UrlOperations.h"
#include "transfers/ToolPackageRules.h"
#include <QDebug>
#include <QFile>
#include <QLabel>

namespace FirmwareAcquisition {

// The index is shown counting from 1: i = 0 of n = 3 reads "Etapa 1/3". isCustomization changes
// the caption for a single file but is ignored for a longer queue.
QString title(int i, int n, bool isCustomization)
{
    if (n == 1)
        return isCustomization ? QStringLiteral("Baixando arquivo de customização")
                               : QStringLiteral("Baixando Firmware do dispositivo");
    return QStringLiteral("Baixando Firmware do dispositivo Etapa %1/%2").arg(i + 1).arg(n);
}

namespace Texts {
QString FalhaDownloadMsg(const QString &motivo)
{
    // An empty reason, as when there is no download screen to ask, is replaced by a general one so
    // that the sentence stays complete.
    return QStringLiteral("Atenção,\r\nNão foi possível baixar o arquivo de firmware do servidor da Belmora: %1.\r\n"
                          "Verifique sua conexão com a internet e o espaço livre no disco e tente novamente; se o "
                          "problema continuar, entre em contato com o SAC.")
        .arg(motivo.isEmpty() ? QStringLiteral("o servidor não respondeu") : motivo);
}
} // namespace Texts

namespace {
// The error code is set even without a log; the same text serves as status and as last action.
void record(Tlog *log, const QString &code, const QString &statusAndAction)
{
    TProtocol::SetCodigoErro(code);
    if (log) {
        log->SetStatus(statusAndAction);
        log->SetUltimaAcao(statusAndAction);
    }
}

void logLine(Tlog *log, const QString &line)
{
    if (log)
        log->SetLog(line);
}

// The result is always false, so that a failing step can end the run and leave BaixarFirmware in
// one return statement.
bool endRun(RunControl &run, const QString &message)
{
    run.MsgPadrao(message, false);
    run.FecharSistema();
    return false;
}

bool notFound(RunControl &run, const TransferScreens &s, const QString &url)
{
    record(s.log, QString::fromLatin1(CodigoErro::LinkInvalido), Texts::NaoEncontrado);
    logLine(s.log, Texts::NaoEncontradoLog + url);
    return endRun(run, Texts::NaoEncontradoMsg);
}

void checkMd5(RepairRun &service, const TransferScreens &s, const QString &local, const QString &expected)
{
    // Cleared first, so that a missing MD5 screen counts as a failed check and an earlier file's
    // result cannot pass for this one's.
    service.IsMd5FileOk = false;
    if (!s.md5)
        return;
    s.md5->FileName = local;
    s.md5->Md5 = expected;
    s.md5->ShowModal();
}

// False when the download failed on its screen (the reason is in MotivoFalha).
bool download(RepairRun &service, const TransferScreens &s, const QString &url, const QString &local)
{
    // Both flags are cleared so that a choice or success from the previous file is not taken for
    // this one's. Without a screen the download counts as failed.
    service.DownloadExecutadoComSucesso = false;
    service.ContinuarDownloadDepois = false;
    if (!s.download)
        return false;
    s.download->UrlPassada = url;
    s.download->filename = local;
    s.download->ShowModal();
    return !s.download->Falhou();
}

bool downloadFailed(RunControl &run, const TransferScreens &s, const QString &url)
{
    // The reason is read from the same screen object that download() has just shown, so it must be
    // fetched before that screen is used again.
    const QString motivo = s.download ? s.download->MotivoFalha() : QString();
    record(s.log, QString::fromLatin1(CodigoErro::LinkInvalido), Texts::NaoEncontrado);
    logLine(s.log, Texts::FalhaDownloadLog + url + QStringLiteral(" : ") + motivo);
    return endRun(run, Texts::FalhaDownloadMsg(motivo));
}
} // namespace

bool BaixarFirmware(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s)
{
    // 1.
    if (!service.MontaFilaDownload(catalogue)) {
        // Without its extra parts the firmware would be incomplete: the
        // product cannot be served, as when its link does not answer.
        return notFound(run, s, service.Produto.ItemIsoLink);
    }
    service.Win10LastPass = false;
    // 2.
    const int n = static_cast<int>(service.FilaDownload.urls.size());
    for (int i = 0; i < n; ++i) {
        const QString url = service.FilaDownload.urls[i];
        const QString name = UrlOperations::ExtractFileNameFromURL(url);
        // 2.1
        const QString local = installation.ISODir + name;
        // Sums are paired with urls by index. value() gives an empty text, not an invalid access,
        // if there is no sum at this index.
        const QString expected = service.FilaDownload.md5s.value(i);
        service.IsMd5FileOk = false;
        service.DownloadExecutadoComSucesso = false;
        // 2.2 (a name that would leave the firmware folder is not served either)
        const bool served = ToolPackageRules::isSafeFileName(name)
            && BackgroundCall::run([url] { return UrlOperations::CheckUrl(url); });
        // The run can end while the background check is going on, so this is tested before its
        // result is used; otherwise a message would be shown for a run that is already over.
        if (!run.ExecucaoViva())
            return false; // the run ended during the check: no download
        // The && above skips the network check when the name itself is refused. Both cases end the
        // run as "not found".
        if (!served)
            return notFound(run, s, url);
        // 2.3
        if (s.download)
            s.download->SetTitulo(title(i, n, service.IsCustomization));
        if (QFile::exists(local)) {
            // 2.4
            checkMd5(service, s, local, expected);
            // A file left by an earlier run that still verifies is not downloaded again. The
            // success flag is set by hand here because no download took place, and step 2.7
            // requires both flags.
            if (service.IsMd5FileOk) {
                service.DownloadExecutadoComSucesso = true;
            } else {
                if (!download(service, s, url, local))
                    return downloadFailed(run, s, url);
                // The first check concerned the old content, so the file has to be verified again
                // after the download.
                checkMd5(service, s, local, expected);
            }
        } else {
            // 2.5
            if (!download(service, s, url, local))
                return downloadFailed(run, s, url);
            // A download put off until later is incomplete, so its MD5 is not checked; the flag
            // stays false and step 2.6 ends the run.
            service.IsMd5FileOk = false;
            if (!service.ContinuarDownloadDepois)
                checkMd5(service, s, local, expected);
        }
        if (!run.ExecucaoViva())
            return false;
        // 2.6
        if (service.ContinuarDownloadDepois) {
            // This case must come before steps 2.7 and 2.8: the unfinished file would fail there
            // and be removed, while here it stays on disk for the download to go on from.
            record(s.log, QString::fromLatin1(CodigoErro::ContinuarDepois), Texts::ContinuarDepois);
            return endRun(run, Texts::ContinuarDepoisMsg);
        }
        // 2.7
        if (service.DownloadExecutadoComSucesso && service.IsMd5FileOk)
            continue;
        // 2.8
        QFile::remove(local);
        // With the rejected file removed, the next attempt finds nothing at this path and goes
        // straight to the download in step 2.5.
        record(s.log, QString::fromLatin1(CodigoErro::Md5Invalido), Texts::Corrompido);
        logLine(s.log, Texts::CorrompidoLog + local);
        return endRun(run, Texts::CorrompidoMsg);
    }
    return true;
}

} // namespace FirmwareAcquisition
