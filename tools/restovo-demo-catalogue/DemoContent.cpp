/*
 * Generates in memory the files a local test server offers: firmware packages, customizations,
 * tool packages, program updates, videos and manuals. Payloads come mostly from a pseudo-random
 * sequence seeded by a name, so they repeat from run to run and the catalogue's MD5 can be
 * computed separately from the serving. Helpers at the top build entry lists and pack them as ZIP
 * or RAR; the public functions choose a layout and return paths with bytes. updatePackages must
 * run before updateManifest, which digests the list it returned. writeAll puts any such list on
 * disk under a root folder.
 */
#include "DemoContent.h"
#include "RarWriter.h"
#include "ZipWriter.h"
#include "transfers/ToolPackageRules.h"
#include "transfers/UpdateManifest.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace DemoContent {
namespace {

// The same bytes for the same name on every run (the catalogue's MD5 is
// computed from them).
QByteArray filler(const QString &name, int size)
{
    quint64 x = 1469598103934665603ull; // FNV-1a of the name seeds the sequence
    for (const char c : name.toUtf8()) {
        x ^= quint8(c);
        x *= 1099511628211ull;
    }
    // The shifts and XORs below would turn a state of zero into zero for ever; setting the lowest
    // bit rules that out.
    x |= 1;
    // Left uninitialised because the loop writes each byte exactly once.
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        // One xorshift step on 64 bits, of which the lowest byte is kept. The size does not enter
        // the state, so a shorter filler of a name is a prefix of a longer one. Changing the
        // constants changes the content, and with it the digest, of every package that holds
        // filler.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out[i] = char(x & 0xff);
    }
    return out;
}

QByteArray text(const QString &t)
{
    return t.toUtf8();
}

// Goes into most packages, so rewording it changes their digests and calls for a new catalogue.
const QByteArray readme = text(QStringLiteral("Pacote de demonstração do Restovo (servidor local de teste).\r\n"
                                              "Os arquivos deste pacote não são firmware de verdade.\r\n"));

// Writes a MediaTek scatter file: one general block naming the chip, then one block per partition,
// numbered from SYS0 (preloader) to SYS4 (userdata). The partition names must stay the same as
// those in mediatek(), which supplies the .img files listed here.
QByteArray scatter(const QString &chip)
{
    QString t = QStringLiteral(
        "############################################################################################################\n"
        "#  General Setting\n"
        "- general: MTK_PLATFORM_CFG\n  info:\n    - config_version: V1.1.2\n      platform: %1\n"
        "      storage: EMMC\n      boot_channel: MSDC_0\n")
                    .arg(chip);
    int index = 0;
    // Each arg() call replaces the lowest numbered marker still present: the first puts the index
    // in %1, the second fills both places of %2, so "boot" gives SYS2 and boot.img.
    for (const char *part : {"preloader", "recovery", "boot", "system", "userdata"})
        t +=
            QStringLiteral("- partition_index: SYS%1\n  partition_name: %2\n  file_name: %2.img\n  is_download: true\n")
                .arg(index++)
                .arg(QLatin1String(part));
    return text(t);
}

// Draws the label centred on a plain colour and encodes it in memory. Text drawing needs a running
// QGuiApplication. Unlike filler(), the bytes depend on the font and the image encoder of the
// machine.
QByteArray picture(const QString &label, const QColor &colour, const char *format)
{
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(28);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter | Qt::TextWordWrap, label);
    // The painter has to finish with the image before it is saved.
    p.end();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return b.data();
}

// Only the outline of an Android package: the manifest is plain text, not Android's binary XML,
// and the dex file is filler, so a device would not install it.
QByteArray apk(const QString &package)
{
    ZipWriter z;
    z.addFile(QStringLiteral("AndroidManifest.xml"),
        text(QStringLiteral("<manifest package=\"%1\" android:versionName=\"1.0\"/>\n").arg(package)));
    z.addFile(QStringLiteral("classes.dex"), filler(package + QStringLiteral("/dex"), 4096));
    return z.bytes();
}

// Entries are added in list order, which therefore affects the archive's bytes and digest; the
// same holds for rar() below.
QByteArray zip(const QList<std::pair<QString, QByteArray>> &entries)
{
    ZipWriter z;
    for (const auto &e : entries)
        z.addFile(e.first, e.second);
    return z.bytes();
}

