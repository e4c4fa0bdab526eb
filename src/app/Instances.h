#pragma once

// The single instances of the program's screens and service objects, made
// once at start in a fixed order (see ScreenFactory) and never freed during
// the run. Each is null until created.
class TformPrincipal;
class TrvUtils;
class TformMsg;
class TNewWaitForm;
class TFormDescompactaFirmwares;
class TDownloadMultiThread;
class TFormCheckMd5FromUrl;

extern TformPrincipal *formPrincipal;
extern TrvUtils *rvUtils;
extern TformMsg *formMsg;
extern TNewWaitForm *NewWaitForm;
extern TFormDescompactaFirmwares *FormDescompactaFirmwares;
extern TDownloadMultiThread *DownloadMultiThread;
extern TFormCheckMd5FromUrl *FormCheckMd5FromUrl;
