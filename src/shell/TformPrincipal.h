#pragma once
#include "shell/FirstScreenChoice.h"
#include "shell/TFormShow.h"
#include "widgets/ModalScreen.h"
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class PictureBox;
class PictureButton;
class StagePanel;
class Tdm;
class Tlog;
class TFormUpdateSystem;
class TrvUtils;

// What the main window uses: the run's state, the operation log and the
// screens of the first show.
struct MainWindowServices {
    TrvUtils *rv = nullptr;
    Tlog *log = nullptr;
    TFormUpdateSystem *update = nullptr;
    QWidget *customerScreen = nullptr; // TformCadastraClienteCpf
    QWidget *menu = nullptr; // TformEscolhaTipoSistema
    // Collection-point mode (TRvAT): whether it is on, and whether the
    // point's registration was found (its CNPJ then identifies the run).
    std::function<bool()> collectionPointMode;
    std::function<bool()> collectionPointRegistered;
    QWidget *collectionPointScreen = nullptr; // TFormColetaDadosAT
};

// The one borderless main window: header, stage, message strip and footer.
class TformPrincipal : public QWidget, public StageHost {
    Q_OBJECT
public:
    explicit TformPrincipal(QWidget *parent = nullptr);
    ~TformPrincipal() override;

    void SetServices(const MainWindowServices &services);
    QRect StageRectOnScreen() const override;
    // Appends "/" + the catalogue's version to the version label; leaves it
    // as it is when the catalogue cannot tell.
    void AcrescentaVersaoCatalogo(Tdm &catalogue);

    // Facts the first-screen choice reads when the window first shows.
    FirstScreenFacts GatherFirstScreenFacts() const;
    void FormShow();
    // The start after the update check: collection point, customer data or
    // the system-type menu (also when the update screen handed nothing over).
    void ContinuarInicio();

    // The close button and the window's close: the run decides what closing
    // means now (see TrvUtils::PedidoDeFechamento).
    void PedidoDeFechamento();

    // Ctrl+Alt+D and Ctrl+Alt+<configured letter>; true when the key was handled.
    bool AppShortCut(int key, Qt::KeyboardModifiers modifiers);

    PictureBox *imgsuperior;
    QLabel *Lwindows;
    QLabel *Atname;
    PictureButton *BtnDotClose;
    StagePanel *panelStage;
    QWidget *panelMessage;
    PictureBox *imgrodape;
    QLabel *lversao;
    PictureButton *Image1;
    PictureButton *Image2;
    PictureButton *Image3;
    PictureButton *Image4;

    TFormShow Fs;

Q_SIGNALS:
    // Ctrl+Alt+<letter>: the collection-point activation listens here.
    void CollectionPointShortcut();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void OpenLink(int index);
    // Shows a screen in the stage in place of the one shown there now.
    void MostrarNoPalco(QWidget *screen);
    bool m_firstShowDone = false;
    MainWindowServices m_s;
};
