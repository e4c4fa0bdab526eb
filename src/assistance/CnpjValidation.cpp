/*
 * Recomputes both check digits from the digits before them and compares; length and characters are
 * tested first because checkDigit relies on plain digits.
 */
#include "assistance/CnpjValidation.h"

namespace CnpjValidation {

namespace {
int checkDigit(const QString &digits, int count)
{
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // For 112223330001 the weighted sum is 102, the remainder 3 and the digit 8.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace

bool isCNPJ(const QString &cnpj)
{
    if (cnpj.size() != 14)
        return false;
    // Compared as a range because QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : cnpj)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    if (cnpj == QString(14, cnpj.at(0)))
        return false;
    return checkDigit(cnpj, 12) == cnpj.at(12).digitValue() && checkDigit(cnpj, 13) == cnpj.at(13).digitValue();
}

} // namespace CnpjValidation
