#pragma once
#include <QString>

// Pictures the demo shows: one per product line, drawn here, and the
// working folder's "no-image.png".
namespace DemoPictures {
// Draws every group's picture into the folder (existing files are kept).
bool WriteGroupPictures(const QString &folder, QString *error);
// Renders the built-in "no image" picture to a PNG file.
bool WriteNoImage(const QString &filePath, QString *error);
} // namespace DemoPictures
