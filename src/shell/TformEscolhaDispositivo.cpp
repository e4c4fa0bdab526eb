/*
 * Lets the user pick a product group and, where there are several, a model, then makes that pick
 * the run's product and starts the rewrite. A show that is not a window restore runs FormShow,
 * which fills the group list and ends in ShowGroup; a changed group text runs ShowGroup again, a
 * changed model text only moves the product row. The handlers share the current rows of the
 * catalogue's data sets, so the picture and the final checks depend on the group last located.
 * SetServices must come before the first show, because FormShow uses the services at once.
 */
#include "shell/TformEscolhaDispositivo.h"
#include "widgets/ScreenWidgets.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/ProductPicture.h"
#include "catalogue/Tdm.h"
#include "shell/DeviceChoiceRules.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureLoader.h"
#include "media/MediaSettings.h"
#include "media/PendriveChecks.h"
#include "platform/Platform.h"
#include "recovery/RewriteKickOff.h"
#include "rewriters/framework/RewriteSettings.h"
#include "shell/TFormAuto_flash.h"
#include "shell/TNewWaitForm.h"
#include "shell/TformPrincipal.h"
#include "widgets/UpperCaseValidator.h"
#include "state/TrvUtils.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace {
QComboBox *makeCombo(QWidget *parent, const char *name, QRect geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // The user may type, but NoInsert keeps Enter from adding the typed text as an item, so
    // BtProsseguirClick can still test it against the catalogue's own entries.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(geometry);
    c->setMaxVisibleItems(12);
    return c;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry, const QString &style)
{
    QLabel *l = MakeScreenLabel(parent, name, text, geometry, style);
    l->setWordWrap(true);
    return l;
}

// One text for both catalogue failures in BtProsseguirClick: no product found for the group and
// model, or no row with the ID that was found.
const QString ErroProcessar =
    QStringLiteral("Atenção houve um erro ao processar o produto, favor entrar em contato com o suporte");
} // namespace

// Only builds widgets and connections. The services are not set yet, so nothing here may use m_s
// outside the click and change handlers, which run later.
TformEscolhaDispositivo::TformEscolhaDispositivo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formEscolhaDispositivo"));
    setFixedSize(977, 469);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 242, 242));
    setPalette(pal);

    const QString heading = QStringLiteral("color: rgb(66,64,65); font-size: 20px; font-weight: bold;");
    const QString hint = QStringLiteral("color: rgb(196,18,48); font-size: 14px;");
    LabelDispositivo = makeLabel(
        this, "LabelDispositivo", QStringLiteral("Selecione seu dispositivo"), QRect(50, 40, 460, 30), heading);
    Mastermodel = makeCombo(this, "Mastermodel", QRect(50, 76, 460, 42));
    Mastermodel->lineEdit()->setValidator(new UpperCaseValidator(Mastermodel));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Selecione o modelo"), QRect(50, 140, 460, 30), heading);
    modelo = makeCombo(this, "modelo", QRect(50, 176, 460, 42));
    QFont mf = modelo->font();
    mf.setPointSize(13);
    modelo->setFont(mf);
    modelo->lineEdit()->setFont(mf);
    // Both hints share one rectangle; ShowHints makes at most one of them visible.
    label_tablet = makeLabel(this, "label_tablet",
        QStringLiteral("O modelo do seu produto, está impresso na parte inferior da tampa traseira."),
        QRect(50, 240, 460, 50), hint);
    label_smart = makeLabel(this, "label_smart",
        QStringLiteral("Se o modelo do seu produto não estiver impresso na tampa traseira, remova a "
                       "bateria, pois ele está impresso na etiqueta."),
        QRect(50, 240, 460, 50), hint);

    ImgDispositivo = new QLabel(this);
    ImgDispositivo->setObjectName(QStringLiteral("ImgDispositivo"));
    ImgDispositivo->setGeometry(560, 45, 380, 380);
    ImgDispositivo->setAlignment(Qt::AlignCenter);

    Image1 = new PictureButton(QStringLiteral(":/img/button-grey.svg"), QStringLiteral("VOLTAR"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(50, 390, 152, 38);
    BtProsseguir = new PictureButton(QStringLiteral(":/img/button-green.svg"), QStringLiteral("PROSSEGUIR"), this);
    BtProsseguir->setObjectName(QStringLiteral("BtProsseguir"));
    BtProsseguir->setGeometry(358, 390, 152, 38);

    // The signal comes for each typed character as well as for a pick, and also when code clears
    // or refills the list. m_filling drops the last kind, so that a half-built list does not start
    // a search.
    connect(Mastermodel, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            MastermodelChange();
    });
    connect(modelo, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            modeloChange();
    });
    connect(Image1, &QAbstractButton::clicked, this, [this] { Image1Click(); });
    connect(BtProsseguir, &QAbstractButton::clicked, this, [this] {
        // Off while its steps run and wait: a second click would start a
        // second service beside the first.
        BtProsseguir->setEnabled(false);
        BtProsseguirClick();
        // Reached after every return of BtProsseguirClick, so a refused choice can be corrected
        // and tried again.
        BtProsseguir->setEnabled(true);
    });
}

