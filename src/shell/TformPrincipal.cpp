/*
 * Builds the fixed-size frameless window and picks the screen that its stage shows first. The
 * first show event runs FormShow, which puts up the update screen or goes straight to
 * ContinuarInicio; the update screen's NadaEntregue signal leads to ContinuarInicio too.
 * SetServices has to come before that first show, because FormShow does nothing without a run and
 * showEvent does not call it again. Requests to close go to the run, which decides what they mean.
 */
#include "shell/TformPrincipal.h"
#include "catalogue/CatalogueVersion.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "protocol/Tlog.h"
#include "protocol/TformCadastraClienteCpf.h"
#include "platform/Shell.h"
#include "widgets/PictureButton.h"
#include "widgets/StagePanel.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "transfers/TFormUpdateSystem.h"
#include "transfers/UpdateAvailability.h"
#include "transfers/UpdateRoute.h"
#include "platform/BackgroundCall.h"
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>

TformPrincipal::TformPrincipal(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setObjectName(QStringLiteral("formPrincipal"));
    setWindowTitle(QStringLiteral("Restovo"));
    // The four bands stacked below fill this height exactly: 92 + 469 + 33 + 83 = 677. Changing
    // one height means moving the bands under it.
    setFixedSize(977, 677);

    imgsuperior = new PictureBox(QStringLiteral(":/img/header.svg"), this);
    imgsuperior->setGeometry(0, 0, 977, 92);
    Lwindows = new QLabel(imgsuperior);
    Lwindows->setObjectName(QStringLiteral("Lwindows"));
    Lwindows->setGeometry(520, 28, 420, 36);
    Lwindows->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Lwindows->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 11px;"));
    Atname = new QLabel(imgsuperior);
    Atname->setObjectName(QStringLiteral("Atname"));
    Atname->setGeometry(520, 64, 420, 18);
    Atname->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Atname->setStyleSheet(QStringLiteral("color: white; font-style: italic; font-size: 11px;"));
    BtnDotClose = new PictureButton(QStringLiteral(":/img/close.svg"), QString(), imgsuperior);
    BtnDotClose->setObjectName(QStringLiteral("BtnDotClose"));
    BtnDotClose->setGeometry(977 - 20 - 8, 8, 20, 20);

    panelStage = new StagePanel(this);
    panelStage->setObjectName(QStringLiteral("panelStage"));
    panelStage->setGeometry(0, 92, 977, 469);
    panelStage->setStyleSheet(QStringLiteral("#panelStage { background: rgb(242,242,242); }"));

    panelMessage = new QWidget(this);
    panelMessage->setObjectName(QStringLiteral("panelMessage"));
    panelMessage->setGeometry(0, 561, 977, 33);
    panelMessage->setStyleSheet(QStringLiteral("#panelMessage { background: rgb(66,64,65); }"));
    panelMessage->setAttribute(Qt::WA_StyledBackground);

    imgrodape = new PictureBox(QStringLiteral(":/img/footer.svg"), this);
    imgrodape->setGeometry(0, 594, 977, 83);
    auto *legal = new QLabel(QStringLiteral("© Belmora Eletrônicos. Restovo é a ferramenta oficial de recuperação "
                                            "de produtos Belmora. Todos os direitos reservados."),
        imgrodape);
    legal->setGeometry(24, 14, 640, 36);
    legal->setWordWrap(true);
    legal->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 11px;"));
    lversao = new QLabel(imgrodape);
    lversao->setObjectName(QStringLiteral("lversao"));
    lversao->setGeometry(24, 54, 400, 18);
    lversao->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));

    const QString icons[4] = {QStringLiteral(":/img/link-profile.svg"), QStringLiteral(":/img/link-videos.svg"),
        QStringLiteral(":/img/link-photos.svg"), QStringLiteral(":/img/link-microblog.svg")};
    // Pointers to the members, so that the loop can fill Image1 to Image4 by index.
    PictureButton **links[4] = {&Image1, &Image2, &Image3, &Image4};
    // Icons are 31 wide with gaps of 10, and the last one ends 24 short of the right edge: i = 3
    // gives x = 977 - 24 - 31 = 922, i = 0 gives 977 - 24 - 124 - 30 = 799.
    for (int i = 0; i < 4; ++i) {
        *links[i] = new PictureButton(icons[i], QString(), imgrodape);
        (*links[i])->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        (*links[i])->setGeometry(977 - 24 - (4 - i) * 31 - (3 - i) * 10, 26, 31, 31);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(*links[i], &QAbstractButton::clicked, this, [this, i] { OpenLink(i); });
    }

    connect(BtnDotClose, &QAbstractButton::clicked, this, [this] { PedidoDeFechamento(); });
    // No closing while a step waits in the background: the step would go on
    // after the run ended.
    BackgroundCall::setWaitObserver([button = QPointer<PictureButton>(BtnDotClose)](bool waiting) {
        // The observer is held outside this window; the QPointer reads null once the button is
        // deleted.
        if (button)
            button->setEnabled(!waiting);
    });

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Shortcuts are seen application-wide, whichever screen has the focus.
    const QString letter =
        AppSettings::text(AppSettings::Keys::shortcutLetter, AppSettings::Defaults::shortcutLetter).toUpper();
    // D is always registered. The configured letter joins it only when it is a single character
    // other than D: two shortcuts on the same keys would be ambiguous to Qt, and neither would
    // emit activated. Upper case matters because the Qt::Key codes of letters are those of the
    // capitals.
    QList<int> keys{Qt::Key_D};
    if (letter.size() == 1 && letter != QLatin1String("D"))
        keys << letter.at(0).unicode();
    for (const int key : keys) {
        auto *shortcut =
            new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key(key))), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this,
            [this, key] { AppShortCut(key, Qt::ControlModifier | Qt::AltModifier); });
    }
}

