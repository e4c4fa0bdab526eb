#pragma once
#include <QString>
#include <QStringList>

// A named set of the maker's models (product codes or catalogue ids), read
// from the settings file (a comma-separated list under `key`) with the
// program's own list as the default. Compared without regard to case and
// surrounding blanks.
class NamedModelSet {
public:
    NamedModelSet(QString key, QStringList defaults) : m_key(std::move(key)), m_defaults(std::move(defaults)) { }

    QStringList values() const;
    bool contains(const QString &codeOrId) const;
    const QString &key() const { return m_key; }

private:
    QString m_key;
    QStringList m_defaults;
};
