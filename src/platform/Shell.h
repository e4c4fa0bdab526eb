#pragma once
#include <QString>
#include <QStringList>

// Starting programs and documents. Processes that the program waits for,
// batch files and process lists are added beside these as they are needed.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts a program and does not wait; false when it could not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Opens a document or web address with the user's default program
    // (maximized where the desktop allows it).
    virtual bool openDocument(const QString &target) = 0;
};
