#pragma once
#include <QString>

// The firmware files the MediaTek and Allwinner command lines name, found
// in the unpacked firmware (searches of FirmwareSearch: a folder's own files
// before its sub-folders', each in name order; patterns ignore case).
namespace FirmwareFiles {

// The firmware folder name: the last segment of the firmware address with
// every occurrence of its own extension removed ("fw_v12.zip" gives "fw_v12");
// empty when it would not stay inside its folder ("...zip").
QString folderName(const QString &isoLink);
// The unpacked firmware's folder: ISODir + that name + separator (empty for
// a refused name). The searches below find it whatever its letter case.
QString folder(const QString &isoDir, const QString &isoLink);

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
