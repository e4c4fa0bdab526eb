/*
 * Maps a burn mode to its family text with a plain switch; the texts equal the family fields of
 * the BurnModeProfile rows, so a new mode with a family belongs in both places.
 */
#include "catalogue/ChipsetTable.h"

namespace ChipsetTable {

QString ChipsetOf(int burnMode, const QString &current)
{
    switch (burnMode) {
    case 0:
    case 11: return QStringLiteral("allwinner");
    case 1: return QStringLiteral("rockchip");
    case 2:
    case 7:
    case 13:
    case 16: return QStringLiteral("mtk");
    case 4:
    case 8: return QStringLiteral("intel");
    case 6:
    case 12:
    case 14: return QStringLiteral("spreadstrum");
    case 9: return QStringLiteral("Qualcomm");
    case 10: return QStringLiteral("TvBox");
    case 15: return QStringLiteral("Telas");
    default: return current;
    }
}

} // namespace ChipsetTable
