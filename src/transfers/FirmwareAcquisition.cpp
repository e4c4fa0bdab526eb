#include "transfers/FirmwareAcquisition.h"
#include "app/Instances.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TFormCheckMd5FromUrl.h"
#include "transfers/ToolPackageRules.h"
#include <QDebug>
#include <QFile>
#include <QLabel>

namespace FirmwareAcquisition {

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
    return QStringLiteral("Atenção,\r\nNão foi possível baixar o arquivo de firmware do servidor da Belmora: %1.\r\n"
                          "Verifique sua conexão com a internet e o espaço livre no disco e tente novamente; se o "
                          "problema continuar, entre em contato com o SAC.")
        .arg(motivo.isEmpty() ? QStringLiteral("o servidor não respondeu") : motivo);
}
} // namespace Texts

namespace {
void record(const QString &code, const QString &statusAndAction)
{
    TProtocol::SetCodigoErro(code);
    if (Log) {
        Log->SetStatus(statusAndAction);
        Log->SetUltimaAcao(statusAndAction);
    }
}

void logLine(const QString &line)
{
    if (Log)
        Log->SetLog(line);
}

bool endRun(TrvUtils &u, const QString &message)
{
    u.MsgPadrao(message, false);
    u.FecharSistema();
    return false;
}

bool notFound(TrvUtils &u, const QString &url)
{
    record(QString::fromLatin1(CodigoErro::LinkInvalido), Texts::NaoEncontrado);
    logLine(Texts::NaoEncontradoLog + url);
    return endRun(u, Texts::NaoEncontradoMsg);
}

void checkMd5(TrvUtils &u, const QString &local, const QString &expected)
{
    u.IsMd5FileOk = false;
    FormCheckMd5FromUrl->FileName = local;
    FormCheckMd5FromUrl->Md5 = expected;
    FormCheckMd5FromUrl->ShowModal();
}

// False when the download failed on its screen (the reason is in MotivoFalha).
bool download(TrvUtils &u, const QString &url, const QString &local)
{
    u.DownloadExecutadoComSucesso = false;
    u.ContinuarDownloadDepois = false;
    DownloadMultiThread->UrlPassada = url;
    DownloadMultiThread->filename = local;
    DownloadMultiThread->ShowModal();
    return !DownloadMultiThread->Falhou();
}

bool downloadFailed(TrvUtils &u, const QString &url)
{
    const QString motivo = DownloadMultiThread->MotivoFalha();
    record(QString::fromLatin1(CodigoErro::LinkInvalido), Texts::NaoEncontrado);
    logLine(Texts::FalhaDownloadLog + url + QStringLiteral(" : ") + motivo);
    return endRun(u, Texts::FalhaDownloadMsg(motivo));
}
} // namespace

bool BaixarFirmware(TrvUtils &u)
{
    // 1.
    if (!u.MontaFilaDownload()) {
        // Without its extra parts the firmware would be incomplete: the
        // product cannot be served, as when its link does not answer.
        return notFound(u, u.ItemIsoLink);
    }
    u.Win10LastPass = false;
    // 2.
    const int n = static_cast<int>(u.AfilaDownload.size());
    for (int i = 0; i < n; ++i) {
        const QString url = u.AfilaDownload[i];
        const QString name = TrvUtils::ExtractFileNameFromURL(url);
        // 2.1
        const QString local = u.ISODir + name;
        const QString expected = u.AfilaDownloadMD5.value(i);
        u.IsMd5FileOk = false;
        u.DownloadExecutadoComSucesso = false;
        // 2.2 (a name that would leave the firmware folder is not served either)
        if (!ToolPackageRules::isSafeFileName(name) || !TrvUtils::CheckUrl(url))
            return notFound(u, url);
        // 2.3
        DownloadMultiThread->Label1->setText(title(i, n, u.IsCustomization));
        if (QFile::exists(local)) {
            // 2.4
            checkMd5(u, local, expected);
            if (u.IsMd5FileOk) {
                u.DownloadExecutadoComSucesso = true;
            } else {
                if (!download(u, url, local))
                    return downloadFailed(u, url);
                checkMd5(u, local, expected);
            }
        } else {
            // 2.5
            if (!download(u, url, local))
                return downloadFailed(u, url);
            u.IsMd5FileOk = false;
            if (!u.ContinuarDownloadDepois)
                checkMd5(u, local, expected);
        }
        // 2.6
        if (u.ContinuarDownloadDepois) {
            record(QString::fromLatin1(CodigoErro::ContinuarDepois), Texts::ContinuarDepois);
            return endRun(u, Texts::ContinuarDepoisMsg);
        }
        // 2.7
        if (u.DownloadExecutadoComSucesso && u.IsMd5FileOk)
            continue;
        // 2.8
        QFile::remove(local);
        record(QString::fromLatin1(CodigoErro::Md5Invalido), Texts::Corrompido);
        logLine(Texts::CorrompidoLog + local);
        return endRun(u, Texts::CorrompidoMsg);
    }
    return true;
}

} // namespace FirmwareAcquisition
