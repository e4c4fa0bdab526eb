#pragma once
#include <QDate>
#include <QString>

// Checks of what a customer types. They answer yes or no and never speak;
// the screen decides what to say.
namespace InputValidation {

// A CPF written as exactly 11 digits whose two check digits follow the
// modulus-11 rule; the ten repeated-digit texts are refused.
bool isCpf(const QString &cpf);

// local@domain: the first '@' splits; local not empty; domain at least five
// characters with a '.' followed by at least two characters; only letters
// A-Z a-z, digits, '-', '.' and '_' on both sides.
bool isValidEmail(const QString &value);

// How a short date is written: the order of day, month and year, and the separator.
struct ShortDateFormat {
    enum Order { DayMonthYear, MonthDayYear, YearMonthDay };
    Order order = DayMonthYear;
    QChar separator = QLatin1Char('/');
    // From a Qt date format such as "dd/MM/yyyy" or "M/d/yy".
    static ShortDateFormat fromQtFormat(const QString &format);
};

// The text converts to a real date in that format: two or three numbers
// between separators (without a year, the year of `today`; a year of one or
// two digits is the nearest one within 50 years of `today`).
bool isValidDate(const QString &text, const ShortDateFormat &format, const QDate &today);

} // namespace InputValidation