void TformEscolhaDispositivo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window restored from the task bar sends a spontaneous show. Rebuilding the lists then
    // would throw away what the user had already chosen.
    if (!e->spontaneous())
        FormShow();
}

QStringList TformEscolhaDispositivo::Items(QComboBox *box) const
{
    // The original texts; the group list shows them in upper case.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString();
    return out;
}

void TformEscolhaDispositivo::ShowHints()
{
    const auto h = DeviceChoiceRules::HintFor(m_s.rv->Servico.ItemProductType);
    label_tablet->setVisible(h == DeviceChoiceRules::Hint::Tablet);
    label_smart->setVisible(h == DeviceChoiceRules::Hint::Smart);
}

// Works from Servico.ItemProductType, which has to be set before this screen is shown. The order
// matters: the groups are loaded first, then a recognised notebook may change the selection, and
// ShowGroup runs once at the end for whichever group is selected.
void TformEscolhaDispositivo::FormShow()
{
    // 1. what every visit starts from
    QFont f = Mastermodel->font();
    f.setPointSize(DeviceChoiceRules::GroupFontSize(m_s.rv->Servico.ItemProductType));
    Mastermodel->setFont(f);
    Mastermodel->lineEdit()->setFont(f); // the edit part does not follow on its own
    // Hidden until ShowGroup has counted the models of the selected group.
    modelo->hide();
    Label2->hide();
    Mastermodel->show();
    ShowHints();

    // 2. the family's groups, by description
    m_filling = true;
    // m_filling is on from here, otherwise clearing and adding items would run ShowGroup for the
    // texts in between.
    Mastermodel->clear();
    modelo->clear();
    m_s.dm->grupos.SetSql(CatalogueSql::groupsOfFamily(m_s.rv->Servico.ItemProductType));
    if (m_s.dm->grupos.Open()) {
        for (const QSqlRecord &r : m_s.dm->grupos.Rows()) {
            const QString d = r.value(QStringLiteral("descricao")).toString();
            // A group "Tablet X" is displayed as "TABLET X" while its item data stays "Tablet X".
            // Items returns the data, and ShowGroup searches without regard to case, so the
            // upper-case text still finds its row.
            Mastermodel->addItem(d.toUpper(), d);
        }
    }
    m_s.dm->grupos.First();
    // Index -1 stands for an empty list, which is also what a failed Open leaves. ShowGroup still
    // runs in that case.
    Mastermodel->setCurrentIndex(Mastermodel->count() > 0 ? 0 : -1);
    m_filling = false;

    // 3. the notebook this program runs on, when the menu found it
    if (!m_s.rv->NotebookToSellect.isEmpty()
        && m_s.dm->grupos.Locate(QStringLiteral("descricao"), m_s.rv->NotebookToSellect, Qt::CaseInsensitive)) {
        // Muted again, because ShowGroup is called directly below and would otherwise run twice.
        m_filling = true;
        // Looks for the description of the row just located rather than for NotebookToSellect,
        // whose case may differ from the spelling kept in the item data.
        Mastermodel->setCurrentIndex(
            DeviceChoiceRules::IndexOfText(Items(Mastermodel), m_s.dm->grupos.Text(QStringLiteral("descricao"))));
        m_filling = false;
    }

    // 4. to 7.
    ShowGroup();
}

