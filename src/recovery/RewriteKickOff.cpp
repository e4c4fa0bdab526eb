/*
 * Records the chosen product, gets USB access ready and hands the run to the dispatcher.
 * SetInfoKickRewriterProcess does these in that order; the driver flag in the registry and the
 * product's burn profile decide whether the middle step runs. On a Linux run that step goes
 * through UsbAccess::check, which looks for the udev rules file and, when it is missing, writes a
 * copy and shows the install command. A failed check does not stop the recovery, it only leaves
 * the flag unset.
 */
#include "recovery/RewriteKickOff.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/FlowEntryPoints.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "transfers/DriverInstallRules.h"
#include "recovery/RecoveryDispatcher.h"
#include "transfers/DriverFlags.h"
#include "transfers/TNewDriversInstall.h"
#include "transfers/TransferScreens.h"
#include "platform/Platform.h"
#include "platform/linux/LabRoot.h"
#ifndef Q_OS_WIN
#include "platform/linux/LinuxShell.h"
#endif
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RewriteKickOff {

namespace UsbAccess {

// The rules work by jumps: remove events and other subsystems leave at once, a listed vendor id
// jumps to the device label, and the rest reach the plain GOTO that skips it. A new vendor line
// therefore has to stand above that GOTO. ATTRS also searches parent devices, so a serial port
// matches through the USB device it belongs to.
QString rulesText()
{
    return QStringLiteral(R"RULES(# USB access for the device makers' flashing tools and adb, for the user at
# the machine's seat. Not installed by the program; an administrator copies
# this file to /etc/udev/rules.d/ and runs:
#   udevadm control --reload && udevadm trigger
# See docs/linux-usb-access.md. The number 70 keeps it before
# 73-seat-late.rules, which turns the "uaccess" tag into access rights.
# The vendor ids are the ones the program writes to adb_usb.ini.

ACTION=="remove", GOTO="restovo_usb_end"
SUBSYSTEM!="usb|tty", GOTO="restovo_usb_end"

# MediaTek: preloader and download agent (USB and the serial port they open)
ATTRS{idVendor}=="0e8d", GOTO="restovo_usb_device"
# HTC: adb and fastboot of devices that reuse its vendor id
ATTRS{idVendor}=="0bb4", GOTO="restovo_usb_device"
# Spreadtrum / Unisoc: download mode
ATTRS{idVendor}=="1782", GOTO="restovo_usb_device"
# Allwinner: FEL mode
ATTRS{idVendor}=="1f3a", GOTO="restovo_usb_device"
# Rockchip: loader and mask-ROM modes
ATTRS{idVendor}=="2207", GOTO="restovo_usb_device"
# Google: adb and fastboot of generic Android
ATTRS{idVendor}=="18d1", GOTO="restovo_usb_device"
# listed for adb in adb_usb.ini
ATTRS{idVendor}=="03f0", GOTO="restovo_usb_device"
ATTRS{idVendor}=="071b", GOTO="restovo_usb_device"
# Actions Semiconductor
ATTRS{idVendor}=="10d6", GOTO="restovo_usb_device"
# Qualcomm: emergency download (9008) and diagnostic ports
ATTRS{idVendor}=="05c6", GOTO="restovo_usb_device"
GOTO="restovo_usb_end"

LABEL="restovo_usb_device"
# The modem manager probes new serial ports with AT commands, which breaks
# the preloader and download handshakes: keep it away from these devices.
ENV{ID_MM_DEVICE_IGNORE}="1"
# Access for the user at the seat (an ACL, no group membership needed).
SUBSYSTEM=="usb", ENV{DEVTYPE}=="usb_device", TAG+="uaccess"
SUBSYSTEM=="tty", TAG+="uaccess"

LABEL="restovo_usb_end"
)RULES");
}

QStringList rulesFolders(const QString &root)
{
    // An empty root means the real system: "" gives "/etc/udev/rules.d/", while "/tmp/lab" gives
    // "/tmp/lab/etc/udev/rules.d/". Each folder ends in a slash because rulesInstalled appends the
    // file name directly.
    QString r = root.isEmpty() ? QStringLiteral("/") : root;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return {r + QStringLiteral("etc/udev/rules.d/"), r + QStringLiteral("usr/lib/udev/rules.d/"),
        r + QStringLiteral("lib/udev/rules.d/")};
}

bool rulesInstalled(const QString &root)
{
    // One regular file of that name is enough; its contents are not compared, so an older copy of
    // the rules counts as installed.
    for (const QString &folder : rulesFolders(root))
        if (QFileInfo(folder + RulesFileName).isFile())
            return true;
    return false;
}

QString installCommand(const QString &rulesFile)
{
    // The quotes keep a path with spaces as one argument, and each && stops the chain when a step
    // fails, so udev is not reloaded after a failed copy.
    return QStringLiteral("sudo install -m 0644 \"") + rulesFile
        + QStringLiteral("\" /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger");
}

QString instruction(const QString &rulesFile)
{
    return QStringLiteral("Para que o Restovo acesse o dispositivo pela USB neste computador, é preciso instalar uma "
                          "vez as regras de acesso USB. Abra um terminal e execute o comando abaixo (ele pede a "
                          "senha de administrador):\n\n")
        + installCommand(rulesFile)
        + QStringLiteral("\n\nDepois desconecte e conecte o dispositivo novamente. Enquanto as regras não estiverem "
                         "instaladas, este aviso aparece a cada recuperação.");
}

bool check(RunControl &run, const Installation &installation)
{
    const QString lab = LabRoot::path();
    if (rulesInstalled(lab))
        return true;
    // cleanPath removes the double slash that results when ExecPath already ends in a separator;
    // the user sees this path in the command.
    const QString file = QDir::cleanPath(installation.ExecPath + QLatin1Char('/') + RulesFileName);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(rulesText().toUtf8()) < 0)
        qWarning().noquote() << "regras USB não gravadas em" << file;
    // Closing flushes the buffered text, so the file is written out before the box invites the
    // user to copy it.
    out.close();
    run.MsgPadrao(instruction(file), false);
    // Writing the copy installs nothing, so the answer stays false until a later check finds the
    // file in a udev folder.
    return false;
}

} // namespace UsbAccess

