/*
 * Shows the product families as buttons and carries out what follows a pick. EscolherFamilia walks
 * the steps that FamilySteps lists for the family; a step that fails or is declined ends the walk
 * with the menu still on the stage. Customization takes a shorter path of its own. A show that is
 * not a window restore looks for a known notebook and may start a timer, whose handler offers that
 * notebook and, on yes, takes the same path as the notebook button. The device choice learns the
 * pick through ItemProductType and NotebookToSellect.
 */
#include "shell/TformEscolhaTipoSistema.h"
#include "state/AppLifetime.h"
#include "catalogue/Tdm.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "adb/BatteryWarning.h"
#include "shell/FamilySteps.h"
#include "shell/NotebookPreselection.h"
#include "widgets/PictureButton.h"
#include "protocol/TProtocol.h"
#include "protocol/TclientFeedBack.h"
#include "protocol/Tlog.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformPrincipal.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "transfers/PicturePredownload.h"
#include <QDebug>
#include <QShowEvent>
#include <QTimer>

namespace {
PictureButton *familyButton(QWidget *parent, const char *name, const char *svg, const QString &caption, int x, int y)
{
    auto *b = new PictureButton(QStringLiteral(":/img/") + QLatin1String(svg), caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 200, 204);
    b->setCaptionRect(QRect(0, 160, 200, 44));
    // "CUSTOMIZAÇÃO" has 12 characters and keeps 18 pixels; "TELAS E PROJETORES" has 18 and drops
    // to 15 so that it fits the 200-pixel width.
    b->setCaptionPixelSize(caption.size() > 12 ? 15 : 18);
    return b;
}
} // namespace

TformEscolhaTipoSistema::TformEscolhaTipoSistema(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formEscolhaTipoSistema"));
    setFixedSize(977, 469);

    // Columns are 230 apart, which leaves 30 between buttons 200 wide. The first row ends at 22 +
    // 204 = 226, the second runs from 243 to 447 and so stays inside the height of 469.
    const int col[3] = {70, 300, 530};
    const int row[2] = {22, 243};
    BtnMobile = familyButton(this, "BtnMobile", "family-tablet.svg", QStringLiteral("TABLET"), col[0], row[0]);
    notebook = familyButton(this, "notebook", "family-notebook.svg", QStringLiteral("NOTEBOOK"), col[1], row[0]);
    Image1 = familyButton(this, "Image1", "family-smartphone.svg", QStringLiteral("SMARTPHONE"), col[2], row[0]);
    BtnTvBox = familyButton(this, "BtnTvBox", "family-tvbox.svg", QStringLiteral("TV BOX"), col[0], row[1]);
    btnRedes = familyButton(this, "btnRedes", "family-telas.svg", QStringLiteral("TELAS E PROJETORES"), col[1], row[1]);
    bCustomization =
        familyButton(this, "bCustomization", "family-customizacao.svg", QStringLiteral("CUSTOMIZAÇÃO"), col[2], row[1]);

    ImgAjuda = new PictureButton(QStringLiteral(":/img/help.svg"), QStringLiteral("AJUDA"), this);
    ImgAjuda->setObjectName(QStringLiteral("ImgAjuda"));
    ImgAjuda->setGeometry(790, 160, 120, 150);
    ImgAjuda->setCaptionRect(QRect(0, 120, 120, 30));
    ImgAjuda->setCaptionColor(QColor(66, 64, 65));
    ImgAjuda->setCaptionPixelSize(18);

    TickNotebook = new QTimer(this);
    TickNotebook->setObjectName(QStringLiteral("TickNotebook"));
    // One offer for each start of the timer; FormShow starts it anew on the next visit.
    TickNotebook->setSingleShot(true);

    connect(BtnMobile, &QAbstractButton::clicked, this, [this] { EscolherFamilia(FamilySteps::Tablet); });
    connect(notebook, &QAbstractButton::clicked, this, [this] { EscolherFamilia(FamilySteps::Notebook); });
    connect(Image1, &QAbstractButton::clicked, this, [this] { EscolherFamilia(FamilySteps::Smartphone); });
    connect(BtnTvBox, &QAbstractButton::clicked, this, [this] { EscolherFamilia(FamilySteps::TvBox); });
    connect(btnRedes, &QAbstractButton::clicked, this, [this] { EscolherFamilia(FamilySteps::Telas); });
    connect(bCustomization, &QAbstractButton::clicked, this, [this] { bCustomizationClick(); });
    connect(ImgAjuda, &QAbstractButton::clicked, this, [] {
        Platform::shell().openDocument(
            AppSettings::text(AppSettings::Keys::supportPage, AppSettings::Defaults::supportPage));
    });
    connect(TickNotebook, &QTimer::timeout, this, [this] { TickNotebookTimer(); });
}

void TformEscolhaTipoSistema::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window restored from the task bar is not a new visit.
    if (!e->spontaneous())
        FormShow();
}

void TformEscolhaTipoSistema::FormShow()
{
    // A timeout still pending from an earlier show must not bring up the question after the
    // notebook check below has said no.
    TickNotebook->stop();
    m_s.rv->DetectNotebookRunning();
    // The question is a modal message. Asking it from a timer lets showEvent return first, so the
    // menu is up behind it.
    if (m_s.rv->IsNootbookBelRunning)
        TickNotebook->start(Platform::clock().timerInterval(300));
}

QString TformEscolhaTipoSistema::CatalogueErrorText(const QString &detail)
{
    return QStringLiteral("Não foi possível ler o catálogo de produtos do Restovo. Reinstale o programa ou entre em "
                          "contato com o suporte.\n\n(")
        + detail + QLatin1Char(')');
}

