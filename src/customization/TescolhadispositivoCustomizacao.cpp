/*
 * Lets the user pick a model from the custom dataset and starts the customization for it. A show
 * made by the program refills the list from the dataset. Going on finds the chosen row again,
 * copies it into the shared service state, puts up the wait page, informs the protocol and the
 * log, and then runs the kick-off, whose result decides whether the next page appears. SetServices
 * has to come first: without dm the list stays unfilled, and the click handler needs both rv and
 * dm.
 */
#include "customization/TescolhadispositivoCustomizacao.h"
#include "catalogue/Tdm.h"
#include "customization/CustomKickOff.h"
#include "customization/TcustomPdfDebug.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "state/TrvUtils.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include "widgets/UpperCaseValidator.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>

TescolhadispositivoCustomizacao::TescolhadispositivoCustomizacao(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("escolhadispositivoCustomizacao"));
    setFixedSize(977, 469);
    auto *titulo = MakeScreenLabel(this, "Titulo", QStringLiteral("Selecione seu dispositivo"), QRect(0, 60, 977, 40),
        QStringLiteral("font-size: 26px; font-weight: bold; color: rgb(196,18,48);"));
    titulo->setAlignment(Qt::AlignCenter);
    Mastermodel = new QComboBox(this);
    Mastermodel->setObjectName(QStringLiteral("Mastermodel"));
    // The heading is the list's caption, farther above it than a caption
    // is looked for: screen readers hear it as the list's name.
    Mastermodel->setAccessibleName(titulo->text());
    Mastermodel->setEditable(true);
    // Keeps text typed by the user from being added as a new item when Enter is pressed, so the
    // list holds catalogue models only.
    Mastermodel->setInsertPolicy(QComboBox::NoInsert);
    Mastermodel->setGeometry((977 - 460) / 2, 150, 460, 40);
    Mastermodel->setStyleSheet(QStringLiteral("font-size: 18px;"));
    // Works only after setEditable(true): a combo box that is not editable has no line edit, and
    // lineEdit() would return null.
    Mastermodel->lineEdit()->setValidator(new UpperCaseValidator(Mastermodel));

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Voltar"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(977 / 2 - 30 - 152, 330, 152, 38);
    BtProsseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Prosseguir"), this);
    BtProsseguir->setObjectName(QStringLiteral("BtProsseguir"));
    BtProsseguir->setGeometry(977 / 2 + 30, 330, 152, 38);

    connect(BtProsseguir, &QAbstractButton::clicked, this, [this] { BtProsseguirClick(); });
    connect(Image1, &QAbstractButton::clicked, this, [this] {
        if (m_s.rv)
            m_s.rv->VoltarAcao(this);
    });
}

void TescolhadispositivoCustomizacao::SetServices(const CustomizationServices &s, TcustomPdfDebug *pdfDebug)
{
    // The services are stored as a copy, so later changes to the caller's structure are not seen
    // here.
    m_s = s;
    m_pdfDebug = pdfDebug;
}

void TescolhadispositivoCustomizacao::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A spontaneous show, such as a restore from minimised, must not refill the list and wipe what
    // the user has already typed.
    if (e->spontaneous() || !m_s.dm)
        return;
    Mastermodel->clear();
    // From the first row on every showing, so a second visit in the same run
    // lists every model again.
    SqlDataSet &custom = m_s.dm->custom;
    custom.First();
    for (; !custom.Eof(); custom.Next())
        Mastermodel->addItem(custom.Text(QStringLiteral("modelo")).toUpper());
    // Adding the first item to an empty combo box selects it. Undoing that forces a real choice:
    // Prosseguir on an untouched field ends in "Produto inválido".
    Mastermodel->setCurrentIndex(-1);
    Mastermodel->setEditText(QString());
    // The list drops down by itself.
    QTimer::singleShot(0, this, [this] {
        // This runs when control is back in the event loop, after the show is handled. The page
        // may have been hidden by then, hence the visibility test.
        if (isVisible() && Mastermodel->count() > 0)
            Mastermodel->showPopup();
    });
}

void TescolhadispositivoCustomizacao::BtProsseguirClick()
{
    TrvUtils &u = *m_s.rv;
    SqlDataSet &custom = m_s.dm->custom;
    // 1.
    const QString modelo = Mastermodel->currentText().trimmed();
    // MatchFixedString compares the whole text without regard to case, so "abc 1" finds "ABC 1"
    // but "ABC" does not. Locate comes last because the steps below read their fields from the row
    // it finds.
    if (modelo.isEmpty() || Mastermodel->findText(modelo, Qt::MatchFixedString) < 0
        || !custom.Locate(QStringLiteral("modelo"), modelo, Qt::CaseInsensitive)) {
        u.MsgPadrao(QStringLiteral("Produto inválido"), false);
        return;
    }
    // 2.
    u.Servico.Produto.ItemCodigo = custom.Text(QStringLiteral("codProd"));
    u.Servico.Produto.ItemModelo = custom.Text(QStringLiteral("modelo"));
    u.Servico.Produto.ItemMd5 = custom.Text(QStringLiteral("md5"));
    u.SetIsCustom(true);
    // Must follow the assignments above, since the checksum is passed from the service state just
    // filled. The link is taken directly from the dataset row.
    CustomKickOff::SetInfoDispositivoCustomizarion(
        u.Servico, u.Instalacao.ExecPath, custom.Text(QStringLiteral("url")), u.Servico.Produto.ItemMd5);
    // 3.
    if (m_s.setWaitPicture)
        m_s.setWaitPicture(u.Instalacao.ExecPath + QStringLiteral("no-image.png"));
    // The wait page goes up before the kick-off, because the last step moves on from that page and
    // not from this one.
    if (m_s.exibir)
        m_s.exibir(this, m_s.wait);
    // 4.
    TProtocol::SetModelo(u.Servico.Produto.ItemCodigo);
    if (Tlog *log = m_s.transfers.log) {
        log->SetCodigoProduto(u.Servico.Produto.ItemCodigo);
        log->SetUltimaAcao(QStringLiteral("Escolhadispositivo"));
        log->SetLog(QStringLiteral("EscolhaDispositivo"));
        log->SetLog(QStringLiteral("Modelo Escolhido pelo usuário: ") + u.Servico.Produto.ItemModelo);
        log->SetChipset(u.Servico.Produto.ItemChipset);
        log->SetLog(QStringLiteral("MD5:") + u.Servico.Produto.ItemMd5);
    }
    // 5.
    if (CustomKickOff::KickOffCustomProcess(u, u.Servico, u.Instalacao, m_s) && m_s.exibir)
        m_s.exibir(m_s.wait, m_pdfDebug);
}
