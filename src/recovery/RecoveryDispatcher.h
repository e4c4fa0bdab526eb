#pragma once

class RunControl;
class Tdm;
struct Installation;
struct RepairRun;
struct TransferScreens;

// Takes the chosen product from the device choice to the first screen of
// its flow: Windows-version checks of the media modes, the package link
// check, the firmware download, unpacking, the tool package, the tool's
// name, parameters and folder, and the flow's entry (see FlowEntryPoints).
namespace RecoveryDispatcher {

// IniciaprocessoRegravacao: the service's product and the tool it leaves
// there (RewriterName, RewriterParam, RewriterPlace) go to the flow.
void IniciaprocessoRegravacao(
    RunControl &run, RepairRun &service, const Installation &installation, Tdm *catalogue, const TransferScreens &s);

} // namespace RecoveryDispatcher
