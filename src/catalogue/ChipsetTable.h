#pragma once
#include <QString>

// The chip family of a burn mode, as the rest of the run names it.
namespace ChipsetTable {
// The family text for the burn mode; `current` for a burn mode the table
// does not list (3, 5, 99 ...).
QString ChipsetOf(int burnMode, const QString &current);
} // namespace ChipsetTable
