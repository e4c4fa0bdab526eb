#pragma once
#include <QString>

class TrvUtils;
struct TransferScreens;

// Fetches the chip vendor's tool package of the chosen product's burn mode
// through the package queue screen and unpacks it into a folder of its own
// under "Rewriters/". Never fails visibly: a package that cannot be fetched
// or unpacked is simply missing, and the flow then finds no tool.
namespace ToolAcquisition {

// The folder of the tool packages (ExecPath + "Rewriters/").
QString rewritersDir(const QString &execPath);

// BaixarRegravador.
void BaixarRegravador(TrvUtils &u, const TransferScreens &s);

} // namespace ToolAcquisition
