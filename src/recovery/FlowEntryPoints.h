#pragma once
#include <QString>
#include "state/Hook.h"
#include <vector>

// Where the recovery dispatcher hands over to the flows. The application's
// wiring fills each entry when its flow's screens are made. An unwired entry
// is logged (see Hook): a screen is not shown and the waiting screen stays, a
// check refuses, the download-agent finder gives the default name.
struct FlowEntryPoints {
    // ---- first screens, put on the stage in place of the waiting screen ----
    Hook<void()> AllwinnerStep1{"AllwinnerStep1"}; // TFormRegravaAllwinnerStep1, burn modes 0, 11
    Hook<void()> RockchipStep1{"RockchipStep1"}; // TFormRegravaRockChipStep1, burn mode 1
    Hook<void()> MtkStep1{"MtkStep1"}; // TFormRegravaMtkStep1, burn modes 2, 7, 13, 16
    Hook<void()> IntelStep1{"IntelStep1"}; // TFormRegravaIntelStep1, burn modes 4, 8
    Hook<void()> Win10MediaStep1{"Win10MediaStep1"}; // TFormWin10Step1, burn modes 5, 10
    Hook<void()> TelasStep1{"TelasStep1"}; // TFormTelasStep1, burn mode 15

    // ---- port flows, each shown modally ----
    // TFormSpreadstrumGetPort: leaves the port found in rvUtils->Servico.ItemPort.
    Hook<void()> SpreadstrumGetPort{"SpreadstrumGetPort"};
    Hook<void()> SpreadstrumDisconect{"SpreadstrumDisconect"}; // TFormSpreadstrumDisconect
    Hook<void()> SpreadstrumRewriter{"SpreadstrumRewriter"}; // TFormSpreadstrumRewriter, burn modes 6, 12
    Hook<void()> SpdtRewriteThread{"SpdtRewriteThread"}; // TFormSpdtRewriteThread, burn mode 14
    // TFormQualcommGetPort: leaves the port found in rvUtils->Servico.ItemPort.
    Hook<void()> QualcommGetPort{"QualcommGetPort"};
    Hook<void()> QualCommRewriter{"QualCommRewriter"}; // TFormQualCommRewriter, burn mode 9

    // ---- checks and finders ----
    // Drive checks of the media flows: search, report, fill the drive choice;
    // true when a drive was found.
    Hook<bool()> DetectaPendriveWin10{"DetectaPendriveWin10"}; // burn modes 5, 10
    Hook<bool()> DetectaPendriveTelas{"DetectaPendriveTelas"}; // burn mode 15
    // The download-agent argument of "flash_tool.exe" (ReturnDaBinMtk).
    Hook<QString()> ReturnDaBinMtk{"ReturnDaBinMtk"};
    // A device of the maker is attached, in any mode (IsAnyBelconnected).
    Hook<bool()> IsAnyBelconnected{"IsAnyBelconnected"};

    // Every entry, for the wiring test and the reset between tests.
    std::vector<HookBase *> All();
    void Reset();
};

// The one table of the program.
FlowEntryPoints &flowEntryPoints();

// Runs a screen entry; true when it was wired (and so ran).
bool runEntry(const Hook<void()> &entry);
