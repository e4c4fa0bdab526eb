/*
 * Paints a progress ring with its value in the middle. Setting a value clamps it to the range,
 * renews the description that screen readers get and asks for a repaint, so the picture and the
 * spoken text stay together.
 */
#include "widgets/CircularProgress.h"
#include <QPainter>
#include <algorithm>

CircularProgress::CircularProgress(QWidget *parent) : QWidget(parent)
{
    // Only painted: screen readers get the percentage from the description.
    setAccessibleName(QStringLiteral("Progresso"));
    setAccessibleDescription(text());
}

void CircularProgress::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // Keeps the maximum from falling below the minimum, since clamping needs ordered bounds.
    m_max = std::max(minimum, maximum);
    update();
}

void CircularProgress::setValue(qint64 value)
{
    m_value = std::clamp<qint64>(value, m_min, m_max);
    setAccessibleDescription(text());
    update();
}

QString CircularProgress::text() const
{
    return QString::number(m_value) + QLatin1Char('%');
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 12-pixel pen reaches 6 pixels beyond the ring, so a margin of 8 on each side keeps it
    // inside the widget.
    const int side = std::min(width(), height()) - 16;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(QPen(QColor(225, 225, 225), 12));
    p.drawEllipse(ring);
    // An empty range draws no progress instead of dividing by zero.
    const double span = m_max > m_min ? double(m_value - m_min) / (m_max - m_min) : 0;
    p.setPen(QPen(QColor(196, 18, 48), 12, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, from the top and, being negative, clockwise: 25 in a
    // range of 0 to 100 gives -1440, a quarter turn.
    p.drawArc(ring, 90 * 16, -static_cast<int>(span * 360 * 16));
    QFont f = font();
    f.setPixelSize(side / 4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(66, 64, 65));
    p.drawText(rect(), Qt::AlignCenter, text());
}
