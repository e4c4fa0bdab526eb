/*
 * Parses a small WQL SELECT into a class name, a property list and equality tests, and applies
 * those tests to rows held in memory. WqlQuery::parse cuts the statement apart with one regular
 * expression and hands the WHERE text to parseConditions, which gives each value a type. That type
 * later decides how WqlCondition::matches compares it with a row. Rows store their names
 * lower-cased and lower-case each name looked up, so the two sides meet whatever the spelling.
 */
#include "platform/Wmi.h"
#include <QRegularExpression>

WmiRow::WmiRow(std::initializer_list<std::pair<QString, QVariant>> props)
{
    for (const auto &p : props)
        set(p.first, p.second);
}

void WmiRow::set(const QString &name, const QVariant &value)
{
    // Names that differ only in case share one key, so a later set() replaces the earlier value.
    m_props.insert(name.toLower(), value);
}
QVariant WmiRow::value(const QString &name) const
{
    return m_props.value(name.toLower());
}
bool WmiRow::has(const QString &name) const
{
    return m_props.contains(name.toLower());
}

bool WqlCondition::matches(const WmiRow &row) const
{
    const QVariant actual = row.value(property);
    // A missing property and a null one both fail the test, so "X = false" does not select a row
    // without X.
    if (actual.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Text is compared as a word because QVariant turns most non-empty strings into true; here
        // "yes" equals neither true nor false.
        if (actual.typeId() == QMetaType::QString)
            return actual.toString().compare(
                       value.toBool() ? QLatin1String("true") : QLatin1String("false"), Qt::CaseInsensitive)
                == 0;
        return actual.toBool() == value.toBool();
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong n = actual.toLongLong(&ok);
        // Without ok, text that is no number would convert to 0 and match "X = 0". The text "8"
        // does match 8.
        return ok && n == value.toLongLong();
    }
    default: return actual.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    }
}

namespace {
// Reads "prop = value [AND prop = value ...]"; false on anything else.
bool parseConditions(const QString &text, QList<WqlCondition> &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    auto readWord = [&] {
        const qsizetype start = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')))
            ++i;
        return text.mid(start, i - start);
    };
    // Each round reads one condition and can succeed only when the text ends right after it, so a
    // trailing AND fails on the empty property name of the next round.
    for (;;) {
        skipBlanks();
        WqlCondition c;
        c.property = readWord();
        if (c.property.isEmpty() || c.property.front().isDigit())
            return false;
        skipBlanks();
        if (i >= n || text[i] != QLatin1Char('='))
            return false;
        ++i;
        skipBlanks();
        if (i >= n)
            return false;
        const QChar quote = text[i];
        if (quote == QLatin1Char('\'') || quote == QLatin1Char('"')) {
            QString v;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote adds one quote and stays inside the text: 'it''s' is read as
                    // it's. A single one closes it.
                    if (i + 1 < n && text[i + 1] == quote) { // doubled quote
                        v += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                v += text[i++];
            }
            if (!closed)
                return false;
            c.value = v;
        } else {
            // readWord stops at signs and dots, so -1 gives an empty word and is refused, while
            // 1.5 gives 1 and then fails because ".5" is not AND.
            const QString word = readWord();
            bool isNumber = false;
            const qlonglong number = word.toLongLong(&isNumber);
            if (isNumber)
                c.value = number;
            else if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                c.value = true;
            else if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                c.value = false;
            else
                return false;
        }
        out << c;
        skipBlanks();
        if (i >= n)
            return true;
        if (readWord().compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
            return false;
    }
}
} // namespace

std::optional<WqlQuery> WqlQuery::parse(const QString &wql)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+(\w+)(?:\s+WHERE\s+(.*?))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(wql);
    if (!m.hasMatch())
        return std::nullopt;
    WqlQuery q;
    for (const QString &p : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        q.properties << p.trimmed();
    q.className = m.captured(2);
    q.where = m.captured(3).trimmed();
    if (!q.where.isEmpty() && !parseConditions(q.where, q.conditions))
        return std::nullopt;
    return q;
}

bool WqlQuery::matches(const WmiRow &row) const
{
    // With no conditions the loop has nothing to refuse, so a query without WHERE accepts each
    // row.
    for (const WqlCondition &c : conditions)
        if (!c.matches(row))
            return false;
    return true;
}

QList<WmiRow> WqlQuery::filter(const QList<WmiRow> &rows) const
{
    QList<WmiRow> out;
    for (const WmiRow &r : rows)
        if (matches(r))
            out << r;
    return out;
}
