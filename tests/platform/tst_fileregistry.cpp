// The Linux stand-in for the per-user registry key.
#include "platform/Registry.h"
#include "platform/linux/FileRegistry.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Each slot keeps its file in a temporary folder of its own, so the tests neither touch real
// settings nor depend on their order.
class TestFileRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileRegistryKeepsValuesAcrossInstancesAndDeletesKey();
    void fileRegistryUnreadableFileReadsEmpty();
    void fileRegistryIsPrivateToItsOwner();
    void fileRegistryChangeThatCannotBeWrittenIsUndone();
};

void TestFileRegistry::fileRegistryKeepsValuesAcrossInstancesAndDeletesKey()
{
    QTemporaryDir dir;
    // The cfg folder does not exist yet, so the first write has to create it.
    const QString file = dir.filePath(QStringLiteral("cfg/registry.json"));
    {
        // The inner scope destroys this instance before the next one opens the file, so the values
        // read back can only have come from disk.
        FileRegistry reg(file);
        reg.writeFlag(RegistryKeys::restovo, QStringLiteral("UsbIniInstalled"), true);
        reg.writeText(
            RegistryKeys::restovo, QStringLiteral("NomeFantasia"), QStringLiteral("Assistência \"Zé\" d'Ávila"));
    }
    {
        FileRegistry reg(file);
        QVERIFY(reg.readFlag(RegistryKeys::restovo, QStringLiteral("UsbIniInstalled")));
        QCOMPARE(reg.readTextOrEmpty(RegistryKeys::restovo, QStringLiteral("NomeFantasia")),
            QStringLiteral("Assistência \"Zé\" d'Ávila"));
        // Deleted by the second instance and checked by a third, which shows that the removal
        // reached the file as well.
        reg.deleteKey(RegistryKeys::restovo);
    }
    FileRegistry reg(file);
    QVERIFY(!reg.keyExists(RegistryKeys::restovo));
}

void TestFileRegistry::fileRegistryUnreadableFileReadsEmpty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Broken JSON counts as an empty registry: the constructor survives it and a missing flag
    // reads as false.
    f.write("{ not json");
    f.close();
    FileRegistry reg(file);
    QVERIFY(!reg.readFlag(RegistryKeys::restovo, QStringLiteral("Driver-Instalado")));
}

void TestFileRegistry::fileRegistryIsPrivateToItsOwner()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cfg/Bel-Restovo/registry.json"));
    {
        FileRegistry reg(file);
        QVERIFY(reg.createKey(RegistryKeys::restovo));
        QVERIFY(reg.writeText(RegistryKeys::restovo, QStringLiteral("DadosClienteCPF"), QStringLiteral("52998224725")));
    }
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The mask holds the group and other bits but not the owner's execute bit, which a folder
    // needs in order to be entered.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking also drops the current-user bits that Qt reports beside the owner bits and that
    // would spoil an exact comparison.
    QCOMPARE(QFileInfo(file).permissions() & (owner | others), owner);
    QCOMPARE(QFileInfo(QFileInfo(file).absolutePath()).permissions() & others, QFileDevice::Permissions());
    // a file left readable by an older version is made private when read
    QVERIFY(QFile::setPermissions(file, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    FileRegistry again(file);
    // Checked before any value is read, so opening the registry is enough to tighten the file. The
    // next check shows that its content survives.
    QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    QCOMPARE(
        again.readTextOrEmpty(RegistryKeys::restovo, QStringLiteral("DadosClienteCPF")), QStringLiteral("52998224725"));
}

void TestFileRegistry::fileRegistryChangeThatCannotBeWrittenIsUndone()
{
    QTemporaryDir dir;
    // the settings folder's place is taken by a file: nothing can be written
    QFile blocker(dir.filePath(QStringLiteral("cfg")));
    // A plain file named cfg makes creating the folder fail even for root, which removing write
    // permission would not do.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileRegistry reg(dir.filePath(QStringLiteral("cfg/registry.json")));
    QVERIFY(!reg.createKey(RegistryKeys::restovo));
    // The failed change must not linger in memory either, or the program would see a key that is
    // gone after a restart.
    QVERIFY(!reg.keyExists(RegistryKeys::restovo));
    QVERIFY(!reg.writeFlag(RegistryKeys::restovo, QStringLiteral("IsAt"), true));
    // An empty optional shows that the value is absent, where readFlag would return false for
    // absent and for false alike.
    QVERIFY(!reg.readInt(RegistryKeys::restovo, QStringLiteral("IsAt")).has_value());
}

QTEST_GUILESS_MAIN(TestFileRegistry)
#include "tst_fileregistry.moc"
