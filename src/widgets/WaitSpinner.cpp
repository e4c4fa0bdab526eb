/*
 * Animates a ring of twelve dots: a timer advances the step, and each repaint fades every dot by
 * how long ago the step passed it.
 */
#include "widgets/WaitSpinner.h"
#include <QPainter>
#include <QtMath>

WaitSpinner::WaitSpinner(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(90);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void WaitSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect().center();
    const qreal radius = qMin(width(), height()) * 0.36;
    const qreal dot = qMin(width(), height()) * 0.06;
    for (int i = 0; i < 12; ++i) {
        // Adding 12 keeps the remainder from going negative. With m_step 2, dot 2 has age 0 and is
        // opaque, while dot 3 has age 11 and is faintest, at about 0.15.
        const int age = (m_step - i + 12) % 12;
        QColor col(196, 18, 48);
        col.setAlphaF(1.0 - age / 13.0);
        p.setBrush(col);
        p.setPen(Qt::NoPen);
        // Taking off 90 degrees puts dot 0 at the top; y grows downwards, so the dots run
        // clockwise.
        const qreal a = qDegreesToRadians(i * 30.0 - 90.0);
        p.drawEllipse(QPointF(c.x() + radius * qCos(a), c.y() + radius * qSin(a)), dot, dot);
    }
}