TformPrincipal::~TformPrincipal()
{
    // The observer set in the constructor belongs to this window's button, so it is withdrawn with
    // the window.
    BackgroundCall::setWaitObserver({});
}

void TformPrincipal::PedidoDeFechamento()
{
    if (m_s.rv)
        m_s.rv->PedidoDeFechamento();
}

void TformPrincipal::closeEvent(QCloseEvent *e)
{
    // The window's close is the close button: the run decides; the window
    // itself goes only with the end of the run.
    if (!m_s.rv || !m_s.rv->ExecucaoViva()) {
        QWidget::closeEvent(e);
        return;
    }
    // A close event arrives accepted; without this the window would close before the run has
    // decided.
    e->ignore();
    PedidoDeFechamento();
}

void TformPrincipal::SetServices(const MainWindowServices &services)
{
    // The old update screen is let go while m_s still points to it. Without this, passing the same
    // screen twice would connect it twice, and one NadaEntregue would run ContinuarInicio two
    // times.
    if (m_s.update)
        disconnect(m_s.update, nullptr, this, nullptr);
    m_s = services;
    if (m_s.update)
        connect(m_s.update, &TFormUpdateSystem::NadaEntregue, this, &TformPrincipal::ContinuarInicio);
}

QRect TformPrincipal::StageRectOnScreen() const
{
    // The window is top-level and frameless, so its geometry is already in screen coordinates. At
    // (100, 50) the stage is reported at (100, 142), sized 977 x 469.
    return QRect(geometry().topLeft() + QPoint(0, panelStage->y()), panelStage->size());
}

void TformPrincipal::AcrescentaVersaoCatalogo(Tdm &catalogue)
{
    // FormShow writes this label anew, so a catalogue version appended before the first show is
    // lost.
    if (const auto version = CatalogueVersion::Read(catalogue))
        lversao->setText(CatalogueVersion::LabelWith(lversao->text(), *version));
}

void TformPrincipal::OpenLink(int index)
{
    // The index comes from the constructor's loop, 0 to 3, and selects the same place in the
    // settings keys and in their defaults.
    Platform::shell().openDocument(
        AppSettings::text(AppSettings::Keys::socialLinks[index], AppSettings::Defaults::socialLinks[index]));
}

void TformPrincipal::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events also come when a hidden window is shown again; the start must not be repeated
    // then.
    if (m_firstShowDone)
        return;
    // Set before FormShow, so that a show event arriving during it cannot begin the start again.
    m_firstShowDone = true;
    FormShow();
}

FirstScreenFacts TformPrincipal::GatherFirstScreenFacts() const
{
    FirstScreenFacts facts;
    // An empty std::function counts as "no"; calling it would throw.
    facts.collectionPointMode = m_s.collectionPointMode && m_s.collectionPointMode();
    if (facts.collectionPointMode) {
        // In this mode the customer's data is not asked about, and that fact keeps its default.
        facts.collectionPointRegistered = m_s.collectionPointRegistered && m_s.collectionPointRegistered();
        return facts;
    }
    facts.customerDataCollected = m_s.rv && m_s.rv->IsclientDataColected();
    return facts;
}

