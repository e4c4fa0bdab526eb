/*
 * Lists and extracts archives on a worker through BackgroundCall and hands the result back to the
 * caller.
 */
#include "transfers/BackgroundArchive.h"
#include "platform/BackgroundCall.h"

namespace BackgroundArchive {

QList<Archive::Entry> entries(const QString &archivePath, QString *error)
{
    struct Listing {
        QList<Archive::Entry> entries;
        QString error;
    };
    // The worker returns the list and the error text together in one value, so it never touches
    // the caller's error pointer, which may be null.
    const Listing l = BackgroundCall::run([archivePath] {
        Listing out;
        out.entries = Archive::entries(archivePath, &out.error);
        return out;
    });
    if (error)
        *error = l.error;
    return l.entries;
}

Archive::Result extract(QObject *context, const QString &archivePath, const QString &targetDir,
    std::function<void(const Archive::Progress &)> onProgress, const Archive::Limits &limits, Archive::Names names)
{
    auto progress = BackgroundCall::Coalesced<Archive::Progress>::make(context, std::move(onProgress));
    // Captured by value, so the worker uses its own copies of the paths and limits and shares only
    // the progress object.
    const Archive::Result r = BackgroundCall::run([archivePath, targetDir, progress, limits, names] {
        return Archive::extract(
            archivePath, targetDir,
            [&progress](const Archive::Progress &p) {
                progress->post(p);
                return true;
            },
            limits, names);
    });
    // Comes after the work has ended and before the return, so progress still held back is not
    // left for after the result.
    progress->flush();
    return r;
}

} // namespace BackgroundArchive
