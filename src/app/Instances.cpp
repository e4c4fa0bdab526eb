#include "app/Instances.h"

TformPrincipal *formPrincipal = nullptr;
TrvUtils *rvUtils = nullptr;
TformMsg *formMsg = nullptr;
TNewWaitForm *NewWaitForm = nullptr;
