/*
 * Reads a picture from disk and, when that gives a null pixmap, paints the built-in one on a
 * transparent pixmap.
 */
#include "widgets/PictureLoader.h"
#include "catalogue/ProductPicture.h"
#include "widgets/VectorPicture.h"
#include <QPainter>

namespace PictureLoader {

QPixmap Scaled(const QString &path, const QSize &box)
{
    const QPixmap pix(path);
    // Proportions are kept, so a 200x100 file in a 100x100 box gives 100x50; the fallback below
    // returns the full box size.
    if (!pix.isNull())
        return pix.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    VectorPicture svg(ProductPicture::builtInNoImage);
    QPixmap out(box);
    out.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(box)));
    }
    return out;
}

} // namespace PictureLoader
