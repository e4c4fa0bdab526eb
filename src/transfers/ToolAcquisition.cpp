#include "transfers/ToolAcquisition.h"
#include "platform/BackgroundCall.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "transfers/RemoteSizeProbe.h"
#include "transfers/TFormBaixaInstalaDrivers.h"
#include "transfers/ToolPackageRules.h"
#include "transfers/TransferScreens.h"
#include "transfers/UrlOperations.h"
#include <QDebug>
#include <QFile>

namespace ToolAcquisition {

QString rewritersDir(const QString &execPath)
{
    return execPath + QStringLiteral("Rewriters/");
}

void BaixarRegravador(TrvUtils &u, const TransferScreens &s)
{
    // 1.
    const QStringList altModels =
        AppSettings::value(AppSettings::Keys::altToolServerModels, AppSettings::Defaults::altToolServerModels)
            .toStringList();
    const BurnModeProfile::Row &profile = u.Servico.Produto.BurnProfile();
    if (ToolPackageRules::usesAltServer(profile, u.Servico.Produto.ItemCodigo, altModels))
        u.Instalacao.RewritersServer =
            AppSettings::text(AppSettings::Keys::altToolServer, AppSettings::Defaults::altToolServer);
    const bool hasPackage = !ToolPackageRules::packageBaseName(profile).isEmpty();
    u.Servico.RewriterDownloadName =
        ToolPackageRules::downloadName(profile, u.Instalacao.IsWindows64, u.Servico.RewriterDownloadName);
    // 2.
    u.IsConsoleDownloaded = false;
    const QString dir = rewritersDir(u.Instalacao.ExecPath);
    const QString url = u.Instalacao.RewritersServer + u.Servico.RewriterDownloadName;
    if (!hasPackage || !ToolPackageRules::isSafeFileName(u.Servico.RewriterDownloadName)) {
        // No package of its own: nothing to ask the server for.
        qInfo().noquote() << "modo de gravação" << u.Servico.Produto.ItemBurnmode << "sem pacote de regravador";
        return;
    }
    // 3. The probe asks for the address the queue will fetch (lower-cased),
    // so a case-sensitive server answers both alike.
    if (!ToolPackageRules::skipsSizeProbe(profile)
        && BackgroundCall::run([address = ToolPackageRules::requestAddress(url),
                                   local = dir + UrlOperations::ExtractFileNameFromURL(url)] {
               return RemoteSizeProbe::sameSize(address, local);
           }))
        u.IsConsoleDownloaded = true;
    if (!u.ExecucaoViva())
        return; // the run ended during the probe: no download

    // 4.
    if (TFormBaixaInstalaDrivers *queue = s.packages) {
        queue->ZeraParm();
        queue->AddUrl(url);
        queue->AddLocalSalvar(dir);
        queue->AddDescompDirSimNao(true);
        queue->AddProgressoGeralTitulo(QStringLiteral("Baixando Regravador..."));
        queue->AddExtrairParaSubDir(true);
        queue->ShowModal();
    }
    // 5.
    if (QFile::exists(dir + u.Servico.RewriterDownloadName))
        u.IsConsoleDownloaded = true;
}

} // namespace ToolAcquisition
