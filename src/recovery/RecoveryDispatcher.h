#pragma once

class TrvUtils;
struct TransferScreens;

// Takes the chosen product from the device choice to the first screen of
// its flow: Windows-version checks of the media modes, the package link
// check, the firmware download, unpacking, the tool package, the tool's
// name, parameters and folder, and the flow's entry (see FlowEntryPoints).
namespace RecoveryDispatcher {

// IniciaprocessoRegravacao.
void IniciaprocessoRegravacao(TrvUtils &u, const TransferScreens &s);

} // namespace RecoveryDispatcher