QByteArray rar(const QList<std::pair<QString, QByteArray>> &entries)
{
    RarWriter r;
    for (const auto &e : entries)
        r.addFile(e.first, e.second);
    return r.bytes();
}

// The two usual payload sizes, 393216 and 65536 bytes: large enough to give a transfer some
// length, small enough to build in memory at each run.
constexpr int kImage = 384 * 1024;
constexpr int kSmall = 64 * 1024;

// The folder is joined to the file names as it is, so it must end in "/" or be empty for the
// archive's root. With "images/" and MT8163 the scatter file becomes
// images/MT8163_Android_scatter.txt, with the images beside it.
QList<std::pair<QString, QByteArray>> mediatek(const QString &code, const QString &folder, const QString &chip)
{
    QList<std::pair<QString, QByteArray>> e{{QStringLiteral("LEIA-ME.txt"), readme},
        {folder + chip + QStringLiteral("_Android_scatter.txt"), scatter(chip)}};
    // part is a plain C string, so one side of the comparison is wrapped in QByteArray to compare
    // the text and not the pointers. Only the system image gets the large size.
    for (const char *part : {"preloader", "recovery", "boot", "system", "userdata"})
        e.append({folder + QLatin1String(part) + QStringLiteral(".img"),
            filler(code + QLatin1String(part), part == QByteArray("system") ? kImage : kSmall)});
    return e;
}

// The media's EFI program: the real one built with the generator (it prints
// "RESTOVO-BOOT-OK" and powers off), else a stand-in of the same role.
QByteArray bootProgram(const QString &code)
{
#ifdef RESTOVO_DEMO_EFI
    // The path is fixed when the generator is built, but the file is opened at run time. If it
    // cannot be read, control falls through to the filler, which gives the package another digest.
    QFile f(QStringLiteral(RESTOVO_DEMO_EFI));
    if (f.open(QIODevice::ReadOnly))
        return f.readAll();
#endif
    return filler(code + QStringLiteral("bootx64"), 8192);
}

QList<std::pair<QString, QByteArray>> windowsMedia(const QString &code)
{
    return {{QStringLiteral("bootmgr"), filler(code + QStringLiteral("bootmgr"), 8192)},
        {QStringLiteral("bootmgr.efi"), filler(code + QStringLiteral("bootmgr.efi"), 8192)},
        {QStringLiteral("setup.exe"), filler(code + QStringLiteral("setup"), 16384)},
        {QStringLiteral("autorun.inf"),
            text(QStringLiteral("[AutoRun.Amd64]\r\nopen=setup.exe\r\nicon=setup.exe,0\r\n"))},
        {QStringLiteral("boot/bcd"), filler(code + QStringLiteral("bcd"), 4096)},
        {QStringLiteral("boot/boot.sdi"), filler(code + QStringLiteral("sdi"), 4096)},
        {QStringLiteral("EFI/BOOT/BOOTX64.EFI"), bootProgram(code)},
        {QStringLiteral("sources/boot.wim"), filler(code + QStringLiteral("boot.wim"), kImage / 2)},
        {QStringLiteral("sources/install.wim"), filler(code + QStringLiteral("install.wim"), kImage)},
        {QStringLiteral("LEIA-ME.txt"), readme}};
}

// Shared by burn modes 4 and 8, whose packages differ only in the flash.xml that mode 4 adds.
const QStringList intelImages = {QStringLiteral("boot.fls"), QStringLiteral("cache.fls"), QStringLiteral("misc.fls"),
    QStringLiteral("mobilevisor.fls"), QStringLiteral("mvconfig_smp_64bit_bypass.fls"),
    QStringLiteral("psi_flash_tablet.fls"), QStringLiteral("recovery.fls"), QStringLiteral("secvm.fls"),
    QStringLiteral("slb.fls"), QStringLiteral("splash_img.fls"), QStringLiteral("system.fls"),
    QStringLiteral("ucode_patch.fls"), QStringLiteral("userdata.fls")};

