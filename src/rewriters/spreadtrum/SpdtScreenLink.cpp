#include "rewriters/spreadtrum/SpdtScreenLink.h"
#include <QThread>

std::shared_ptr<SpdtScreenLink> SpdtScreenLink::make(TFormSpdtRewriteThread *screen)
{
    // deleteLater: the last holder may be the worker; the object goes on
    // the window thread, where it lives.
    return std::shared_ptr<SpdtScreenLink>(new SpdtScreenLink(screen), [](SpdtScreenLink *l) { l->deleteLater(); });
}

void SpdtScreenLink::call(const std::function<void(TFormSpdtRewriteThread &)> &work)
{
    const auto run = [this, &work] {
        if (m_screen)
            work(*m_screen);
    };
    if (QThread::currentThread() == thread())
        run();
    else
        QMetaObject::invokeMethod(this, run, Qt::BlockingQueuedConnection);
}
