#pragma once
#include <QWidget>

// A ring that fills clockwise with the percentage written in its middle as a
// whole number followed by "%".
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(QWidget *parent = nullptr);
    void setRange(int minimum, int maximum);
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // What the middle shows, e.g. "42%".
    QString text() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_min = 0;
    int m_max = 100;
    qint64 m_value = 0;
};
