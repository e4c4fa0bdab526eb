/*
 * Builds a positioned, styled label in one call; a non-null parent owns the label and deletes it.
 */
#include "widgets/ScreenWidgets.h"
#include <QLabel>

QLabel *MakeScreenLabel(
    QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}
