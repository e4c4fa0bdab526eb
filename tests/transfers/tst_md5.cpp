/*
 * Checks MD5 verification at three levels: the digest functions, the worker that runs them away
 * from the window thread, and the waiting screen that closes itself once a worker has reported.
 * Data rows supply a content and a checksum, and makeFile turns the content into a real file in a
 * temporary folder made anew for each row. The screen leaves its verdict in the global rvUtils,
 * which init creates after the platform and cleanup deletes before it, so one row cannot see the
 * result of another.
 */
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "app/Instances.h"
#include "state/TrvUtils.h"
#include "transfers/Md5Digest.h"
#include "transfers/TFormCheckMd5FromUrl.h"
#include "transfers/TProcessMd5.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

// The MD5 digest, its worker thread and the waiting screen.
class TestMd5 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt needs this explicit call to register resources that are linked in from a static library;
    // in a plain executable it does no harm.
    void initTestCase() { Q_INIT_RESOURCE(restovo); }
    void init();
    void cleanup();
    void md5File_data();
    void md5File();
    void matching_data();
    void matching();
    void workerReportsOutcomeThenDoneOnTheWindowThread();
    void screenLeavesTheOutcome_data();
    void screenLeavesTheOutcome();

private:
    QString makeFile(const QString &name, const QByteArray &data);
    std::unique_ptr<TestPlatform> m_platform;
};

// MD5 of "abc" (RFC 1321 test suite) and of nothing.
static const QString AbcMd5 = QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
// An empty file has a real digest of 32 digits, which keeps it apart from an unreadable file,
// whose digest is an empty string.
static const QString EmptyMd5 = QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");

QString TestMd5::makeFile(const QString &name, const QByteArray &data)
{
    const QString path = m_platform->dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return path;
}

void TestMd5::init()
{
    m_platform = std::make_unique<TestPlatform>();
    rvUtils = new TrvUtils;
}

void TestMd5::cleanup()
{
    delete rvUtils;
    rvUtils = nullptr;
    m_platform.reset();
}

void TestMd5::md5File_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("digest");
    QTest::newRow("abc") << QByteArray("abc") << AbcMd5;
    QTest::newRow("empty file") << QByteArray() << EmptyMd5;
    // Longer than one 32768-byte read, not a multiple of it.
    QByteArray big(100000, '\0');
    // The factor 7 is odd, so the bytes run through all 256 values before they repeat. With 100000
    // bytes the file takes three full reads of 32768 and a last one of 1696, which shows up a
    // digest that drops or repeats a block.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    QTest::newRow("several reads") << big
                                   << QString::fromLatin1(
                                          QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex().toUpper());
}

void TestMd5::md5File()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, digest);
    QCOMPARE(Md5Digest::ofFile(makeFile(QStringLiteral("f.bin"), content)).digest, digest);
    // A missing file gives an empty digest instead of an error, so callers have to tell that case
    // apart by other means.
    QCOMPARE(Md5Digest::ofFile(m_platform->dir.filePath(QStringLiteral("missing.bin"))).digest, QString());
}

void TestMd5::matching_data()
{
    QTest::addColumn<QString>("file"); // "missing", "folder" or the content
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("matches");
    QTest::newRow("upper case digits") << "abc" << AbcMd5 << true;
    QTest::newRow("lower case digits") << "abc" << AbcMd5.toLower() << true;
    QTest::newRow("lower case digits of another file") << "abd" << AbcMd5.toLower() << false;
    QTest::newRow("with a blank") << "abc" << AbcMd5 + QLatin1Char(' ') << false;
    QTest::newRow("another file") << "abd" << AbcMd5 << false;
    QTest::newRow("present file, empty checksum") << "abc"
                                                  << "" << false;
    // With no file and no checksum the two sides agree. The folder row below also has no digest
    // and no checksum but must not match, so the result of ofFile has to carry more than the
    // digest text.
    QTest::newRow("missing file, empty checksum") << "missing"
                                                  << "" << true;
    QTest::newRow("missing file, a checksum") << "missing" << AbcMd5 << false;
    QTest::newRow("unreadable, empty checksum") << "folder"
                                                << "" << false;
}

void TestMd5::matching()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, matches);
    QString path = m_platform->dir.filePath(QStringLiteral("x"));
    // A folder stands in for something that exists but cannot be read as a file. Unlike removed
    // permissions, this also works when the tests run as root.
    if (file == QLatin1String("folder"))
        QDir().mkpath(path);
    else if (file != QLatin1String("missing"))
        path = makeFile(QStringLiteral("x"), file.toUtf8());
    QCOMPARE(Md5Digest::matches(Md5Digest::ofFile(path), expected), matches);
}

void TestMd5::workerReportsOutcomeThenDoneOnTheWindowThread()
{
    const QString path = makeFile(QStringLiteral("fw.zip"), "abc");
    QStringList order;
    bool onWindowThread = true;
    QObject window;
    // QPointer turns null when the object is destroyed, which lets the last check see the worker's
    // own deletion without touching freed memory.
    QPointer<TProcessMd5> worker = new TProcessMd5(
        path, AbcMd5, &window,
        [&](bool ok) {
            order << (ok ? QStringLiteral("outcome:true") : QStringLiteral("outcome:false"));
            // The &= keeps a false from either callback, so a later call on the right thread
            // cannot hide an earlier one on the wrong thread.
            onWindowThread &= QThread::currentThread() == qApp->thread();
        },
        [&] {
            order << QStringLiteral("done");
            onWindowThread &= QThread::currentThread() == qApp->thread();
        });
    // QTRY_COMPARE turns the event loop while it waits; callbacks queued to the window thread
    // could not arrive without that.
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, (QStringList{QStringLiteral("outcome:true"), QStringLiteral("done")}));
    QVERIFY(onWindowThread);
    QTRY_VERIFY(worker.isNull()); // it frees itself
}

void TestMd5::screenLeavesTheOutcome_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("matches") << "abc" << AbcMd5 << true;
    QTest::newRow("lower case checksum") << "abc" << AbcMd5.toLower() << true;
    QTest::newRow("unreadable file still closes the screen") << "folder" << AbcMd5 << false;
}

void TestMd5::screenLeavesTheOutcome()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, ok);
    QString path = m_platform->dir.filePath(QStringLiteral("fw.zip"));
    if (file == QLatin1String("folder"))
        QDir().mkpath(path);
    else
        makeFile(QStringLiteral("fw.zip"), file.toUtf8());
    TFormCheckMd5FromUrl screen(&rvUtils->Servico);
    screen.FileName = path;
    screen.Md5 = expected;
    // Starts from the opposite of the expected verdict, so the final comparison passes only if the
    // screen really wrote its outcome.
    rvUtils->Servico.IsMd5FileOk = !ok;
    bool processedWhenShown = true;
    ModalAnswerer answers;
    // Runs while the modal screen is open and records the flag at that moment. This shows that
    // Processado was still false on opening and became true through the worker.
    answers.then([&](QDialog *) { processedWhenShown = screen.Processado; });
    screen.ShowModal(); // closes itself once the worker has reported
    QVERIFY(!processedWhenShown);
    QVERIFY(screen.Processado);
    QCOMPARE(rvUtils->Servico.IsMd5FileOk, ok);
    QVERIFY(!screen.Tickclose.isActive());
    QCOMPARE(screen.Label1->text(), QStringLiteral("Aguarde, estamos verificando a integridade do arquivo"));
}

QTEST_MAIN(TestMd5)
#include "tst_md5.moc"
