#pragma once
#include <QString>
#include "protocol/TelemetryRecord.h"
#include <QStringList>

// Installs every hook of ServiceSeams for its lifetime and records each call
// ("name [tipo=<ItemProductType> produtos=<rows or fechado>]"), answering as
// the fields below say. Restores empty hooks afterwards.
class SeamRecorder {
public:
    SeamRecorder();
    ~SeamRecorder();
    SeamRecorder(const SeamRecorder &) = delete;
    SeamRecorder &operator=(const SeamRecorder &) = delete;

    // Names only, without the state snapshot.
    QStringList names() const;
    // Records a call of another kind (a screen shown) in the same form.
    void note(const QString &what);

    QStringList calls;
    // What the feedback question leaves in ClientFeedBackIndex ("" = closed
    // without an answer, which keeps an earlier one).
    QString feedbackAnswer = QStringLiteral("1");
    // The run's telemetry record when the picture cache was asked for.
    TelemetryRecord telemetryAtCache;
};
