#pragma once
#include <QString>
#include <optional>
#include <utility>

// Shell folder identifiers the program asks for (values of the Windows CSIDL table).
namespace Csidl {
constexpr int Desktop = 0x0000;
constexpr int Personal = 0x0005;
constexpr int MyMusic = 0x000d;
constexpr int MyVideo = 0x000e;
constexpr int AppData = 0x001a;
constexpr int LocalAppData = 0x001c;
constexpr int CommonAppData = 0x0023;
constexpr int Windows = 0x0024;
constexpr int System = 0x0025;
constexpr int ProgramFiles = 0x0026;
constexpr int MyPictures = 0x0027;
constexpr int Profile = 0x0028;
} // namespace Csidl

// Process environment, special folders and file versions.
class Environment {
public:
    virtual ~Environment() = default;
    // Empty text when the variable is not set.
    virtual QString variable(const QString &name) const = 0;
    // Empty text when the folder is unknown.
    virtual QString specialFolder(int csidl) const = 0;
    // The running program's own file.
    virtual QString executablePath() const = 0;
    // The fixed working folder, with a trailing separator.
    virtual QString workingFolder() const = 0;
    // Fixed file version as two 32-bit words (major<<16|minor, release<<16|build).
    virtual std::optional<std::pair<quint32, quint32>> fileVersionWords(const QString &path) const = 0;
};
