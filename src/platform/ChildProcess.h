#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// A program this process starts and follows without waiting for it: what it
// prints is kept here until read, and the news arrives as signals on the
// thread that owns the object, whose event loop must turn. Made by
// Shell::newChildProcess(); connect the signals, then start(). Standard
// input is empty and the program gets no window. Dropping the object while
// the program runs kills it.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    enum class Channel { Output, Error };
    struct Request {
        QString program; // a path, or a name looked up on PATH
        QStringList arguments; // without the program's own name
        QString workingDir; // empty: ours
        bool mergeChannels = false; // standard error arrives as Output
    };

    // Either started() or failedToStart() follows (possibly before start
    // returns); after started(), finished() follows once.
    virtual void start(const Request &request) = 0;
    // Ends the program at once; finished() still follows.
    virtual void kill() = 0;
    // Between start() and finished() (or failedToStart()).
    virtual bool running() const = 0;

    // What arrived on a channel and was not read yet.
    qint64 bytesAvailable(Channel channel) const;
    // At most maxBytes of it, oldest first.
    QByteArray read(Channel channel, qint64 maxBytes);
    QByteArray readAll(Channel channel);
    // A whole line is waiting (one that ends in a line feed).
    bool canReadLine(Channel channel) const;
    // The next whole line without its line feed (nor a carriage return
    // before it); empty when none is whole yet: a last line without a line
    // feed stays for read().
    QByteArray readLine(Channel channel);

Q_SIGNALS:
    void started();
    void failedToStart();
    // More bytes arrived on the channel.
    void outputReady(ChildProcess::Channel channel);
    // The program ended; everything it printed arrived before this. A
    // program ended by a signal reports 128 + the signal's number.
    void finished(int exitCode);

protected:
    // Backends hand over what arrived; emits outputReady when non-empty.
    void received(Channel channel, const QByteArray &bytes);

private:
    QByteArray &buffer(Channel channel) { return channel == Channel::Output ? m_output : m_error; }
    const QByteArray &buffer(Channel channel) const { return channel == Channel::Output ? m_output : m_error; }

    QByteArray m_output;
    QByteArray m_error;
};
