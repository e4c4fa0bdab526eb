#include "platform/Wmi.h"
#include <QRegularExpression>

WmiRow::WmiRow(std::initializer_list<std::pair<QString, QVariant>> props)
{
    for (const auto &p : props)
        set(p.first, p.second);
}

void WmiRow::set(const QString &name, const QVariant &value) { m_props.insert(name.toLower(), value); }
QVariant WmiRow::value(const QString &name) const { return m_props.value(name.toLower()); }
bool WmiRow::has(const QString &name) const { return m_props.contains(name.toLower()); }

std::optional<WqlQuery> WqlQuery::parse(const QString &wql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+(\w+)(?:\s+WHERE\s+(.*?))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(wql);
    if (!m.hasMatch())
        return std::nullopt;
    WqlQuery q;
    for (const QString &p : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        q.properties << p.trimmed();
    q.className = m.captured(2);
    q.where = m.captured(3).trimmed();
    return q;
}
