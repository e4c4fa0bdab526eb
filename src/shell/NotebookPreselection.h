#pragma once
#include <QString>
#include <optional>

class Tdm;

// When the program runs on one of the maker's notebooks, the menu offers to
// select that notebook directly.
namespace NotebookPreselection {

struct Offer {
    QString produto; // the notebook's product description
    QString grupo; // its group's description, preselected on the device choice
};

// Reads the product of the current dm.wminotebooks row and its group. The
// product query's SQL is always left as it was found (closed when it had to
// be replaced). Nothing when the identity, product or group is missing.
std::optional<Offer> Find(Tdm &dm);

// The yes/no question shown to the user.
QString Question(const QString &produto);

} // namespace NotebookPreselection
