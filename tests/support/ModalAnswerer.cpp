#include "ModalAnswerer.h"
#include "widgets/ModalScreen.h"
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

ModalAnswerer::ModalAnswerer()
{
    ModalDriver::setHandler([this](QDialog *d) {
        screens << d->objectName();
        geometries << d->geometry();
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("mensagem")))
            messages << label->text();
        if (m_answers.isEmpty()) {
            unexpected << d->objectName();
            d->reject();
            return;
        }
        Answer a = m_answers.takeFirst();
        a(d);
    });
}

ModalAnswerer::~ModalAnswerer()
{
    ModalDriver::setHandler({});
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
        if (!b || !b->isVisible()) {
            qWarning("ModalAnswerer: no visible button %s", qPrintable(buttonName));
            d->reject();
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

ModalAnswerer &ModalAnswerer::rejectIt()
{
    return then([](QDialog *d) { d->reject(); });
}
