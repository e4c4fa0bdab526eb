#pragma once
#include <QList>
#include <QString>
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

// The segments of one download, the remote file's size and the server's
// validator of that version of the file (ETag, else Last-Modified; empty
// when the server gives none), so a resume never joins two versions.
struct ResourceState {
    qint64 ResourceSize = 0;
    QList<ResourceStateItem> items;
    QString ETag;
    QString LastModified;
    qint64 bytesDone() const
    {
        qint64 sum = 0;
        for (const auto &i : items)
            sum += i.BytesProceed;
        return sum;
    }
};
