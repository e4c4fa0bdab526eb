#pragma once
#include "transfers/ResourceState.h"

// How a remote file is cut into segments, and whether a saved state may be
// continued.
namespace SegmentPlan {

// The most segments a download of ours ever has: it starts with its thread
// count and splits segments for free connections up to this many.
constexpr int MaxSegments = 256;

// `count` segments (fewer for a file smaller than that many bytes) covering
// [0, size) in order; the last takes the remainder.
QList<ResourceStateItem> split(qint64 size, int count);

// A saved state is continued only when the server serves ranges, the remote
// size is the saved one, the local file is there with that size, and the
// segments cover the file exactly once with sane counts, and their number is
// one a download of ours can have (1 to MaxSegments: a state that names
// thousands is not obeyed). Anything else would mix two files, write at
// wrong offsets or start a flood of connections, so the download starts again.
bool canContinue(const ResourceState &saved, qint64 remoteSize, bool serverHasRanges, qint64 localFileSize);

} // namespace SegmentPlan
