#pragma once
#include <QPointer>
#include <QString>
#include <QThread>
#include <functional>

class Clock;
class QLabel;
class Shell;

// Polls adb once a second on its own thread until an authorised Android
// device shows up, and reports to the screen that started it. Both reports
// run on the window thread and the worker waits for each; the worker itself
// never touches a widget. It ends after reporting a ready device, when its
// screen calls Encerrar (screen left) or when the program quits, and frees
// itself once it has ended.
class ThAdbObserver : public QThread {
    Q_OBJECT
public:
    struct Reports {
        // State 1 (offline or unauthorised), after the warning is shown in FFlagmsg.
        std::function<void()> DoAviso_usb;
        // State 2: ReturnFromThread(true) of the starting screen.
        std::function<void()> ReturnFromThread;
    };

    // `execPath` is the working folder (with its trailing separator), where
    // "adbdetect.bat" and "adbreturn.txt" live; shell and clock are the
    // program's (Platform::shell(), Platform::clock()). FlagSuspend is kept
    // and not read.
    ThAdbObserver(bool CreateSuspended, bool FlagSuspend, QLabel *flagMsg, Reports reports, const QString &execPath,
        Shell &shell, Clock &clock);
    ~ThAdbObserver() override;

    // Window thread: no report runs any more, the polling stops and the
    // thread has ended when this returns.
    void Encerrar();

    static inline const QString kAviso = QStringLiteral("Atenção, verifique a tela do dispositivo e siga a instrução");

Q_SIGNALS:
    // After each reading of the listing (queued to the window thread).
    void Passagem(int estado);

protected:
    void run() override;

private:
    // Runs "adbdetect.bat" and waits, checking once a second; false when
    // asked to stop meanwhile.
    bool RunListing();
    // Sleeps `programMs` in short steps; false when asked to stop.
    bool Pause(int programMs);
    // Runs a report on the window thread and waits for it; false when asked
    // to stop meanwhile (the report then never runs).
    bool HandOver(int estado);
    void RunReport(int estado);

    QPointer<QLabel> FFlagmsg; // window thread only
    [[maybe_unused]] bool fFlagSuspend;
    const Reports m_reports;
    const QString m_execPath;
    Shell &m_shell;
    Clock &m_clock;
    bool m_encerrado = false; // window thread only
};
