/*
 * Checks which Qualcomm programmer a model code selects and the argument text built for the
 * programmer and for the loader. The model lists come from settings, so initTestCase points these
 * at a temporary file and fills two lists before the rows run; a code in neither list gets the
 * 8953 programmer. The builders return an optional, which is empty when a path or port is refused.
 */
#include "platform/AppSettings.h"
#include "rewriters/qualcomm/QualcommCommand.h"
#include <QTemporaryDir>
#include <QTest>

using QualcommCommand::Programmer;
// Lets a Programmer be stored in a QVariant, which addColumn and QFETCH need for a column of this
// type.
Q_DECLARE_METATYPE(Programmer)

// The Qualcomm rewriter's two command lines and the programmer each model loads.
class TestQualcommFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void programmer_data();
    void programmer();
    void loader();

private:
    QTemporaryDir m_dir;
};

void TestQualcommFlow::initTestCase()
{
    // Must come before the writes below, or they would go to settings outside the temporary
    // directory.
    qputenv("RESTOVO_SETTINGS", m_dir.filePath(QStringLiteral("restovo.ini")).toUtf8());
    AppSettings::setValue(QStringLiteral("models/qualcommMsm8937"), QStringList{"Q37"});
    AppSettings::setValue(QStringLiteral("models/qualcommElfProgrammer"), QStringList{"QELF"});
}

void TestQualcommFlow::cleanupTestCase()
{
    qunsetenv("RESTOVO_SETTINGS");
}

void TestQualcommFlow::programmer_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<Programmer>("programmer");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("other models: 8953 with the search path")
        << "P6501" << Programmer::Msm8953
        << " -p \\\\.\\com12 -s \"13:C:\\bel-restovo\\iso\\fw\\prog_emmc_firehose_8953_ddr.mbn\" -b "
           "\"C:\\bel-restovo\\iso\\fw\\\\\"";
    QTest::newRow("8937: no search path")
        << "Q37" << Programmer::Msm8937
        << " -p \\\\.\\com12 -s \"13:C:\\bel-restovo\\iso\\fw\\prog_emmc_firehose_8937_ddr.mbn\"";
}

void TestQualcommFlow::programmer()
{
    QFETCH(QString, codigo);
    QFETCH(Programmer, programmer);
    QFETCH(QString, arguments);
    QCOMPARE(QualcommCommand::programmerFor(codigo), programmer);
    QCOMPARE(QualcommCommand::programmerArguments(
                 programmer, QStringLiteral("C:\\bel-restovo\\iso\\fw\\"), QStringLiteral("12")),
        std::optional<QString>(arguments));
}

void TestQualcommFlow::loader()
{
    QCOMPARE(QualcommCommand::programmerFor(QStringLiteral("QELF")), Programmer::Elf);
    // The ELF programmer's path is joined with one separator.
    const auto elf =
        QualcommCommand::programmerArguments(Programmer::Elf, QStringLiteral("/w/Iso/fw/"), QStringLiteral("3"));
    QVERIFY(elf && elf->contains(QStringLiteral("\"13:/w/Iso/fw/prog_firehose_ddr.elf\" -b \"/w/Iso/fw/\"")));
    // On Linux the port is the device node the serial-port map gave, with no Windows prefix.
    const auto node = QualcommCommand::programmerArguments(
        Programmer::Msm8953, QStringLiteral("/w/Iso/fw/"), QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(node && node->startsWith(QStringLiteral(" -p /dev/ttyUSB0 -s ")));
    QVERIFY(QualcommCommand::loaderArguments(QStringLiteral("/w/Iso/fw/"), QStringLiteral("/dev/ttyUSB0"))
                ->startsWith(QStringLiteral("--port=/dev/ttyUSB0 --sendxml=")));
    QCOMPARE(QualcommCommand::loaderArguments(QStringLiteral("/w/Iso/Max 6/"), QStringLiteral("12")),
        std::optional<QString>(QStringLiteral(
            "--port=\\\\.\\com12 --sendxml=rawprogram_unsparse.xml,patch0.xml --search_path=\"/w/Iso/Max 6/\" "
            "--noprompt --showpercentagecomplete --memoryname=eMMC --reset")));
    // A quote would end the quoted path early, and 1 & calc would add a second command after the
    // port. Both give nullopt instead of an altered text.
    QCOMPARE(QualcommCommand::loaderArguments(QStringLiteral("/w/\"x"), QStringLiteral("12")), std::nullopt);
    QCOMPARE(QualcommCommand::loaderArguments(QStringLiteral("/w/x/"), QStringLiteral("1 & calc")), std::nullopt);
}

QTEST_MAIN(TestQualcommFlow)
#include "tst_qualcommflow.moc"
