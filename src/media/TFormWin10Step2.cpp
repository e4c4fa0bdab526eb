/*
 * Offers the creation of the media and, for one configured product, the process manual. Creating
 * runs the progress screen as a modal step, then reads from it whether the preparation failed: a
 * failure closes the system, anything else leads to the success screen. The progress and success
 * screens are handed in by the caller and kept as plain pointers, so both must outlive their use
 * here.
 */
#include "media/TFormWin10Step2.h"
#include "state/TrvUtils.h"
#include "media/TFormWin10Step3.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureLoader.h"
#include <QLabel>

TFormWin10Step2::TFormWin10Step2(const MediaServices &s, TFormWin10Step3 *progress, QWidget *success, QWidget *parent)
    : QWidget(parent), m_s(s), m_progress(progress), m_success(success)
{
    setObjectName(QStringLiteral("FormWin10Step2"));
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFormWin10Step2 { background: rgb(242,242,242); }"));
    Titulo = new QLabel(QStringLiteral("Selecione a ação desejada"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setGeometry(40, 20, 600, 32);
    Titulo->setStyleSheet(QStringLiteral("color: rgb(66,64,65); font-size: 22px; font-weight: bold;"));
    ImgDispositivo = new QLabel(this);
    ImgDispositivo->setObjectName(QStringLiteral("ImgDispositivo"));
    ImgDispositivo->setGeometry(560, 45, 380, 380);
    ImgDispositivo->setAlignment(Qt::AlignCenter);
    Bt01 = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("CRIAR PENDRIVE"), this);
    Bt01->setObjectName(QStringLiteral("Bt01"));
    Bt01->setGeometry(60, 120, 300, 60);
    Aviso =
        new QLabel(QStringLiteral("Os dados do Pendrive serão apagados, se necessário salve os dados do pendrive em "
                                  "outro dispositivo."),
            this);
    Aviso->setObjectName(QStringLiteral("Aviso"));
    Aviso->setWordWrap(true);
    Aviso->setGeometry(60, 190, 440, 60);
    Aviso->setStyleSheet(QStringLiteral("color: red; font-size: 14px;"));
    Image2 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("MANUAL"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(60, 300, 152, 38);
    connect(Bt01, &QAbstractButton::clicked, this, &TFormWin10Step2::Bt01Click);
    // The manual is looked up at the click, so it follows the settings held in m_s.
    connect(Image2, &QAbstractButton::clicked, this, [this] { OpenManual(m_s, m_s.settings.processManual()); });
}

// Picture and manual button depend on the current product, which may differ from the one known at
// construction, so they are set on each show.
void TFormWin10Step2::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    ImgDispositivo->setPixmap(PictureLoader::Scaled(m_s.rv->Servico.Produto.ItemnomeImg, ImgDispositivo->size()));
    // An empty setting hides the button even when the product code is empty too; without that test
    // the two would compare equal.
    Image2->setVisible(!m_s.settings.win10ProcessManualModel.isEmpty()
        && m_s.rv->Servico.Produto.ItemCodigo.trimmed().compare(
               m_s.settings.win10ProcessManualModel, Qt::CaseInsensitive)
            == 0);
}

// PreparacaoFalhou is read right after ShowModal, so this relies on the call returning only when
// the progress screen has been accepted.
void TFormWin10Step2::Bt01Click()
{
    m_progress->ShowModal();
    // a preparation that stopped before erasing has said why; the run ends
    if (m_progress->PreparacaoFalhou()) {
        m_s.rv->FecharSistema();
        return;
    }
    // whatever happened during the copy
    m_s.exibirForm(this, m_success);
}
