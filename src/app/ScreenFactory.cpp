/*
 * Builds the program's screens and services in dependency order, wires them together and takes
 * them down in reverse. Each make call stores a new object in its global pointer and records how
 * to destroy it. Factories read the globals at the moment they run, so an object must be made
 * after everything its constructor receives. Links that would run against that order are set
 * afterwards by WireServices and WirePortFlows. DestroyScreens first cuts the flow entries and
 * then works the recorded list from the newest to the oldest.
 */
#include "app/ScreenFactory.h"
#include "adb/TFormWarningbateria.h"
#include "assistance/TFormColetaDadosAT.h"
#include "assistance/TFormColheDadosClienteAT.h"
#include "assistance/TRvAT.h"
#include "customization/TCustomTransferFiles.h"
#include "customization/TcustomPdfDebug.h"
#include "customization/TcustomSucess.h"
#include "customization/TescolhadispositivoCustomizacao.h"
#include "app/Instances.h"
#include "app/ServiceWiring.h"
#include "app/StartUpSequence.h"
#include "recovery/FlowEntryPoints.h"
#include "protocol/TProtocol.h"
#include "protocol/TShowProtocol.h"
#include "protocol/TformCadastraClienteCpf.h"
#include "protocol/TclientFeedBack.h"
#include "protocol/TformSolvedProblem.h"
#include "protocol/Tlog.h"
#include "catalogue/Tdm.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep1.h"
#include "rewriters/allwinner/TFormRegravaAllwinnerStep2.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/mtk/TFormRegravaMtkStep1.h"
#include "rewriters/mtk/TFormRegravaMtkStep2.h"
#include "shell/TFormAuto_flash.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformMsg.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"
#include "transfers/TDownloadMultiThread.h"
#include "transfers/TFormBaixaInstalaDrivers.h"
#include "transfers/TFormCheckMd5FromUrl.h"
#include "transfers/TFormDescompactaFirmwares.h"
#include "transfers/TFormCacheImgs.h"
#include "transfers/TFormUpdateSystem.h"
#include "transfers/TNewDriversInstall.h"
#include "media/MediaServices.h"
#include "media/MediaVolumes.h"
#include "media/TFormSucessTelas.h"
#include "media/TFormTelasStep1.h"
#include "media/TFormTelasStep2.h"
#include "media/TFormWin10Step1.h"
#include "media/TFormWin10Step2.h"
#include "media/TFormWin10Step3.h"
#include "media/TFormWin10Sucesso.h"
#include "platform/Platform.h"
#include "app/PortFlowWiring.h"
#include "rewriters/intel/TFormRegravaIntelStep1.h"
#include "rewriters/intel/TFormRegravaIntelStep2.h"
#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep1.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep2.h"
#include "rewriters/spreadtrum/TFormSpreadstrumRewriter.h"
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "rewriters/spreadtrum/TFormSpdtRewriteThread.h"
#include "rewriters/spreadtrum/TFormSpreadstrumDisconect.h"
#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

namespace {
// What was made, newest last, so teardown runs in reverse.
std::vector<std::function<void()>> &destroyers()
{
    // Built on first use and returned by reference, so creation and teardown share one list.
    static std::vector<std::function<void()>> d;
    return d;
}

// The instance argument must be one of the globals: the recorded destroyer keeps a reference to it
// until teardown, which a local variable would not survive.
template <typename T>
void make(T *&instance, std::function<T *()> factory)
{
    // The pointer stays null until the factory returns, and the destroyer is recorded after that,
    // so a factory that throws leaves no entry behind.
    instance = factory();
    destroyers().push_back([&instance] {
        delete instance;
        // Cleared so that objects destroyed later, and code that tests for null, don't see a
        // dangling pointer.
        instance = nullptr;
    });
}
// What the media screens use of the application.
MediaServices appMediaServices()
{
    MediaServices m;
    // Copied now, so this function may be called only once rvUtils and Log exist.
    m.rv = rvUtils;
    m.log = Log;
    // Loaded again for each media screen, since each one is built with its own MediaServices.
    m.settings = MediaSettings::load();
    // This callback and the next read the globals when they are called, not when they are made, so
    // they work only while those objects live.
    m.exibirForm = [](QWidget *fechar, QWidget *abrir) { formPrincipal->Fs.ExibirForm(fechar, abrir); };
    m.setLabel = [](const QString &root, const QString &label) {
        return MediaVolumes::SetLabel(*rvUtils, rvUtils->Instalacao, root, label);
    };
    m.pause = [](int ms) { MediaVolumes::Pause(ms); };
    m.freeSpace = [](const QString &drive) { return MediaVolumes::FreeSpace(Platform::wmi(), drive); };
    return m;
}
} // namespace

