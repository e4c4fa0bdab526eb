#pragma once
#include "rewriters/RewriterCommandLine.h"

// The command line of "act.exe" (RgRockchip.bat).
namespace RockchipCommand {

// The firmware image: isoDir + name + ".img" when the firmware came as a
// bare image; otherwise, in isoDir + name + "/", the first "*img" whose name
// is longer than 4 characters; the folder alone when there is none. Both
// are found whatever their letter case; an empty name gives empty.
QString image(const QString &isoDir, const QString &firmwareName);

// RewriterName, a blank, RewriterParam, a blank, the quoted image, a blank.
RewriterCommandLine::Line line(const QString &rewriterName, const QString &rewriterParam, const QString &image);

} // namespace RockchipCommand
