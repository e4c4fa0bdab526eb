/*
 * Loads and draws a vector picture in one of two ways chosen by RESTOVO_NO_SVG: a ready-made image
 * scaled as pixels, or Qt's SVG renderer. Both variants offer the same three methods, so callers
 * need not know which one was built.
 */
#include "widgets/VectorPicture.h"
#include <QPainter>

QString VectorPicture::renderedCopy(const QString &resource)
{
    QString path = resource;
    if (path.startsWith(QLatin1String(":/")))
        path = path.mid(2);
    return QStringLiteral(":/rendered/") + path + QStringLiteral(".png");
}

#ifdef RESTOVO_NO_SVG
bool VectorPicture::load(const QString &resource)
{
    // The static initialiser registers the resource once, on the first load, and must run before
    // the image below is read from it.
    static const bool registered = [] {
        Q_INIT_RESOURCE(rendered_pictures);
        return true;
    }();
    Q_UNUSED(registered);
    m_image = QImage(renderedCopy(resource));
    return !m_image.isNull();
}

bool VectorPicture::isValid() const
{
    return !m_image.isNull();
}

void VectorPicture::render(QPainter *painter, const QRectF &target)
{
    if (m_image.isNull())
        return;
    const QRectF box = target.isEmpty()
        ? QRectF(QPointF(0, 0), QSizeF(painter->device()->width(), painter->device()->height()))
        : target;
    // Saved and restored so that the smoothing hint does not carry over into the caller's later
    // drawing.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, m_image);
    painter->restore();
}
#else
bool VectorPicture::load(const QString &resource)
{
    return m_svg.load(resource);
}

bool VectorPicture::isValid() const
{
    return m_svg.isValid();
}

void VectorPicture::render(QPainter *painter, const QRectF &target)
{
    if (target.isEmpty())
        m_svg.render(painter);
    else
        m_svg.render(painter, target);
}
#endif
