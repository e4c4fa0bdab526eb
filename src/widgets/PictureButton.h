#pragma once
#include <QAbstractButton>
#include "widgets/VectorPicture.h"

// A clickable picture (SVG from the resources) with an optional caption
// drawn over it. Stands for the toolkit's picture buttons and link images.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString &svgResource, const QString &caption, QWidget *parent = nullptr);
    void setPicture(const QString &svgResource);
    void setCaptionColor(const QColor &c)
    {
        m_captionColor = c;
        update();
    }
    // Where the caption is drawn, centred (the whole button when empty).
    void setCaptionRect(const QRect &r)
    {
        m_captionRect = r;
        update();
    }
    void setCaptionPixelSize(int px)
    {
        m_captionPixelSize = px;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    VectorPicture m_renderer;
    QColor m_captionColor = Qt::white;
    QRect m_captionRect;
    int m_captionPixelSize = 0;
};

// A picture that only shows (header, footer, waiting pictures).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(const QString &svgResource, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    VectorPicture m_renderer;
};
