#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define RESTOVO_TSAN_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define RESTOVO_TSAN_HANDOVER 1
#endif
#endif

// Work handed to another thread through Qt's queues (the thread pool's, a
// thread's posted events) is ordered by Qt's own locks, which the race
// checker cannot see: Qt's libraries are not built with it. The side that
// hands over calls handingOver() just before queueing, the side that takes
// over calls takenOver() first, so that what was written before the hand-over
// is seen as ordered before what runs after it. Nothing happens in other
// builds. One mark for every queue: an over-approximation of Qt's per-queue
// locks that only orders what Qt's queues order anyway.
namespace ThreadHandOver {
#ifdef RESTOVO_TSAN_HANDOVER
inline char mark;
inline void handingOver()
{
    __tsan_release(&mark);
}
inline void takenOver()
{
    __tsan_acquire(&mark);
}
#else
inline void handingOver() { }
inline void takenOver() { }
#endif
} // namespace ThreadHandOver
