#pragma once
#include <QObject>
#include <functional>
#include <memory>

class TFormSpdtRewriteThread;

// The worker's way to its screen. Lives on the window thread; the worker
// hands work over with call(), which runs it on the window thread and waits
// until it has run. The screen pointer is read and cleared only on the
// window thread, so a screen that was closed (cancel) or freed is never
// touched: the hand-over then does nothing.
class SpdtScreenLink : public QObject {
    Q_OBJECT
public:
    // Made on the window thread; freed there once neither side holds it.
    static std::shared_ptr<SpdtScreenLink> make(TFormSpdtRewriteThread *screen);

    // Worker thread: runs `work` on the window thread and waits for it.
    void call(const std::function<void(TFormSpdtRewriteThread &)> &work);

    // Window thread: later hand-overs reach no screen.
    void detach() { m_screen = nullptr; }
    bool attached() const { return m_screen != nullptr; }

private:
    explicit SpdtScreenLink(TFormSpdtRewriteThread *screen) : m_screen(screen) { }
    TFormSpdtRewriteThread *m_screen;
};
