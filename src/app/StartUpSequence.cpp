#include "app/StartUpSequence.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "state/SystemRules.h"
#include "state/TWMI.h"
#include "state/TrvUtils.h"
#include "transfers/DriverFlags.h"
#include <QDebug>
#include <QFile>

namespace {
void RestoreDataFilesWhenMissing(const QString &execPath)
{
    if (QFile::exists(execPath + QStringLiteral("restovo.mdb")))
        return;
    for (const char *name : {"restovodb.bak", "restovologs.bak", "suportfiles.bak"}) {
        const QString archive = execPath + QStringLiteral("update/") + QLatin1String(name);
        if (!QFile::exists(archive))
            continue;
        const Archive::Result r = Archive::extract(archive, execPath);
        if (!r.ok)
            qWarning().noquote() << "restore of" << name << "failed:" << r.error;
    }
}
} // namespace

void RunStartUp(TrvUtils &u)
{
    // 1. the working folder (8., 9. and 11.'s names are read when the state is made)
    u.ReadPathsAndServers();
    TrvUtils::ForceDir(u.Instalacao.ExecPath);
    // 2. a missing catalogue is restored from the update archives
    RestoreDataFilesWhenMissing(u.Instalacao.ExecPath);
    // 3. operating system
    u.WMI->GetOSInfo();
    u.Instalacao.OSInfo = SystemRules::osInfoText(u.WMI->Caption, u.WMI->AddressWidth, u.WMI->Version, u.WMI->OSType);
    u.Instalacao.IsWindows64 = u.WMI->AddressWidth == 64;
    // 4. our own version
    u.Instalacao.ExecVersion = TrvUtils::VersaoExe(Platform::environment().executablePath());
    // 5.
    u.IschamarPostoColeta = false;
    // 6. a fresh protocol number from here on
    TProtocol::Initialize(Platform::clock().now());
    // 7. the machine inventory
    u.ColetaInventario();
    // 8. the picture cache folder
    TrvUtils::ForceDir(u.Instalacao.ImgDir);
    // 10. the internet handle joins here with the transfers.
    // 11. firmware and update folders
    TrvUtils::ForceDir(u.Instalacao.ISODir);
    TrvUtils::ForceDir(u.Instalacao.ExecPath + QStringLiteral("update"));
    // 12. the telemetry record starts with the problem solved ("1"), see Tlog.
    u.Servico.ShowProblemSolved = false;
    // 13.
    u.Instalacao.Iswin7Plus = SystemRules::isWin7Plus(u.WMI->Version, u.WMI->OSType);
    // 14. vendor tools left running
    u.KillRewriter();
    // 15. the adb USB file
    DriverFlags::GravaAdbUsbIni(Platform::registry(), TrvUtils::GetSpecialFolder(Csidl::Profile));
    // 16.
    u.Instalacao.win32Dir = SystemRules::win32Dir(TrvUtils::GetSpecialFolder(Csidl::Windows), u.Instalacao.IsWindows64);
}
