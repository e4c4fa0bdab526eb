#pragma once
#include <QString>
#include <functional>

// Where the recovery dispatcher hands over to the flows. Each flow's issue
// fills its entries when its screens are made (in the application's wiring).
// An empty entry means the flow is not part of the program yet: the
// dispatcher logs it and leaves the waiting screen on the stage.
struct FlowEntryPoints {
    // ---- first screens, put on the stage in place of the waiting screen ----
    std::function<void()> AllwinnerStep1;  // TFormRegravaAllwinnerStep1, burn modes 0, 11
    std::function<void()> RockchipStep1;   // TFormRegravaRockChipStep1, burn mode 1
    std::function<void()> MtkStep1;        // TFormRegravaMtkStep1, burn modes 2, 7, 13, 16
    std::function<void()> IntelStep1;      // TFormRegravaIntelStep1, burn modes 4, 8
    std::function<void()> Win10MediaStep1; // TFormWin10Step1, burn modes 5, 10
    std::function<void()> TelasStep1;      // TFormTelasStep1, burn mode 15

    // ---- port flows, each shown modally ----
    // TFormSpreadstrumGetPort: leaves the port found in rvUtils->ItemPort.
    std::function<void()> SpreadstrumGetPort;
    std::function<void()> SpreadstrumDisconect; // TFormSpreadstrumDisconect
    std::function<void()> SpreadstrumRewriter;  // TFormSpreadstrumRewriter, burn modes 6, 12
    std::function<void()> SpdtRewriteThread;    // TFormSpdtRewriteThread, burn mode 14
    // TFormQualcommGetPort: leaves the port found in rvUtils->ItemPort.
    std::function<void()> QualcommGetPort;
    std::function<void()> QualCommRewriter; // TFormQualCommRewriter, burn mode 9

    // ---- checks and finders ----
    // Drive checks of the media flows: search, report, fill the drive choice;
    // true when a drive was found.
    std::function<bool()> DetectaPendriveWin10; // burn modes 5, 10
    std::function<bool()> DetectaPendriveTelas; // burn mode 15
    // The download-agent argument of "flash_tool.exe" (ReturnDaBinMtk).
    std::function<QString()> ReturnDaBinMtk;
    // A device of the maker is attached, in any mode (IsAnyBelconnected).
    std::function<bool()> IsAnyBelconnected;
};

// The one table of the program.
FlowEntryPoints &flowEntryPoints();

// Runs an entry; an empty one is logged as not built yet. True when it ran.
bool runEntry(const std::function<void()> &entry, const char *name);
// Asks a check; an empty one is logged and answers false (and `built`
// tells which of the two it was).
bool askEntry(const std::function<bool()> &entry, const char *name, bool *built = nullptr);
