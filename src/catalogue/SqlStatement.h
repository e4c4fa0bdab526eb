#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// SQL text with its values kept apart: every value that comes from outside
// the program's own text is bound to a named placeholder, never pasted in.
struct SqlStatement {
    QString text;
    QList<QPair<QString, QVariant>> binds; // placeholder (":name") and value

    SqlStatement() = default;
    explicit SqlStatement(QString t) : text(std::move(t)) { }
    SqlStatement &bind(const QString &placeholder, const QVariant &value)
    {
        binds.append({placeholder, value});
        return *this;
    }
    bool operator==(const SqlStatement &o) const { return text == o.text && binds == o.binds; }
};
