#pragma once
#include <QString>

// MD5 of a file in one streaming pass (32768-byte reads), as 32 upper-case
// hexadecimal digits.
namespace Md5Digest {

enum class Outcome { Ok, Missing, Unreadable };

struct Result {
    Outcome outcome = Outcome::Missing;
    QString digest; // empty unless Ok
};

Result ofFile(const QString &path);

// The digits compared without regard to letter case (a catalogue may hold
// them in lower case), nothing trimmed. A missing file has the empty digest;
// a file that exists but cannot be read never matches.
bool matches(const Result &r, const QString &expected);

constexpr int BufferSize = 32768;

} // namespace Md5Digest