void TformEscolhaDispositivo::MastermodelChange()
{
    ShowGroup();
    ShowHints();
}

// Follows the current row of grupos, so the result is right only after the wanted group has been
// located. The waiting screen gets its picture from here too.
QString TformEscolhaDispositivo::GroupPicturePath() const
{
    return ProductPicture::PathFor(
        m_s.rv->Instalacao.ImgDir, m_s.rv->Instalacao.ExecPath, m_s.dm->grupos.Text(QStringLiteral("img")));
}

// Brings everything that depends on the group in line with the group list's text. FormShow calls
// it after filling the list, MastermodelChange on each later change of the text.
void TformEscolhaDispositivo::ShowGroup()
{
    // 4. the group named by the list's text, and its picture
    m_s.dm->grupos.Locate(QStringLiteral("descricao"), Mastermodel->currentText(), Qt::CaseInsensitive);
    ImgDispositivo->setPixmap(PictureLoader::Scaled(GroupPicturePath(), QSize(380, 380)));

    // 5. its models, by description
    const qint64 groupId = m_s.dm->grupos.Integer(QStringLiteral("Id"));
    m_filling = true;
    modelo->clear();
    // GrupoAux keeps this group's models after the loop: its record count decides below whether
    // the model list is visible and later goes into the check in BtProsseguirClick.
    m_s.dm->GrupoAux.SetSql(CatalogueSql::modelsOfGroup(groupId));
    if (m_s.dm->GrupoAux.Open()) {
        for (const QSqlRecord &r : m_s.dm->GrupoAux.Rows()) {
            const QString d = r.value(QStringLiteral("Descricao")).toString();
            modelo->addItem(d, d);
        }
    }

    // 6. the product row follows the group
    if (!m_s.dm->Produtos.Active())
        m_s.dm->Produtos.Open();
    // A provisional position. modeloChange moves it when another model is picked, and
    // BtProsseguirClick locates the product once more by its ID.
    m_s.dm->Produtos.Locate(QStringLiteral("grupo"), groupId);

    // 7. the model list only for a group of two or more
    const bool several = m_s.dm->GrupoAux.RecordCount() >= 2;
    // With 0 or 1 models there is nothing to choose and the list stays hidden; with 2 it appears.
    Label2->setVisible(several);
    modelo->setVisible(several);
    // Done for a hidden list as well: a single model is selected this way, and its name reaches
    // the check in BtProsseguirClick through the list's current text.
    modelo->setCurrentIndex(modelo->count() > 0 ? 0 : -1);
    m_filling = false;
}

void TformEscolhaDispositivo::modeloChange()
{
    m_s.dm->Produtos.Locate(QStringLiteral("descricao"), modelo->currentText(), Qt::CaseInsensitive);
}

void TformEscolhaDispositivo::Image1Click()
{
    m_s.rv->VoltarAcao(this);
}

