/*
 * Confirms the drive for the Windows 10 media, after a warning for one configured notebook model.
 */
#include "media/TFormWin10Step1.h"
#include "state/TrvUtils.h"

TFormWin10Step1::TFormWin10Step1(const MediaServices &s, QWidget *next, QWidget *parent)
    : DriveConfirmation(s, parent), m_next(next)
{
    setObjectName(QStringLiteral("FormWin10Step1"));
}

void TFormWin10Step1::Continuar()
{
    const MediaSettings &cfg = m_s.settings;
    // An empty setting turns the warning off. Otherwise the product code is matched without outer
    // spaces or case, and the warning comes before GuardarUnidade stores the drive.
    if (!cfg.win10SsdWarningModel.isEmpty()
        && m_s.rv->Servico.Produto.ItemCodigo.trimmed().compare(cfg.win10SsdWarningModel, Qt::CaseInsensitive) == 0)
        m_s.rv->MsgPadrao(QStringLiteral("Atenção caso seu notebook seja o ") + cfg.win10SsdSecondModel
                + QStringLiteral(", RETIRE seu SSD externo antes de continuar"),
            false);
    if (!GuardarUnidade())
        return;
    m_s.exibirForm(this, m_next);
}