void TformEscolhaTipoSistema::SetProtocolo(
    const QString &status, const QString &tipoOperacao, const QString &codigoErro)
{
    TProtocol::SetStatus(status);
    TProtocol::SetTipoOperacao(tipoOperacao);
    TProtocol::SetCodigoErro(codigoErro);
}

void TformEscolhaTipoSistema::RecordStep(const QString &ultimaAcao, const QString &linha)
{
    // The log is optional; without one the steps run unrecorded.
    if (!m_s.log)
        return;
    m_s.log->SetUltimaAcao(ultimaAcao);
    m_s.log->SetLog(linha);
}

// The order comes from FamilySteps::For, not from the order of the cases here. In the switch,
// break goes on to the next step and return gives up the whole walk, so the device choice is not
// opened.
void TformEscolhaTipoSistema::EscolherFamilia(const QString &family)
{
    using FamilySteps::Step;
    for (const Step step : FamilySteps::For(family)) {
        switch (step) {
        case Step::Feedback:
            // Without a feedback form the step counts as passed.
            if (m_s.feedback) {
                m_s.feedback->ShowModal();
                if (m_s.rv->ClientFeedBackIndex.isEmpty())
                    return; // no answer, now or earlier: stay on the menu
            }
            break;
        case Step::ProtocolTelas:
            SetProtocolo(QStringLiteral("01"), QStringLiteral("15"), QStringLiteral("000"));
            break;
        // The picture step and the device choice read this value, so it has to be set before
        // either of them runs.
        case Step::SetProductType: m_s.rv->Servico.ItemProductType = family; break;
        case Step::WarningBattery:
            if (m_s.battery)
                BatteryWarning::WarningBattery(*m_s.rv, *m_s.battery, m_s.log);
            // Tested even when no battery service is set, so an end of the run requested elsewhere
            // stops the walk too.
            if (m_s.rv->CloseprocessAlreadyCalled || AppLifetime::terminateRequested())
                return; // the user chose to charge first: the run is over
            break;
        case Step::ReopenCatalogue:
            m_s.dm->Produtos.Close();
            // On failure the user stays on the menu and sees the data set's own error text in
            // brackets under the message.
            if (!m_s.dm->Produtos.Open()) {
                m_s.rv->MsgPadrao(CatalogueErrorText(m_s.dm->Produtos.LastError()), false);
                return;
            }
            break;
        case Step::PictureCache:
            // Done once for this menu object, with the family of the first pick that gets here.
            // Later picks skip both the log entry and the call.
            if (!IsImgCacheOnThisSessionDone) {
                RecordStep(QStringLiteral("cacheFiles"), QStringLiteral("CacheFiles"));
                PicturePredownload::PredownloadImagemsDeProduto(
                    m_s.rv->Servico.ItemProductType, m_s.rv->Instalacao.ImgDir, *m_s.dm, m_s.pictureCache);
                IsImgCacheOnThisSessionDone = true;
            }
            break;
        case Step::SetCustomization:
            // Tablets download their main package alone. Every other family
            // clears the flag, so an earlier choice in this run cannot leave
            // it behind.
            m_s.rv->SetIsCustom(family == FamilySteps::Tablet);
            break;
        case Step::TelemetryTelas: RecordStep(QStringLiteral("Telas"), QStringLiteral("TelasInicio")); break;
        // Showing the device choice runs its FormShow, so whatever that reads must be in place by
        // now.
        case Step::ShowDeviceChoice: m_s.main->Fs.ExibirForm(this, m_s.deviceChoice); break;
        }
    }
}

// Does not go through FamilySteps, so there is no feedback, battery or picture step. The product
// type and protocol values are set before the checks and stay set when one of them keeps the user
// on the menu.
void TformEscolhaTipoSistema::bCustomizationClick()
{
    m_s.rv->Servico.ItemProductType = FamilySteps::Customizacao;
    SetProtocolo(QStringLiteral("01"), QStringLiteral("16"), QStringLiteral("000"));
    // An open customization set is used as it is; only a closed one is opened, and only then can
    // the error message appear.
    if (!m_s.dm->custom.Active() && !m_s.dm->custom.Open()) {
        m_s.rv->MsgPadrao(CatalogueErrorText(m_s.dm->custom.LastError()), false);
        return;
    }
    if (!m_s.customizationChoice) {
        qWarning() << "escolha de customização ausente: o menu fica";
        return;
    }
    m_s.main->Fs.ExibirForm(this, m_s.customizationChoice);
}

void TformEscolhaTipoSistema::TickNotebookTimer()
{
    // The handler can also be called directly; stopping the timer keeps a pending timeout from
    // asking a second time.
    TickNotebook->stop();
    const auto offer = NotebookPreselection::Find(*m_s.dm);
    if (!offer) {
        // Drops a group kept from an earlier yes, which the device choice would otherwise select
        // again.
        m_s.rv->NotebookToSellect.clear();
        return;
    }
    if (m_s.rv->MsgPadrao(NotebookPreselection::Question(offer->produto), true)) {
        // Has to be set before EscolherFamilia, because the device choice reads it while it is
        // being shown, inside that call.
        m_s.rv->NotebookToSellect = offer->grupo;
        EscolherFamilia(FamilySteps::Notebook);
    } else {
        // After a no, the notebook button opens the device choice on the first group of its list.
        m_s.rv->NotebookToSellect.clear();
    }
}
