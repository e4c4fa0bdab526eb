#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class UpdateManifest;

// Which update packages must be fetched: those whose local copy's digest
// differs from the manifest's.
namespace UpdateCheck {

// A local copy's digest: empty when there is none, nullopt when it exists
// but cannot be read.
using LocalDigest = std::function<std::optional<QString>(const QString &package)>;

// Exact text comparison: a missing local copy ("") against a listed digest
// differs; a missing key ("") against a missing copy does not; a digest in
// another letter case differs. A copy that cannot be read counts as changed,
// so a fresh one is fetched.
bool isChanged(const std::optional<QString> &localDigest, const QString &serverDigest);

// The packages to fetch, in the fixed order.
QStringList packagesToFetch(const UpdateManifest &manifest, const LocalDigest &localDigest);

// A package file's digest as the manifest writes it (Md5Digest): empty when
// the file does not exist, nullopt when it exists but cannot be read.
std::optional<QString> packageDigest(const QString &path);

// The local digests of the files in the update folder.
LocalDigest digestsIn(const QString &updateFolder);

// Marks every package to fetch with "HaveUpdate" = 1.
void markForFetching(UpdateManifest &manifest, const QStringList &packages);

} // namespace UpdateCheck
