#include "recovery/RecoveryDispatcher.h"
#include "platform/BackgroundCall.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "recovery/FlowEntryPoints.h"
#include "state/Installation.h"
#include "state/RepairRun.h"
#include "state/RunControl.h"
#include "transfers/FirmwareAcquisition.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/ToolAcquisition.h"
#include "transfers/TransferScreens.h"
#include "transfers/UrlOperations.h"

namespace RecoveryDispatcher {

using namespace BurnModeRouting;

namespace {
void logLine(Tlog *log, const QString &line)
{
    if (log)
        log->SetLog(line);
}
void lastAction(Tlog *log, const QString &action)
{
    if (log)
        log->SetUltimaAcao(action);
}
void statusAndAction(Tlog *log, const QString &text)
{
    if (log) {
        log->SetStatus(text);
        log->SetUltimaAcao(text);
    }
}

void openMedia(RunControl &run, Tlog *log, Flow flow, const MediaTexts &texts)
{
    if (log) {
        log->SetStatus(texts.status);
        log->SetUltimaAcao(texts.lastAction);
    }
    logLine(log, texts.logLine);
    TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::NaoConcluido));
    TProtocol::SetTipoOperacao(texts.tipoOperacao);
    FlowEntryPoints &e = flowEntryPoints();
    const bool telas = flow == Flow::TelasMedia;
    const auto &search = telas ? e.DetectaPendriveTelas : e.DetectaPendriveWin10;
    // the pendrive may be plugged only now: the user searches again or ends
    // the service (with the codes the search set); the wait never goes on unseen
    while (!search()) {
        if (!search.wired())
            return; // no search here at all: nothing to ask
        if (!run.MsgPadrao(Texts::ProcurarPendrive, true)) {
            logLine(log, Texts::PendriveNaoEncontrado);
            run.FecharSistema();
            return;
        }
    }
    // A drive is there now: the "no drive" error of an earlier search (here,
    // or the device choice's before it) no longer describes the run.
    const QString noDrive =
        QString::fromLatin1(telas ? CodigoErro::SemPendriveTelas : CodigoErro::PendriveInsuficiente);
    if (TProtocol::CodigoErro() == noDrive)
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::SemErro));
    runEntry(telas ? e.TelasStep1 : e.Win10MediaStep1);
}

void openPortFlow(RunControl &run, RepairRun &service, Tlog *log, Flow flow)
{
    FlowEntryPoints &e = flowEntryPoints();
    const bool qualcomm = flow == Flow::Qualcomm;
    if (!qualcomm)
        logLine(log, Texts::DeteccaoPortaSpd);
    service.ItemPort.clear();
    if (!runEntry(qualcomm ? e.QualcommGetPort : e.SpreadstrumGetPort))
        return; // no search happened: nothing to report
    if (!run.ExecucaoViva())
        return; // the port screen ended the run
    if (service.ItemPort.isEmpty()) {
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::PortaNaoEncontrada));
        statusAndAction(log, noPortStatus(flow));
        logLine(log, Texts::NenhumaPorta);
        service.ServicoEmAndamento = false; // its end is recorded
        return;
    }
    logLine(log, Texts::PortaDetectada + service.ItemPort);
    switch (flow) {
    case Flow::Spreadtrum:
        runEntry(e.SpreadstrumDisconect);
        if (run.ExecucaoViva())
            runEntry(e.SpreadstrumRewriter);
        break;
    case Flow::SpreadtrumThread:
        if (e.IsAnyBelconnected())
            runEntry(e.SpreadstrumDisconect);
        if (run.ExecucaoViva())
            runEntry(e.SpdtRewriteThread);
        break;
    default: runEntry(e.QualCommRewriter); break;
    }
}

QString downloadAgent()
{
    const auto &finder = flowEntryPoints().ReturnDaBinMtk;
    const QString agent = finder();
    return finder.wired() ? agent : Texts::DefaultDownloadAgent;
}
} // namespace