// The XML refers to boot.img and system.img by name, so those entries must keep their names.
// extraParts() also picks three of these files by their exact names.
QList<std::pair<QString, QByteArray>> qualcomm(const QString &code)
{
    return {{QStringLiteral("LEIA-ME.txt"), readme},
        {QStringLiteral("prog_emmc_firehose_8953_ddr.mbn"), filler(code + QStringLiteral("firehose"), 16384)},
        {QStringLiteral("rawprogram_unsparse.xml"),
            text(QStringLiteral(
                "<?xml version=\"1.0\" ?>\n<data>\n  <program filename=\"boot.img\" label=\"boot\" "
                "start_sector=\"131072\"/>\n"
                "  <program filename=\"system.img\" label=\"system\" start_sector=\"262144\"/>\n</data>\n"))},
        {QStringLiteral("patch0.xml"), text(QStringLiteral("<?xml version=\"1.0\" ?>\n<patches>\n</patches>\n"))},
        {QStringLiteral("boot.img"), filler(code + QStringLiteral("boot"), kSmall)},
        {QStringLiteral("system.img"), filler(code + QStringLiteral("system"), kImage)}};
}

// Gives 32 upper-case hex digits. Catalogue and update manifest both take their digests from here,
// so they share one form.
QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// An unreadable file and an empty one give the same empty result; callers that need to tell them
// apart must check first.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Hashes the whole content on each call; nothing is cached.
QString Package::md5() const
{
    return md5Hex(bytes);
}

// Chooses the archive's layout by burn mode, so the same kind of image turns up at the root, in a
// subfolder or under a fixed name. The file is named after the product code with .zip, unless a
// case below changes it. Equal products give equal payloads, which lets the catalogue writer and
// the server call this separately.
Package firmware(const DemoCatalogue::Product &p)
{
    const QString c = p.codProd;
    QString name = c + QStringLiteral(".zip");
    QByteArray bytes;
    switch (p.burnMode) {
    case 0:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme}, {c + QStringLiteral("_v1.0.img"), filler(c, kImage)}});
        break;
    case 11:
        // Differs from mode 0 in that the image sits inside a folder and not at the archive's
        // root.
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme},
            {QStringLiteral("firmware/") + c + QStringLiteral("_v2.img"), filler(c, kImage)}});
        break;
    case 1:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme}, {QStringLiteral("update.img"), filler(c, kImage)}});
        break;
    // The MediaTek modes share one set of files and vary the folder and the chip: here the folder
    // is the product code, in 7 and 16 a fixed name, and in 13 the archive's root.
    case 2: bytes = zip(mediatek(c, c + QStringLiteral("/"), QStringLiteral("MT8321"))); break;
    case 7: bytes = zip(mediatek(c, QStringLiteral("images/"), QStringLiteral("MT8163"))); break;
    case 13: bytes = zip(mediatek(c, QString(), QStringLiteral("MT6739"))); break;
    case 16: {
        auto e = mediatek(c, QStringLiteral("imagens/"), QStringLiteral("MT6765"));
        // The one MediaTek layout here that brings a download agent of its own in the package.
        e.append({QStringLiteral("da/DA_SWSEC_6765.bin"), filler(c + QStringLiteral("da"), 8192)});
        bytes = zip(e);
        break;
    }
    case 3:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme}, {c + QStringLiteral(".img"), filler(c, kImage)}});
        break;
    case 4: {
        QList<std::pair<QString, QByteArray>> e{{QStringLiteral("LEIA-ME.txt"), readme},
            {QStringLiteral("flash.xml"), text(QStringLiteral("<flash><target>%1</target></flash>\n").arg(c))}};
        // Thirteen images, of which only system.fls is large; the others have 4096 bytes each.
        for (const QString &img : intelImages)
            e.append({img, filler(c + img, img == QLatin1String("system.fls") ? kImage : 4096)});
        bytes = zip(e);
        break;
    }
    case 8: {
        QList<std::pair<QString, QByteArray>> e{{QStringLiteral("LEIA-ME.txt"), readme}};
        for (const QString &img : intelImages)
            e.append({img, filler(c + img, img == QLatin1String("system.fls") ? kImage : 4096)});
        bytes = zip(e);
        break;
    }
    case 5:
        // This notebook is delivered as RAR, like the second and third parts that extraParts()
        // adds for it; the other notebooks get the same tree as ZIP.
        if (c == QLatin1String("NB1400")) {
            name = c + QStringLiteral(".rar");
            bytes = rar(windowsMedia(c));
        } else {
            bytes = zip(windowsMedia(c));
        }
        break;
    case 10:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme},
            {QStringLiteral("aml_sdc_burn.ini"),
                text(QStringLiteral("[common]\r\nerase_bootloader = 1\r\nerase_flash = 1\r\nreboot = "
                                    "0x0\r\n\r\n[burn_ex]\r\npackage = aml_upgrade_package.img\r\n"))},
            {QStringLiteral("aml_sdc_burn.UBOOT"), filler(c + QStringLiteral("uboot"), kSmall)},
            {QStringLiteral("aml_upgrade_package.img"), filler(c, kImage)},
            {QStringLiteral("EFI/BOOT/BOOTX64.EFI"), bootProgram(c)}});
        break;
    // Both modes take a .pac file at the archive's root; mode 14 below has it inside pac/.
    case 6:
    case 12:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme}, {c + QStringLiteral("_V1.0.pac"), filler(c, kImage)}});
        break;
    case 14:
        bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme},
            {QStringLiteral("pac/") + c + QStringLiteral("_V1.0.pac"), filler(c, kImage)}});
        break;
    case 9: bytes = zip(qualcomm(c)); break;
    case 15:
        // This product's file is the bare image with no archive around it, so the mode covers both
        // a direct .bin and one packed in a RAR.
        if (c == QLatin1String("PJ5000")) {
            name = c + QStringLiteral(".bin");
            bytes = filler(c, kImage);
        } else {
            name = c + QStringLiteral(".rar");
            bytes = rar({{QStringLiteral("LEIA-ME.txt"), readme},
                {QStringLiteral("upgrade/") + c + QStringLiteral("_update.bin"), filler(c, kImage)},
                {QStringLiteral("upgrade/versao.txt"), text(QStringLiteral("%1 V2.0.3\r\n").arg(c))}});
        }
        break;
    // An unknown mode still gives a valid package, laid out like mode 3. No entry of Products()
    // comes this way.
    default: bytes = zip({{QStringLiteral("LEIA-ME.txt"), readme}, {c + QStringLiteral(".img"), filler(c, kImage)}});
    }
    // The product id is left at 0: the catalogue writer takes it from the product it passed in.
    return {0, c, firmwareFolder + name, bytes};
}

