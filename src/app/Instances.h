/*
 * Gives the whole program access to one pointer per screen or service. CreateScreens assigns each
 * pointer from a factory, and DestroyScreens deletes the objects in reverse order and clears the
 * pointers. Many objects keep the pointers they were given at construction, so replacing an
 * instance during the run would leave those copies stale. Code that can run before creation is
 * complete has to test for null, as AppRunHost does.
 */
#pragma once

// The single instances of the program's screens and service objects, made
// once at start in a fixed order (see ScreenFactory) and never freed during
// the run. Each is null until created.
class TformPrincipal;
// Forward declarations are enough for pointers and spare the includers the screens' headers.
// Calling a member, or deleting through the pointer, needs the class's own header;
// ScreenFactory.cpp includes them for that reason.
class TformEscolhaDispositivo;
class TformEscolhaTipoSistema;
class TrvUtils;
class Tdm;
class TformMsg;
class TNewWaitForm;
class TProtocol;
class TShowProtocol;
class Tlog;
class TclientFeedBack;
class TformSolvedProblem;
class TformCadastraClienteCpf;
class TFormDescompactaFirmwares;
class TDownloadMultiThread;
class TFormCheckMd5FromUrl;
class TNewDriversInstall;
class TFormCacheImgs;
class TFormUpdateSystem;
class TFormBaixaInstalaDrivers;
class TFormWin10Step1;
class TFormWin10Step2;
class TFormWin10Step3;
class TFormWin10Sucesso;
class TFormTelasStep1;
class TFormTelasStep2;
class TFormSucessTelas;
class TRvAT;
class TFormColetaDadosAT;
class TFormColheDadosClienteAT;
class TFormWarningbateria;
class TcustomPdfDebug;
class TCustomTransferFiles;
class TcustomSucess;
class TescolhadispositivoCustomizacao;
class TFormRegravaMtkStep1;
class TFormRegravaMtkStep2;
class TFormRegravacaoSucesso;
class TFormRegravaAllwinnerStep1;
class TFormRegravaAllwinnerStep2;
class TFormAuto_flash;

// Made first and therefore destroyed last, as it is the parent widget of many other screens.
extern TformPrincipal *formPrincipal;
extern TformEscolhaDispositivo *formEscolhaDispositivo;
extern TformEscolhaTipoSistema *formEscolhaTipoSistema;
// Other objects keep this pointer or the addresses of its Servico and Instalacao, so it has to
// outlive them.
extern TrvUtils *rvUtils;
// Still null during the start-up work, which runs before the catalogue module is made.
extern Tdm *dm;
extern TformMsg *formMsg;
// Also the screen that a port flow takes as the current one when the stage shows none.
extern TNewWaitForm *NewWaitForm;
extern TProtocol *Protocol;
extern TShowProtocol *ShowProtocol;
// The telemetry record (`log` would clash with the C library's log()).
extern Tlog *Log;
extern TclientFeedBack *clientFeedBack;
extern TformSolvedProblem *formSolvedProblem;
extern TformCadastraClienteCpf *formCadastraClienteCpf;
extern TFormDescompactaFirmwares *FormDescompactaFirmwares;
extern TDownloadMultiThread *DownloadMultiThread;
extern TFormCheckMd5FromUrl *FormCheckMd5FromUrl;
extern TNewDriversInstall *NewDriversInstall;
extern TFormCacheImgs *FormCacheImgs;
extern TFormUpdateSystem *FormUpdateSystem;
extern TFormBaixaInstalaDrivers *FormBaixaInstalaDrivers;
// Recovery media.
extern TFormWin10Step1 *FormWin10Step1;
// The first step holds a pointer to this one, and this one holds pointers to the third step and
// the success screen.
extern TFormWin10Step2 *FormWin10Step2;
extern TFormWin10Step3 *FormWin10Step3;
extern TFormWin10Sucesso *FormWin10Sucesso;
extern TFormTelasStep1 *FormTelasStep1;
extern TFormTelasStep2 *FormTelasStep2;
extern TFormSucessTelas *FormSucessTelas;
// Handed to the two data-collection screens below when they are built, so it must exist before
// them.
extern TRvAT *rvAT;
extern TFormColetaDadosAT *FormColetaDadosAT;
extern TFormColheDadosClienteAT *FormColheDadosClienteAT;
extern TFormWarningbateria *FormWarningbateria;
extern TcustomPdfDebug *customPdfDebug;
extern TCustomTransferFiles *CustomTransferFiles;
extern TcustomSucess *customSucess;
extern TescolhadispositivoCustomizacao *escolhadispositivoCustomizacao;
extern TFormRegravaMtkStep1 *FormRegravaMtkStep1;
extern TFormRegravaMtkStep2 *FormRegravaMtkStep2;
extern TFormRegravacaoSucesso *FormRegravacaoSucesso;
extern TFormRegravaAllwinnerStep1 *FormRegravaAllwinnerStep1;
extern TFormRegravaAllwinnerStep2 *FormRegravaAllwinnerStep2;
extern TFormAuto_flash *FormAuto_flash;

// The serial-port flows (Spreadtrum, Qualcomm).
class TFormSpreadstrumGetPort;
class TFormSpreadstrumDisconect;
class TFormSpdtRewriteThread;
class TFormQualcommGetPort;
extern TFormSpreadstrumGetPort *FormSpreadstrumGetPort;
extern TFormSpreadstrumDisconect *FormSpreadstrumDisconect;
extern TFormSpdtRewriteThread *FormSpdtRewriteThread;
extern TFormQualcommGetPort *FormQualcommGetPort;

// The Rockchip, Intel, Spreadtrum and Qualcomm rewriters.
class TFormRegravaRockChipStep1;
class TFormRegravaRockChipStep2;
class TFormRegravaIntelStep1;
class TFormRegravaIntelStep2;
class TFormSpreadstrumRewriter;
class TFormQualCommRewriter;
// Built without knowing its second step; WirePortFlows supplies that pointer once both exist.
extern TFormRegravaRockChipStep1 *FormRegravaRockChipStep1;
extern TFormRegravaRockChipStep2 *FormRegravaRockChipStep2;
extern TFormRegravaIntelStep1 *FormRegravaIntelStep1;
extern TFormRegravaIntelStep2 *FormRegravaIntelStep2;
extern TFormSpreadstrumRewriter *FormSpreadstrumRewriter;
extern TFormQualCommRewriter *FormQualCommRewriter;
