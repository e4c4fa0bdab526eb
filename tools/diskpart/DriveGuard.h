#pragma once
#include <QString>
#include <optional>

// The drive a script may touch: one the program's search offered (listed in
// DiskPartOffer.txt of the working folder), still on the same removable USB
// disk, and holding no mounted system path nor the working folder.
struct GuardedDrive {
    QString name; // as the search offered it
    QString block; // "sdb"
    QString identity; // "sdb:<sectors>:<serial>"
    bool lab = false; // a lab drive (its disk is an image file)
};

class DriveGuard {
public:
    // `deviceRoot`: the lab folder, or empty for the machine itself.
    DriveGuard(const QString &deviceRoot, const QString &workDir);
    // The drive behind a volume name, or nullopt with the reason it is refused.
    std::optional<GuardedDrive> resolve(const QString &volume, QString *reason) const;

    // Mount points that must never be on an erased disk.
    static bool isSystemPath(const QString &mountPoint, const QString &workDir);

private:
    QString m_root;
    QString m_workDir;
};
