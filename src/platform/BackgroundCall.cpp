/*
 * Keeps one depth count that the marks raise and lower, so the observer hears only the outermost
 * wait begin and end.
 */
#include "platform/BackgroundCall.h"

namespace BackgroundCall {
namespace {
int depth = 0;
std::function<void(bool)> &observer()
{
    static std::function<void(bool)> o;
    return o;
}
} // namespace

bool waiting()
{
    return depth > 0;
}

void setWaitObserver(std::function<void(bool waiting)> o)
{
    observer() = std::move(o);
}

WaitMark::WaitMark()
{
    if (depth++ == 0 && observer())
        observer()(true);
}

WaitMark::~WaitMark()
{
    if (--depth == 0 && observer())
        observer()(false);
}

void waitUntilDone(const std::function<void(const std::function<void()> &done)> &begin)
{
    bool ended = false;
    QEventLoop loop;
    const std::function<void()> done = [&] {
        ended = true;
        loop.quit();
    };
    begin(done);
    // quit() before exec() has no effect, so without this check a `done` called inside `begin`
    // would leave the loop waiting.
    if (ended)
        return;
    const WaitMark mark;
    loop.exec();
}

} // namespace BackgroundCall
