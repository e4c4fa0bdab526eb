#pragma once
#include <QPixmap>
#include <QString>

// Loads a picture file scaled proportionally into a box; the built-in
// "no image" picture when the file cannot be read.
namespace PictureLoader {
QPixmap Scaled(const QString &path, const QSize &box);
}
