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

} // namespace BackgroundCall
