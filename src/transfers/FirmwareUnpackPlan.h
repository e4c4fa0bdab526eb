#pragma once
#include <QString>

// Where a downloaded firmware package is and where it is unpacked: a ".zip"
// or ".rar" package goes into a folder named after it (lower case, without
// every ".zip" or ".rar"); anything else is not unpacked and the firmware
// folder itself is the target.
struct FirmwareUnpackPlan {
    enum Kind { None, Zip, Rar };

    QString FirmwareFilename; // firmware folder + the link's file name
    QString extencao; // lower-cased extension with the dot
    QString NomeSemExtencao; // lower-cased name without ".zip"/".rar"
    QString diretorioExtrair; // target folder, trailing separator
    Kind kind = None;
    // The link's file name, or the folder made of it, would not stay inside
    // the firmware folder ("", ".", "..", "...zip"): nothing may be written.
    bool refused = false;

    // `isoDir` ends with a separator. A refused plan names no file or folder.
    static FirmwareUnpackPlan make(const QString &isoDir, const QString &isoLink);
};
