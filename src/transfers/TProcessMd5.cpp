/*
 * Computes and compares the digest on a pool thread, while the watcher brings the result back to
 * the thread of this object, where the callbacks run and the object then disposes of itself.
 */
#include "transfers/TProcessMd5.h"
#include "transfers/Md5Digest.h"
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

TProcessMd5::TProcessMd5(const QString &aName, const QString &amd5, QObject *window, Outcome onOutcome, Done onDone)
    : QObject(window), m_onOutcome(std::move(onOutcome)), m_onDone(std::move(onDone))
{
    // Connected before the future is set, so that even a job that ends at once is reported.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &TProcessMd5::Finished);
    m_watcher.setFuture(QtConcurrent::run(&TProcessMd5::Execute, aName, amd5));
}

TProcessMd5::~TProcessMd5() = default;

bool TProcessMd5::Execute(const QString &fileName, const QString &expected)
{
    const Md5Digest::Result r = Md5Digest::ofFile(fileName);
    if (r.outcome == Md5Digest::Outcome::Unreadable)
        qWarning().noquote() << "MD5: não foi possível ler" << fileName << "- tratado como arquivo corrompido";
    return Md5Digest::matches(r, expected);
}

void TProcessMd5::Finished()
{
    const bool ok = m_watcher.future().result();
    if (m_onOutcome)
        m_onOutcome(ok);
    if (m_onDone)
        m_onDone();
    // Deferred because this runs inside a signal of m_watcher, a member that an immediate delete
    // would destroy during its own emission.
    deleteLater();
}
