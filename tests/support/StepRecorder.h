#pragma once
#include "ModalAnswerer.h"
#include "protocol/TelemetryRecord.h"
#include <QString>
#include <QStringList>

// Notes the steps a click takes ("name [tipo=<ItemProductType> produtos=<rows
// or fechado>]"), with standing answers for the screens that come on every
// family click: the feedback question ("feedback", answered as
// feedbackAnswer says) and the picture cache ("cache"; it fetches what it
// can and closes itself). Installed for its lifetime; a test's own
// ModalAnswerer answers the other screens.
class StepRecorder {
public:
    StepRecorder();
    StepRecorder(const StepRecorder &) = delete;
    StepRecorder &operator=(const StepRecorder &) = delete;

    // Names only, without the state snapshot.
    QStringList names() const;
    // Notes a step in the same form (a screen a test answers itself).
    void note(const QString &what);

    QStringList calls;
    // The option chosen on the feedback question ("" = closed without an
    // answer, which keeps an earlier one).
    QString feedbackAnswer = QStringLiteral("1");
    // The run's telemetry record when the picture cache showed.
    TelemetryRecord telemetryAtCache;
    // The screens that came and had no answer.
    const QStringList &unexpected() const { return m_answers.unexpected; }

private:
    ModalAnswerer m_answers;
};
