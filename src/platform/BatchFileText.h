#pragma once
#include <QString>
#include <optional>

// The command of a one-line batch file: the one line that is neither blank,
// "@echo off" nor a remark ("rem ...", ":: ..."). nullopt when the file holds
// no command or more than one (those are not run).
namespace BatchFileText {
std::optional<QString> commandLine(const QString &content);
}
