/*
 * Runs the demo catalogue tool as a separate process into a temporary folder and checks the
 * database and pictures it wrote. initTestCase() makes that output once and opens the database
 * under the name "demo-check", which the tests query through rows(). They share this one output,
 * so a test must leave it unchanged. The last test runs the tool again on the same folder and
 * expects it to refuse.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The demo catalogue writer: what a new installation shows.
class TestDemoCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void coversEveryBurnModeAndFamily();
    void everyTableHasRows_data();
    void everyTableHasRows();
    void singleProductGroupsCarryTheGroupName();
    void picturesAndNoImageAreWritten();
    void existingCatalogueIsNeverReplaced();

private:
    QList<QVariantList> rows(const QString &sql);
    QString tool() const;
    QTemporaryDir m_dir;
    QString m_working;
    QString m_pictures;
};

QString TestDemoCatalogue::tool() const
{
    // RESTOVO_BINARY_DIR has to name the build folder; unset, the path would start at /tools.
    return qEnvironmentVariable("RESTOVO_BINARY_DIR")
        + QStringLiteral("/tools/restovo-demo-catalogue/restovo-demo-catalogue");
}

void TestDemoCatalogue::initTestCase()
{
    m_working = m_dir.filePath(QStringLiteral("bel-restovo"));
    m_pictures = m_dir.filePath(QStringLiteral("WinMemoryCache"));
    QProcess p;
    p.start(tool(), {m_working, QStringLiteral("--imagens"), m_pictures});
    // False both for a tool that could not start and for one still running after 60 seconds, so
    // the message shows the path tried.
    QVERIFY2(p.waitForFinished(60000), qPrintable(tool()));
    QCOMPARE(p.exitCode(), 0);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-check"));
    db.setDatabaseName(m_working + QStringLiteral("/restovo.mdb"));
    QVERIFY(db.open());
}

void TestDemoCatalogue::cleanupTestCase()
{
    // The false keeps database() from opening the connection again. The handle is a temporary,
    // gone before removeDatabase(), which warns about a connection still in use.
    QSqlDatabase::database(QStringLiteral("demo-check"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("demo-check"));
}

// Copies the whole result into memory, one list of column values per row.
QList<QVariantList> TestDemoCatalogue::rows(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("demo-check")));
    // A failed statement ends the program. Returned as an empty list it would pass for success in
    // the tests that expect no rows.
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

void TestDemoCatalogue::coversEveryBurnModeAndFamily()
{
    QSet<int> modes;
    for (const auto &r : rows(QStringLiteral("SELECT DISTINCT IdBurnMode FROM produtos")))
        modes << r.first().toInt();
    // Modes 0 to 16 must each occur in at least one product; the message names the first one
    // missing.
    for (int m = 0; m <= 16; ++m)
        QVERIFY2(modes.contains(m), qPrintable(QStringLiteral("burn mode %1").arg(m)));
    // Family 4 is not asked for.
    for (int family : {0, 1, 2, 3, 5}) {
        const auto groups =
            rows(QStringLiteral("SELECT COUNT(DISTINCT Grupo) FROM produtos WHERE ProductType = %1").arg(family));
        // COUNT gives one row even when nothing matches, so first() is valid for a family without
        // products and the check fails on 0.
        QVERIFY2(groups.first().first().toInt() >= 1, qPrintable(QString::number(family)));
    }
    // some groups have several models, so the model list shows too
    QVERIFY(!rows(QStringLiteral("SELECT Grupo FROM produtos GROUP BY Grupo HAVING COUNT(*) >= 2")).isEmpty());
    // every product code fits its column
    QVERIFY(rows(QStringLiteral("SELECT CodProd FROM produtos WHERE length(CodProd) > 10")).isEmpty());
}

void TestDemoCatalogue::everyTableHasRows_data()
{
    QTest::addColumn<QString>("sql");
    // Each data row is a query that must find something; this one needs a product with three
    // packages or more.
    QTest::newRow("extra packages of one product")
        << "SELECT IdProduto FROM DownloadAux GROUP BY IdProduto HAVING COUNT(*) >= 3";
    QTest::newRow("customization") << "SELECT * FROM customization WHERE idburnmode = '99'";
    // The join drops identities whose product does not exist or is not of type 1.
    QTest::newRow("notebook identity of a notebook")
        << "SELECT * FROM wminotebooks w JOIN produtos p ON p.ID = w.IdProduto WHERE p.ProductType = 1";
    QTest::newRow("version") << "SELECT * FROM dbversion WHERE idversion IS NOT NULL";
}

void TestDemoCatalogue::everyTableHasRows()
{
    QFETCH(QString, sql);
    // One row is enough; the HAVING and WHERE parts of the queries carry the real conditions.
    QVERIFY(!rows(sql).isEmpty());
}

void TestDemoCatalogue::singleProductGroupsCarryTheGroupName()
{
    // Selects the offenders, so an empty result is the pass. HAVING keeps groups with exactly one
    // product, and MAX then simply yields that product's description; a group with two models is
    // not compared.
    const auto bad = rows(QStringLiteral("SELECT g.descricao FROM grupos g JOIN produtos p ON p.Grupo = g.Id "
                                         "GROUP BY g.Id HAVING COUNT(*) = 1 AND MAX(p.Descricao) <> g.descricao"));
    QVERIFY(bad.isEmpty());
}

void TestDemoCatalogue::picturesAndNoImageAreWritten()
{
    // QImage is null when the file is missing and also when it does not decode, so this checks
    // both.
    QVERIFY(!QImage(m_working + QStringLiteral("/no-image.png")).isNull());
    for (const auto &r : rows(QStringLiteral("SELECT DISTINCT Link_img FROM produtos"))) {
        // Takes the part after the last slash, so "img/a.png" is looked up as "a.png" in the
        // pictures folder.
        const QString name = r.first().toString().section(QLatin1Char('/'), -1);
        QVERIFY2(!QImage(m_pictures + QLatin1Char('/') + name).isNull(), qPrintable(name));
    }
}

void TestDemoCatalogue::existingCatalogueIsNeverReplaced()
{
    // The lambda's QFile is closed when it returns, so this handle is not open while the tool runs
    // again.
    const QByteArray before = [this] {
        QFile f(m_working + QStringLiteral("/restovo.mdb"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QProcess p;
    p.start(tool(), {m_working});
    QVERIFY(p.waitForFinished(60000));
    // The refusal must show in the exit code, and the comparison below proves that not a byte of
    // the file changed.
    QCOMPARE(p.exitCode(), 1);
    QFile f(m_working + QStringLiteral("/restovo.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// The class is declared in a .cpp file, so its moc output has to be included here for the test to
// link.
QTEST_MAIN(TestDemoCatalogue)
#include "tst_democatalogue.moc"
