/*
 * Cuts a file size into contiguous byte ranges and tests whether a saved set still tiles the same
 * file; pure calculation, with no I/O or shared state.
 */
#include "transfers/SegmentPlan.h"
#include <algorithm>

namespace SegmentPlan {

QList<ResourceStateItem> split(qint64 size, int count)
{
    QList<ResourceStateItem> items;
    if (size <= 0)
        return items;
    // Size 10 and count 3 give parts of 3: {0,3}, {3,3}, {6,4}.
    const qint64 n = std::clamp<qint64>(count, 1, size);
    const qint64 part = size / n;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 pos = i * part;
        items.append({pos, i == n - 1 ? size - pos : part, 0});
    }
    return items;
}

bool canContinue(const ResourceState &saved, qint64 remoteSize, bool serverHasRanges, qint64 localFileSize)
{
    if (!serverHasRanges || saved.items.isEmpty() || saved.items.size() > MaxSegments || saved.ResourceSize <= 0)
        return false;
    if (remoteSize != saved.ResourceSize || localFileSize != saved.ResourceSize)
        return false;
    QList<ResourceStateItem> items = saved.items;
    // Segments split off during a transfer are appended out of order; once sorted, a gap or
    // overlap shows as a start unequal to the running end.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.ResourcePos < b.ResourcePos; });
    qint64 expected = 0;
    for (const auto &i : items) {
        if (i.ResourcePos != expected || i.BytesToProceed <= 0 || i.BytesProceed < 0
            || i.BytesProceed > i.BytesToProceed)
            return false;
        expected += i.BytesToProceed;
    }
    return expected == saved.ResourceSize;
}

} // namespace SegmentPlan
