#pragma once
#include <QRectF>
#include <QString>
#ifdef RESTOVO_NO_SVG
#include <QImage>
#else
#include <QSvgRenderer>
#endif

class QPainter;

// A picture of the resources (SVG) drawn into any rectangle. A build without
// Qt SVG draws the copy rendered at build time instead, the resource
// ":/rendered/<path>.png" (":/img/x.svg" -> ":/rendered/img/x.svg.png").
class VectorPicture {
public:
    VectorPicture() = default;
    explicit VectorPicture(const QString &resource) { load(resource); }
    VectorPicture(const VectorPicture &) = delete;
    VectorPicture &operator=(const VectorPicture &) = delete;

    bool load(const QString &resource);
    bool isValid() const;
    // The whole picture stretched over target (the whole device when empty).
    void render(QPainter *painter, const QRectF &target = QRectF());

    // The resource of the rendered copy of an SVG resource.
    static QString renderedCopy(const QString &resource);

private:
#ifdef RESTOVO_NO_SVG
    QImage m_image;
#else
    QSvgRenderer m_svg;
#endif
};
