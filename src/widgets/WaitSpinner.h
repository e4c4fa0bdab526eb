#pragma once
#include <QTimer>
#include <QWidget>

// The waiting animation: a ring of dots turning while the widget is visible.
class WaitSpinner : public QWidget {
    Q_OBJECT
public:
    explicit WaitSpinner(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }

private:
    QTimer m_timer;
    int m_step = 0;
};
