/*
 * Gives fields without a text of their own an accessible name when they are shown. An event filter
 * on the application catches each show event and asks nameFor, which tries the hint first and then
 * looks for a nearby label by its position. Waiting for the show event matters, because the search
 * relies on the geometry of the field and its sibling labels.
 */
#include "widgets/AccessibleNames.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>

namespace AccessibleNames {
namespace {

bool isField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// A caption beside the field: a sibling label ending at most this far above
// it (overlapping it horizontally), or on its row to its left.
constexpr int kGap = 16;

QString captionFor(const QWidget *field)
{
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return {};
    const QRect f = field->geometry();
    const QLabel *best = nullptr;
    // One more than the largest gap stands for "no match": a label 16 pixels away is accepted, one
    // 17 away is not.
    int bestDistance = kGap + 1;
    for (const QObject *o : parent->children()) {
        const auto *l = qobject_cast<const QLabel *>(o);
        if (!l || l->text().trimmed().isEmpty() || l->isHidden())
            continue;
        // Field and label share a parent, so their rectangles use the same coordinates and can be
        // compared directly.
        const QRect r = l->geometry();
        int distance = kGap + 1;
        // Above the field, any horizontal overlap will do: a label whose bottom is at 40 over a
        // field whose top is at 46 has distance 6.
        if (r.bottom() <= f.top() && r.right() >= f.left() && r.left() <= f.right())
            distance = f.top() - r.bottom();
        else if (r.right() <= f.left() && r.top() < f.bottom() && r.bottom() > f.top())
            distance = f.left() - r.right();
        // The nearest label wins, whether above or to the left; at equal distance the earlier
        // child stays.
        if (distance >= 0 && distance < bestDistance) {
            best = l;
            bestDistance = distance;
        }
    }
    return best ? best->text().trimmed() : QString();
}

class Namer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Once set, the name is kept: later shows find it filled and leave it alone, even if
            // the caption has changed.
            if (w->accessibleName().isEmpty() && isField(w)) {
                const QString name = nameFor(w);
                if (!name.isEmpty())
                    w->setAccessibleName(name);
            }
        }
        // The event is never consumed, so the widget still receives it.
        return false;
    }
};

} // namespace

QString nameFor(const QWidget *field)
{
    // The edit part of an editable combo box is named by the box.
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        if (!edit->placeholderText().isEmpty())
            return edit->placeholderText();
        // The inner edit would find no caption among the box's children, so the search moves up to
        // the box.
        if (const auto *box = qobject_cast<const QComboBox *>(edit->parentWidget()))
            return nameFor(box);
    }
    if (const auto *box = qobject_cast<const QComboBox *>(field)) {
        // A name given to the box itself comes before its hint and any caption.
        if (!box->accessibleName().isEmpty())
            return box->accessibleName();
        if (box->lineEdit() && !box->lineEdit()->placeholderText().isEmpty())
            return box->lineEdit()->placeholderText();
    }
    return captionFor(field);
}

void install()
{
    // The application owns the filter and must exist before this call, otherwise nothing is
    // installed.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(new Namer(app));
}

} // namespace AccessibleNames
