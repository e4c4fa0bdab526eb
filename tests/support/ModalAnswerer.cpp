/*
 * Keeps the live answerers in one list and the newest one's handler installed in ModalDriver. That
 * handler records the screen, tries the standing answers from the newest answerer to the oldest,
 * and then takes the next queued answer of its own. With neither, it rejects the screen so that
 * the modal loop ends.
 */
#include "ModalAnswerer.h"
#include "widgets/ModalScreen.h"
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {
// The live answerers, oldest first.
QList<ModalAnswerer *> &live()
{
    static QList<ModalAnswerer *> answerers;
    return answerers;
}
} // namespace

ModalAnswerer::ModalAnswerer()
{
    live().append(this);
    install();
}

ModalAnswerer::~ModalAnswerer()
{
    live().removeOne(this);
    // The handler captures its answerer, so it has to be replaced before this object is gone.
    if (live().isEmpty())
        ModalDriver::setHandler({});
    else
        live().constLast()->install();
}

bool ModalAnswerer::answerStanding(QDialog *d) const
{
    const auto &answerers = live();
    for (auto it = answerers.crbegin(); it != answerers.crend(); ++it) {
        const auto found = (*it)->m_standing.constFind(d->objectName());
        if (found != (*it)->m_standing.constEnd()) {
            found.value()(d);
            return true;
        }
    }
    return false;
}

void ModalAnswerer::install()
{
    ModalDriver::setHandler([this](QDialog *d) {
        screens << d->objectName();
        geometries << d->geometry();
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
            messages << label->text();
        if (answerStanding(d))
            return;
        if (m_answers.isEmpty()) {
            unexpected << d->objectName();
            d->reject();
            return;
        }
        // Taken off the queue before it runs, because an answer may open another screen, which
        // then takes the one after it.
        Answer a = m_answers.takeFirst();
        a(d);
    });
}

ModalAnswerer &ModalAnswerer::then(Answer a)
{
    m_answers << std::move(a);
    return *this;
}

ModalAnswerer &ModalAnswerer::click(const QString &buttonName)
{
    return then([buttonName](QDialog *d) {
        auto *b = d->findChild<QAbstractButton *>(buttonName);
        // Rejecting here closes the screen, so a wrong button name does not leave the test
        // waiting.
        if (!b || !b->isVisible()) {
            qWarning("ModalAnswerer: no visible button %s", qPrintable(buttonName));
            d->reject();
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

ModalAnswerer &ModalAnswerer::every(const QString &screenName, Answer a)
{
    m_standing.insert(screenName, std::move(a));
    return *this;
}

ModalAnswerer &ModalAnswerer::rejectIt()
{
    return then([](QDialog *d) { d->reject(); });
}
