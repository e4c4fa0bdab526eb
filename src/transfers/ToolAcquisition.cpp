/*
 * Settles which server and file name the burn mode calls for, compares the remote package with the
 * local copy, and lets the queue screen fetch and unpack it. The outcome is left in the service
 * record: server, download name and the IsConsoleDownloaded flag, which either a matching size or
 * a file present at the end can set. The early returns leave that flag as it stands at that point.
 */
#include "transfers/ToolAcquisition.h"
#include "platform/BackgroundCall.h"
#include "platform/AppSettings.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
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

void BaixarRegravador(RunControl &run, RepairRun &service, const Installation &installation, const TransferScreens &s)
{
    // 1.
    const QStringList altModels =
        AppSettings::value(AppSettings::Keys::altToolServerModels, AppSettings::Defaults::altToolServerModels)
            .toStringList();
    const BurnModeProfile::Row &profile = service.Produto.BurnProfile();
    if (ToolPackageRules::usesAltServer(profile, service.Produto.ItemCodigo, altModels))
        service.RewritersServer =
            AppSettings::text(AppSettings::Keys::altToolServer, AppSettings::Defaults::altToolServer);
    // A server held by the service, including one just set above, wins over the installation's;
    // the latter serves only when the former is empty.
    const QString server = service.RewritersServer.isEmpty() ? installation.RewritersServer : service.RewritersServer;
    // Has to be asked separately: downloadName falls back to the current name and adds a suffix,
    // so its result is not empty even for a burn mode without a package.
    const bool hasPackage = !ToolPackageRules::packageBaseName(profile).isEmpty();
    service.RewriterDownloadName =
        ToolPackageRules::downloadName(profile, installation.IsWindows64, service.RewriterDownloadName);
    // 2.
    service.IsConsoleDownloaded = false;
    const QString dir = rewritersDir(installation.ExecPath);
    // Plain joining, so the server text must bring its own trailing separator.
    const QString url = server + service.RewriterDownloadName;
    if (!hasPackage || !ToolPackageRules::isSafeFileName(service.RewriterDownloadName)) {
        // No package of its own: nothing to ask the server for.
        qInfo().noquote() << "modo de gravação" << service.Produto.ItemBurnmode << "sem pacote de regravador";
        return;
    }
    // 3. The probe asks for the address the queue will fetch (lower-cased),
    // so a case-sensitive server answers both alike.
    if (!ToolPackageRules::skipsSizeProbe(profile)
        && BackgroundCall::run([address = ToolPackageRules::requestAddress(url),
                                   local = dir + UrlOperations::ExtractFileNameFromURL(url)] {
               // Both paths are captured by value, so the background call does not touch the
               // service record. The local name comes from the url before lower-casing.
               return RemoteSizeProbe::sameSize(address, local);
           }))
        service.IsConsoleDownloaded = true;
    if (!run.ExecucaoViva())
        return; // the run ended during the probe: no download

    // 4.
    if (TFormBaixaInstalaDrivers *queue = s.packages) {
        // Clears the queue's parameters before this package's are added, as the same screen
        // instance serves other steps.
        queue->ZeraParm();
        queue->AddUrl(url);
        queue->AddLocalSalvar(dir);
        queue->AddDescompDirSimNao(true);
        queue->AddProgressoGeralTitulo(QStringLiteral("Baixando Regravador..."));
        queue->AddExtrairParaSubDir(true);
        queue->ShowModal();
    }
    // 5.
    if (QFile::exists(dir + service.RewriterDownloadName))
        service.IsConsoleDownloaded = true;
}

} // namespace ToolAcquisition