// Runs the checks in order; a refused one shows its message and returns with this screen still on
// the stage. The product is taken over only at SetInfoDispositivo, so a refusal before that point
// leaves the run's earlier product as it was.
void TformEscolhaDispositivo::BtProsseguirClick()
{
    const QString family = m_s.rv->Servico.ItemProductType;

    // 1. and 2. the typed texts must be in their lists
    const auto choice = DeviceChoiceRules::Check(Items(Mastermodel), Mastermodel->currentText(), Items(modelo),
        modelo->currentText(), m_s.dm->GrupoAux.RecordCount());
    if (!choice.error.isEmpty()) {
        m_s.rv->MsgPadrao(choice.error, false);
        return;
    }
    // 3. and 4. the pendrive the media need
    if (family == QLatin1String("1") && !PendriveDetection::DetectaPendriver816gb(Platform::wmi())) {
        m_s.rv->MsgPadrao(QStringLiteral("Atenção plugue seu Pendrive no computador para prosseguir"), false);
        return;
    }
    // As in the check above, the family is compared first, so the drives are examined only for a
    // family that needs one.
    if (family == QLatin1String("5")
        && !PendriveDetection::DetectaPendriveTelas(
            PendriveChecks::forRun(*m_s.rv, m_s.log, m_s.telasFirstScreen, m_s.rv->Instalacao.ExecPath))) {
        m_s.rv->MsgPadrao(
            QStringLiteral("Atenção plugue um pendrive com no mínimo 2Gb no computador para continuar."), false);
        return;
    }

    // 6. the product of this group with this name
    SqlDataSet ids(m_s.dm->conexao,
        CatalogueSql::productIdOfModel(m_s.dm->grupos.Integer(QStringLiteral("Id")), choice.modelName));
    // Open has to come first, as IsEmpty says something only about an open set. A failed query and
    // one without a row end with the same message.
    if (!ids.Open() || ids.IsEmpty()) {
        m_s.rv->MsgPadrao(ErroProcessar, false);
        return;
    }
    // 7. it becomes the chosen product of the run
    if (!m_s.dm->Produtos.Active())
        m_s.dm->Produtos.Open();
    // Searched by ID because modeloChange goes by description alone, while the query above has
    // matched both the group and the model name.
    if (!m_s.dm->Produtos.Locate(QStringLiteral("ID"), ids.FieldByName(QStringLiteral("Id")))) {
        m_s.rv->MsgPadrao(ErroProcessar, false);
        return;
    }
    // Must come before steps 8 and 9, which read the product's code and device ID from
    // Servico.Produto.
    m_s.rv->SetInfoDispositivo();

    // 8. media that need a large pendrive
    const ProductRecord &product = m_s.rv->Servico.Produto;
    // Could not be tested with the other pendrive checks, since it depends on the code of the
    // product chosen in step 7. Drives are queried only for large media.
    if (MediaSettings::load().isLargeMedia(product.ItemCodigo) && !PendriveDetection::IsUsb16gbPlus(Platform::wmi())) {
        m_s.rv->MsgPadrao(
            QStringLiteral("Atenção é necessário um pedrive com 16Gb ou mais de tamanho para continuar"), false);
        return;
    }
    // 9. the automatic-flash offer, outside collection-point mode
    if (!m_s.rv->IsCollectionPointMode() && RewriteSettings::CheckIfAutoFlash(product.ItemIDdispositivo)) {
        // The offer is optional: without this form the step shows nothing and the rewrite can go
        // on.
        if (m_s.autoFlash)
            m_s.autoFlash->ShowModal();
        // Leaves before the waiting screen and the kick-off, so no rewrite starts for a device the
        // user reports as solved.
        if (m_s.rv->Servico.HasAutoFlashSucess) {
            m_s.rv->FecharSistema();
            return;
        }
    }
    // 10. the waiting screen with the device's picture
    m_s.wait->SetDevicePicture(GroupPicturePath());
    // Comes before the kick-off so that the waiting screen already holds the stage when the
    // rewrite begins.
    m_s.main->Fs.ExibirForm(this, m_s.wait);
    // 11. the rewrite starts
    RewriteKickOff::SetInfoKickRewriterProcess(
        *m_s.rv, m_s.rv->Servico, m_s.rv->Instalacao, m_s.rv->Catalogue(), m_s.transfers);
}
