#pragma once
#include <QString>

// The firmware files the MediaTek and Allwinner command lines name, found
// in the unpacked firmware (searches of FirmwareSearch: a folder's own files
// before its sub-folders', each in name order; patterns ignore case).
namespace FirmwareFiles {

// The scatter file: in the folder of the last "mt*.txt" found in
// `firmwareFolder` and below, the first "mt*.txt" whose name is longer than
// 4 characters; its full path, empty when there is none.
QString scatterFile(const QString &firmwareFolder);

// The last "*.img" found in `isoDirPath` and below (full path), empty when none.
QString allwinnerImage(const QString &isoDirPath);

// The secure download agent of the MediaTek tool: in the folder of the last
// "DA_SWSEC*.*" found in the unpack folder and below, the first such file
// whose name is longer than 4 characters; empty when none.
QString secureDownloadAgent(const QString &unpackFolder);

} // namespace FirmwareFiles
