/*
 * Holds the storage behind the shared screen and service pointers. They start as constant nulls,
 * set before any constructor of a global object runs, so a null test on them is valid from the
 * first moment. CreateScreens fills them and DestroyScreens puts them back to null.
 */
#include "app/Instances.h"

TformPrincipal *formPrincipal = nullptr;
TformEscolhaDispositivo *formEscolhaDispositivo = nullptr;
TformEscolhaTipoSistema *formEscolhaTipoSistema = nullptr;
// Stays null while the start-up work runs, because it is assigned only after its factory returns.
TrvUtils *rvUtils = nullptr;
Tdm *dm = nullptr;
TformMsg *formMsg = nullptr;
TNewWaitForm *NewWaitForm = nullptr;
TProtocol *Protocol = nullptr;
TShowProtocol *ShowProtocol = nullptr;
// Some screens copy this pointer when they are built, so a later change here would not reach them.
Tlog *Log = nullptr;
TclientFeedBack *clientFeedBack = nullptr;
TformSolvedProblem *formSolvedProblem = nullptr;
TformCadastraClienteCpf *formCadastraClienteCpf = nullptr;
TFormDescompactaFirmwares *FormDescompactaFirmwares = nullptr;
TDownloadMultiThread *DownloadMultiThread = nullptr;
TFormCheckMd5FromUrl *FormCheckMd5FromUrl = nullptr;
TNewDriversInstall *NewDriversInstall = nullptr;
TFormCacheImgs *FormCacheImgs = nullptr;
TFormUpdateSystem *FormUpdateSystem = nullptr;
TFormBaixaInstalaDrivers *FormBaixaInstalaDrivers = nullptr;
TFormRegravaMtkStep1 *FormRegravaMtkStep1 = nullptr;
TFormRegravaMtkStep2 *FormRegravaMtkStep2 = nullptr;
TFormRegravacaoSucesso *FormRegravacaoSucesso = nullptr;
TFormRegravaAllwinnerStep1 *FormRegravaAllwinnerStep1 = nullptr;
TFormRegravaAllwinnerStep2 *FormRegravaAllwinnerStep2 = nullptr;
TFormAuto_flash *FormAuto_flash = nullptr;

// Opened through the flow entries that WirePortFlows sets.
TFormSpreadstrumGetPort *FormSpreadstrumGetPort = nullptr;
TFormSpreadstrumDisconect *FormSpreadstrumDisconect = nullptr;
TFormSpdtRewriteThread *FormSpdtRewriteThread = nullptr;
TFormQualcommGetPort *FormQualcommGetPort = nullptr;

// The two-step flows: each first step is handed its second one in WirePortFlows.
TFormRegravaRockChipStep1 *FormRegravaRockChipStep1 = nullptr;
TFormRegravaRockChipStep2 *FormRegravaRockChipStep2 = nullptr;
TFormRegravaIntelStep1 *FormRegravaIntelStep1 = nullptr;
TFormRegravaIntelStep2 *FormRegravaIntelStep2 = nullptr;
TFormSpreadstrumRewriter *FormSpreadstrumRewriter = nullptr;
TFormQualCommRewriter *FormQualCommRewriter = nullptr;
