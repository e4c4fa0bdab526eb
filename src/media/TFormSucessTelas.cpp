/*
 * Shows the result of the display media and opens its manual. Each show also sets
 * ShowProblemSolved in the shared service state, and the manual is looked up by product code at
 * the moment it is asked for.
 */
#include "media/TFormSucessTelas.h"
#include "state/TrvUtils.h"

TFormSucessTelas::TFormSucessTelas(const MediaServices &s, QWidget *parent)
    : SuccessScreen(s,
        QStringLiteral("IMPORTANTE !!!\nClique para abrir o manual com as orientações de como executar o "
                       "procedimento."),
        parent)
{
    setObjectName(QStringLiteral("FormSucessTelas"));
}

void TFormSucessTelas::showEvent(QShowEvent *e)
{
    SuccessScreen::showEvent(e);
    m_s.rv->Servico.ShowProblemSolved = true;
}

void TFormSucessTelas::AbrirManual()
{
    OpenManual(m_s, m_s.settings.telasManual(m_s.rv->Servico.Produto.ItemCodigo));
}
