#include "recovery/RecoveryDispatcher.h"
#include "app/Instances.h"
#include "protocol/ProtocolCodes.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "recovery/BurnModeRouting.h"
#include "recovery/FlowEntryPoints.h"
#include "state/TrvUtils.h"
#include "transfers/ToolAcquisition.h"

namespace RecoveryDispatcher {

using namespace BurnModeRouting;

namespace {
void logLine(const QString &line)
{
    if (Log)
        Log->SetLog(line);
}
void lastAction(const QString &action)
{
    if (Log)
        Log->SetUltimaAcao(action);
}
void statusAndAction(const QString &text)
{
    if (Log) {
        Log->SetStatus(text);
        Log->SetUltimaAcao(text);
    }
}

void openMedia(TrvUtils &u, const MediaTexts &texts)
{
    if (Log) {
        Log->SetStatus(texts.status);
        Log->SetUltimaAcao(texts.lastAction);
    }
    logLine(texts.logLine);
    TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::NaoConcluido));
    TProtocol::SetTipoOperacao(texts.tipoOperacao);
    FlowEntryPoints &e = flowEntryPoints();
    if (u.ItemBurnmode == 15) {
        if (askEntry(e.DetectaPendriveTelas, "DetectaPendriveTelas"))
            runEntry(e.TelasStep1, "TFormTelasStep1");
    } else {
        if (askEntry(e.DetectaPendriveWin10, "DetectaPendriveWin10"))
            runEntry(e.Win10MediaStep1, "TFormWin10Step1");
    }
}

void openPortFlow(TrvUtils &u, Flow flow)
{
    FlowEntryPoints &e = flowEntryPoints();
    const bool qualcomm = flow == Flow::Qualcomm;
    if (!qualcomm)
        logLine(Texts::DeteccaoPortaSpd);
    u.ItemPort.clear();
    if (!runEntry(qualcomm ? e.QualcommGetPort : e.SpreadstrumGetPort,
                  qualcomm ? "TFormQualcommGetPort" : "TFormSpreadstrumGetPort"))
        return; // no search happened: nothing to report
    if (u.ItemPort.isEmpty()) {
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::PortaNaoEncontrada));
        statusAndAction(noPortStatus(flow));
        logLine(Texts::NenhumaPorta);
        return;
    }
    logLine(Texts::PortaDetectada + u.ItemPort);
    switch (flow) {
    case Flow::Spreadtrum:
        runEntry(e.SpreadstrumDisconect, "TFormSpreadstrumDisconect");
        runEntry(e.SpreadstrumRewriter, "TFormSpreadstrumRewriter");
        break;
    case Flow::SpreadtrumThread:
        if (askEntry(e.IsAnyBelconnected, "IsAnyBelconnected"))
            runEntry(e.SpreadstrumDisconect, "TFormSpreadstrumDisconect");
        runEntry(e.SpdtRewriteThread, "TFormSpdtRewriteThread");
        break;
    default:
        runEntry(e.QualCommRewriter, "TFormQualCommRewriter");
        break;
    }
}

QString downloadAgent()
{
    const auto &finder = flowEntryPoints().ReturnDaBinMtk;
    if (finder)
        return finder();
    runEntry({}, "ReturnDaBinMtk");
    return Texts::DefaultDownloadAgent;
}
} // namespace

void IniciaprocessoRegravacao(TrvUtils &u)
{
    const int mode = u.ItemBurnmode;
    const Route r = route(mode);
    // 1.
    u.ItemIsoDirPath = isoDirPath(u.ISODir, u.ItemIsoLink);
    // 2.
    if (recordsRewrite(mode)) {
        TProtocol::SetTipoOperacao(QString::fromLatin1(TipoOperacao::Regravacao));
        statusAndAction(Texts::Regravacao);
        logLine(Texts::Regravacao);
    }
    // 3.
    lastAction(Texts::DownloadFirmware);
    logLine(Texts::DownloadFirmware);
    // 4. - 5. media on a Windows older than 7: the waiting screen stays
    if (const auto refusal = win7Refusal(mode); refusal && !u.Iswin7Plus) {
        u.MsgPadrao(refusal->message, false);
        TProtocol::SetCodigoErro(refusal->codigoErro);
        statusAndAction(refusal->statusAndAction);
        logLine(refusal->logLine);
        return;
    }
    // 6. the program's internet check
    if (!TrvUtils::CheckFileOnlineExists(u.ItemIsoLink)) {
        statusAndAction(Texts::LinkInvalido);
        logLine(Texts::LinkInvalido);
        TProtocol::SetStatus(QString::fromLatin1(ProtocolStatus::NaoConcluido));
        TProtocol::SetCodigoErro(QString::fromLatin1(CodigoErro::LinkInvalido));
        u.MsgPadrao(Texts::LinkInvalidoMsg, false);
        u.FecharSistema();
        return;
    }
    // 7.
    if (!u.BaixarFirmware())
        return;
    // 8.
    if (r.packages) {
        logLine(Texts::Descomprimindo);
        u.DescompactaFirmware();
        logLine(Texts::BaixandoConsole);
        u.BaixarRegravador();
        u.RewriterPlace = rewriterPlace(u.ExecPath, u.RewriterDownloadName);
    }
    // 9.
    if (r.setsTool) {
        u.RewriterName = r.rewriterName;
        u.RewriterParam = r.flow == Flow::MediaTek && u.RewriterName == QLatin1String("flash_tool.exe")
                              ? rewriterParam(mode, downloadAgent())
                              : r.rewriterParam;
    }
    if (!r.logLine.isEmpty())
        logLine(r.logLine);
    FlowEntryPoints &e = flowEntryPoints();
    switch (r.flow) {
    case Flow::Allwinner: runEntry(e.AllwinnerStep1, "TFormRegravaAllwinnerStep1"); break;
    case Flow::Rockchip: runEntry(e.RockchipStep1, "TFormRegravaRockChipStep1"); break;
    case Flow::MediaTek: runEntry(e.MtkStep1, "TFormRegravaMtkStep1"); break;
    case Flow::Intel: runEntry(e.IntelStep1, "TFormRegravaIntelStep1"); break;
    case Flow::Win10Media:
    case Flow::TvBoxMedia:
    case Flow::TelasMedia: openMedia(u, *media(mode)); break;
    case Flow::Spreadtrum:
    case Flow::SpreadtrumThread:
        u.RewriterPlace = rewriterPlace(u.ExecPath, u.RewriterDownloadName);
        openPortFlow(u, r.flow);
        break;
    case Flow::Qualcomm: openPortFlow(u, r.flow); break;
    case Flow::None: break; // nothing is opened; the waiting screen stays
    }
}

} // namespace RecoveryDispatcher
