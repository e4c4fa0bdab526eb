#pragma once
#include "catalogue/BurnModeProfile.h"
#include <QString>

struct Installation;
struct RepairRun;

// What a rewrite flow needs to start its vendor tool and word its screen,
// read once from the installation and the service under way, when the
// progress screen starts (after the firmware was unpacked, the tool fetched
// and any port found). The flows take this value instead of the whole
// service state.
struct ToolLaunch {
    QString toolName; // the tool's program (RewriterName)
    QString parameters; // its fixed parameters (RewriterParam)
    QString toolFolder; // where its package was unpacked (RewriterPlace)
    QString programFolder; // the working folder (ExecPath)
    QString firmwareRoot; // every unpacked firmware's folder (ISODir)
    QString firmwareLink; // the firmware package's address (ItemIsoLink)
    QString firmwareFolder; // this package's folder, trailing separator (ItemIsoDirPath)
    QString firmwarePlace; // the firmware the unpacking found (ItemIsoPlace)
    QString port; // the device's serial port, for the port flows (ItemPort)
    QString productCode; // ItemCodigo
    QString productId; // ItemIDdispositivo
    int burnMode = 0;

    const BurnModeProfile::Row &profile() const { return BurnModeProfile::of(burnMode); }

    static ToolLaunch of(const Installation &installation, const RepairRun &run);
};
