/*
 * Runs adb's device listing through a batch file in a loop and reports what it finds. The worker
 * in run starts the listing, reads the resulting state, emits Passagem and, for the two states
 * that matter, passes the report to the window thread through HandOver. An unauthorised device
 * keeps the loop going, a ready one ends it. Each wait in the worker is cut into short steps, so
 * Encerrar can stop it from the window thread and wait for its end without a deadlock.
 */
#include "adb/ThAdbObserver.h"
#include "adb/AdbListing.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "state/BatchFileWriter.h"
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <algorithm>
#include <memory>

namespace {
// The batch file names its output without a path, so it must be started in m_execPath for the
// listing to land where it is read.
const QString kBat = QStringLiteral("adbdetect.bat");
const QString kListing = QStringLiteral("adbreturn.txt");
constexpr int kCheckMs = 1000;
// How often a waiting worker looks whether it was asked to stop (program
// time for sleeps, real time for hand-overs).
constexpr int kStepMs = 50;
} // namespace

ThAdbObserver::ThAdbObserver(bool CreateSuspended, bool FlagSuspend, QLabel *flagMsg, Reports reports,
    const QString &execPath, Shell &shell, Clock &clock)
    : FFlagmsg(flagMsg), fFlagSuspend(FlagSuspend), m_reports(std::move(reports)), m_execPath(execPath), m_shell(shell),
      m_clock(clock)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The program's end stops the polling before the window loop is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ThAdbObserver::Encerrar);
    // Left to the end of the constructor, since the worker uses the members as soon as it starts.
    if (!CreateSuspended)
        start();
}

ThAdbObserver::~ThAdbObserver()
{
    Encerrar();
}

void ThAdbObserver::Encerrar()
{
    // Set before waiting: a report already queued may run after this returns, and RunReport then
    // drops it.
    m_encerrado = true;
    requestInterruption();
    wait();
}

void ThAdbObserver::run()
{
    // 2.
    if (!BatchFileWriter::write(m_execPath + kBat, QStringLiteral("adb devices > adbreturn.txt")))
        qWarning().noquote() << "adb: arquivo de comando não gravado:" << m_execPath + kBat;
    // 3.
    while (!isInterruptionRequested()) {
        if (!RunListing())
            return;
        const int estado = AdbListing::readState(m_execPath + kListing);
        Q_EMIT Passagem(estado);
        if (estado == AdbListing::NaoAutorizado) {
            if (!HandOver(estado))
                return;
        } else if (estado == AdbListing::Pronto) {
            // The result doesn't matter here, as the loop ends whether the report ran or was
            // abandoned.
            HandOver(estado);
            return;
        }
    }
}

bool ThAdbObserver::RunListing()
{
    // A listing left by an earlier pass must not be read again when adb
    // cannot start this time.
    QFile::remove(m_execPath + kListing);
    const std::unique_ptr<ShellProcess> p = m_shell.execute(kBat, QString(), m_execPath, true);
    // Pauses before the first check, so a pass takes at least a second even when adb ends at once
    // or no process came back. This sets the polling rate.
    do {
        if (!Pause(kCheckMs))
            return false;
    } while (p && p->exitCode() == ShellProcess::kStillActive);
    return true;
}

bool ThAdbObserver::Pause(int programMs)
{
    // A 1000 ms pause is 20 steps of 50; one of 120 ms would be 50, 50 and 20.
    for (int slept = 0; slept < programMs; slept += kStepMs) {
        if (isInterruptionRequested())
            return false;
        m_clock.sleep(std::min(kStepMs, programMs - slept));
    }
    return !isInterruptionRequested();
}

bool ThAdbObserver::HandOver(int estado)
{
    // Shared because either side may finish last: when the worker gives up waiting, the queued
    // call still needs a live semaphore to release.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [this, estado, done] {
            RunReport(estado);
            done->release();
        },
        Qt::QueuedConnection);
    // Waits in slices, since a window thread blocked in Encerrar can't run the report and an
    // endless acquire would hang both.
    while (!done->tryAcquire(1, kStepMs))
        if (isInterruptionRequested())
            return false;
    return true;
}

void ThAdbObserver::RunReport(int estado)
{
    if (m_encerrado)
        return;
    if (estado == AdbListing::NaoAutorizado) {
        if (FFlagmsg) {
            FFlagmsg->setVisible(true);
            FFlagmsg->setText(kAviso);
        }
        if (m_reports.DoAviso_usb)
            m_reports.DoAviso_usb();
    } else if (estado == AdbListing::Pronto && m_reports.ReturnFromThread) {
        m_reports.ReturnFromThread();
    }
}
