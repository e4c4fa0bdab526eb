#include "app/ServiceWiring.h"
#include "app/Instances.h"
#include "catalogue/Tdm.h"
#include "protocol/TProtocol.h"
#include "protocol/TclientFeedBack.h"
#include "protocol/Tlog.h"
#include "shell/ServiceSeams.h"
#include "state/TrvUtils.h"

void WireServices()
{
    Log->setConnection(&dm->EstCon);
    Log->productFacts = [] {
        Tlog::ProductFacts f;
        if (dm->Produtos.Active() && !dm->Produtos.Eof()) {
            f.idproduto = dm->Produtos.Text(QStringLiteral("ID"));
            f.modelo = dm->Produtos.Text(QStringLiteral("Descricao"));
        }
        if (dm->grupos.Active() && !dm->grupos.Eof())
            f.grupo = dm->grupos.Text(QStringLiteral("descricao"));
        return f;
    };

    ServiceSeams &s = seams();
    s.ShowClientFeedback = [] { clientFeedBack->ShowModal(); };
    s.PredownloadImagemsDeProduto = [] { rvUtils->PredownloadImagemsDeProduto(); };
    s.DetectNotebookRunning = [] { rvUtils->DetectNotebookRunning(); };
    s.SetProtocolo = [](const QString &status, const QString &tipoOperacao, const QString &codigoErro) {
        TProtocol::SetStatus(status);
        TProtocol::SetTipoOperacao(tipoOperacao);
        TProtocol::SetCodigoErro(codigoErro);
    };
    s.SetUltimaAcao = [](const QString &acao) { Log->SetUltimaAcao(acao); };
    s.SetLog = [](const QString &linha) { Log->SetLog(linha); };
    s.IsCollectionPointMode = [] { return rvUtils->IsCollectionPointMode(); };
    s.SetInfoKickRewriterProcess = [] { rvUtils->SetInfoKickRewriterProcess(); };
    // The flows' first screens, port screens and checks join the recovery
    // here, through flowEntryPoints() (recovery/FlowEntryPoints.h), as each
    // flow is made; until then the dispatcher leaves the waiting screen.
}
