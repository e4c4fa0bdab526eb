/*
 * Keeps a simulated machine as plain files under one root folder, so separate processes can share
 * it with no other channel than the file system. Tree holds just the root path; queries read the
 * files afresh and changes write them. Devices, ports and drives are built in a dot-named folder
 * and renamed into place, and are renamed back to a dot name before deletion; the listing code
 * skips such names. Drive changes end by rebuilding proc/mounts from the drive folders. The free
 * functions at the end deal with scaled time, size texts and JSON escaping.
 */
#include "LabTree.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace lab {
namespace {

// Creates missing parent folders, so callers can write nested paths straight away. The file is
// overwritten in place, which a reader could catch halfway; where that matters, callers write
// under a temporary name and rename.
void put(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// A missing file and an empty one both give an empty string, which callers use as "not set".
// Trailing line ends and spaces are cut because the values are stored with a newline: "absent\n"
// reads back as "absent".
std::string get(const fs::path &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return {};
    std::stringstream s;
    s << f.rdbuf();
    std::string t = s.str();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' '))
        t.pop_back();
    return t;
}

std::string hex(int v, int width)
{
    char b[16];
    std::snprintf(b, sizeof b, "%0*x", width, v);
    return b;
}

// Gives -1 for empty text, so a device folder without an id file can't be mistaken for one with id
// 0. "0e8d" gives 3725.
int fromHex(const std::string &t)
{
    return t.empty() ? -1 : int(std::strtol(t.c_str(), nullptr, 16));
}

// Renames a finished folder into place, so a reader never sees half of it.
void publish(const fs::path &staged, const fs::path &final)
{
    // The old folder has to go first, as a rename can't replace a folder that has content. An
    // error in the removal is ignored, but a failing rename throws to the caller.
    std::error_code ec;
    fs::remove_all(final, ec);
    fs::rename(staged, final);
}

// Takes a folder out of sight in one rename and deletes it afterwards, so a reader doesn't list it
// while its files are disappearing. "1-1" becomes ".1-1.gone". A missing folder is no error.
void withdraw(const fs::path &dir)
{
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return;
    const fs::path gone = dir.parent_path() / ("." + dir.filename().string() + ".gone");
    fs::remove_all(gone, ec);
    fs::rename(dir, gone, ec);
    // Here ec holds the result of the rename: if that failed, the folder is still under its own
    // name and is deleted there.
    fs::remove_all(ec ? dir : gone, ec);
}

// Translates the lab's name into the one Linux uses in mount tables and udev data: "fat32" becomes
// "vfat", while "ntfs" stays as it is. Callers deal with "none" before using the result.
std::string linuxFs(const std::string &fsName)
{
    if (fsName == "fat32" || fsName == "fat")
        return "vfat";
    return fsName;
}
} // namespace

const std::vector<DeviceKind> &kinds()
{
    // Built once and kept until the program ends, so the pointers findKind hands out stay valid.
    // The two Intel entries share their ids and differ in name and in the configured flag, so
    // present() can't tell them apart.
    static const std::vector<DeviceKind> list = {
        {"mtk-preloader", 0x0e8d, 0x2000, "MT65xx Preloader", "",
            {{0x02, 0x02, 0x01, "CDC Abstract Control Model"}, {0x0a, 0x00, 0x00, "CDC Data"}}, "ttyACM", true,
            "mediatek"},
        {"mtk-download", 0x0e8d, 0x2001, "MediaTek DA USB VCOM", "",
            {{0x02, 0x02, 0x01, "CDC Abstract Control Model"}, {0x0a, 0x00, 0x00, "CDC Data"}}, "ttyACM", true,
            "mediatek"},
        {"allwinner", 0x1f3a, 0xefe8, "", "", {{0xff, 0xff, 0xff, ""}}, "", true, "allwinner"},
        {"rockchip", 0x2207, 0x330c, "", "", {{0xff, 0x06, 0x05, ""}}, "", true, "rockchip"},
        {"intel", 0x8087, 0x07f6, "Intel SoC", "", {{0xff, 0x00, 0x00, ""}}, "", true, "intel"},
        {"intel-sem-driver", 0x8087, 0x07f6, "Intel SoC", "", {{0xff, 0x00, 0x00, ""}}, "", false, "intel"},
        {"spreadtrum", 0x1782, 0x4d00, "SPRD U2S Diag", "", {{0xff, 0x00, 0x00, ""}}, "ttyUSB", true, "spreadtrum"},
        {"qualcomm", 0x05c6, 0x9008, "QUSB__BULK", "", {{0xff, 0xff, 0xff, ""}}, "ttyUSB", true, "qualcomm"},
        {"android", 0x18d1, 0x4ee7, "Belmora Tab", "BLM0A1B2C3D4", {{0xff, 0x42, 0x01, "ADB Interface"}}, "", true,
            "android"},
        {"serial-ftdi", 0x0403, 0x6001, "FT232R USB UART", "A50285BI", {{0xff, 0xff, 0xff, ""}}, "ttyUSB", true, ""},
    };
    return list;
}

