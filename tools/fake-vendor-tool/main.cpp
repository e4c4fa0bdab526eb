// The device lab's simulated vendor tools: one program that takes the part
// of the tool it is named after (flash_tool.exe, SpDT.exe, LiveConsole.exe,
// act.exe, cflasher.exe, DownloadTool.exe, CmdDloader.exe,
// UpgradeDownload.exe, QSaharaServer.exe, fh_loader.exe) and of adb.
//
// Each tool checks its command line against the form the repair flows give
// it and refuses anything else (exit 2); waits for its device in the lab
// (RESTOVO_LAB_ROOT); works for a while on program time (RESTOVO_CLOCK_SCALE,
// the factor the program's clock uses too); and ends as the lab's scenario
// for its chip family says: success (the device leaves download mode and the
// tool ends), early-exit, hang (runs until it is ended) or fail; CmdDloader
// also knows stall (quiet after its loaders until UpgradeDownload.exe is
// ended), out-of-order (its stages printed in reverse) and failed-then-passed.
// Every run is recorded in the lab's tools.log.
#include "LabTree.h"
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

namespace {

// The cast to unsigned char matters: std::tolower has undefined behaviour for negative values,
// which bytes of accented UTF-8 names can be where char is signed.
std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The last component of a path written with '/' or '\'.
std::string baseName(const std::string &path)
{
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Turns the name the program was started under into a key for the table in main(): "/lab/SpDT.exe"
// gives "spdt". The size test keeps a file called just ".exe" from becoming an empty name.
std::string roleOf(const char *argv0)
{
    std::string name = lower(baseName(argv0));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

// A path names each folder once: a doubled separator ("Iso/x//boot.fls")
// is a joining fault of the caller, and the real tools refuse such paths.
bool wellFormed(const std::string &text)
{
    // Backslashes are converted first, so mixed pairs such as "\/" count as doubled too. A leading
    // pair, as in a Windows network path, is also refused.
    std::string t = text;
    std::replace(t.begin(), t.end(), '\\', '/');
    return t.find("//") == std::string::npos;
}

// A path as the program writes it on this system: backslashes the Windows
// forms put in become separators.
fs::path asPath(const std::string &text)
{
    std::string t = text;
    std::replace(t.begin(), t.end(), '\\', '/');
    // Runs of separators collapse to one, so "Iso\x//boot.fls" becomes "Iso/x/boot.fls".
    std::string out;
    for (char c : t)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    return fs::path(out);
}

// wellFormed() has to look at the raw text, because asPath() removes the doubled separators it
// searches for. An empty argument is not a file.
bool isFile(const std::string &text)
{
    return !text.empty() && wellFormed(text) && fs::is_regular_file(asPath(text));
}

bool isFolder(const std::string &text)
{
    return !text.empty() && wellFormed(text) && fs::is_directory(asPath(text));
}

// Only `text` is lowered, so `suffix` must be given in lower case or it cannot match a letter.
bool endsWithCi(const std::string &text, const std::string &suffix)
{
    const std::string t = lower(text);
    return t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The flush is needed because stdout is fully buffered when it is a pipe; without it a reading
// program would get the progress lines late, and a tool killed while hanging would lose them.
void say(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// One invocation of a tool. main() fills it and returns early when there is no lab, which is why
// the role functions dereference `tree` without testing it.
struct Run {
    std::string tool;
    Args args;
    std::optional<lab::Tree> tree;

    void log(const std::string &event, const std::string &detail = {}) const
    {
        if (!tree)
            return;
        // Builds one JSON object per event. `event` goes in unescaped and must therefore stay
        // plain text without quotes or backslashes, while the tool name, arguments and detail are
        // escaped.
        std::string line = "{\"tool\": \"" + lab::jsonEscape(tool) + "\", \"pid\": " + std::to_string(::getpid())
            + ", \"event\": \"" + event + "\", \"args\": [";
        for (size_t i = 0; i < args.size(); ++i)
            line += (i ? ", \"" : "\"") + lab::jsonEscape(args[i]) + "\"";
        line += "]";
        if (!detail.empty())
            line += ", \"detail\": \"" + lab::jsonEscape(detail) + "\"";
        tree->appendToolLog(line + "}");
    }
};

// Returns the exit code itself, so a role can end with "return refuse(...)" and the refusal is
// both logged and shown.
int refuse(const Run &run, const std::string &expected)
{
    run.log("recusado", expected);
    std::fprintf(stderr, "%s: linha de comando inválida; esperado: %s\n", run.tool.c_str(), expected.c_str());
    return 2;
}

// Waits up to `limitMs` of program time for `ready`; polls every 250 ms of
// program time (never faster than every 10 ms of real time).
bool waitFor(const std::function<bool()> &ready, double limitMs)
{
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The condition is tested before the limit, so it is checked at least once and again after
        // the last sleep. A negative limit means waiting without end.
        if (ready())
            return true;
        const double programMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            * lab::clockScale();
        if (limitMs >= 0 && programMs >= limitMs)
            return false;
        // At scale 1 the step is 250 program ms. At scale 100 it is max(250, 1000) = 1000 program
        // ms, which is 10 ms of real time.
        const double step = std::max(250.0, 10.0 * lab::clockScale());
        lab::sleepProgramMs(step);
    }
}

// Does not return; the process has to be ended from outside.
void hangForever()
{
    for (;;)
        lab::sleepProgramMs(60000);
}

// The devices one kind of tool works on. `name` is the key under which the lab keeps the scenario,
// a device matches on any one of `vids`, and `workSeconds` is program time.
struct Family {
    std::string name;
    std::vector<int> vids;
    double workSeconds;
};

bool familyPresent(const lab::Tree &t, const Family &f)
{
    for (int v : f.vids)
        if (t.present(v))
            return true;
    return false;
}

// Unplugs every matching device, not just the first. Only the success paths call this, so after a
// failed run the device is still in the lab for another attempt.
void leaveDownloadMode(lab::Tree &t, const Family &f)
{
    for (const lab::Plugged &p : t.plugged())
        for (int v : f.vids)
            if (p.vid == v)
                t.unplug(p.sysName);
}

// The work after the device was found, with progress lines, ending as the
// family's scenario says. Returns the exit code.
int work(Run &run, const Family &f, const std::function<void(int)> &progress = {})
{
    lab::Tree &t = *run.tree;
    // An outcome not handled below, including one that only CmdDloader knows, falls through to
    // success.
    const std::string outcome = t.scenario(f.name);
    run.log("trabalhando", outcome);
    if (outcome == "hang")
        hangForever();
    // For 120 seconds of work each of the ten steps lasts 12 s; an early exit takes 1 s per step.
    // Both failing outcomes still report progress up to 100% before their error line.
    const double seconds = outcome == "early-exit" ? 10.0 : f.workSeconds;
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        lab::sleepProgramMs(seconds * 1000.0 / steps);
        if (progress)
            progress(i * 100 / steps);
        else
            say("progresso " + std::to_string(i * 100 / steps) + "%");
    }
    if (outcome == "early-exit") {
        say("erro: comunicação com o dispositivo interrompida");
        run.log("fim", "early-exit");
        return 1;
    }
    if (outcome == "fail") {
        say("erro: falha na gravação");
        run.log("fim", "fail");
        return 1;
    }
    // The device goes before the final line is printed, so a program reacting to "concluído"
    // already finds it unplugged.
    leaveDownloadMode(t, f);
    say("concluído");
    run.log("fim", "success");
    return 0;
}

// How long a tool waits for its device: longer than any wait of the
// program's (a firmware-reading pause plus 1200 s), so that the program,
// not the tool, decides that the device never came.
constexpr double kDeviceWaitMs = 3000.0 * 1000;

// The usual course of a tool once its arguments are accepted. Exit code 3 means the device did not
// come, distinct from 1 for failed work and 2 for a refused command line.
int waitDeviceThenWork(Run &run, const Family &f, const std::function<void(int)> &progress = {})
{
    say("aguardando dispositivo...");
    if (!waitFor([&] { return familyPresent(*run.tree, f); }, kDeviceWaitMs)) {
        run.log("fim", "dispositivo não encontrado");
        say("dispositivo não encontrado");
        return 3;
    }
    say("dispositivo encontrado");
    return work(run, f, progress);
}

const Family kMediatek{"mediatek", {0x0e8d}, 120};
const Family kAllwinner{"allwinner", {0x1f3a}, 180};
const Family kRockchip{"rockchip", {0x2207}, 60};
const Family kIntel{"intel", {0x8087}, 150};
// Either vendor id is enough for the device to count as present, and devices with either one are
// unplugged after success.
const Family kSpreadtrum{"spreadtrum", {0x1782, 0x0bb4}, 200};
const Family kQualcomm{"qualcomm", {0x05c6}, 150};

// The name is compared in lower case, so "MT6580_scatter.txt" passes, but the file must exist
// under the path exactly as written.
bool scatterOk(const std::string &path)
{
    const std::string name = lower(baseName(path));
    return isFile(path) && startsWith(name, "mt") && endsWithCi(name, ".txt");
}

int flashTool(Run &run)
{
    const char *form = "flash_tool.exe -d <agente de download> -c firmware-upgrade -s <arquivo scatter mt*.txt>";
    const Args &a = run.args;
    // The size test comes first so that the short-circuit protects the indexing after it; the
    // other roles rely on the same order.
    if (a.size() != 6 || a[0] != "-d" || a[2] != "-c" || a[3] != "firmware-upgrade" || a[4] != "-s" || !scatterOk(a[5]))
        return refuse(run, form);
    // A bare agent name only has to exist in the working folder. One given with a folder must also
    // have a name starting with "DA_SWSEC", in that exact case.
    const bool agentOk =
        baseName(a[1]) == a[1] ? fs::is_regular_file(a[1]) : (isFile(a[1]) && startsWith(baseName(a[1]), "DA_SWSEC"));
    if (!agentOk)
        return refuse(run, std::string(form) + " (agente inexistente: " + a[1] + ")");
    run.log("iniciado");
    return waitDeviceThenWork(run, kMediatek);
}

// Uses the same family as flashTool(), so one lab scenario governs both tools.
int spdt(Run &run)
{
    const Args &a = run.args;
    if (a.size() != 4 || a[0] != "-dl_type" || a[1] != "firmware_upgrade" || a[2] != "-scatter" || !scatterOk(a[3]))
        return refuse(run, "SpDT.exe -dl_type firmware_upgrade -scatter <arquivo scatter mt*.txt>");
    run.log("iniciado");
    return waitDeviceThenWork(run, kMediatek);
}

int liveConsole(Run &run)
{
    const Args &a = run.args;
    // Here the image comes before the switch, unlike in the other tools.
    if (a.size() != 2 || a[1] != "/f" || !endsWithCi(a[0], ".img") || !isFile(a[0]))
        return refuse(run, "LiveConsole.exe <imagem .img> /f");
    run.log("iniciado");
    say("verificando imagem " + baseName(a[0]) + "...");
    return waitDeviceThenWork(run, kAllwinner);
}

int act(Run &run)
{
    const Args &a = run.args;
    // The suffix has no dot, so any existing file whose name ends in "img" is accepted.
    if (a.size() != 2 || a[0] != "uf" || !endsWithCi(a[1], "img") || !isFile(a[1]))
        return refuse(run, "act.exe uf <imagem>");
    run.log("iniciado");
    return waitDeviceThenWork(run, kRockchip);
}

int cflasher(Run &run)
{
    const Args &a = run.args;
    // Only the folder's existence is checked; what it holds is not looked at.
    if (a.size() != 2 || a[0] != "-f" || !isFolder(a[1]))
        return refuse(run, "cflasher.exe -f <pasta do firmware>");
    run.log("iniciado");
    say("verificando firmware em " + a[1]);
    return waitDeviceThenWork(run, kIntel);
}

int downloadTool(Run &run)
{
    static const char *images[] = {"boot.fls", "cache.fls", "misc.fls", "mobilevisor.fls",
        "mvconfig_smp_64bit_bypass.fls", "psi_flash_tablet.fls", "recovery.fls", "secvm.fls", "slb.fls",
        "splash_img.fls", "system.fls", "ucode_patch.fls", "userdata.fls"};
    const Args &a = run.args;
    // 16 arguments are the 3 fixed ones plus the 13 images. `ok` in the loop condition keeps a
    // shorter list from being indexed and stops at the first mismatch.
    bool ok = a.size() == 16 && a[0] == "-c" && a[1] == "USB1" && a[2] == "--erase-mode=2";
    // Image i must be argument 3 + i, so a[3] is boot.fls and a[15] is userdata.fls. The order and
    // the case of the names both count.
    for (size_t i = 0; ok && i < 13; ++i)
        ok = baseName(a[3 + i]) == images[i] && isFile(a[3 + i]);
    if (!ok)
        return refuse(run, "DownloadTool.exe -c USB1 --erase-mode=2 <as 13 imagens .fls na ordem>");
    run.log("iniciado");
    return waitDeviceThenWork(run, kIntel);
}

// The port as the flows pass it; a device node of the lab must be present.
bool portPresent(const lab::Tree &t, const std::string &port)
{
    // Only a device node is looked up in the lab. Any other non-empty text, such as the "12" taken
    // from a Windows port, counts as present.
    const std::string p = asPath(port).string();
    if (startsWith(p, "/dev/"))
        return t.ttyPresent(p);
    return !port.empty();
}

pid_t startHelper(const std::string &name)
{
    // The link gives the real executable, so the helper is looked for beside that file even when
    // the tool was started through a symbolic link elsewhere.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path helper = fs::path(self).parent_path() / name;
    // A missing helper gives -1, the same value as a failed fork; helperAlive() treats both as
    // running, so the download goes on without a helper.
    if (!fs::exists(helper))
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The helper's own path becomes its argv[0], from which roleOf() picks its part. If exec
        // fails, _exit ends the child without flushing stdio buffers copied from the parent.
        const std::string h = helper.string();
        ::execl(h.c_str(), h.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

bool helperAlive(pid_t pid)
{
    if (pid <= 0)
        return true;
    int status = 0;
    // With WNOHANG, 0 means still running. The first call after the helper ends returns its pid
    // and reaps it; later calls return -1, which also reads as ended.
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// What the downloader prints right after its loaders are in: the partition
// table, in one write (a real downloader's memo is long by then).
std::string partitionTable()
{
    std::string out = "Partition table (laboratório Restovo):";
    for (const char *p :
        {"splloader", "uboot", "boot", "recovery", "system", "vendor", "cache", "prodnv", "miscdata", "userdata"})
        out += std::string("\n  ") + p + " .......... size ok, erase ok, checksum pending (simulated entry)";
    return out;
}

// The stages printed in the reverse order: loaders, package, device search;
// ends in success.
int cmdDloaderOutOfOrder(Run &run, const std::string &pac)
{
    // No device or port is checked on this path. Three pauses of 5 s make a run of 15 s of program
    // time.
    lab::Tree &t = *run.tree;
    run.log("trabalhando", "out-of-order");
    say("FDL1 download ... OK\n" + partitionTable());
    lab::sleepProgramMs(5000);
    say("Loading pac file ... " + baseName(pac));
    lab::sleepProgramMs(5000);
    say("Detecting download device ...");
    lab::sleepProgramMs(5000);
    leaveDownloadMode(t, kSpreadtrum);
    say("DownLoad Passed");
    run.log("fim", "success");
    return 0;
}

// Follows the stages device, port, package, loaders and partitions, printing each as it is
// reached. It does not use work() because its text, its helper process and its additional
// scenarios differ from the other tools.
int cmdDloader(Run &run)
{
    const Args &a = run.args;
    if (a.size() != 5 || a[0] != "-C" || a[1] != "-pac" || !endsWithCi(a[2], ".pac") || !isFile(a[2]) || a[3] != "-port"
        || a[4].empty())
        return refuse(run, "CmdDloader.exe -C -pac <pacote .pac> -port <porta>");
    run.log("iniciado");
    lab::Tree &t = *run.tree;
    say("CmdDloader (laboratório Restovo) - porta " + a[4]);
    // Has to be decided before the first stage is printed, since this scenario prints the device
    // search last.
    if (t.scenario("spreadtrum") == "out-of-order")
        return cmdDloaderOutOfOrder(run, a[2]);
    say("Detecting download device ...");
    if (!waitFor([&] { return familyPresent(t, kSpreadtrum); }, kDeviceWaitMs)) {
        say("DownLoad Failed: device not found");
        run.log("fim", "dispositivo não encontrado");
        return 3;
    }
    // Checked only after the device was found; an earlier check would reject a port that appears
    // when the device is plugged in.
    if (!portPresent(t, a[4])) {
        say("DownLoad Failed: port " + a[4] + " not available");
        run.log("fim", "porta ausente");
        return 4;
    }
    // Read again after the wait, so a scenario changed while the tool was waiting takes effect,
    // except out-of-order, which is decided above.
    const std::string outcome = t.scenario("spreadtrum");
    say("Loading pac file ... " + baseName(a[2]));
    lab::sleepProgramMs(20000);
    if (outcome == "early-exit") {
        say("DownLoad Failed: pac file check error");
        run.log("fim", "early-exit");
        return 1;
    }
    // Started after the early-exit return, so that path leaves no child process behind.
    const pid_t helper = startHelper("UpgradeDownload.exe");
    if (outcome == "stall") {
        // Reports the writing stage, then nothing more until its helper is ended.
        say("FDL1 download ... OK");
        // There is no time limit: the stall lasts until the helper is ended, and without a helper
        // it goes on until this tool itself is ended.
        waitFor([&] { return !helperAlive(helper); }, -1);
        say("DownLoad Failed: UpgradeDownload ended");
        run.log("fim", "auxiliar encerrado");
        return 1;
    }
    say("FDL1 download ... OK\nFDL2 download ... OK\n" + partitionTable());
    // The helper is already running at this point and stays so while the tool hangs.
    if (outcome == "hang")
        hangForever();
    // 200 s over 20 steps is 10 s of program time each. The helper is looked at once per step, so
    // its end is noticed up to one step later.
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        lab::sleepProgramMs(kSpreadtrum.workSeconds * 1000.0 / steps);
        if (!helperAlive(helper)) {
            say("DownLoad Failed: UpgradeDownload ended");
            run.log("fim", "auxiliar encerrado");
            return 1;
        }
        say("Downloading partition " + std::to_string(i) + "/" + std::to_string(steps) + " ... "
            + std::to_string(i * 100 / steps) + "% (laboratório Restovo, gravação simulada)");
        // At step 10 of 20 a failure line appears, yet the loop continues and the run ends in
        // "DownLoad Passed". A reader that stops at the first failure line would judge this run
        // wrongly.
        if (outcome == "failed-then-passed" && i == steps / 2)
            say("DownLoad Failed: partition " + std::to_string(i) + " checksum, retrying");
    }
    // The test is essential: kill() with -1 would signal every process the user may signal.
    // Waiting afterwards reaps the child, so the helper is gone before the result is printed.
    if (helper > 0) {
        ::kill(helper, SIGTERM);
        ::waitpid(helper, nullptr, 0);
    }
    if (outcome == "fail") {
        say("DownLoad Failed");
        run.log("fim", "fail");
        return 1;
    }
    leaveDownloadMode(t, kSpreadtrum);
    say("DownLoad Passed");
    run.log("fim", "success");
    return 0;
}

// Accepts any arguments. CmdDloader starts it and ends it with SIGTERM when the partitions are
// done.
int upgradeDownload(Run &run)
{
    run.log("iniciado");
    // Works while the program that started it runs.
    const pid_t parent = ::getppid();
    // When the parent dies the process is handed to another one and getppid() changes, so the
    // helper does not outlive its starter for longer than one poll.
    waitFor([&] { return ::getppid() != parent; }, -1);
    return 0;
}

// Returns what follows the prefix, and empty text both when the prefix is absent and when nothing
// follows it. fhLoader() uses it for its folder switch as well as for the port.
std::string comPort(const std::string &text, const std::string &prefix)
{
    return startsWith(text, prefix) ? text.substr(prefix.size()) : std::string();
}

// A port as the Qualcomm programs open it: a device node on Linux
// ("/dev/ttyUSB0"), or the Windows device namespace with a port number
// ("\\.\com12"). The Windows prefix glued to a device node is neither.
std::string openablePort(const std::string &text)
{
    // The length test refuses a bare "/dev/" that names no node.
    if (startsWith(text, "/dev/") && text.size() > 5)
        return text;
    const std::string number = comPort(text, "\\\\.\\com");
    // The empty case needs its own test because all_of is true for an empty range. "\\.\com12"
    // gives "12", while "\\.\com/dev/ttyUSB0" gives empty text because of the non-digits.
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::string();
    return number;
}

// Loads the programmer, the step before fh_loader.exe. It neither reads the scenario nor unplugs
// the device, so the device is still there for that next tool.
int qSaharaServer(Run &run)
{
    const Args &a = run.args;
    const char *form = "QSaharaServer.exe -p </dev/ttyXXX | \\\\.\\com<número>> -s "
                       "13:<pasta>prog_emmc_firehose_89xx_ddr.mbn [-b <pasta>]";
    // Computed before the argument count is judged, hence its own size guard; too few arguments
    // leave the port empty.
    const std::string port = a.size() >= 4 ? openablePort(a[1]) : std::string();
    if (!(a.size() == 4 || a.size() == 6) || a[0] != "-p" || port.empty() || a[2] != "-s" || !startsWith(a[3], "13:"))
        return refuse(run, form);
    // Drops the three characters of "13:", which the test above has confirmed.
    const std::string programmer = a[3].substr(3);
    const std::string name = baseName(programmer);
    if ((name != "prog_emmc_firehose_8937_ddr.mbn" && name != "prog_emmc_firehose_8953_ddr.mbn"
            && name != "prog_firehose_ddr.elf")
        || !isFile(programmer))
        return refuse(run, std::string(form) + " (programador inexistente)");
    if (a.size() == 6 && (a[4] != "-b" || !isFolder(a[5])))
        return refuse(run, form);
    run.log("iniciado");
    lab::Tree &t = *run.tree;
    // Unlike the tools that use waitDeviceThenWork(), this one does not wait: a missing device or
    // port ends the run at once with code 1.
    if (!familyPresent(t, kQualcomm) || !portPresent(t, port)) {
        say("ERROR: could not open port " + port);
        run.log("fim", "porta ausente");
        return 1;
    }
    lab::sleepProgramMs(10000);
    say("Sahara protocol completed, programmer loaded");
    run.log("fim", "success");
    return 0;
}

int fhLoader(Run &run)
{
    const Args &a = run.args;
    const char *form =
        "fh_loader.exe --port=</dev/ttyXXX | \\\\.\\com<número>> --sendxml=rawprogram_unsparse.xml,patch0.xml "
        "--search_path=<pasta> "
        "--noprompt --showpercentagecomplete --memoryname=eMMC --reset";
    if (a.size() != 7)
        return refuse(run, form);
    // A missing "--port=" gives empty text, which openablePort() also turns into empty text, so
    // the one test on `port` below covers both faults.
    const std::string port = openablePort(comPort(a[0], "--port="));
    const std::string folder = comPort(a[2], "--search_path=");
    if (port.empty() || a[1] != "--sendxml=rawprogram_unsparse.xml,patch0.xml" || !isFolder(folder)
        || a[3] != "--noprompt" || a[4] != "--showpercentagecomplete" || a[5] != "--memoryname=eMMC"
        || a[6] != "--reset")
        return refuse(run, form);
    // The two files named in --sendxml are looked for in the search path, not in the working
    // folder.
    if (!fs::is_regular_file(asPath(folder) / "rawprogram_unsparse.xml")
        || !fs::is_regular_file(asPath(folder) / "patch0.xml"))
        return refuse(run, std::string(form) + " (descrições de partição ausentes em " + folder + ")");
    run.log("iniciado");
    lab::Tree &t = *run.tree;
    if (!familyPresent(t, kQualcomm) || !portPresent(t, port)) {
        say("ERROR: could not open port " + port);
        run.log("fim", "porta ausente");
        return 1;
    }
    // The callback replaces work()'s default progress text, giving lines such as "{percent files
    // transferred 10.00%}".
    return work(run, kQualcomm, [](int p) { say("{percent files transferred " + std::to_string(p) + ".00%}"); });
}

// adb: the device listing, pushes and installs against the lab's Android device.
int adb(Run &run)
{
    lab::Tree &t = *run.tree;
    // A copy, so that dropping "-s <serial>" leaves run.args whole for the log. The serial is not
    // compared with the lab's device.
    Args a = run.args;
    if (a.size() >= 2 && a[0] == "-s")
        a.erase(a.begin(), a.begin() + 2);
    run.log("iniciado");
    const std::string state = t.adbState();
    if (a.empty())
        return refuse(run, "adb devices | push <arquivo> <destino> | install [-f|-r] <apk> | reboot | shell <comando>");
    // Handled before the device state is looked at, so the server commands succeed with nothing
    // attached.
    if (a[0] == "start-server" || a[0] == "kill-server")
        return 0;
    if (a[0] == "devices") {
        say("List of devices attached");
        // Any state but "absent" is listed, so a device that later commands refuse still shows up
        // here with its state.
        if (state != "absent")
            say(t.adbSerial() + "\t" + state);
        say("");
        return 0;
    }
    // The commands below need the state to be exactly "device"; any other is reported on stderr
    // with exit code 1.
    if (state != "device") {
        std::fprintf(stderr, "%s\n",
            state == "absent" ? "error: no devices/emulators found" : ("error: device " + state).c_str());
        return 1;
    }
    const fs::path sdcard = fs::path(t.root()) / "android/storage";
    if (a[0] == "push" && a.size() == 3) {
        if (!isFile(a[1])) {
            std::fprintf(stderr, "adb: error: cannot stat '%s': No such file or directory\n", a[1].c_str());
            return 1;
        }
        // relative_path() removes the leading '/', since appending an absolute path would replace
        // `sdcard` altogether. "/sdcard/Download" thus lands in android/storage/sdcard/Download
        // under the lab root.
        const fs::path dest = sdcard / asPath(a[2]).relative_path();
        // The destination is treated as a folder whatever its name looks like, and the file keeps
        // its own name inside it.
        fs::create_directories(dest);
        fs::copy_file(asPath(a[1]), dest / asPath(a[1]).filename(), fs::copy_options::overwrite_existing);
        say(a[1] + ": 1 file pushed, 0 skipped.");
        return 0;
    }
    if (a[0] == "install" && a.size() >= 2) {
        // The last argument is taken as the package; options between it and "install" are not
        // checked.
        const std::string apk = a.back();
        if (!endsWithCi(apk, ".apk") || !isFile(apk)) {
            std::fprintf(stderr, "adb: failed to install %s\n", apk.c_str());
            return 1;
        }
        fs::create_directories(fs::path(t.root()) / "android/apps");
        fs::copy_file(asPath(apk), fs::path(t.root()) / "android/apps" / asPath(apk).filename(),
            fs::copy_options::overwrite_existing);
        say("Performing Streamed Install");
        say("Success");
        return 0;
    }
    // Accepted without any effect on the lab, and a shell command prints no output.
    if (a[0] == "reboot" || a[0] == "shell" || a[0] == "wait-for-device")
        return 0;
    return refuse(run, "adb devices | push <arquivo> <destino> | install [-f|-r] <apk> | reboot | shell <comando>");
}

} // namespace

int main(int argc, char **argv)
{
    Run run;
    run.tool = roleOf(argv[0]);
    run.args.assign(argv + 1, argv + argc);
    run.tree = lab::Tree::fromEnvironment();
    // Tested before the role is looked up, so without a lab every name ends with code 3 and
    // nothing is logged.
    if (!run.tree) {
        std::fprintf(stderr, "%s (simulado): sem laboratório; defina RESTOVO_LAB_ROOT\n", run.tool.c_str());
        return 3;
    }
    // The keys must be in lower case because roleOf() lowers the name; a key with a capital could
    // not match.
    const std::vector<std::pair<std::string, int (*)(Run &)>> roles = {
        {"flash_tool", flashTool},
        {"spdt", spdt},
        {"liveconsole", liveConsole},
        {"act", act},
        {"cflasher", cflasher},
        {"downloadtool", downloadTool},
        {"cmddloader", cmdDloader},
        {"upgradedownload", upgradeDownload},
        {"qsaharaserver", qSaharaServer},
        {"fh_loader", fhLoader},
        {"adb", adb},
    };
    for (const auto &r : roles)
        if (r.first == run.tool)
            return r.second(run);
    std::fprintf(stderr, "restovo-fake-tool: papel desconhecido \"%s\"; instale-o com o nome de uma ferramenta\n",
        run.tool.c_str());
    return 2;
}
