#include "transfers/ToolAcquisition.h"
#include "app/Instances.h"
#include "state/AppSettings.h"
#include "state/TrvUtils.h"
#include "transfers/RemoteSizeProbe.h"
#include "transfers/TFormBaixaInstalaDrivers.h"
#include "transfers/ToolPackageRules.h"
#include <QDebug>
#include <QFile>

namespace ToolAcquisition {

QString rewritersDir(const QString &execPath) { return execPath + QStringLiteral("Rewriters/"); }

void BaixarRegravador(TrvUtils &u)
{
    // 1.
    const QStringList altModels =
        AppSettings::value(AppSettings::Keys::altToolServerModels, AppSettings::Defaults::altToolServerModels)
            .toStringList();
    if (ToolPackageRules::usesAltServer(u.ItemBurnmode, u.ItemCodigo, altModels))
        u.RewritersServer = AppSettings::text(AppSettings::Keys::altToolServer, AppSettings::Defaults::altToolServer);
    const bool hasPackage = !ToolPackageRules::packageBaseName(u.ItemBurnmode).isEmpty();
    u.RewriterDownloadName = ToolPackageRules::downloadName(u.ItemBurnmode, u.IsWindows64, u.RewriterDownloadName);
    // 2.
    u.IsConsoleDownloaded = false;
    const QString dir = rewritersDir(u.ExecPath);
    const QString url = u.RewritersServer + u.RewriterDownloadName;
    if (!hasPackage || !ToolPackageRules::isSafeFileName(u.RewriterDownloadName)) {
        // No package of its own: nothing to ask the server for.
        qInfo().noquote() << "modo de gravação" << u.ItemBurnmode << "sem pacote de regravador";
        return;
    }
    // 3. The probe asks for the address the queue will fetch (lower-cased),
    // so a case-sensitive server answers both alike.
    if (!ToolPackageRules::skipsSizeProbe(u.ItemBurnmode)
        && u.VerificaIntegridadeFirmware(ToolPackageRules::requestAddress(url),
                                         dir + TrvUtils::ExtractFileNameFromURL(url)))
        u.IsConsoleDownloaded = true;
    // 4.
    if (FormBaixaInstalaDrivers) {
        FormBaixaInstalaDrivers->ZeraParm();
        FormBaixaInstalaDrivers->AddUrl(url);
        FormBaixaInstalaDrivers->AddLocalSalvar(dir);
        FormBaixaInstalaDrivers->AddDescompDirSimNao(true);
        FormBaixaInstalaDrivers->AddProgressoGeralTitulo(QStringLiteral("Baixando Regravador..."));
        FormBaixaInstalaDrivers->AddExtrairParaSubDir(true);
        FormBaixaInstalaDrivers->ShowModal();
    }
    // 5.
    if (QFile::exists(dir + u.RewriterDownloadName))
        u.IsConsoleDownloaded = true;
}

} // namespace ToolAcquisition
