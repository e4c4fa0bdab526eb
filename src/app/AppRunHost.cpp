/*
 * Carries out what the run asks of the user interface, by forwarding each request to the global
 * screens and services. The screen pointers are tested before use, because CreateScreens does
 * start-up work while later screens are still null. A request whose screen is absent is skipped or
 * answered with false.
 */
#include "app/AppRunHost.h"
#include "app/Instances.h"
#include "assistance/TRvAT.h"
#include "catalogue/Tdm.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "protocol/TShowProtocol.h"
#include "protocol/TformSolvedProblem.h"
#include "protocol/Tlog.h"
#include "shell/ServiceAbandon.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformMsg.h"
#include "shell/TformPrincipal.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include <QDebug>

bool AppRunHost::MsgPadrao(const QString &aTexto, bool SimNao)
{
    // Without the message box a yes/no question counts as answered no, and the text goes to the
    // warning output.
    if (!formMsg) {
        qWarning().noquote() << "mensagem sem a caixa de mensagens:" << aTexto;
        return false;
    }
    return formMsg->Ask(aTexto, SimNao);
}

// The order matters: the modal screens need a running application, and the restart has to be
// registered before terminate() sets the quit in motion. Absent parts are passed over, but
// terminate() is reached in any case.
void AppRunHost::EncerrarExecucao()
{
    // 2.
    if (m_rv && !m_rv->IsCollectionPointMode() && m_rv->Servico.ShowProblemSolved && formSolvedProblem)
        formSolvedProblem->ShowModal();
    // 3.
    if (Log)
        Log->SendLogRest();
    // 4.
    if (rvAT)
        rvAT->EnviarAoFimDoServico();
    // 5.
    if (ShowProtocol && !ShowProtocol->isVisible())
        ShowProtocol->ShowModal();
    // 6.
    if (m_rv && m_rv->ReloadRestovo)
        Platform::shell().restartAfterExit(Platform::environment().executablePath(), {});
    // 7.
    AppLifetime::terminate();
}

void AppRunHost::AbandonarServico()
{
    if (m_rv)
        ServiceAbandon::apply(*m_rv, m_rv->Servico, Log);
}

void AppRunHost::VoltarAcao(QWidget *form)
{
    if (formPrincipal && formEscolhaTipoSistema)
        formPrincipal->Fs.ExibirForm(form, formEscolhaTipoSistema);
}

void AppRunHost::GetSetVisualDbVersion()
{
    if (formPrincipal && dm)
        formPrincipal->AcrescentaVersaoCatalogo(*dm);
}
