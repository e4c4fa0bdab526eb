#pragma once
#include <QString>
#include <optional>

// MD5 digest of an update package file, as the update manifest writes it.
namespace PackageDigest {

// 32 upper-case hexadecimal digits, read in blocks; empty text when the
// file does not exist; nullopt when it exists but cannot be read.
std::optional<QString> md5File(const QString &path);

} // namespace PackageDigest
