#pragma once
// The device lab's simulated machine: USB devices, serial ports, removable
// drives and one Android device, kept as files under one folder in the forms
// Linux gives them (sys/bus/usb/devices, sys/class/tty, sys/block,
// proc/mounts, run/udev/data), so the program's own Linux readers see them
// when pointed at the folder (RESTOVO_LAB_ROOT). Plain C++ so the simulated
// vendor tools carry no library with them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lab {

struct Interface {
    int cls;
    int subClass;
    int protocol;
    std::string name;
};

// A kind of device the lab can plug.
struct DeviceKind {
    std::string name; // "mtk-download"
    int vid;
    int pid;
    std::string product; // empty: the device names nothing
    std::string serial; // default serial number (empty: none)
    std::vector<Interface> interfaces;
    std::string ttyPrefix; // "ttyACM", "ttyUSB" or empty (no serial port)
    bool configured = true; // false: the system could not configure it (status not OK)
    std::string family; // chip family whose tools wait for it
};

const std::vector<DeviceKind> &kinds();
const DeviceKind *findKind(const std::string &name);

struct Plugged {
    std::string sysName; // "1-3"
    std::string kind;
    int vid = 0;
    int pid = 0;
    std::string tty; // "ttyACM0" or empty
};

class Tree {
public:
    explicit Tree(std::string root);
    // RESTOVO_LAB_ROOT; nullopt when it is not set.
    static std::optional<Tree> fromEnvironment();
    const std::string &root() const { return m_root; }

    // Creates the folders of an empty machine (idempotent).
    void init();

    // Plugs a device of a kind; returns what was plugged.
    Plugged plug(const DeviceKind &kind, const std::string &serial = {});
    // Unplugs one device by its sys name or kind name; every device when empty.
    // Returns the number of devices removed.
    int unplug(const std::string &which = {});
    std::vector<Plugged> plugged() const;
    // True when a device with this vendor id (and product id when >= 0) is present.
    bool present(int vid, int pid = -1) const;
    bool ttyPresent(const std::string &tty) const;

    // Removable drives: size in bytes, file system ("fat32", "ntfs", "exfat"
    // or "none"), label. Returns the block name ("sdb"); its content folder
    // is media/<label or block name>.
    std::string addDrive(std::uint64_t bytes, const std::string &fs, const std::string &label);
    int removeDrive(const std::string &which = {});
    std::vector<std::string> drives() const;
    std::string driveFolder(const std::string &block) const;
    // The drive's disk: a sparse image file of its size, made when the drive
    // is added (blank: the lab's file system is only simulated until the
    // diskpart work-alike partitions and formats the image for real).
    std::string driveImage(const std::string &block) const;
    // The drive's file system as the lab knows it ("fat32", "ntfs", "none").
    std::string driveFs(const std::string &block) const;
    // What the drive holds now, after the work-alike changed it: no
    // partition (partitionBytes 0), or one partition with a file system
    // ("fat32", "ntfs" or "none") and its label. The content folder stays.
    void setDriveLayout(
        const std::string &block, std::uint64_t partitionBytes, const std::string &fs, const std::string &fsLabel);
    // The drive's content folder is mounted (true) or not.
    void setDriveMounted(const std::string &block, bool mounted);

    // The Android device: "absent", "unauthorized", "offline" or "device".
    void setAdbState(const std::string &state);
    std::string adbState() const;
    std::string adbSerial() const;

    // The outcome the simulated tools of a family play: "success",
    // "early-exit", "hang" or "fail".
    void setScenario(const std::string &family, const std::string &outcome);
    std::string scenario(const std::string &family) const;

    // One line per simulated tool run and what it did (JSON lines).
    std::string toolLogPath() const { return m_root + "/tools.log"; }
    void appendToolLog(const std::string &jsonLine) const;

private:
    void writeMounts() const;
    std::string m_root;
};

// Program time: the lab and the program share one scale factor
// (RESTOVO_CLOCK_SCALE, program seconds per real second; 1 when unset).
double clockScale();
// Sleeps `programMs` of program time.
void sleepProgramMs(double programMs);

// Parses "8G", "512M", "4000000000"; nullopt when malformed.
std::optional<std::uint64_t> parseSize(const std::string &text);
std::string jsonEscape(const std::string &text);

} // namespace lab
