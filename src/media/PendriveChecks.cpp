/*
 * Builds the callbacks through which the drive checks reach a run's message box, protocol, log and
 * first screen. Log and screen are held by QPointer, so a call does nothing when none was given or
 * the object has since been destroyed.
 */
#include "media/PendriveChecks.h"
#include "media/DriveConfirmation.h"
#include "platform/Platform.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/RunControl.h"
#include <QPointer>

namespace PendriveChecks {

PendriveDetection::Deps forRun(RunControl &run, Tlog *log, DriveConfirmation *firstScreen, const QString &workDir)
{
    PendriveDetection::Deps d;
    d.wmi = &Platform::wmi();
    // The run is captured by reference, so it has to outlive the returned Deps and each copy of
    // it.
    d.msgPadrao = [&run](const QString &text, bool yesNo) { return run.MsgPadrao(text, yesNo); };
    d.setProtocolo = [](const QString &status, const QString &codigoErro) {
        TProtocol::SetStatus(status);
        TProtocol::SetCodigoErro(codigoErro);
    };
    QPointer<Tlog> record(log);
    d.setUltimaAcao = [record](const QString &acao) {
        if (record)
            record->SetUltimaAcao(acao);
    };
    d.setStatus = [record](const QString &status) {
        if (record)
            record->SetStatus(status);
    };
    d.setLog = [record](const QString &linha) {
        if (record)
            record->SetLog(linha);
    };
    QPointer<DriveConfirmation> screen(firstScreen);
    d.fillCombo = [screen](const QList<DriveOffer::Drive> &drives) {
        if (screen)
            screen->SetDrives(drives);
    };
    d.workDir = workDir;
    return d;
}

} // namespace PendriveChecks
