#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One object of a WMI result: properties read by name, case-insensitively.
class WmiRow {
public:
    WmiRow() = default;
    WmiRow(std::initializer_list<std::pair<QString, QVariant>> props);
    void set(const QString &name, const QVariant &value);
    // A null QVariant when the property is missing or null.
    QVariant value(const QString &name) const;
    bool has(const QString &name) const;
    // Property names (lower-cased), in name order.
    QStringList names() const { return m_props.keys(); }

private:
    QVariantMap m_props; // lower-cased names
};

// One "property = value" test of a WHERE clause. Text values compare without
// regard to case, as WMI compares strings.
struct WqlCondition {
    QString property;
    QVariant value; // QString, bool or qlonglong
    bool matches(const WmiRow &row) const;
};

// The small WQL subset the program issues:
// SELECT props FROM class [WHERE prop = value [AND prop = value ...]]
// where a value is 'text' (inner quotes doubled), "text", true, false or an integer.
struct WqlQuery {
    QStringList properties; // "*" for all
    QString className; // as written
    QString where; // raw condition text, empty when none
    QList<WqlCondition> conditions;
    // nullopt for anything outside the subset, a WHERE clause included.
    static std::optional<WqlQuery> parse(const QString &wql);
    bool isClass(const QString &name) const { return className.compare(name, Qt::CaseInsensitive) == 0; }
    bool matches(const WmiRow &row) const;
    // The rows that pass every condition, in order.
    QList<WmiRow> filter(const QList<WmiRow> &rows) const;
};

// WMI namespace root\CIMV2 of the local machine. A query the backend does not
// know, or a malformed one, answers no rows.
class Wmi {
public:
    virtual ~Wmi() = default;
    virtual QList<WmiRow> query(const QString &wql) = 0;
    // The same, telling a failed query (the source of the facts could not be
    // read) from one that found nothing: nullopt when it failed.
    virtual std::optional<QList<WmiRow>> tryQuery(const QString &wql) { return query(wql); }
};
