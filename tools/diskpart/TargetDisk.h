#pragma once
#include <QString>

// The disk a script acts on, once the guard has let it through.
class TargetDisk {
public:
    virtual ~TargetDisk() = default;
    // Each returns false with `error` set when the step failed.
    virtual bool clean() = 0;
    virtual bool createPartition(qint64 sizeMb) = 0; // 0: the whole disk
    virtual bool format(const QString &fileSystem) = 0; // "fat32" or "ntfs"
    virtual bool setActive() = 0;
    virtual bool mount() = 0;
    virtual bool setLabel(const QString &label) = 0;
    // Legacy (BIOS) boot code on the disk and its volume, where the Windows
    // boot-sector tool would write its own.
    virtual bool writeBootCode() = 0;
    QString error;
};
