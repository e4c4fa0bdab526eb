/*
 * Settles the device choice on plain strings and lists: the family picks hint and font size, and
 * Check() resolves the typed group first, then the model, through the same lookup.
 */
#include "shell/DeviceChoiceRules.h"
#include "shell/FamilySteps.h"

namespace DeviceChoiceRules {

Hint HintFor(const QString &family)
{
    if (family == FamilySteps::Tablet)
        return Hint::Tablet;
    if (family == FamilySteps::Notebook)
        return Hint::None;
    return Hint::Smart;
}

int GroupFontSize(const QString &family)
{
    return family == FamilySteps::Telas ? 10 : 15;
}

int IndexOfText(const QStringList &items, const QString &text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Choice Check(const QStringList &groups, const QString &groupText, const QStringList &models, const QString &modelText,
    int modelsInGroup)
{
    const QString invalid = QStringLiteral("Produto inválido");
    const int g = IndexOfText(groups, groupText);
    if (g < 0)
        return {invalid, {}};
    // The typed model is not looked at here, so it may be empty.
    if (modelsInGroup < 2)
        return {{}, groups.at(g)};
    const int m = IndexOfText(models, modelText);
    if (m < 0)
        return {invalid, {}};
    // Returns the list's own spelling: typed "abc" matching "Abc" gives "Abc".
    return {{}, models.at(m)};
}

} // namespace DeviceChoiceRules
