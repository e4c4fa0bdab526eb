#pragma once

class Tlog;
class TDownloadMultiThread;
class TFormCheckMd5FromUrl;
class TFormDescompactaFirmwares;
class TFormBaixaInstalaDrivers;
class TNewDriversInstall;

// The telemetry record and the transfer screens that the acquisition and the
// recovery steps show; the application hands its single instances over. A
// missing screen skips its step.
struct TransferScreens {
    Tlog *log = nullptr;
    TDownloadMultiThread *download = nullptr;
    TFormCheckMd5FromUrl *md5 = nullptr;
    TFormDescompactaFirmwares *unpack = nullptr;
    TFormBaixaInstalaDrivers *packages = nullptr;
    TNewDriversInstall *drivers = nullptr;
};
