#pragma once
#include <QString>
#include <QStringList>

// The decisions of the device choice, apart from its widgets.
namespace DeviceChoiceRules {

enum class Hint { Tablet, None, Smart };
// Which hint label shows for a family: tablets where the model is printed,
// none for notebooks, the battery label for every other family.
Hint HintFor(const QString &family);
// Point size of the group list: smaller for the long names of displays.
int GroupFontSize(const QString &family);

// Index of the item equal to the text, letter case ignored (the list shows
// upper case); -1 when none is.
int IndexOfText(const QStringList &items, const QString &text);

struct Choice {
    QString error; // "Produto inválido" when the typed text is not in a list
    QString modelName; // the product description to look up in the group
};
// Checks the typed group and model against their lists. A group with fewer
// than two models holds one product carrying the group's own description.
Choice Check(const QStringList &groups, const QString &groupText, const QStringList &models, const QString &modelText,
    int modelsInGroup);

} // namespace DeviceChoiceRules