// Names must match exactly; an unknown one gives null, which callers have to check unless they
// pass a name from the list.
const DeviceKind *findKind(const std::string &name)
{
    for (const DeviceKind &k : kinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

Tree::Tree(std::string root) : m_root(std::move(root))
{
    // Trailing slashes go because toolLogPath() appends "/tools.log" as text: "/tmp/lab//" becomes
    // "/tmp/lab". A root of just "/" is kept.
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
}

std::optional<Tree> Tree::fromEnvironment()
{
    const char *r = std::getenv("RESTOVO_LAB_ROOT");
    if (!r || !*r)
        return std::nullopt;
    // Made absolute so that a later change of working directory doesn't move the lab.
    return Tree(fs::absolute(r).lexically_normal().string());
}

void Tree::init()
{
    for (const char *d :
        {"sys/bus/usb/devices", "sys/class/tty", "sys/block", "proc", "run/udev/data", "media", "android", "scenarios"})
        fs::create_directories(fs::path(m_root) / d);
    // Written only when missing, because init() also runs before changes to a lab in use and must
    // keep its mounts and Android state.
    if (!fs::exists(fs::path(m_root) / "proc/mounts"))
        put(fs::path(m_root) / "proc/mounts", "");
    if (!fs::exists(fs::path(m_root) / "android/state"))
        put(fs::path(m_root) / "android/state", "absent\n");
}

Plugged Tree::plug(const DeviceKind &kind, const std::string &serial)
{
    init();
    const fs::path usb = fs::path(m_root) / "sys/bus/usb/devices";
    // Takes the lowest free number, so gaps are reused: with 1-1 and 1-3 plugged, the next device
    // is 1-2.
    int n = 1;
    while (fs::exists(usb / ("1-" + std::to_string(n))))
        ++n;
    Plugged p{"1-" + std::to_string(n), kind.name, kind.vid, kind.pid, {}};
    const fs::path staged = usb / (".1-" + std::to_string(n) + ".new");
    // Clears what an interrupted plug may have left, so that no old files end up in the new
    // device.
    fs::remove_all(staged);
    put(staged / "idVendor", hex(kind.vid, 4) + "\n");
    put(staged / "idProduct", hex(kind.pid, 4) + "\n");
    // An empty value stands for a device the system could not configure.
    put(staged / "bConfigurationValue", kind.configured ? "1\n" : "\n");
    put(staged / "lab-kind", kind.name + "\n");
    if (!kind.product.empty())
        put(staged / "product", kind.product + "\n");
    // A serial given by the caller wins over the kind's own. With neither, the file is left out
    // instead of being written empty.
    const std::string s = serial.empty() ? kind.serial : serial;
    if (!s.empty())
        put(staged / "serial", s + "\n");
    for (size_t i = 0; i < kind.interfaces.size(); ++i) {
        const Interface &in = kind.interfaces[i];
        // Interface folders sit inside the device folder and are named after it, such as "1-1:1.0"
        // for the first interface of 1-1.
        const fs::path d = staged / (p.sysName + ":1." + std::to_string(i));
        put(d / "bInterfaceNumber", hex(int(i), 2) + "\n");
        put(d / "bInterfaceClass", hex(in.cls, 2) + "\n");
        put(d / "bInterfaceSubClass", hex(in.subClass, 2) + "\n");
        put(d / "bInterfaceProtocol", hex(in.protocol, 2) + "\n");
        if (!in.name.empty())
            put(d / "interface", in.name + "\n");
    }
    if (!kind.ttyPrefix.empty()) {
        const fs::path ttyBase = fs::path(m_root) / "sys/class/tty";
        int t = 0;
        while (fs::exists(ttyBase / (kind.ttyPrefix + std::to_string(t))))
            ++t;
        p.tty = kind.ttyPrefix + std::to_string(t);
        put(staged / "lab-tty", p.tty + "\n");
        // The device is published before its port, because the port's link leads into the device
        // folder and would dangle if it appeared first.
        publish(staged, usb / p.sysName);
        const fs::path ttyStaged = ttyBase / ("." + p.tty + ".new");
        fs::remove_all(ttyStaged);
        fs::create_directories(ttyStaged);
        // The target is relative to the folder holding the link: three steps up from
        // sys/class/tty/ttyACM0 is sys. The staged folder lies at the same depth, so the link
        // survives the rename, and the whole lab can be moved.
        fs::create_directory_symlink(
            "../../../bus/usb/devices/" + p.sysName + "/" + p.sysName + ":1.0", ttyStaged / "device");
        put(ttyStaged / "dev", "188:" + std::to_string(t) + "\n");
        put(ttyStaged / "lab-owner", p.sysName + "\n");
        publish(ttyStaged, ttyBase / p.tty);
    } else {
        publish(staged, usb / p.sysName);
    }
    return p;
}

std::vector<Plugged> Tree::plugged() const
{
    std::vector<Plugged> out;
    const fs::path usb = fs::path(m_root) / "sys/bus/usb/devices";
    std::error_code ec;
    // With the error code, a folder that doesn't exist yet gives an empty list instead of an
    // exception.
    for (const auto &e : fs::directory_iterator(usb, ec)) {
        const std::string name = e.path().filename().string();
        // Dot names are devices being built or withdrawn, and a colon marks an interface, not a
        // device.
        if (name.empty() || name[0] == '.' || name.find(':') != std::string::npos)
            continue;
        Plugged p;
        p.sysName = name;
        p.kind = get(e.path() / "lab-kind");
        p.vid = fromHex(get(e.path() / "idVendor"));
        p.pid = fromHex(get(e.path() / "idProduct"));
        p.tty = get(e.path() / "lab-tty");
        out.push_back(p);
    }
    // Directory order is unspecified, so sorting keeps the list steady from one read to the next.
    std::sort(out.begin(), out.end(), [](const Plugged &a, const Plugged &b) { return a.sysName < b.sysName; });
    return out;
}

int Tree::unplug(const std::string &which)
{
    int removed = 0;
    // Works on a list taken beforehand, so removing folders doesn't disturb the loop. An empty
    // argument matches each device, and a kind name can match several.
    for (const Plugged &p : plugged()) {
        if (!which.empty() && which != p.sysName && which != p.kind)
            continue;
        // The port goes before the device, the reverse of plug(), so its link isn't left pointing
        // at nothing.
        if (!p.tty.empty())
            withdraw(fs::path(m_root) / "sys/class/tty" / p.tty);
        withdraw(fs::path(m_root) / "sys/bus/usb/devices" / p.sysName);
        ++removed;
    }
    return removed;
}

bool Tree::present(int vid, int pid) const
{
    for (const Plugged &p : plugged())
        if (p.vid == vid && (pid < 0 || p.pid == pid))
            return true;
    return false;
}

bool Tree::ttyPresent(const std::string &tty) const
{
    // Accepts a plain name or a path: "/dev/ttyUSB0" is cut to "ttyUSB0". The existence check
    // follows the link, so the port counts as present only while the device's interface folder is
    // there.
    std::string name = tty;
    const auto slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    return !name.empty() && fs::exists(fs::path(m_root) / "sys/class/tty" / name / "device");
}

std::string Tree::addDrive(std::uint64_t bytes, const std::string &fsName, const std::string &label)
{
    init();
    const fs::path block = fs::path(m_root) / "sys/block";
    // Starts at 1, so the first drive is "sdb" and "sda" is not handed out.
    int i = 1;
    std::string name;
    for (;; ++i) {
        name = std::string("sd") + char('a' + i);
        if (!fs::exists(block / name))
            break;
    }
    // Follows Linux numbering, with 16 minor numbers per disk: sdb is 8:16 and its first partition
    // 8:17.
    const int major = 8, minor = 16 * i;
    const fs::path staged = block / ("." + name + ".new");
    fs::remove_all(staged);
    put(staged / "removable", "1\n");
    // Sizes are counted in 512-byte sectors: 8000000000 bytes give 15625000.
    put(staged / "size", std::to_string(bytes / 512) + "\n");
    put(staged / "dev", std::to_string(major) + ":" + std::to_string(minor) + "\n");
    put(staged / "lab-fs", fsName + "\n");
    put(staged / "lab-label", (label.empty() ? name : label) + "\n");
    // the maker and model a stick names itself by
    put(staged / "device/vendor", "Lab\n");
    put(staged / "device/model", "USB Flash Disk\n");
    // the disk's own identity (a serial number), and its image file
    put(staged / "lab-id", "LAB" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n");
    const fs::path image = fs::path(m_root) / "images" / (name + ".img");
    fs::create_directories(image.parent_path());
    // Drops an image left by an earlier drive of the same block name, so the new disk starts
    // blank. The file is created empty and then extended, which sets its length without writing
    // the content.
    fs::remove(image);
    {
        std::ofstream(image, std::ios::binary | std::ios::trunc);
    }
    fs::resize_file(image, bytes);
    put(staged / "lab-image", image.string() + "\n");
    if (fsName != "none") {
        const std::string part = name + "1";
        put(staged / part / "partition", "1\n");
        // Leaves 2048 sectors (1 MiB) of the disk outside the partition: 15625000 becomes
        // 15622952.
        put(staged / part / "size", std::to_string(bytes / 512 - 2048) + "\n");
        put(staged / part / "dev", std::to_string(major) + ":" + std::to_string(minor + 1) + "\n");
        put(fs::path(m_root) / "run/udev/data" / ("b" + std::to_string(major) + ":" + std::to_string(minor + 1)),
            "E:ID_FS_TYPE=" + linuxFs(fsName) + "\nE:ID_FS_LABEL=" + label + "\n");
        fs::create_directories(fs::path(m_root) / "media" / (label.empty() ? name : label));
    }
    // Must come before writeMounts(), which finds drives by their published folders.
    publish(staged, block / name);
    writeMounts();
    return name;
}

int Tree::removeDrive(const std::string &which)
{
    int removed = 0;
    for (const std::string &d : drives()) {
        const std::string label = get(fs::path(m_root) / "sys/block" / d / "lab-label");
        if (!which.empty() && which != d && which != label)
            continue;
        // unplugged: its content folder goes with it (kept aside, not deleted)
        const fs::path folder = driveFolder(d);
        withdraw(fs::path(m_root) / "sys/block" / d);
        std::error_code ec;
        if (fs::is_directory(folder, ec)) {
            const fs::path aside = folder.parent_path() / ("." + folder.filename().string() + ".removido");
            // A copy set aside earlier under the same name is deleted first, so just the latest
            // one is kept.
            fs::remove_all(aside, ec);
            fs::rename(folder, aside, ec);
        }
        ++removed;
    }
    writeMounts();
    return removed;
}

std::vector<std::string> Tree::drives() const
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(fs::path(m_root) / "sys/block", ec)) {
        const std::string n = e.path().filename().string();
        if (!n.empty() && n[0] != '.')
            out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The name comes from the label stored when the drive was added. A file system label set later
// through setDriveLayout() doesn't change it, so the content folder keeps its place.
std::string Tree::driveFolder(const std::string &block) const
{
    return (fs::path(m_root) / "media" / get(fs::path(m_root) / "sys/block" / block / "lab-label")).string();
}

std::string Tree::driveImage(const std::string &block) const
{
    return get(fs::path(m_root) / "sys/block" / block / "lab-image");
}

std::string Tree::driveFs(const std::string &block) const
{
    return get(fs::path(m_root) / "sys/block" / block / "lab-fs");
}

void Tree::setDriveLayout(
    const std::string &block, std::uint64_t partitionBytes, const std::string &fsName, const std::string &fsLabel)
{
    const fs::path dir = fs::path(m_root) / "sys/block" / block;
    const std::string dev = get(dir / "dev");
    const auto colon = dev.find(':');
    // Splits "8:16" into 8 and 16, which makes the partition 8:17. Without a readable number it
    // falls back to 8 and 0.
    const int major = colon == std::string::npos ? 8 : std::atoi(dev.substr(0, colon).c_str());
    const int minor = colon == std::string::npos ? 0 : std::atoi(dev.substr(colon + 1).c_str());
    const std::string part = block + "1";
    const fs::path udev =
        fs::path(m_root) / "run/udev/data" / ("b" + std::to_string(major) + ":" + std::to_string(minor + 1));
    std::error_code ec;
    // The old partition and its udev entry go first, so nothing of the former layout remains when
    // the new one has no partition or no file system.
    fs::remove_all(dir / part, ec);
    fs::remove(udev, ec);
    if (partitionBytes == 0) {
        put(dir / "lab-fs", "none\n");
    } else {
        put(dir / part / "partition", "1\n");
        put(dir / part / "size", std::to_string(partitionBytes / 512) + "\n");
        put(dir / part / "dev", std::to_string(major) + ":" + std::to_string(minor + 1) + "\n");
        put(dir / "lab-fs", fsName + "\n");
        // A partition without a file system gets no udev entry, and writeMounts() leaves it out of
        // the mount table.
        if (fsName != "none")
            put(udev, "E:ID_FS_TYPE=" + linuxFs(fsName) + "\nE:ID_FS_LABEL=" + fsLabel + "\n");
        fs::create_directories(driveFolder(block));
    }
    writeMounts();
}

void Tree::setDriveMounted(const std::string &block, bool mounted)
{
    // The marker's absence means mounted, so a new drive needs no extra file. It lies in the
    // drive's folder, outside the partition, and therefore outlasts a change of layout.
    const fs::path marker = fs::path(m_root) / "sys/block" / block / "lab-unmounted";
    std::error_code ec;
    if (mounted)
        fs::remove(marker, ec);
    else
        put(marker, "1\n");
    writeMounts();
}

// Rebuilds the table from scratch out of the drive folders, so code that changes a drive calls
// this last. A drive line reads like "/dev/sdb1 <folder> vfat rw,nosuid,nodev 0 0".
void Tree::writeMounts() const
{
    std::string text;
    for (const std::string &d : drives()) {
        const fs::path dir = fs::path(m_root) / "sys/block" / d;
        const std::string fsName = get(dir / "lab-fs");
        if (fsName == "none" || fs::exists(dir / "lab-unmounted"))
            continue;
        text += "/dev/" + d + "1 " + driveFolder(d) + " " + linuxFs(fsName) + " rw,nosuid,nodev 0 0\n";
    }
    const fs::path mounts = fs::path(m_root) / "proc/mounts";
    put(mounts.string() + ".new", text);
    // The rename replaces the old table in one step, so a reader gets either the old or the new
    // text.
    fs::rename(mounts.string() + ".new", mounts);
}

void Tree::setAdbState(const std::string &state)
{
    init();
    put(fs::path(m_root) / "android/state", state + "\n");
    // The device is taken out and, unless the state is "absent", plugged again, so a change
    // between two present states also looks like a reconnection on the USB side. The state file is
    // written first, so it is already current when the device reappears.
    unplug("android");
    if (state != "absent")
        plug(*findKind("android"));
}

std::string Tree::adbState() const
{
    const std::string s = get(fs::path(m_root) / "android/state");
    return s.empty() ? "absent" : s;
}

std::string Tree::adbSerial() const
{
    return findKind("android")->serial;
}

void Tree::setScenario(const std::string &family, const std::string &outcome)
{
    init();
    put(fs::path(m_root) / "scenarios" / family, outcome + "\n");
}

std::string Tree::scenario(const std::string &family) const
{
    const std::string s = get(fs::path(m_root) / "scenarios" / family);
    return s.empty() ? "success" : s;
}

void Tree::appendToolLog(const std::string &jsonLine) const
{
    // Opened for appending, so earlier runs stay in the log. The root folder must exist, as it
    // isn't created here.
    std::ofstream f(toolLogPath(), std::ios::app);
    f << jsonLine << "\n";
}

double clockScale()
{
    const char *s = std::getenv("RESTOVO_CLOCK_SCALE");
    if (!s || !*s)
        return 1.0;
    const double v = std::strtod(s, nullptr);
    // Text that isn't a number parses as 0 and, like a negative value, falls back to 1, which
    // keeps the division in sleepProgramMs() valid.
    return v > 0 ? v : 1.0;
}

void sleepProgramMs(double programMs)
{
    if (programMs <= 0)
        return;
    // With a scale of 10, 5000 ms of program time take 500 ms in reality. Counting in microseconds
    // keeps short waits from rounding down to nothing at high scales.
    std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(programMs * 1000.0 / clockScale())));
}

std::optional<std::uint64_t> parseSize(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    size_t used = 0;
    double v = 0;
    try {
        // Reads the leading number and reports where it ended; the rest is the unit. A space isn't
        // skipped, so "8 GB" is rejected while "8GB" is accepted.
        v = std::stod(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    std::string unit = text.substr(used);
    for (char &c : unit)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (unit == "B")
        unit.clear();
    // Plain and B-suffixed units are decimal, as on drive labels, and the "iB" ones are binary:
    // "8G" gives 8000000000 and "1.5GiB" gives 1610612736.
    double mult = 1;
    if (unit == "K" || unit == "KB")
        mult = 1e3;
    else if (unit == "M" || unit == "MB")
        mult = 1e6;
    else if (unit == "G" || unit == "GB")
        mult = 1e9;
    else if (unit == "T" || unit == "TB")
        mult = 1e12;
    else if (unit == "KIB")
        mult = 1024.0;
    else if (unit == "MIB")
        mult = 1024.0 * 1024;
    else if (unit == "GIB")
        mult = 1024.0 * 1024 * 1024;
    else if (!unit.empty())
        return std::nullopt;
    if (v <= 0)
        return std::nullopt;
    return std::uint64_t(v * mult);
}

std::string jsonEscape(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", c);
                out += b;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

} // namespace lab
