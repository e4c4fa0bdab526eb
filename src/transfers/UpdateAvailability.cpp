/*
 * Answers the start-up update question by downloading the manifest into the working folder,
 * comparing its digests with those of the local packages and queueing the names that differ. The
 * answer leaves by three ways: the return value, the queue and its count in `updates`, and the
 * marks in the manifest file. That file is first written as the server sent it and saved again
 * once marked, because the package manager route reads it back from disk.
 */
#include "transfers/UpdateAvailability.h"
#include "platform/BackgroundCall.h"
#include "platform/Http.h"
#include "state/Installation.h"
#include "state/ProgramUpdates.h"
#include "state/RunControl.h"
#include "transfers/UpdateCheck.h"
#include "transfers/UpdateManifest.h"
#include <QDebug>
#include <QFile>

namespace UpdateAvailability {

QString UpdateManifestPath(const QString &workDir)
{
    return workDir + UpdateManifest::localFileName();
}

QString UpdateDir(const QString &workDir)
{
    return workDir + QStringLiteral("update/");
}

bool IsUpdateAvaliable(RunControl &run, const Installation &installation, ProgramUpdates &updates)
{
    // 1.
    if (updates.UpdateAllreadyCheckedOnThisSession)
        return false;
    // Set before the request goes out, so a check that fails is not repeated in the same session
    // either.
    updates.UpdateAllreadyCheckedOnThisSession = true;
    // 2. a fresh copy of the manifest
    const QString manifestPath = UpdateManifestPath(installation.ExecPath);
    // The old copy goes first, so that its digests and marks do not outlive a failed fetch.
    QFile::remove(manifestPath);
    Http::Request request;
    request.url = installation.ServerSystemUpdateUrl;
    request.followRedirects = true;
    request.userAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
    request.connectTimeoutMs = 10000;
    request.stallTimeoutMs = 15000;
    request.totalTimeoutMs = 60000;
    const Http::Response response = BackgroundCall::run([request] { return Http::perform(request); });
    QFile file(manifestPath);
    // A short write counts as a failed fetch, since a cut-off manifest could lack packages. The
    // file is closed before it is removed because Windows does not delete an open file.
    if (!response.ok() || !file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size()) {
        file.close();
        QFile::remove(manifestPath);
        qWarning().noquote() << "update manifest not fetched:" << response.status << response.error;
        run.MsgPadrao(
            QStringLiteral("Não foi possível conectar ao servidor de atualização, vamos continuar com a versão atual"),
            false);
        return false;
    }
    file.close();
    // 3. - 4.
    UpdateManifest manifest = UpdateManifest::parse(response.body);
    // Works on the received bytes, so nothing is read back from the disk here.
    updates.AfilaAtualizacao =
        UpdateCheck::packagesToFetch(manifest, UpdateCheck::digestsIn(UpdateDir(installation.ExecPath)));
    updates.acontador = static_cast<int>(updates.AfilaAtualizacao.size());
    // 5.
    if (updates.acontador == 0)
        return false;
    UpdateCheck::markForFetching(manifest, updates.AfilaAtualizacao);
    if (!manifest.save(manifestPath))
        qWarning().noquote() << "update marks not written:" << manifestPath;
    return true;
}

} // namespace UpdateAvailability
