/*
 * Paints the reboot illustration from scratch on a white pixmap: phone, screen, message, button
 * and a red ring round the button, then the cable and its arrow if asked for. Large shapes are
 * fractions of the requested size, while pen widths, insets and corner radii stay in fixed pixels.
 */
#include "rewriters/framework/RebootPicture.h"
#include <QPainter>
#include <QPainterPath>

namespace RebootPicture {

QPixmap draw(bool unplugCable, const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    // the phone
    const QRectF phone(w * 0.28, h * 0.04, w * 0.44, h * 0.84);
    p.setPen(QPen(QColor(66, 64, 65), 4));
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(phone, 18, 18);
    // In a 300 x 300 picture the phone is 132 x 252 and this inset leaves a screen of 112 x 204.
    const QRectF screen = phone.adjusted(10, 24, -10, -24);
    p.setBrush(QColor(235, 240, 245));
    p.setPen(Qt::NoPen);
    p.drawRect(screen);
    // the tool's window on the screen, its REBOOT button marked
    p.setPen(QColor(66, 64, 65));
    QFont f = p.font();
    // The text follows the height, 12 px at 300, but heights under 264 all get 10 px.
    f.setPixelSize(qMax(10, h / 24));
    p.setFont(f);
    p.drawText(screen.adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Regravação\nconcluída"));
    const QRectF button(screen.center().x() - screen.width() * 0.35, screen.bottom() - screen.height() * 0.3,
        screen.width() * 0.7, screen.height() * 0.16);
    p.setBrush(QColor(40, 150, 60));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(button, 6, 6);
    p.setPen(Qt::white);
    f.setBold(true);
    p.setFont(f);
    p.drawText(button, Qt::AlignCenter, QStringLiteral("REBOOT"));
    p.setPen(QPen(QColor(200, 30, 30), 4));
    // Without this the ellipse would be filled with the button's green and hide the word REBOOT.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(button.adjusted(-10, -10, 10, 10));
    if (unplugCable) {
        // the cable leaving the phone's bottom, with an arrow away from it
        p.setPen(QPen(QColor(90, 90, 90), 6, Qt::SolidLine, Qt::RoundCap));
        // The phone ends at 88% of the height, so the cable starts at 93%, leaving a gap that
        // shows it pulled out.
        const QPointF plug(phone.center().x(), phone.bottom() + h * 0.05);
        p.drawLine(plug, QPointF(plug.x(), h - 2.0));
        p.setPen(QPen(QColor(200, 30, 30), 4));
        p.drawLine(QPointF(plug.x() + w * 0.12, plug.y()), QPointF(plug.x() + w * 0.12, h - 6.0));
        QPainterPath arrow;
        arrow.moveTo(plug.x() + w * 0.12 - 8, h - 14.0);
        arrow.lineTo(plug.x() + w * 0.12, h - 4.0);
        arrow.lineTo(plug.x() + w * 0.12 + 8, h - 14.0);
        p.drawPath(arrow);
    }
    return pm;
}

} // namespace RebootPicture
