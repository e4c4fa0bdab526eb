#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QMutex>
#include "platform/ThreadHandOver.h"
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

// Long work (network, disk, digests, archives) runs on a worker thread while
// the window thread keeps turning its event loop: the caller waits in a local
// loop, so a step written in order still reads in order, and the screen that
// shows the work stays painted and answers its buttons. The work itself must
// not touch widgets or the run's state; it reports through OnWindowThread.
namespace BackgroundCall {

// While a step waits here, window events still arrive: whoever could start
// or end something meanwhile (the close button, "Prosseguir") watches this.
// Window thread only.
bool waiting();
// Called with true when the first wait begins and false when the last ends;
// one observer, an empty function removes it.
void setWaitObserver(std::function<void(bool waiting)> observer);

// Marks a wait for its lifetime (nested waits count once).
class WaitMark {
public:
    WaitMark();
    ~WaitMark();
    WaitMark(const WaitMark &) = delete;
    WaitMark &operator=(const WaitMark &) = delete;
};

// Turns a local event loop, marked as a wait, until `done` is called (by a
// signal, a timer or a worker's hand-over that `begin` arranged); returns at
// once when `begin` already called it. The program's one nested loop: every
// step written in order that waits goes through here. The loop also ends
// when the application exits, so the caller checks that its run is still
// live after it.
void waitUntilDone(const std::function<void(const std::function<void()> &done)> &begin);

// Runs `work` on the worker pool and returns its result once it is done.
template <typename F>
auto run(F work) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    auto task = [work = std::move(work)]() mutable -> R {
        ThreadHandOver::takenOver();
        return work();
    };
    ThreadHandOver::handingOver();
    QFuture<R> future = QtConcurrent::run(std::move(task));
    QFutureWatcher<R> watcher;
    waitUntilDone([&](const std::function<void()> &done) {
        QObject::connect(&watcher, &QFutureWatcherBase::finished, done);
        watcher.setFuture(future);
        if (future.isFinished())
            done();
    });
    if constexpr (std::is_void_v<R>)
        future.waitForFinished();
    else
        return future.result();
}

// Hands `fn` to the window thread, to run there while `context` still
// exists (dropped otherwise). Safe to call from any thread.
inline void OnWindowThread(QObject *context, std::function<void()> fn)
{
    auto call = [fn = std::move(fn)] {
        ThreadHandOver::takenOver();
        fn();
    };
    ThreadHandOver::handingOver();
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// Progress from a worker to the window thread without flooding it: the
// worker posts every value, the window thread sees the newest one, with at
// most one hand-over waiting at a time.
template <typename T>
class Coalesced : public std::enable_shared_from_this<Coalesced<T>> {
public:
    static std::shared_ptr<Coalesced> make(QObject *context, std::function<void(const T &)> onWindow)
    {
        return std::shared_ptr<Coalesced>(new Coalesced(context, std::move(onWindow)));
    }

    // Any thread.
    void post(const T &value)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_latest = value;
        }
        if (m_pending.exchange(true))
            return;
        OnWindowThread(m_context, [self = this->shared_from_this()] { self->deliver(); });
    }

    // Window thread: hands over a value still waiting, if any.
    void flush() { QCoreApplication::sendPostedEvents(m_context, QEvent::MetaCall); }

private:
    Coalesced(QObject *context, std::function<void(const T &)> onWindow)
        : m_context(context), m_onWindow(std::move(onWindow))
    {
    }
    void deliver()
    {
        m_pending = false;
        T value;
        {
            QMutexLocker lock(&m_mutex);
            value = m_latest;
        }
        m_onWindow(value);
    }

    QObject *m_context;
    std::function<void(const T &)> m_onWindow;
    QMutex m_mutex;
    T m_latest{};
    std::atomic<bool> m_pending{false};
};

} // namespace BackgroundCall
