/*
 * Pure checks on typed text, without state or messages. The CPF and date checks first make sure of
 * plain ASCII digits, which the arithmetic after them relies on.
 */
#include "state/InputValidation.h"
#include <QStringList>

namespace InputValidation {

namespace {
bool allAsciiDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// Weights run from count + 1 down to 2. For 123456789 the sum is 210, remainder 1, so the digit is
// 0; with that 0 appended the sum is 255, remainder 2, so the next digit is 9.
int checkDigit(const QString &digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += (digits[i].unicode() - '0') * (count + 1 - i);
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool emailChar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('_');
}
} // namespace

bool isCpf(const QString &cpf)
{
    if (cpf.size() != 11 || !allAsciiDigits(cpf))
        return false;
    // Repeated digits satisfy the checksum, so they need their own refusal: for all ones the sums
    // are 54 and 65, both with remainder 10 and digit 1.
    if (cpf == QString(11, cpf[0]))
        return false;
    return checkDigit(cpf, 9) == cpf[9].unicode() - '0' && checkDigit(cpf, 10) == cpf[10].unicode() - '0';
}

bool isValidEmail(const QString &value)
{
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    const QString local = value.left(at);
    const QString domain = value.mid(at + 1);
    if (local.isEmpty() || domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    // Only the first dot counts. In "ab.co" it stands at 2, the last place allowed for size 5.
    if (dot < 0 || dot > domain.size() - 3)
        return false;
    // A second '@' falls into the domain and is refused here.
    for (QChar c : local + domain)
        if (!emailChar(c))
            return false;
    return true;
}

// "M/d/yy" finds M before d and gives MonthDayYear; "yyyy-MM-dd" gives YearMonthDay with '-'. A
// format without other characters keeps the default separator.
ShortDateFormat ShortDateFormat::fromQtFormat(const QString &format)
{
    ShortDateFormat f;
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    if (y >= 0 && y < m && y < d)
        f.order = YearMonthDay;
    else if (m >= 0 && m < d)
        f.order = MonthDayYear;
    for (QChar c : format)
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')) {
            f.separator = c;
            break;
        }
    return f;
}

bool isValidDate(const QString &text, const ShortDateFormat &format, const QDate &today)
{
    const QStringList parts = text.trimmed().split(format.separator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    QList<int> n;
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        // At most four digits, so toInt() cannot overflow; an empty part, as in "1//2", is refused
        // too.
        if (!allAsciiDigits(t) || t.size() > 4)
            return false;
        n << t.toInt();
    }
    int day = 0, month = 0, year = today.year();
    bool shortYear = false;
    switch (format.order) {
    case ShortDateFormat::DayMonthYear:
        day = n[0];
        month = n[1];
        if (n.size() == 3) {
            year = n[2];
            shortYear = parts[2].trimmed().size() <= 2;
        }
        break;
    case ShortDateFormat::MonthDayYear:
        month = n[0];
        day = n[1];
        if (n.size() == 3) {
            year = n[2];
            shortYear = parts[2].trimmed().size() <= 2;
        }
        break;
    case ShortDateFormat::YearMonthDay:
        if (n.size() == 3) {
            year = n[0];
            shortYear = parts[0].trimmed().size() <= 2;
            month = n[1];
            day = n[2];
        } else {
            // Without a year, this order leaves month and day.
            month = n[0];
            day = n[1];
        }
        break;
    }
    // With today in 2024, "74" stays 2074 and "80" becomes 1980; with today in 2060, "05" becomes
    // 2105.
    if (shortYear) {
        const int century = today.year() - today.year() % 100;
        year += century;
        if (year > today.year() + 50)
            year -= 100;
        else if (year <= today.year() - 50)
            year += 100;
    }
    // QDate refuses days such as 30 February.
    return year >= 1 && QDate::isValid(year, month, day);
}

} // namespace InputValidation
