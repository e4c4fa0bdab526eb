// diskpart work-alike for Linux.
//
//   diskpart /s: <script>            runs a script the program wrote
//   diskpart /label: <root> <label>  sets the label of a prepared drive
//   diskpart /bootcode: <root>       writes legacy boot code on a prepared drive
//
// Only a drive that the program's search offered (DiskPartOffer.txt in the
// current folder), still on the same removable USB disk and holding no
// mounted system path nor the working folder, is ever touched; anything else
// ends with exit code 2 and a line in diskpart.log, the disk left as it was.
// Lab drives (RESTOVO_LAB_ROOT) are image files; other drives go through
// UDisks2 on the system bus (or the bus at RESTOVO_DISKPART_UDISKS_BUS).
#include "DiskPartScript.h"
#include "DriveGuard.h"
#include "ImageDisk.h"
#include "LabTree.h"
#include "UDisks2Disk.h"
#include "platform/linux/LabRoot.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <functional>
#include <memory>

namespace {
enum Exit { Ok = 0, Usage = 1, Refused = 2, BadScript = 3, Failed = 4 };

void logLine(const QString &text)
{
    QFile f(QDir::current().filePath(QStringLiteral("diskpart.log")));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text + '\n').toUtf8());
    QTextStream(stdout) << text << '\n';
}

struct Target {
    std::unique_ptr<lab::Tree> tree;
    std::unique_ptr<TargetDisk> disk;
};

Target open(const GuardedDrive &drive)
{
    Target t;
    const QString bus = qEnvironmentVariable("RESTOVO_DISKPART_UDISKS_BUS");
    if (drive.lab && bus.isEmpty()) {
        t.tree = std::make_unique<lab::Tree>(LabRoot::path().toStdString());
        t.disk = std::make_unique<ImageDisk>(*t.tree, drive.block);
    } else if (!bus.isEmpty()) {
        t.disk = std::make_unique<UDisks2Disk>(
            QDBusConnection::connectToBus(bus, QStringLiteral("restovo-udisks")), drive.block);
    } else {
        // only a drive of the machine itself (no lab) reaches the system bus
        t.disk = std::make_unique<UDisks2Disk>(QDBusConnection::systemBus(), drive.block);
    }
    return t;
}

int runScript(const QString &fileName)
{
    QFile f(QDir::current().filePath(fileName));
    if (!f.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("script %1 não encontrado").arg(fileName));
        return BadScript;
    }
    const QList<DiskPartCommand> commands = parseDiskPartScript(QString::fromLocal8Bit(f.readAll()));
    logLine(QStringLiteral("script %1: %2 comandos").arg(fileName).arg(commands.size()));
    // everything is checked before anything is done
    const DriveGuard guard(LabRoot::path(), QDir::currentPath());
    std::optional<GuardedDrive> drive;
    for (const DiskPartCommand &c : commands) {
        if (c.kind == DiskPartCommand::Unknown) {
            logLine(QStringLiteral("recusado: comando desconhecido \"%1\"").arg(c.text));
            return BadScript;
        }
        if (c.kind != DiskPartCommand::SelectVolume)
            continue;
        QString reason;
        const auto d = guard.resolve(c.volume, &reason);
        if (!d) {
            logLine(QStringLiteral("recusado: ") + reason);
            return Refused;
        }
        if (drive && drive->block != d->block) {
            logLine(QStringLiteral("recusado: um script seleciona um só disco"));
            return Refused;
        }
        drive = d;
    }
    if (!drive) {
        logLine(QStringLiteral("recusado: nenhum volume selecionado"));
        return Refused;
    }
    Target t = open(*drive);
    for (const DiskPartCommand &c : commands) {
        bool ok = true;
        switch (c.kind) {
        case DiskPartCommand::Clean: ok = t.disk->clean(); break;
        case DiskPartCommand::CreatePartition: ok = t.disk->createPartition(c.sizeMb); break;
        case DiskPartCommand::Format: ok = t.disk->format(c.fileSystem); break;
        case DiskPartCommand::Active: ok = t.disk->setActive(); break;
        case DiskPartCommand::AssignLetter: ok = t.disk->mount(); break;
        default: break;
        }
        logLine(QStringLiteral("%1 [%2] %3").arg(c.text, drive->block, ok ? QStringLiteral("ok") : t.disk->error));
        if (!ok)
            return Failed;
    }
    return Ok;
}

// One step on the drive mounted at `root` (a command-line switch), checked
// by the same guard as a script's volumes; logged as `what`.
int onDrive(const QString &root, const QString &what, const std::function<bool(TargetDisk &)> &step)
{
    const DriveGuard guard(LabRoot::path(), QDir::currentPath());
    QString reason;
    const auto drive = guard.resolve(root, &reason);
    if (!drive) {
        logLine(QStringLiteral("recusado: ") + reason);
        return Refused;
    }
    Target t = open(*drive);
    const bool ok = step(*t.disk);
    logLine(QStringLiteral("%1 [%2] %3").arg(what, drive->block, ok ? QStringLiteral("ok") : t.disk->error));
    return ok ? Ok : Failed;
}

int writeBootCode(const QString &root)
{
    return onDrive(root, QStringLiteral("BOOTCODE"), [](TargetDisk &d) { return d.writeBootCode(); });
}

int setLabel(const QString &root, const QString &label)
{
    return onDrive(root, QStringLiteral("LABEL ") + label, [&label](TargetDisk &d) { return d.setLabel(label); });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args[0].compare(QLatin1String("/s:"), Qt::CaseInsensitive) == 0 && args.size() == 2)
        return runScript(args[1]);
    if (!args.isEmpty() && args[0].startsWith(QLatin1String("/s:"), Qt::CaseInsensitive) && args.size() == 1)
        return runScript(args[0].mid(3));
    if (args.size() == 3 && args[0].compare(QLatin1String("/label:"), Qt::CaseInsensitive) == 0)
        return setLabel(args[1], args[2]);
    if (args.size() == 2 && args[0].compare(QLatin1String("/bootcode:"), Qt::CaseInsensitive) == 0)
        return writeBootCode(args[1]);
    logLine(
        QStringLiteral("uso: diskpart /s: <script> | diskpart /label: <raiz> <rótulo> | diskpart /bootcode: <raiz>"));
    return Usage;
}
