/*
 * Answers environment lookups from public fields that a test fills in, so nothing is read from the
 * real system. The maps are consulted at each call, so a change shows at the next lookup; a name
 * or folder without an entry gives an empty string.
 */
#pragma once
#include "platform/Environment.h"
#include <QMap>

// Fixed environment for tests: a temporary working folder and chosen values.
class FakeEnvironment : public Environment {
public:
    explicit FakeEnvironment(QString workingFolder) : m_working(std::move(workingFolder)) { }
    QString variable(const QString &name) const override { return variables.value(name); }
    QString specialFolder(int csidl) const override { return folders.value(csidl); }
    QString executablePath() const override { return executable; }
    QString workingFolder() const override { return m_working; }
    std::optional<std::pair<quint32, quint32>> fileVersionWords(const QString &path) const override
    {
        if (versions.contains(path))
            return versions.value(path);
        // Differs from a stored pair of zeros.
        return std::nullopt;
    }

    QMap<QString, QString> variables;
    QMap<int, QString> folders;
    QString executable = QStringLiteral("/opt/restovo/restovo");
    QMap<QString, std::pair<quint32, quint32>> versions;

private:
    QString m_working;
};
