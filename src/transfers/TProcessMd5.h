#pragma once
#include <QPointer>
#include <QThread>
#include <functional>

// Worker that checks a file's MD5 against the expected digest. It starts at
// once and frees itself when it ends. It reports on the window thread, in
// this order and each time waiting until the window thread has run it: first
// the outcome, then that it has finished. It touches nothing else.
class TProcessMd5 : public QThread {
    Q_OBJECT
public:
    using Outcome = std::function<void(bool matches)>;
    using Done = std::function<void()>;

    // `window` is an object of the window thread that receives the reports.
    TProcessMd5(const QString &aName, const QString &amd5, QObject *window, Outcome onOutcome, Done onDone);
    ~TProcessMd5() override;

protected:
    void run() override; // Execute

private:
    QString FName;
    QString Fmd5;
    QPointer<QObject> m_window;
    Outcome m_onOutcome;
    Done m_onDone;
};
