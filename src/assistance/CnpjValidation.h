#pragma once
#include <QString>

namespace CnpjValidation {
// A company number (CNPJ) as 14 digits whose two check digits follow the
// published rule (weights 2..9 from the right, restarting at 2; remainder
// by 11 below 2 gives 0, else 11 minus it). The ten texts of 14 equal
// digits are refused although their check digits match.
bool isCNPJ(const QString &cnpj);
} // namespace CnpjValidation
