// restovo-lab: plugs and unplugs the device lab's simulated hardware.
//
//   restovo-lab [--lab PASTA] plug <tipo> [--serial S]
//   restovo-lab unplug [tipo|nome]
//   restovo-lab drive add <tamanho> <fat32|ntfs|exfat|none> [rótulo]
//   restovo-lab drive remove [nome|rótulo]
//   restovo-lab adb absent|unauthorized|offline|device
//   restovo-lab scenario <família> success|early-exit|hang|fail
//   restovo-lab status | kinds | init
//   restovo-lab install-adb <pasta>
//
// The lab folder is RESTOVO_LAB_ROOT unless --lab names one.
#include "LabTree.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The last three: only the Spreadtrum downloader (CmdDloader) plays them.
const std::vector<std::string> kOutcomes = {
    "success", "early-exit", "hang", "fail", "stall", "out-of-order", "failed-then-passed"};
// A family must be in this list for the scenario command to accept it, and status prints one
// scenario line for each entry, in this order.
const std::vector<std::string> kFamilies = {"mediatek", "allwinner", "rockchip", "intel", "spreadtrum", "qualcomm"};
const std::vector<std::string> kAdbStates = {"absent", "unauthorized", "offline", "device"};

// The comparison is exact and case-sensitive, so "FAT32" is refused where "fat32" is accepted.
bool oneOf(const std::string &v, const std::vector<std::string> &list)
{
    for (const auto &s : list)
        if (s == v)
            return true;
    return false;
}

// Puts the separator before each item once something has been written, so {"a", "b"} gives "a|b"
// and an empty list gives an empty string. The messages built from it follow the lists above
// without further edits.
std::string joined(const std::vector<std::string> &list)
{
    std::string out;
    for (const auto &s : list)
        out += (out.empty() ? "" : "|") + s;
    return out;
}

// Prints the help to stderr, so output captured from stdout stays free of it. The result 2 becomes
// the exit code and tells a misused command line from the 1 that fail() returns.
int usage()
{
    std::fputs("uso: restovo-lab [--lab PASTA] <comando>\n"
               "  plug <tipo> [--serial S]      conecta um dispositivo USB simulado\n"
               "  unplug [tipo|nome]            desconecta um (ou todos os) dispositivos\n"
               "  drive add <tamanho> <fat32|ntfs|exfat|none> [rótulo]\n"
               "  drive remove [nome|rótulo]    remove um (ou todos os) pendrives\n"
               "  adb absent|unauthorized|offline|device\n"
               "  scenario <família> success|early-exit|hang|fail\n"
               "           (spreadtrum também: stall|out-of-order|failed-then-passed)\n"
               "  status | kinds | init\n"
               "  install-adb <pasta>           instala o adb simulado (adb e adb.exe) e o diskpart na pasta\n",
        stderr);
    return 2;
}

// Returns the exit code as well as printing, so main can report and leave in one statement.
int fail(const std::string &text)
{
    std::fprintf(stderr, "restovo-lab: %s\n", text.c_str());
    return 1;
}

// Writes the ids in the Windows hardware id form, each as at least four upper-case hex digits with
// leading zeros: a vid of 3725 comes out as VID_0E8D.
std::string deviceId(const lab::Plugged &p)
{
    char b[64];
    std::snprintf(b, sizeof b, "USB\\VID_%04X&PID_%04X", p.vid, p.pid);
    return b;
}

