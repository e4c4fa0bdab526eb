#pragma once
#include "rewriters/RewriterCommandLine.h"

// The command line of "RgSpreadstrum.bat": RewriterName, a blank,
// RewriterParam, a blank, the quoted package path, " -port ", the port
// number and a line break. The package path is the folder alone when no
// package was found.
namespace SpreadtrumCommand {
RewriterCommandLine::Line line(
    const QString &rewriterName, const QString &rewriterParam, const QString &packagePath, const QString &port);
}
