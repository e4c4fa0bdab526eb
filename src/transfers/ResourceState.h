#pragma once
#include <QList>
#include <QtGlobal>

// Last status of a segmented download.
enum ProcessStatus { psUnknown = 0, psSuccess = 1, psFailed = 2, psErrors = 3, psProcess = 4, psTerminated = 5 };

// One segment of the remote file: where it starts, how long it is and how
// much of it is already in the local file.
struct ResourceStateItem {
    qint64 ResourcePos = 0;
    qint64 BytesToProceed = 0;
    qint64 BytesProceed = 0;
    bool complete() const { return BytesToProceed >= 0 && BytesProceed >= BytesToProceed; }
    bool operator==(const ResourceStateItem &) const = default;
};

// The segments of one download and the remote file's size.
struct ResourceState {
    qint64 ResourceSize = 0;
    QList<ResourceStateItem> items;
    qint64 bytesDone() const
    {
        qint64 sum = 0;
        for (const auto &i : items)
            sum += i.BytesProceed;
        return sum;
    }
};