void IniciaprocessoRegravacao(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s)
{
    Tlog *log = s.log;
    const int mode = service.Produto.ItemBurnmode;
    const Route r = route(mode);
    // 1.
    service.ItemIsoDirPath = isoDirPath(installation.ISODir, service.Produto.ItemIsoLink);
    // 2.
    if (recordsRewrite(mode)) {
        TProtocol::SetTipoOperacao(QString::fromLatin1(TipoOperacao::Regravacao));
        statusAndAction(log, Texts::Regravacao);
        logLine(log, Texts::Regravacao);
    }
    // 3.
    lastAction(log, Texts::DownloadFirmware);
    logLine(log, Texts::DownloadFirmware);
    // 4. - 5. media on a Windows older than 7: the waiting screen stays
    if (const auto refusal = win7Refusal(mode); refusal && !installation.Iswin7Plus) {
        run.MsgPadrao(refusal->message, false);
        TProtocol::SetCodigoErro(refusal->codigoErro);
        statusAndAction(log, refusal->statusAndAction);
        logLine(log, refusal->logLine);
        service.ServicoEmAndamento = false; // its end is recorded; the waiting screen stays
        return;
    }
    // 6. the program's internet check; a link whose names would leave the
    // firmware folder is not served either (nothing is asked of its server)
    const bool safeNames = linkNamesAreSafe(service.Produto.ItemIsoLink);
    if (!safeNames)
        logLine(log, Texts::LinkNomeRecusado + service.Produto.ItemIsoLink);
    const bool linkAnswers = safeNames && BackgroundCall::run([link = service.Produto.ItemIsoLink] {
        return UrlOperations::CheckFileOnlineExists(link);
    });
    if (!run.ExecucaoViva())
        return; // the run ended during the check: no next step
    if (!linkAnswers) {
        statusAndAction(log, Texts::LinkInvalido);
        logLine(log, Texts::LinkInvalido);
        TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::NaoConcluido));
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::LinkInvalido));
        run.MsgPadrao(Texts::LinkInvalidoMsg, false);
        run.FecharSistema();
        return;
    }
    // 7.
    if (!FirmwareAcquisition::BaixarFirmware(run, service, installation, catalogue, s) || !run.ExecucaoViva())
        return;
    // 8.
    if (r.packages) {
        logLine(log, Texts::Descomprimindo);
        if (s.unpack)
            s.unpack->ShowModal();
        if (!run.ExecucaoViva())
            return;
        logLine(log, Texts::BaixandoConsole);
        ToolAcquisition::BaixarRegravador(run, service, installation, s);
        if (!run.ExecucaoViva())
            return;
        service.RewriterPlace = rewriterPlace(installation.ExecPath, service.RewriterDownloadName);
    }
    // 9.
    if (r.setsTool) {
        service.RewriterName = r.rewriterName;
        service.RewriterParam = r.takesDownloadAgent ? rewriterParam(mode, downloadAgent()) : r.rewriterParam;
    }
    if (!r.logLine.isEmpty())
        logLine(log, r.logLine);
    FlowEntryPoints &e = flowEntryPoints();
    switch (r.flow) {
    case Flow::Allwinner: runEntry(e.AllwinnerStep1); break;
    case Flow::Rockchip: runEntry(e.RockchipStep1); break;
    case Flow::MediaTek: runEntry(e.MtkStep1); break;
    case Flow::Intel: runEntry(e.IntelStep1); break;
    case Flow::Win10Media:
    case Flow::TvBoxMedia:
    case Flow::TelasMedia: openMedia(run, log, r.flow, *media(mode)); break;
    case Flow::Spreadtrum:
    case Flow::SpreadtrumThread:
        service.RewriterPlace = rewriterPlace(installation.ExecPath, service.RewriterDownloadName);
        openPortFlow(run, service, log, r.flow);
        break;
    case Flow::Qualcomm: openPortFlow(run, service, log, r.flow); break;
    case Flow::None:
        // No flow serves this product: say so and end the run rather than
        // leave the waiting screen up for ever.
        TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::Falhou));
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::FirmwareNaoRegravado));
        statusAndAction(log, Texts::SemRegravador);
        logLine(log, Texts::SemRegravadorLog);
        run.MsgPadrao(Texts::SemRegravadorMsg, false);
        run.FecharSistema();
        break;
    }
}

} // namespace RecoveryDispatcher
