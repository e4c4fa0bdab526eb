/*
 * Shows the result of the Windows 10 media and records it. Each show writes the log, the protocol
 * status and a flag in the shared state, then decides whether the manual button appears. The
 * button and AbrirManual look up the same setting by product code, so they agree on whether a
 * manual exists.
 */
#include "media/TFormWin10Sucesso.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"

TFormWin10Sucesso::TFormWin10Sucesso(const MediaServices &s, QWidget *parent)
    : SuccessScreen(s,
        QStringLiteral("IMPORTANTE: Se possível realize um backup dos arquivos armazenados no dispositivo. Após o "
                       "término do procedimento de regravação, TODO \nconteúdo \ncontido nele será apagado.\n\nClique "
                       "para abrir o manual com as orientações de como executar o procedimento."),
        parent)
{
    setObjectName(QStringLiteral("FormWin10Sucesso"));
}

void TFormWin10Sucesso::showEvent(QShowEvent *e)
{
    SuccessScreen::showEvent(e);
    // The log is optional; the protocol status and the flag are set without it too.
    if (m_s.log) {
        m_s.log->SetStatus(QStringLiteral("pendrive windows 10"));
        m_s.log->SetUltimaAcao(QStringLiteral("pendrive windows 10 Criado"));
        m_s.log->SetLog(QStringLiteral("Pendrive windows 10 criado com sucesso"));
    }
    TProtocol::SetStatus(QStringLiteral("01"));
    m_s.rv->IschamarPostoColeta = true;
    // Hidden when the product has no manual. This follows the base showEvent, so the choice made
    // here is the one that stands.
    Image2->setVisible(!m_s.settings.win10Manual(m_s.rv->Servico.Produto.ItemCodigo).isEmpty());
}

void TFormWin10Sucesso::AbrirManual()
{
    OpenManual(m_s, m_s.settings.win10Manual(m_s.rv->Servico.Produto.ItemCodigo));
}
