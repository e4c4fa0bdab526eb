#pragma once
#include "rewriters/ports/NamedModelSet.h"
#include <QString>
#include <optional>

// The command lines of the Qualcomm programs: "QSaharaServer.exe" loads the
// flash programmer (RgServerQsahara.bat), then "fh_loader.exe" writes the
// partitions (RgQualComm.bat). Paths come from the firmware package and go
// in double quotes.
namespace QualcommCommand {

// Models that load "prog_emmc_firehose_8937_ddr.mbn" with no search path.
const NamedModelSet &msm8937Models();
// Models that load "prog_firehose_ddr.elf".
const NamedModelSet &elfProgrammerModels();

enum class Programmer { Msm8953, Msm8937, Elf };
Programmer programmerFor(const QString &codigo);

// " -p " + the port as the tool opens it (SerialPortName::forTool: "\\.\com12"
// on Windows, the device node on Linux) + " -s 13:" + the programmer in the
// firmware folder (and " -b " + the folder for all but the 8937 models).
// The folder is found whatever its letter case and joined with one
// separator. nullopt when a path cannot be quoted safely.
std::optional<QString> programmerArguments(Programmer p, const QString &firmwareFolder, const QString &port);
// "--port=" + the port as above + the partition descriptions, the search
// path and the fixed switches.
std::optional<QString> loaderArguments(const QString &firmwareFolder, const QString &port);

} // namespace QualcommCommand
