#pragma once
#include <QDialog>
#include <QRect>
#include <functional>

// Base of every screen shown modally: borderless, the stage's size, and
// placed exactly over the main window's stage when it shows.
class ModalScreen : public QDialog {
    Q_OBJECT
public:
    explicit ModalScreen(QWidget *parent = nullptr);
    // Shows the screen modally and returns its result.
    int ShowModal();

    // Esc and the window's close both come here, so closing a screen means
    // what its own cancel or end button means. By default the screen is
    // rejected, as a cancel button does; screens that run a step or end the
    // run say otherwise.
    virtual void closeRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

// The window that owns the stage: modal screens made with it as parent (or
// under it) place themselves over its stage.
class StageHost {
public:
    virtual ~StageHost() = default;
    // The stage's rectangle in screen coordinates.
    virtual QRect StageRectOnScreen() const = 0;
};

// Places a window over the stage of the first StageHost among its parents:
// left of the main window, top of the main window plus the stage's top. A
// window without one stays where it is.
void PlaceOverStage(QWidget *w);

// Tests answer modal screens through this: the handler runs once the screen
// is up, inside its modal loop, and closes it (clicking a button or done()).
namespace ModalDriver {
using Handler = std::function<void(QDialog *)>;
void setHandler(Handler h);
bool hasHandler();
// Runs any dialog modally (file dialogs too), letting a test handler answer it.
int exec(QDialog *dialog);
} // namespace ModalDriver