// Packages a product needs besides its main one, tied to it by id: 304 is P6501 and 201 is NB1400
// in Products(). The notebook's parts are listed in their numeric order, and the catalogue rows
// are inserted in that order.
QList<Package> extraParts()
{
    // Built with the same code as the main P6501 package, so each file taken out here is byte for
    // byte the one inside it.
    const auto q = qualcomm(QStringLiteral("P6501"));
    // Packs the single entry of that name into a ZIP. A name that qualcomm() does not produce
    // gives empty bytes and no error, so the two must be changed together.
    auto only = [&](const QString &name) {
        for (const auto &e : q)
            if (e.first == name)
                return zip({e});
        return QByteArray();
    };
    return {
        {304, QStringLiteral("P6501"), firmwareFolder + QStringLiteral("P6501-programmer.zip"),
            only(QStringLiteral("prog_emmc_firehose_8953_ddr.mbn"))},
        {304, QStringLiteral("P6501"), firmwareFolder + QStringLiteral("P6501-rawprogram.zip"),
            only(QStringLiteral("rawprogram_unsparse.xml"))},
        {304, QStringLiteral("P6501"), firmwareFolder + QStringLiteral("P6501-patch.zip"),
            only(QStringLiteral("patch0.xml"))},
        {201, QStringLiteral("NB1400"), firmwareFolder + QStringLiteral("NB1400-parte2.rar"),
            rar({{QStringLiteral("sources/install2.swm"), filler(QStringLiteral("NB1400-2"), kImage)}})},
        {201, QStringLiteral("NB1400"), firmwareFolder + QStringLiteral("NB1400-parte3.rar"),
            rar({{QStringLiteral("sources/install3.swm"), filler(QStringLiteral("NB1400-3"), kImage / 2)}})},
    };
}

