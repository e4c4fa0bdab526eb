#include "app/Instances.h"

TformPrincipal *formPrincipal = nullptr;
TrvUtils *rvUtils = nullptr;
TformMsg *formMsg = nullptr;
TNewWaitForm *NewWaitForm = nullptr;
TFormDescompactaFirmwares *FormDescompactaFirmwares = nullptr;
TDownloadMultiThread *DownloadMultiThread = nullptr;
TFormCheckMd5FromUrl *FormCheckMd5FromUrl = nullptr;
