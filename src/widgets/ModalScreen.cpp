/*
 * Runs dialogs modally and turns Esc and window closes into one overridable request. ShowModal
 * goes through ModalDriver::exec, which queues the installed handler, if there is one, before
 * entering the dialog's own loop. Showing a screen moves it over the stage of its nearest
 * StageHost parent.
 */
#include "widgets/ModalScreen.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace ModalDriver {
namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
} // namespace
void setHandler(Handler h)
{
    handler() = std::move(h);
}
bool hasHandler()
{
    return static_cast<bool>(handler());
}

int exec(QDialog *dialog)
{
    if (hasHandler()) {
        QPointer<QDialog> self(dialog);
        // Queued before exec() because that call blocks until the dialog ends. The handler then
        // runs from inside the modal loop, and not at all if the dialog is gone or hidden by then.
        QTimer::singleShot(0, dialog, [self] {
            if (self && self->isVisible())
                handler()(self);
        });
    }
    return dialog->exec();
}
} // namespace ModalDriver

ModalScreen::ModalScreen(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setFixedSize(977, 469);
    setModal(true);
}

int ModalScreen::ShowModal()
{
    return ModalDriver::exec(this);
}

void ModalScreen::showEvent(QShowEvent *e)
{
    PlaceOverStage(this);
    QDialog::showEvent(e);
}

void ModalScreen::closeRequested()
{
    reject();
}

void ModalScreen::keyPressEvent(QKeyEvent *e)
{
    // The keypad flag is masked out so that it does not stop Esc from counting as plain; Shift+Esc
    // still goes on to QDialog.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        e->accept();
        if (isVisible())
            closeRequested();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ModalScreen::closeEvent(QCloseEvent *e)
{
    // The screens end themselves through done(); a close from outside is a
    // request the screen answers as its button would.
    e->ignore();
    if (isVisible())
        closeRequested();
}

void PlaceOverStage(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto *host = dynamic_cast<const StageHost *>(p)) {
            w->move(host->StageRectOnScreen().topLeft());
            return;
        }
    }
}