void TformPrincipal::FormShow()
{
    if (!m_s.rv)
        return;
    // A copy, because remove() edits the string in place and the run's own OSInfo has to stay as
    // read.
    QString os = m_s.rv->Instalacao.OSInfo;
    Lwindows->setText(os.remove(QLatin1Char('\r')));
    lversao->setText(QStringLiteral("Versão: ") + m_s.rv->Instalacao.ExecVersion);

    // 2. a program update first: the update screen, and nothing else
    FirstScreenFacts facts;
    // The order of the conditions matters: the check itself comes last, so it is not made when the
    // setting is off or there is no update screen to show.
    facts.updateAvailable = AppSettings::value(AppSettings::Keys::checkUpdatesAtStart, true).toBool() && m_s.update
        && UpdateAvailability::IsUpdateAvaliable(*m_s.rv, m_s.rv->Instalacao, m_s.rv->Atualizacao);
    // A packaged program is updated by the package manager, never in place.
    if (facts.updateAvailable
        && UpdateRoute::forProgram(Platform::environment().executablePath()) == UpdateRoute::Route::PackageManager) {
        // With the fact cleared, the choice below no longer leads to the update screen, and the
        // start goes on after the announcement.
        facts.updateAvailable = false;
        UpdateRoute::announceForPackageManager(*m_s.rv, m_s.rv->Instalacao, m_s.rv->Atualizacao.AfilaAtualizacao);
    }
    // Only the update fact has been filled in, so any other answer is disregarded here;
    // ContinuarInicio chooses again from the remaining facts.
    if (ChooseFirstScreen(facts) == FirstScreen::UpdateSystem) {
        // Paints the window at once, before the update screen is prepared with the number of
        // packages.
        repaint();
        m_s.update->PreparaInicio(m_s.rv->Atualizacao.acontador);
        MostrarNoPalco(m_s.update);
        // The start pauses here and resumes in ContinuarInicio if the update screen emits
        // NadaEntregue.
        return;
    }
    ContinuarInicio();
}

void TformPrincipal::ContinuarInicio()
{
    // The facts are gathered afresh at each call, so the choice follows the state of this moment.
    switch (ChooseFirstScreen(GatherFirstScreenFacts())) {
    // GatherFirstScreenFacts leaves the update fact unset, since FormShow deals with updates; the
    // case only completes the switch.
    case FirstScreen::UpdateSystem: break;
    case FirstScreen::CollectionPointRegistration:
        repaint();
        MostrarNoPalco(m_s.collectionPointScreen);
        break;
    case FirstScreen::CustomerIdentification: MostrarNoPalco(m_s.customerScreen); break;
    case FirstScreen::SystemTypeMenu:
        if (m_s.log)
            m_s.log->inicializar();
        // Needs a run; FormShow returns early without one. The call comes before the menu is
        // shown.
        m_s.rv->GetSetVisualDbVersion();
        MostrarNoPalco(m_s.menu);
        break;
    }
}

void TformPrincipal::MostrarNoPalco(QWidget *screen)
{
    // A screen that was not supplied leaves the stage as it is.
    if (!screen)
        return;
    QWidget *shown = Fs.atual.data();
    // The current screen is handed over as the one to replace only if it is a different one, still
    // a child of the stage and visible. Otherwise the new screen is shown on the stage itself.
    if (shown && shown != screen && shown->parentWidget() == panelStage && shown->isVisible())
        Fs.ExibirForm(shown, screen);
    else
        Fs.ExibirForm(panelStage, screen);
}

bool TformPrincipal::AppShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    // Drops other modifier bits, such as the keypad's, before the exact comparison; an added Shift
    // or Meta still makes it fail.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (mods != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Read again at each press, while the shortcuts were registered once in the constructor. A
    // letter changed meanwhile has no shortcut of its own until the window is built again.
    const QString letter =
        AppSettings::text(AppSettings::Keys::shortcutLetter, AppSettings::Defaults::shortcutLetter).toUpper();
    // Tested before the configured letter, so D keeps this meaning. The key counts as handled even
    // when the question is answered no.
    if (key == Qt::Key_D) {
        if (m_s.rv->MsgPadrao(QStringLiteral("Reiniciar informações de registro do Restovo Desktop ? Esse procedimento "
                                             "fará com que o sistema baixe novamente os drivers de sistema"),
                true))
            m_s.rv->RessetRegistryData();
        return true;
    }
    if (letter.size() == 1 && key == letter.at(0).unicode())
        Q_EMIT CollectionPointShortcut();
    return false;
}
