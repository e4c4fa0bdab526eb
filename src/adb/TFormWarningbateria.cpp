/*
 * Builds the charge reminder once and refreshes it at each show. The constructor lays out the
 * texts, three pictures and two buttons; showEvent then picks message and picture from the
 * service's current product type. Both buttons close the screen the same way, so the answer
 * travels in m_chargeFirst, which the caller reads after the modal call returns.
 */
#include "adb/TFormWarningbateria.h"
#include "state/RepairRun.h"
#include "widgets/PictureButton.h"
#include "widgets/ScreenWidgets.h"
#include <QLabel>

TFormWarningbateria::TFormWarningbateria(const RepairRun *service, QWidget *parent)
    : ModalScreen(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormWarningbateria"));
    setStyleSheet(QStringLiteral("TFormWarningbateria { background: white; }"));
    auto *icone = MakeScreenLabel(this, "ImgAviso", QStringLiteral("⚠"), QRect(60, 40, 90, 90),
        QStringLiteral("color: rgb(196,18,48); font-size: 72px;"));
    icone->setAlignment(Qt::AlignCenter);
    MakeScreenLabel(this, "Titulo", QStringLiteral("ATENÇÃO"), QRect(170, 50, 500, 50),
        QStringLiteral("color: rgb(196,18,48); font-size: 34px; font-weight: bold;"));
    Label2 = MakeScreenLabel(
        this, "Label2", QString(), QRect(170, 110, 480, 120), QStringLiteral("color: rgb(66,64,65); font-size: 22px;"));
    Label2->setWordWrap(true);

    // The three pictures share one rectangle, so at most one may be visible at a time; showEvent
    // sees to that.
    const QRect picture(680, 40, 220, 224);
    WTablet = new PictureBox(QStringLiteral(":/img/family-tablet.svg"), this);
    WTablet->setObjectName(QStringLiteral("WTablet"));
    WNote = new PictureBox(QStringLiteral(":/img/family-notebook.svg"), this);
    WNote->setObjectName(QStringLiteral("WNote"));
    wSmart = new PictureBox(QStringLiteral(":/img/family-smartphone.svg"), this);
    wSmart->setObjectName(QStringLiteral("wSmart"));
    for (PictureBox *p : {WTablet, WNote, wSmart})
        p->setGeometry(picture);

    btncontinuardepois =
        new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("Continuar depois"), this);
    btncontinuardepois->setObjectName(QStringLiteral("btncontinuardepois"));
    // The buttons sit 30 pixels either side of the middle: 977 / 2 is 488, so this one spans 258
    // to 458 and the other starts at 518.
    btncontinuardepois->setGeometry(977 / 2 - 30 - 200, 340, 200, 44);
    Btnprosseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("Prosseguir"), this);
    Btnprosseguir->setObjectName(QStringLiteral("Btnprosseguir"));
    Btnprosseguir->setGeometry(977 / 2 + 30, 340, 200, 44);

    // The flag is set before accept(), because accept() ends the modal call and the caller reads
    // the flag next.
    connect(Btnprosseguir, &QAbstractButton::clicked, this, [this] {
        m_chargeFirst = false;
        accept();
    });
    connect(btncontinuardepois, &QAbstractButton::clicked, this, [this] {
        m_chargeFirst = true;
        accept();
    });
}

// Any type other than exactly "0" or "2", the empty string included, gets the charger message.
QString TFormWarningbateria::MensagemPara(const QString &productType)
{
    if (productType == QLatin1String("0") || productType == QLatin1String("2"))
        return QStringLiteral("Seu produto precisa estar com no mínimo 20% de nível de bateria");
    return QStringLiteral("Seu produto precisa estar com carregador conectado a tomada");
}

// Text that isn't a number leaves ok false and gives -1, as does a number outside 0 to 2: "2"
// gives 2, "3" and "" give -1.
int TFormWarningbateria::FiguraPara(const QString &productType)
{
    bool ok = false;
    const int n = productType.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 2 ? n : -1;
}

void TFormWarningbateria::showEvent(QShowEvent *e)
{
    // 1. placed over the stage by ModalScreen
    ModalScreen::showEvent(e);
    // A screen closed some other way means going on.
    m_chargeFirst = false;
    // 2. - 4.
    const int figura = FiguraPara(m_service->ItemProductType);
    // The order must match the numbers FiguraPara returns. With -1 no index matches and all three
    // are hidden.
    PictureBox *pictures[3] = {WTablet, WNote, wSmart};
    for (int i = 0; i < 3; ++i)
        pictures[i]->setVisible(i == figura);
    Label2->setText(MensagemPara(m_service->ItemProductType));
}