// Both the log and the drivers screen may be null; their steps are then skipped and the recovery
// still goes on. The run is tested again before the dispatcher, since it may have ended while a
// box or the drivers screen was open.
void SetInfoKickRewriterProcess(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s)
{
    Tlog *log = s.log;
    service.ServicoEmAndamento = true;
    // 1.
    TProtocol::SetModelo(service.Produto.ItemCodigo);
    if (log) {
        log->SetCodigoProduto(service.Produto.ItemCodigo);
        log->SetUltimaAcao(QStringLiteral("Escolhadispositivo"));
        log->SetLog(QStringLiteral("EscolhaDispositivo"));
        log->SetLog(QStringLiteral("Modelo Escolhido pelo usuário: ") + service.Produto.ItemModelo);
        log->SetChipset(service.Produto.ItemChipset);
        log->SetLog(QStringLiteral("MD5:") + service.Produto.ItemMd5);
    }
    // 2.
    if (DriverInstallRules::needsInstallation(
            DriverFlags::isDriverInstalled(Platform::registry()), service.Produto.BurnProfile())) {
        if (log) {
            log->SetUltimaAcao(QStringLiteral("Instalação de drivers"));
            log->SetLog(QStringLiteral("Instalação de drivers"));
        }
        const auto &attached = flowEntryPoints().IsAnyBelconnected;
        // wired() comes first so that an entry nobody has set is not called. The box returns for
        // as long as the device stays attached, and the ExecucaoViva test lets a run that has
        // ended leave the loop.
        while (attached.wired() && attached() && run.ExecucaoViva())
            run.MsgPadrao(DesplugarMsg, false);
        // The driver commands of a Linux run find no driver tools: the check
        // of the USB access rules takes the installation's place, and the
        // flag stays unset while they are missing, so the check repeats.
        bool linuxRun = false;
#ifndef Q_OS_WIN
        // The shell in use decides, not the platform alone: a build outside Windows with another
        // kind of shell still takes the drivers screen below.
        linuxRun = dynamic_cast<LinuxShell *>(&Platform::shell()) != nullptr;
#endif
        if (linuxRun) {
            if (UsbAccess::check(run, installation))
                DriverFlags::markDriverInstalled(Platform::registry());
        } else if (s.drivers) {
            s.drivers->ShowModal();
        }
    }
    // 3.
    if (run.ExecucaoViva())
        RecoveryDispatcher::IniciaprocessoRegravacao(run, service, installation, catalogue, s);
}

} // namespace RewriteKickOff