// One package per model, with wallpaper, welcome picture, video, ringtone and an app. The codes
// must exist in Products(), since the catalogue looks their descriptions up. The product id stays
// 0 because customizations are found by code.
QList<Package> customizations()
{
    QList<Package> out;
    const QList<std::pair<QString, QColor>> models = {{QStringLiteral("TB1000W"), QColor(196, 18, 48)},
        {QStringLiteral("P5001"), QColor(30, 110, 180)}, {QStringLiteral("P6501"), QColor(40, 140, 80)}};
    for (const auto &m : models) {
        const QString c = m.first;
        out.append({0, c, customizationFolder + c + QStringLiteral(".zip"),
            zip({{QStringLiteral("LEIA-ME.txt"), readme},
                {QStringLiteral("Imagens/papel-de-parede-") + c + QStringLiteral(".png"),
                    picture(QStringLiteral("Belmora ") + c, m.second, "PNG")},
                {QStringLiteral("Imagens/boas-vindas.jpg"),
                    picture(QStringLiteral("Bem-vindo à Belmora"), m.second.darker(), "JPG")},
                {QStringLiteral("Videos/apresentacao.mp4"), filler(c + QStringLiteral("mp4"), kSmall)},
                {QStringLiteral("Musicas/toque-belmora.mp3"), filler(c + QStringLiteral("mp3"), kSmall / 2)},
                {QStringLiteral("Apps/belmora-suporte.apk"), apk(QStringLiteral("br.com.belmora.suporte"))}})});
    }
    return out;
}

// Asks for each burn mode's package in its 64-bit and 32-bit form. Modes that share a tool, or
// have one package for both word sizes, give the same name again, so repeats are dropped and the
// first appearance sets the order.
QStringList toolPackageNames()
{
    QStringList names;
    for (const BurnModeProfile::Row &mode : BurnModeProfile::rows()) {
        // An empty base name marks a mode with no tool package to download.
        if (ToolPackageRules::packageBaseName(mode).isEmpty())
            continue;
        for (bool is64 : {true, false}) {
            const QString n = ToolPackageRules::downloadName(mode, is64, QString());
            if (!names.contains(n))
                names << n;
        }
    }
    return names;
}

QList<File> toolPackages(const QByteArray &simulatedTool)
{
    // Maps a package's base name, in lower case, to the programs it must contain. Each of them is
    // the same simulated tool under another file name.
    const QList<std::pair<QString, QStringList>> tools = {
        {QStringLiteral("rvrgallwinner"), {QStringLiteral("LiveConsole.exe")}},
        {QStringLiteral("rvrgrockchip"), {QStringLiteral("act.exe")}},
        {QStringLiteral("rvrgmtkold"), {QStringLiteral("SpDT.exe")}},
        {QStringLiteral("rvrgmtkv2"), {QStringLiteral("flash_tool.exe")}},
        {QStringLiteral("rvrgmtk2017"), {QStringLiteral("flash_tool.exe")}},
        {QStringLiteral("rvrgmtk1952"), {QStringLiteral("flash_tool.exe")}},
        {QStringLiteral("rvrgintelold"), {QStringLiteral("cflasher.exe")}},
        {QStringLiteral("rvrgintel"), {QStringLiteral("DownloadTool.exe")}},
        {QStringLiteral("rvrgspreadstrumnewv1"),
            {QStringLiteral("CmdDloader.exe"), QStringLiteral("UpgradeDownload.exe")}},
        {QStringLiteral("rvrgspreadstrumnewv2"),
            {QStringLiteral("CmdDloader.exe"), QStringLiteral("UpgradeDownload.exe")}},
        {QStringLiteral("rvrqualcommv2"), {QStringLiteral("QSaharaServer.exe"), QStringLiteral("fh_loader.exe")}},
    };
    QList<File> out;
    for (const QString &name : toolPackageNames()) {
        // Drops the last four characters, a dot and a three-letter extension, and lowers the case
        // to match the keys above.
        QString base = name.chopped(4).toLower();
        if (base.startsWith(QLatin1String("rvrgintelold"))) // one package per word size, the same tool
            base = QStringLiteral("rvrgintelold");
        ZipWriter z;
        z.addFile(QStringLiteral("LEIA-ME.txt"),
            text(QStringLiteral("Ferramentas simuladas do laboratório de dispositivos do Restovo (pacote %1).\r\n"
                                "Elas conferem a linha de comando, esperam o dispositivo do laboratório e terminam "
                                "como o cenário manda.\r\n")
                     .arg(name)));
        // A package whose name is not in the table still gets built, without any program in it.
        for (const auto &t : tools)
            if (base == t.first)
                for (const QString &exe : t.second)
                    z.addExecutable(exe, simulatedTool);
        if (base.startsWith(QLatin1String("rvrgmtk")))
            z.addFile(QStringLiteral("MTK_AllInOne_DA.bin"), filler(QStringLiteral("MTK_AllInOne_DA"), 16384));
        const QByteArray bytes = z.bytes();
        // Servers often tell upper from lower case in paths, so a name with capitals is offered in
        // lower case as well. With the two folders, a package is listed two or four times, and the
        // copies share one block of bytes.
        QStringList names{name};
        if (name.toLower() != name)
            names << name.toLower();
        for (const QString &n : names)
            for (const QString &folder : {toolFolder, altToolFolder})
                out.append({folder + n, bytes});
    }
    return out;
}

