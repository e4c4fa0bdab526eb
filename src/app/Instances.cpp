#include "app/Instances.h"

TformPrincipal *formPrincipal = nullptr;
TrvUtils *rvUtils = nullptr;
TformMsg *formMsg = nullptr;
TNewWaitForm *NewWaitForm = nullptr;
TProtocol *Protocol = nullptr;
TShowProtocol *ShowProtocol = nullptr;
Tlog *Log = nullptr;
TclientFeedBack *clientFeedBack = nullptr;
TformSolvedProblem *formSolvedProblem = nullptr;
TformCadastraClienteCpf *formCadastraClienteCpf = nullptr;
TNewDriversInstall *NewDriversInstall = nullptr;
