#pragma once
#include <QString>

class QWidget;

// Names for screen readers (and the desktop's accessibility tree) on the
// controls a person uses that have no text of their own: a field is named
// by its hint, else by the caption just above it or to its left. Widgets
// with an accessible name already keep it.
namespace AccessibleNames {

// Names every such control of the application as it is first shown.
void install();

// The name a field would get; empty when it has no hint nor caption.
QString nameFor(const QWidget *field);

} // namespace AccessibleNames
