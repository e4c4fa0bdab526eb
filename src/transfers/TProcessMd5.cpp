#include "transfers/TProcessMd5.h"
#include "transfers/Md5Digest.h"
#include <QDebug>

TProcessMd5::TProcessMd5(const QString &aName, const QString &amd5, QObject *window, Outcome onOutcome, Done onDone)
    : FName(aName), Fmd5(amd5), m_window(window), m_onOutcome(std::move(onOutcome)), m_onDone(std::move(onDone))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TProcessMd5::~TProcessMd5() { wait(); }

void TProcessMd5::run()
{
    const Md5Digest::Result r = Md5Digest::ofFile(FName);
    if (r.outcome == Md5Digest::Outcome::Unreadable)
        qWarning().noquote() << "MD5: não foi possível ler" << FName << "- tratado como arquivo corrompido";
    const bool ok = Md5Digest::matches(r, Fmd5);
    QObject *window = m_window.data();
    if (!window)
        return;
    QMetaObject::invokeMethod(window, [this, ok] { if (m_onOutcome) m_onOutcome(ok); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(window, [this] { if (m_onDone) m_onDone(); }, Qt::BlockingQueuedConnection);
}
