/*
 * Connects the Rockchip, Intel, Spreadtrum and Qualcomm screens to the services they use and
 * registers how each flow is opened. WirePortFlows hands every rewriter the same services and then
 * fills the shared table of flow entries, from which a flow is started without knowing its screen.
 * Two flows begin on the main window's stage, the others open modally.
 */
#include "app/PortFlowWiring.h"
#include "app/Instances.h"
#include "app/ServiceWiring.h"
#include "recovery/FlowEntryPoints.h"
#include "rewriters/framework/TFormRegravacaoSucesso.h"
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "rewriters/spreadtrum/TFormSpreadstrumDisconect.h"
#include "rewriters/framework/RewriteServices.h"
#include "rewriters/intel/TFormRegravaIntelStep1.h"
#include "rewriters/intel/TFormRegravaIntelStep2.h"
#include "rewriters/qualcomm/TFormQualCommRewriter.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep1.h"
#include "rewriters/rockchip/TFormRegravaRockChipStep2.h"
#include "rewriters/spreadtrum/TFormSpreadstrumRewriter.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformPrincipal.h"
#include "state/TrvUtils.h"

namespace {
// A flow's warning screen replaces whatever the stage shows (the waiting screen).
void showOnStage(QWidget *screen)
{
    // The stage may have no current screen; the waiting screen then stands in as the one to close.
    QWidget *current = formPrincipal->Fs.atual ? formPrincipal->Fs.atual.data() : NewWaitForm;
    formPrincipal->Fs.ExibirForm(current, screen);
}
} // namespace

TFormSpdtRewriteThread::Services PortFlowScreenServices()
{
    TFormSpdtRewriteThread::Services s;
    // The pointers are copied here, so rvUtils and Log must already be assigned. The success
    // screen is looked up only when the callback fires.
    s.run = rvUtils;
    s.service = &rvUtils->Servico;
    s.installation = &rvUtils->Instalacao;
    s.log = Log;
    s.showSuccess = [] { FormRegravacaoSucesso->ShowModal(); };
    return s;
}

// Call after all screens are made: the pointers are dereferenced here and the second steps are
// passed on as they stand.
void WirePortFlows()
{
    const RewriteServices r = AppRewriteServices();
    FormRegravaRockChipStep2->SetServices(r);
    FormRegravaRockChipStep1->SetServices(r, FormRegravaRockChipStep2);
    FormRegravaIntelStep2->SetServices(r);
    FormRegravaIntelStep1->SetServices(r, FormRegravaIntelStep2);
    FormSpreadstrumRewriter->SetServices(r);
    FormQualCommRewriter->SetServices(r);

    // A reference, so the assignments reach the shared table. DestroyScreens resets it before the
    // screens go.
    FlowEntryPoints &e = flowEntryPoints();
    e.RockchipStep1 = [] { showOnStage(FormRegravaRockChipStep1); };
    e.IntelStep1 = [] { showOnStage(FormRegravaIntelStep1); };
    e.SpreadstrumRewriter = [] { FormSpreadstrumRewriter->ShowModal(); };
    e.QualCommRewriter = [] { FormQualCommRewriter->ShowModal(); };
    e.SpreadstrumGetPort = [] { FormSpreadstrumGetPort->ShowModal(); };
    e.SpreadstrumDisconect = [] { FormSpreadstrumDisconect->ShowModal(); };
    e.SpdtRewriteThread = [] { FormSpdtRewriteThread->ShowModal(); };
    e.QualcommGetPort = [] { FormQualcommGetPort->ShowModal(); };
}
