/*
 * Runs the installation unattended once the screen is shown, then closes the screen. The show
 * event arms a start timer; its handler does the whole job in one pass and only then arms the
 * close timer, which accepts the dialog. The pass goes from certificates to packages to the
 * installed flag. DriverDir, set at its beginning, is the path the later steps search and write
 * their batch files in.
 */
#include "transfers/TNewDriversInstall.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "state/RunControl.h"
#include "state/Installation.h"
#include "state/TrvUtils.h"
#include "transfers/DriverFiles.h"
#include "transfers/DriverFlags.h"
#include "transfers/DriverInstallRules.h"
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TNewDriversInstall::TNewDriversInstall(RunControl *run, const Installation *installation, QWidget *parent)
    : ModalScreen(parent), m_run(run), m_installation(installation)
{
    setObjectName(QStringLiteral("NewDriversInstall"));
    setStyleSheet(QStringLiteral("TNewDriversInstall { background: white; }"));

    Label1 = new QLabel(QStringLiteral("Aguarde, instalando drivers dos dispositivos"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 120, 977, 50);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(66,64,65);"));

    progressoGeral = new QLabel(QStringLiteral("Progresso Geral: Baixando Drivers..."), this);
    progressoGeral->setObjectName(QStringLiteral("progressoGeral"));
    progressoGeral->setGeometry(120, 220, 737, 30);
    progressoGeral->setStyleSheet(QStringLiteral("font-size: 16px; color: rgb(66,64,65);"));

    AbProgress = new QProgressBar(this);
    AbProgress->setObjectName(QStringLiteral("AbProgress"));
    AbProgress->setGeometry(120, 260, 737, 28);
    AbProgress->setRange(0, 100);
    AbProgress->setValue(0);

    tickstart = new QTimer(this);
    tickstart->setSingleShot(true);
    connect(tickstart, &QTimer::timeout, this, [this] {
        tickstart->stop();
        InstalaDrivers();
        // Armed only after InstalaDrivers has returned, so accept() cannot come in the middle of
        // an installation, however long the tools take.
        tickclose->start(Platform::clock().timerInterval(500));
    });
    tickclose = new QTimer(this);
    tickclose->setSingleShot(true);
    connect(tickclose, &QTimer::timeout, this, [this] {
        tickclose->stop();
        accept();
    });
}

void TNewDriversInstall::showEvent(QShowEvent *e)
{
    ModalScreen::showEvent(e);
    // The delay returns to the event loop, so the screen can be painted before the work starts. A
    // second show within the delay restarts this timer instead of adding a second pass.
    tickstart->start(Platform::clock().timerInterval(300));
}

void TNewDriversInstall::InstalaDrivers()
{
    // ExecPath has to end with a separator, because the folder name is appended as it is.
    DriverDir = m_installation->ExecPath + QStringLiteral("drivers/");
    AbProgress->setValue(0);
    progressoGeral->setText(QStringLiteral("Instalando certificados..."));
    InstalaCertificados();
    InstalaPacotes();
    // Set whatever the tools answered: a failed installation is not repeated.
    DriverFlags::markDriverInstalled(Platform::registry());
}

void TNewDriversInstall::InstalaCertificados()
{
    ArrayListOfCertificates = DriverFiles::find(DriverDir, QStringLiteral("*.cer"));
    for (const QString &cer : ArrayListOfCertificates) {
        const auto command = DriverInstallRules::certificateCommand(m_installation->win32Dir, cer);
        if (!command) {
            qWarning().noquote() << "certificate skipped (unsafe name):" << cer;
            continue;
        }
        RunBatch(DriverDir + QStringLiteral("installcertificates.bat"), *command);
    }
}

void TNewDriversInstall::InstalaPacotes()
{
    ArrayListOfDrivers = DriverFiles::find(DriverDir, QStringLiteral("*.inf"));
    AbProgress->setMaximum(100);
    // Without Iswin7Plus one installer, chosen by 32 or 64 bits, replaces the batch per package:
    // the list found above is not used and the bar stays at 0.
    if (!m_installation->Iswin7Plus) {
        m_run->ExecuteAndWait(
            DriverInstallRules::legacyInstaller(m_installation->IsWindows64), QString(), DriverDir, false);
        return;
    }
    const int n = static_cast<int>(ArrayListOfDrivers.size());
    for (int i = 0; i < n; ++i) {
        const QString &inf = ArrayListOfDrivers.at(i);
        const auto command = DriverInstallRules::driverPackageCommand(m_installation->win32Dir, inf);
        if (command)
            RunBatch(DriverDir + QStringLiteral("installdriver.bat"), *command);
        else
            qWarning().noquote() << "driver package skipped (unsafe name):" << inf;
        // Skipped packages count too, so a refused name does not hold the bar back. n is at least
        // 1 here, as an empty list does not enter the loop.
        const int bar = DriverInstallRules::barValue(i, n);
        AbProgress->setValue(bar);
        progressoGeral->setText(QStringLiteral("Instalando drivers..."));
    }
}

void TNewDriversInstall::RunBatch(const QString &batchFile, const QString &command)
{
    // All certificates share one batch file name and all packages another, so each run must end
    // before the next command is written.
    TrvUtils::CriaBatNoSlash(batchFile, command);
    m_run->ExecuteAndWait(batchFile, QString(), DriverDir, true);
}
