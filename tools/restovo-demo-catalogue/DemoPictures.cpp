/*
 * Paints simple device outlines with QPainter and saves them as PNG files. WriteGroupPictures
 * walks the catalogue's groups and passes each one's product type and shortened description to
 * draw, which picks the outline and, for shapes with a display, has screen put the text on it.
 * WriteNoImage takes a separate path and renders a built-in vector picture. Both writers return
 * false when a PNG can't be saved, and fill the error text if the caller gave one.
 */
#include "DemoPictures.h"
#include "DemoCatalogue.h"
#include "catalogue/ProductPicture.h"
#include "widgets/VectorPicture.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace DemoPictures {
namespace {
const QColor ink(66, 64, 65);
const QColor red(196, 18, 48);

// The font takes the smaller of a ninth of the width and a seventh of the height: 310 x 400 gives
// min(34.4, 57.1), so 34 pixels. Leaves the gradient brush and a white pen on p, so a caller that
// goes on drawing the body must set its brush again.
void screen(QPainter &p, const QRectF &r, const QString &label)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(207, 227, 245));
    g.setColorAt(1, QColor(120, 170, 220));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, 6, 6);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(std::min(r.width() / 9, r.height() / 7)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, label);
}

// Coordinates are fixed for the 600 x 600 canvas made in WriteGroupPictures; another image size
// would need a scale on p first.
void draw(QPainter &p, int productType, const QString &label)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    switch (productType) {
    case 0: // tablet
        p.drawRoundedRect(QRectF(120, 60, 360, 480), 30, 30);
        screen(p, QRectF(145, 95, 310, 400), label);
        break;
    case 1: // notebook
        p.drawRoundedRect(QRectF(110, 120, 380, 260), 16, 16);
        screen(p, QRectF(130, 140, 340, 220), label);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(60, 400), QPointF(540, 400), QPointF(500, 450), QPointF(100, 450)}));
        break;
    case 2: // smartphone
        p.drawRoundedRect(QRectF(190, 40, 220, 520), 36, 36);
        screen(p, QRectF(205, 90, 190, 420), label);
        break;
    case 3: // tv box
        p.drawRoundedRect(QRectF(110, 250, 380, 130), 28, 28);
        p.setBrush(QColor(46, 157, 79));
        p.drawEllipse(QPointF(440, 315), 12, 12);
        p.setPen(QPen(red, 10, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so this runs from 30 to 150 degrees, the
        // top of the circle.
        p.drawArc(QRectF(220, 120, 160, 160), 30 * 16, 120 * 16);
        p.drawArc(QRectF(250, 160, 100, 100), 30 * 16, 120 * 16);
        // With no screen to write on, the label goes below the box, and the wide red arc pen has
        // to be replaced first.
        p.setPen(ink);
        {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(30);
            p.setFont(f);
            p.drawText(QRectF(60, 410, 480, 120), Qt::AlignCenter | Qt::TextWordWrap, label);
        }
        break;
    default: // display or projector
        p.drawRoundedRect(QRectF(60, 90, 480, 320), 14, 14);
        screen(p, QRectF(78, 108, 444, 284), label);
        p.setBrush(ink);
        p.drawRect(QRectF(280, 410, 40, 60));
        p.drawRoundedRect(QRectF(200, 465, 200, 22), 8, 8);
        break;
    }
}
} // namespace

bool WriteGroupPictures(const QString &folder, QString *error)
{
    QDir().mkpath(folder);
    for (const DemoCatalogue::Group &g : DemoCatalogue::Groups()) {
        const QString path =
            QDir(folder).filePath(ProductPicture::FileNameOfUrl(DemoCatalogue::PictureLink(QString(), g.picture)));
        // Groups that share a file name get one picture, labelled for the first of them.
        if (QFileInfo::exists(path))
            continue;
        QImage img(600, 600, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before painting.
        img.fill(Qt::transparent);
        QPainter p(&img);
        QString label = g.descricao;
        label.remove(QStringLiteral("Belmora "));
        draw(p, g.productType, label);
        p.end();
        if (!img.save(path, "PNG")) {
            if (error)
                *error = QStringLiteral("não foi possível gravar ") + path;
            return false;
        }
    }
    return true;
}

bool WriteNoImage(const QString &filePath, QString *error)
{
    // Replaces whatever is at filePath; main checks that the file is missing before calling.
    VectorPicture svg(ProductPicture::builtInNoImage);
    QImage img(380, 380, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    if (img.save(filePath, "PNG"))
        return true;
    if (error)
        *error = QStringLiteral("não foi possível gravar ") + filePath;
    return false;
}

} // namespace DemoPictures
