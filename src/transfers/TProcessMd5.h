#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <functional>

// Checks a file's MD5 against the expected digest as a job on the worker
// pool. It starts at once and frees itself when it ends. It reports on the
// window thread, in this order: first the outcome, then that it has
// finished. The job reads only the file; it touches nothing else.
class TProcessMd5 : public QObject {
    Q_OBJECT
public:
    using Outcome = std::function<void(bool matches)>;
    using Done = std::function<void()>;

    // `window` is an object of the window thread that owns the job's
    // reports: when it goes away first, nothing is reported.
    TProcessMd5(const QString &aName, const QString &amd5, QObject *window, Outcome onOutcome, Done onDone);
    ~TProcessMd5() override;

    // The job's own work: true when the file can be read and its digest
    // matches `expected`.
    static bool Execute(const QString &fileName, const QString &expected);

private:
    void Finished();
    QFutureWatcher<bool> m_watcher;
    Outcome m_onOutcome;
    Done m_onDone;
};
