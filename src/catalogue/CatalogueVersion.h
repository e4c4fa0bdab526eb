#pragma once
#include <QString>
#include <optional>

class Tdm;

// The catalogue's own version, shown beside the program's.
namespace CatalogueVersion {
// "idversion" of the first row of dbversion; nothing when the catalogue,
// the table or the row is missing.
std::optional<QString> Read(Tdm &dm);
// The version label with "/" and the catalogue version appended.
QString LabelWith(const QString &label, const QString &catalogueVersion);
} // namespace CatalogueVersion