// Returns the four update packages as the server should publish them. With an installed folder
// given, its copies are made the published ones, so that the program finds itself up to date;
// newerProgram then changes restovo.bak alone. With an empty folder name nothing is read or
// written.
QList<File> updatePackages(const QString &installed, bool newerProgram, const QByteArray &catalogueForBase)
{
    QList<File> fresh = {
        {updateFolder + QStringLiteral("restovo.bak"),
            zip({{QStringLiteral("LEIA-ME-versao.txt"),
                text(QStringLiteral("Restovo %1 (pacote do programa)\r\n").arg(QStringLiteral(RESTOVO_VERSION)))}})},
        {updateFolder + QStringLiteral("restovodb.bak"), zip({{QStringLiteral("restovo.mdb"), catalogueForBase}})},
        {updateFolder + QStringLiteral("restovologs.bak"), zip({{QStringLiteral("LEIA-ME-logs.txt"), readme}})},
        {updateFolder + QStringLiteral("suportfiles.bak"),
            [] {
                ZipWriter z;
                for (const File &m : manuals())
                    z.addFile(QFileInfo(m.path).fileName(), m.bytes);
                return z.bytes();
            }()},
    };
    QList<File> out;
    // Taken by value because the bytes may be replaced before the file is added to the result.
    for (File f : fresh) {
        const QString name = QFileInfo(f.path).fileName();
        if (!installed.isEmpty()) {
            const QString local = QDir(installed).filePath(name);
            if (QFileInfo::exists(local)) {
                f.bytes = readFile(local); // the installed copy is the published one
            } else {
                // With no local copy yet, the generated package is written there, so the installed
                // and published bytes agree from the first run.
                QDir().mkpath(installed);
                QFile w(local);
                if (w.open(QIODevice::WriteOnly))
                    w.write(f.bytes);
            }
        }
        // Comes after the local copy was read or written, so the new version never reaches the
        // installed folder. The published digest then differs from the installed file's, which is
        // what makes an update visible.
        if (newerProgram && name == QLatin1String("restovo.bak"))
            f.bytes =
                zip({{QStringLiteral("LEIA-ME-versao.txt"),
                         text(QStringLiteral("Restovo (nova versão publicada pelo servidor local de teste)\r\n"))},
                    {QStringLiteral("novidades.txt"), text(QStringLiteral("Nova versão de demonstração.\r\n"))}});
        out.append(f);
    }
    return out;
}

// Lists each package's file name with the MD5 of the bytes passed in. Give it the list
// updatePackages() returned, not one generated again, or the digests may not fit what is served.
File updateManifest(const QList<File> &packages)
{
    UpdateManifest m;
    for (const File &f : packages)
        m.setValue(UpdateManifest::updatesSection(), QFileInfo(f.path).fileName(), md5Hex(f.bytes));
    return {updateFolder + QStringLiteral("restovo.txt"), m.serialize()};
}

