#include "app/PortFlowWiring.h"
#include "app/Instances.h"
#include "recovery/FlowEntryPoints.h"
#include "rewriters/ports/TFormQualcommGetPort.h"
#include "rewriters/ports/TFormSpreadstrumGetPort.h"
#include "rewriters/spreadtrum/TFormSpreadstrumDisconect.h"
#include "state/TrvUtils.h"

TFormSpdtRewriteThread::Services PortFlowScreenServices()
{
    TFormSpdtRewriteThread::Services s;
    s.rv = rvUtils;
    s.log = Log;
    // Until the common success screen joins, the run ends at once.
    s.showSuccess = [] { rvUtils->FecharSistema(); };
    return s;
}

void WirePortFlows()
{
    FlowEntryPoints &e = flowEntryPoints();
    e.SpreadstrumGetPort = [] { FormSpreadstrumGetPort->ShowModal(); };
    e.SpreadstrumDisconect = [] { FormSpreadstrumDisconect->ShowModal(); };
    e.SpdtRewriteThread = [] { FormSpdtRewriteThread->ShowModal(); };
    e.QualcommGetPort = [] { FormQualcommGetPort->ShowModal(); };
}