// Reads everything back from the tree instead of remembering it, so it also shows what earlier
// runs of the program left in the lab folder. An empty device list gets a line of its own; an
// empty drive list prints nothing.
void printStatus(const lab::Tree &t)
{
    std::printf("laboratório: %s\n", t.root().c_str());
    const auto devices = t.plugged();
    if (devices.empty())
        std::printf("dispositivos USB: nenhum\n");
    for (const auto &p : devices)
        std::printf("USB %s %s %s%s\n", p.sysName.c_str(), p.kind.c_str(), deviceId(p).c_str(),
            p.tty.empty() ? "" : (" porta /dev/" + p.tty).c_str());
    for (const auto &d : t.drives())
        std::printf("pendrive %s em %s\n", d.c_str(), t.driveFolder(d).c_str());
    std::printf("android: %s\n", t.adbState().c_str());
    for (const auto &f : kFamilies)
        std::printf("cenário %s: %s\n", f.c_str(), t.scenario(f).c_str());
}
} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string root;
    // The option is recognised only as the first argument and wins over the environment variable.
    // Both of its words are erased, so from here on args[0] is the command whichever way the
    // folder was given.
    if (args.size() >= 2 && args[0] == "--lab") {
        root = args[1];
        args.erase(args.begin(), args.begin() + 2);
    } else if (const char *env = std::getenv("RESTOVO_LAB_ROOT")) {
        root = env;
    }
    if (args.empty())
        return usage();
    // Tested after the command check, so running the program with no arguments shows the help even
    // when no lab folder is set.
    if (root.empty())
        return fail("sem pasta de laboratório: defina RESTOVO_LAB_ROOT ou use --lab PASTA");
    // An absolute path keeps the tree independent of the working folder. The normalising works on
    // the text alone: it folds "." and ".." but does not resolve symbolic links.
    lab::Tree tree(fs::absolute(root).lexically_normal().string());
    const std::string cmd = args[0];
    try {
        if (cmd == "init") {
            tree.init();
            std::printf("laboratório pronto em %s\n", tree.root().c_str());
        } else if (cmd == "kinds") {
            for (const auto &k : lab::kinds())
                std::printf("%-18s VID_%04X&PID_%04X %s%s\n", k.name.c_str(), k.vid, k.pid,
                    k.product.empty() ? "(sem nome)" : k.product.c_str(), k.ttyPrefix.empty() ? "" : " + porta serial");
        } else if (cmd == "plug") {
            // Just two shapes pass: the kind alone, or the kind followed by --serial and its
            // value. Three arguments, such as a --serial with no value, end in the help.
            if (args.size() != 2 && !(args.size() == 4 && args[2] == "--serial"))
                return usage();
            const lab::DeviceKind *kind = lab::findKind(args[1]);
            if (!kind)
                return fail("tipo desconhecido: " + args[1] + " (veja restovo-lab kinds)");
            const lab::Plugged p = tree.plug(*kind, args.size() == 4 ? args[3] : std::string());
            std::printf("conectado: %s %s %s%s\n", p.kind.c_str(), p.sysName.c_str(), deviceId(p).c_str(),
                p.tty.empty() ? "" : (" porta /dev/" + p.tty).c_str());
        } else if (cmd == "unplug") {
            if (args.size() > 2)
                return usage();
            // An empty name asks for every device to be unplugged. Finding nothing is an error
            // only when a name was given; unplugging all from an empty machine prints 0 and
            // succeeds.
            const int n = tree.unplug(args.size() == 2 ? args[1] : std::string());
            if (args.size() == 2 && n == 0)
                return fail("nada conectado com o nome " + args[1]);
            std::printf("desconectados: %d\n", n);
        } else if (cmd == "drive" && args.size() >= 2 && args[1] == "add") {
            // The count includes "drive" and "add", so 4 means no label and 5 means one label. A
            // label with spaces must be quoted in the shell or it counts as several arguments.
            if (args.size() < 4 || args.size() > 5)
                return usage();
            const auto size = lab::parseSize(args[2]);
            if (!size)
                return fail("tamanho inválido: " + args[2] + " (ex.: 8G, 512M)");
            // Checked before addDrive, so a mistyped file system leaves no half-made drive in the
            // lab.
            if (!oneOf(args[3], {"fat32", "ntfs", "exfat", "none"}))
                return fail("sistema de arquivos inválido: " + args[3] + " (fat32|ntfs|exfat|none)");
            const std::string name = tree.addDrive(*size, args[3], args.size() == 5 ? args[4] : std::string());
            std::printf(
                "pendrive %s (%s) conteúdo em %s\n", name.c_str(), args[3].c_str(), tree.driveFolder(name).c_str());
        } else if (cmd == "drive" && args.size() >= 2 && args[1] == "remove") {
            // Unlike unplug, a name that matches no drive is not an error here: the count printed
            // is 0 and the exit code stays 0.
            const int n = tree.removeDrive(args.size() >= 3 ? args[2] : std::string());
            std::printf("pendrives removidos: %d\n", n);
        } else if (cmd == "adb") {
            if (args.size() != 2 || !oneOf(args[1], kAdbStates))
                return fail("estado do adb: " + joined(kAdbStates));
            tree.setAdbState(args[1]);
            std::printf("android: %s\n", args[1].c_str());
        } else if (cmd == "scenario") {
            if (args.size() != 3 || !oneOf(args[1], kFamilies) || !oneOf(args[2], kOutcomes))
                return fail("uso: scenario " + joined(kFamilies) + " " + joined(kOutcomes));
            tree.setScenario(args[1], args[2]);
            std::printf("cenário %s: %s\n", args[1].c_str(), args[2].c_str());
        } else if (cmd == "status") {
            // Makes the folders first, so status also works on a lab folder that was never
            // initialised; the command therefore writes to disk.
            tree.init();
            printStatus(tree);
        } else if (cmd == "install-adb") {
            if (args.size() != 2)
                return usage();
            fs::create_directories(args[1]);
            for (const char *name : {"adb", "adb.exe"}) {
                const fs::path target = fs::path(args[1]) / name;
                // Both names receive a copy of the same program. Overwriting lets the command be
                // repeated, and it has to be repeated after that program is rebuilt, because a
                // copy does not follow its source.
                fs::copy_file(RESTOVO_FAKE_TOOL, target, fs::copy_options::overwrite_existing);
                // Sets mode 0755 outright instead of adding to the bits the copy came with: the
                // owner may do everything, the others may read and run.
                fs::permissions(target,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                        | fs::perms::others_exec);
            }
            std::printf("adb simulado instalado em %s\n", args[1].c_str());
            // the wizard runs "diskpart.exe" by name, found among its helpers
            // (RESTOVO_HELPER_DIRS) or its working folder: our work-alike,
            // which acts on the lab's drive images
            const fs::path diskpart = fs::path(args[1]) / "diskpart";
            // create_symlink throws when the name is already taken, so an earlier link is removed
            // first. The error code keeps a missing one from throwing; a removal that really
            // failed shows up in the next call.
            std::error_code ec;
            fs::remove(diskpart, ec);
            fs::create_symlink(RESTOVO_DISKPART, diskpart);
            std::printf("diskpart (imagens dos pendrives do laboratório) instalado em %s\n", args[1].c_str());
        } else {
            return usage();
        }
    } catch (const std::exception &e) {
        // File system errors from the tree or from the installation end here as one line on stderr
        // and exit code 1.
        return fail(e.what());
    }
    return 0;
}
