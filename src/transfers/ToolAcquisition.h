#pragma once
#include <QString>

class RunControl;
struct Installation;
struct RepairRun;
struct TransferScreens;

// Fetches the chip vendor's tool package of the chosen product's burn mode
// through the package queue screen and unpacks it into a folder of its own
// under "Rewriters/". Never fails visibly: a package that cannot be fetched
// or unpacked is simply missing, and the flow then finds no tool.
namespace ToolAcquisition {

// The folder of the tool packages (ExecPath + "Rewriters/").
QString rewritersDir(const QString &execPath);

// BaixarRegravador: sets the service's RewriterDownloadName,
// IsConsoleDownloaded and, for the models on the other tool server, its
// RewritersServer.
void BaixarRegravador(RunControl &run, RepairRun &service, const Installation &installation, const TransferScreens &s);

} // namespace ToolAcquisition