void CreateScreens()
{
    // Registers the embedded resources by hand, which Qt needs when they are linked in from a
    // static library. It comes before the screens because their constructors name pictures under
    // ":/img/". The macro has to be used outside any namespace, as it is here.
    Q_INIT_RESOURCE(restovo);
    // The order matters: the start-up work runs as soon as TrvUtils is made, before
    // the catalogue module exists; the message box exists before the first
    // question; the operation log exists before the first screen shows.
    make<TformPrincipal>(formPrincipal, [] { return new TformPrincipal; });
    make<TformEscolhaDispositivo>(formEscolhaDispositivo, [] { return new TformEscolhaDispositivo; });
    make<TformEscolhaTipoSistema>(formEscolhaTipoSistema, [] { return new TformEscolhaTipoSistema; });
    // The start-up work gets the new object as an argument because the global rvUtils is still
    // null while it runs. Code reached from RunStartUp must not go through the global.
    make<TrvUtils>(rvUtils, [] {
        auto *u = new TrvUtils;
        RunStartUp(*u);
        return u;
    });
    // From here on the factories may use rvUtils. Placed above its creation, this one would store
    // a null pointer.
    make<TformCadastraClienteCpf>(formCadastraClienteCpf, [] { return new TformCadastraClienteCpf(rvUtils); });
    // Given the main window as parent. Reverse teardown deletes such a child first, which removes
    // it from its parent, so the main window's destructor doesn't delete it a second time.
    make<TformMsg>(formMsg, [] { return new TformMsg(formPrincipal); });
    make<Tdm>(dm, [] { return new Tdm; });
    // Takes the address of a member of rvUtils, which stays valid for as long as rvUtils itself
    // does.
    make<TFormCacheImgs>(FormCacheImgs, [] { return new TFormCacheImgs(&rvUtils->Instalacao, formPrincipal); });
    make<TProtocol>(Protocol, [] { return new TProtocol; });
    make<TShowProtocol>(ShowProtocol, [] { return new TShowProtocol(rvUtils, formPrincipal); });
    make<TFormBaixaInstalaDrivers>(FormBaixaInstalaDrivers,
        [] { return new TFormBaixaInstalaDrivers(rvUtils, &rvUtils->Servico, formPrincipal); });
    make<TFormDescompactaFirmwares>(FormDescompactaFirmwares,
        [] { return new TFormDescompactaFirmwares(rvUtils, &rvUtils->Servico, &rvUtils->Instalacao, formPrincipal); });
    make<TFormRegravaMtkStep1>(FormRegravaMtkStep1, [] { return new TFormRegravaMtkStep1; });
    make<TFormRegravaMtkStep2>(FormRegravaMtkStep2, [] { return new TFormRegravaMtkStep2(formPrincipal); });
    make<TFormRegravacaoSucesso>(
        FormRegravacaoSucesso, [] { return new TFormRegravacaoSucesso(rvUtils, formPrincipal); });
    make<TFormRegravaAllwinnerStep1>(FormRegravaAllwinnerStep1, [] { return new TFormRegravaAllwinnerStep1; });
    make<TFormRegravaAllwinnerStep2>(
        FormRegravaAllwinnerStep2, [] { return new TFormRegravaAllwinnerStep2(formPrincipal); });
    make<TFormUpdateSystem>(FormUpdateSystem, [] { return new TFormUpdateSystem(rvUtils, &rvUtils->Instalacao); });
    // Has to precede the media screens, TformSolvedProblem, TFormAuto_flash and the port flow
    // services, all of which copy this pointer while being built.
    make<Tlog>(Log, [] { return new Tlog(rvUtils); });
    // The recovery media screens are made from the last to the first, as each step's constructor
    // takes the screens that follow it. Making the first step earlier would hand it a null
    // successor.
    make<TFormWin10Sucesso>(FormWin10Sucesso, [] { return new TFormWin10Sucesso(appMediaServices()); });
    make<TFormWin10Step3>(FormWin10Step3, [] { return new TFormWin10Step3(appMediaServices(), formPrincipal); });
    make<TFormWin10Step2>(
        FormWin10Step2, [] { return new TFormWin10Step2(appMediaServices(), FormWin10Step3, FormWin10Sucesso); });
    make<TFormWin10Step1>(FormWin10Step1, [] { return new TFormWin10Step1(appMediaServices(), FormWin10Step2); });
    // Comes before the two screens below, which receive it in their constructors.
    make<TRvAT>(rvAT, [] { return new TRvAT(rvUtils); });
    make<TFormColetaDadosAT>(FormColetaDadosAT, [] { return new TFormColetaDadosAT(rvUtils, rvAT); });
    make<TFormColheDadosClienteAT>(
        FormColheDadosClienteAT, [] { return new TFormColheDadosClienteAT(rvUtils, rvAT, formPrincipal); });
    // Gets the address of the service, not a copy, so the product type chosen later is seen when
    // the screen is shown.
    make<TFormWarningbateria>(
        FormWarningbateria, [] { return new TFormWarningbateria(&rvUtils->Servico, formPrincipal); });
    make<TcustomPdfDebug>(customPdfDebug, [] { return new TcustomPdfDebug; });
    make<TCustomTransferFiles>(CustomTransferFiles, [] { return new TCustomTransferFiles; });
    make<TcustomSucess>(customSucess, [] { return new TcustomSucess; });
    make<TclientFeedBack>(clientFeedBack, [] { return new TclientFeedBack(rvUtils, formPrincipal); });
    // Uses Log, made above.
    make<TformSolvedProblem>(formSolvedProblem, [] { return new TformSolvedProblem(Log, formPrincipal); });
    make<TFormAuto_flash>(FormAuto_flash, [] { return new TFormAuto_flash(&rvUtils->Servico, Log, formPrincipal); });
    make<TNewDriversInstall>(
        NewDriversInstall, [] { return new TNewDriversInstall(rvUtils, &rvUtils->Instalacao, formPrincipal); });
    make<TDownloadMultiThread>(
        DownloadMultiThread, [] { return new TDownloadMultiThread(&rvUtils->Servico, formPrincipal); });
    make<TNewWaitForm>(NewWaitForm, [] { return new TNewWaitForm; });
    make<TFormCheckMd5FromUrl>(
        FormCheckMd5FromUrl, [] { return new TFormCheckMd5FromUrl(&rvUtils->Servico, formPrincipal); });
    // Again from the end of the flow to its start: success screen, second step, first step.
    make<TFormSucessTelas>(FormSucessTelas, [] { return new TFormSucessTelas(appMediaServices()); });
    make<TFormTelasStep2>(FormTelasStep2, [] { return new TFormTelasStep2(appMediaServices(), FormSucessTelas); });
    make<TFormTelasStep1>(FormTelasStep1, [] { return new TFormTelasStep1(appMediaServices(), FormTelasStep2); });
    make<TescolhadispositivoCustomizacao>(
        escolhadispositivoCustomizacao, [] { return new TescolhadispositivoCustomizacao; });
    // The serial-port flows.
    make<TFormSpreadstrumGetPort>(
        FormSpreadstrumGetPort, [] { return new TFormSpreadstrumGetPort(rvUtils, &rvUtils->Servico, formPrincipal); });
    make<TFormSpreadstrumDisconect>(
        FormSpreadstrumDisconect, [] { return new TFormSpreadstrumDisconect(rvUtils, formPrincipal); });
    make<TFormQualcommGetPort>(
        FormQualcommGetPort, [] { return new TFormQualcommGetPort(rvUtils, &rvUtils->Servico, formPrincipal); });
    // Made without a parent because it is put on the stage by ExibirForm; the port screens above
    // open modally and belong to the main window.
    make<TFormRegravaRockChipStep1>(FormRegravaRockChipStep1, [] { return new TFormRegravaRockChipStep1; });
    make<TFormRegravaRockChipStep2>(
        FormRegravaRockChipStep2, [] { return new TFormRegravaRockChipStep2(formPrincipal); });
    make<TFormRegravaIntelStep1>(FormRegravaIntelStep1, [] { return new TFormRegravaIntelStep1; });
    make<TFormRegravaIntelStep2>(FormRegravaIntelStep2, [] { return new TFormRegravaIntelStep2(formPrincipal); });
    make<TFormSpreadstrumRewriter>(FormSpreadstrumRewriter, [] { return new TFormSpreadstrumRewriter(formPrincipal); });
    make<TFormQualCommRewriter>(FormQualCommRewriter, [] { return new TFormQualCommRewriter(formPrincipal); });
    // PortFlowScreenServices reads rvUtils and Log right here, when the factory runs, so both have
    // to be set by now.
    make<TFormSpdtRewriteThread>(
        FormSpdtRewriteThread, [] { return new TFormSpdtRewriteThread(PortFlowScreenServices(), formPrincipal); });
    // Wiring waits until every screen exists, since it dereferences the globals and passes some on
    // as plain pointers.
    WireServices();
    WirePortFlows();
}

void DestroyScreens()
{
    // The flow entries call into the screens, so they are emptied before the first screen is
    // deleted.
    flowEntryPoints().Reset();
    auto &d = destroyers();
    // Starts with FormSpdtRewriteThread and ends with formPrincipal, so an object goes before
    // those it was given at construction. With an empty list, as before creation or on a second
    // call, nothing is deleted.
    while (!d.empty()) {
        // Called before it is popped, because popping destroys the stored function.
        d.back()();
        d.pop_back();
    }
}
