/*
 * Draws vector pictures as widgets, one clickable and one only for show. The button paints in
 * layers: the picture stretched over the whole widget, a faint white veil while the mouse is over
 * it, then the caption. Its setters store a value and ask for a repaint, so paintEvent works from
 * the current state each time.
 */
#include "widgets/PictureButton.h"
#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace {
// What a person calls the picture-only buttons, for screen readers.
QString pictureName(const QString &svgResource)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("close"), QStringLiteral("Fechar")},
        {QStringLiteral("help"), QStringLiteral("Ajuda")},
        {QStringLiteral("link-profile"), QStringLiteral("Site")},
        {QStringLiteral("link-videos"), QStringLiteral("Vídeos")},
        {QStringLiteral("link-photos"), QStringLiteral("Fotos")},
        {QStringLiteral("link-microblog"), QStringLiteral("Microblog")},
    };
    // Only the last suffix is dropped: ":/img/link-videos.svg" gives "link-videos" and so
    // "Vídeos". A base name not in the table is returned as it is.
    const QString base = QFileInfo(svgResource).completeBaseName();
    return names.value(base, base);
}
} // namespace

PictureButton::PictureButton(const QString &svgResource, const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_renderer(svgResource)
{
    setText(caption);
    // With no caption there is no text to read out, so a name is derived from the file name.
    if (caption.isEmpty())
        setAccessibleName(pictureName(svgResource));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPicture(const QString &svgResource)
{
    m_renderer.load(svgResource);
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pressed button keeps this opacity for its caption too, since only the hover branch, which
    // it skips, sets 1.0 again.
    if (isDown())
        p.setOpacity(0.8);
    m_renderer.render(&p, rect());
    if (underMouse() && !isDown()) {
        p.setOpacity(0.12);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(rect(), 6, 6);
        p.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
        QFont f = font();
        f.setBold(true);
        // Zero keeps the size of the widget's own font.
        if (m_captionPixelSize > 0)
            f.setPixelSize(m_captionPixelSize);
        p.setFont(f);
        p.setPen(m_captionColor);
        p.drawText(m_captionRect.isEmpty() ? rect() : m_captionRect, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

PictureBox::PictureBox(const QString &svgResource, QWidget *parent) : QWidget(parent), m_renderer(svgResource) { }

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&p, rect());
}