// The fallback starts with a 24-byte ftyp box. Its length is passed explicitly because the data
// contains zero bytes, and its first field, 0x18, is that same 24. The literal is split so that a
// hex escape cannot swallow the letters after it: "\x18f" would be read as one escape.
QList<File> videos()
{
    // A file the player refuses, for a build without FFmpeg: the offer must
    // then degrade quietly, and the address still answers like the real one.
    QByteArray box("\x00\x00\x00\x18"
                   "ftypisom"
                   "\x00\x00\x02\x00"
                   "isomiso2",
        24);
    auto video = [&](const QString &kind) {
#ifdef RESTOVO_DEMO_VIDEO_DIR
        // A missing or empty video file counts as not made, and the fallback below is used
        // instead.
        const QByteArray made = readFile(QStringLiteral(RESTOVO_DEMO_VIDEO_DIR "/") + kind + QStringLiteral(".mp4"));
        if (!made.isEmpty())
            return made;
#endif
        return box + filler(kind + QStringLiteral(".mp4"), kSmall);
    };
    return {{QStringLiteral("videos/Auto_flash_smart.mp4"), video(QStringLiteral("smart"))},
        {QStringLiteral("videos/Auto_flah_tablet.mp4"), video(QStringLiteral("tablet"))}};
}

// The PDFs are drawn at each call and carry their creation time, so their bytes, and those of the
// update package that holds them, can differ between runs.
QList<File> manuals()
{
    auto pdf = [](const QString &title, const QStringList &lines) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        {
            // This block ends the document: the painter is destroyed first, then the writer, and
            // only after that does the buffer hold the complete PDF.
            QPdfWriter w(&b);
            w.setTitle(title);
            w.setCreator(QStringLiteral("Restovo"));
            QPainter p(&w);
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSize(16);
            p.setFont(f);
            // Text positions are in the writer's units, by default 1200 to the inch, so 400 is a
            // third of an inch. The title stands at 400 and the three body lines at 800, 1200 and
            // 1600.
            int y = 400;
            p.drawText(300, y, title);
            f.setPointSize(11);
            p.setFont(f);
            for (const QString &l : lines)
                p.drawText(300, y += 400, l);
        }
        return b.data();
    };
    const QStringList body = {QStringLiteral("Manual de demonstração do servidor local de teste."),
        QStringLiteral("1) Conecte o pendrive ao computador."), QStringLiteral("2) Siga as instruções da tela.")};
    return {{QStringLiteral("restovo/manuais/ManualWin10NB1400.pdf"),
                pdf(QStringLiteral("Pendrive de restauração Windows 10 - NB1400"), body)},
        {QStringLiteral("restovo/manuais/ProcessodeGravacaoVita14.pdf"),
            pdf(QStringLiteral("Processo de gravação - Vita 14"), body)},
        {QStringLiteral("restovo/manuais/atualizacaotelasRV.pdf"),
            pdf(QStringLiteral("Atualização de telas e projetores"), body)}};
}

// Saves each file under root, creating folders as needed. It stops at the first failure; files
// written before that stay in place.
bool writeAll(const QString &root, const QList<File> &files, QString *error)
{
    for (const File &f : files) {
        const QString path = QDir(root).filePath(f.path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The size is compared first, so the content is read only when the sizes agree.
        if (QFileInfo::exists(path) && QFileInfo(path).size() == f.bytes.size() && readFile(path) == f.bytes)
            continue; // unchanged: keep its time stamp
        // Written beside the target under another name, so a write that fails half-way leaves the
        // previous file intact. A leftover .new from an earlier run is truncated on opening.
        QFile out(path + QStringLiteral(".new"));
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size()) {
            if (error)
                *error = QStringLiteral("não foi possível gravar ") + path;
            return false;
        }
        out.close();
        // QFile::rename does not replace an existing file, so the old one has to go first. Its
        // result is not needed: a target that could not be removed makes the rename fail.
        QFile::remove(path);
        if (!out.rename(path)) {
            if (error)
                *error = QStringLiteral("não foi possível gravar ") + path;
            return false;
        }
    }
    return true;
}

} // namespace DemoContent
