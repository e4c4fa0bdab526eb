#pragma once
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// A named label placed on a screen at a fixed position, with its style.
QLabel *MakeScreenLabel(
    QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QString &style);
