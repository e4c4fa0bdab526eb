/*
 * Checks the catalogue and operation-log layer against SQLite files in the test platform's working
 * folder. A typical test fills a file through CatalogueFixture, gives one of the shared dm queries
 * a statement from CatalogueSql, opens it and compares the rows. Product tests go on from there:
 * they place the Produtos cursor, let SetInfoDispositivo copy that row into rvUtils->Servico, then
 * inspect the record or build the download queue from it. Since dm, rvUtils and formPrincipal are
 * shared objects, the screens are created and destroyed around each run, after the platform exists
 * and before it goes.
 */
#include "catalogue/ProductRecord.h"
#include "platform/DiagnosticLog.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/CatalogueVersion.h"
#include "catalogue/BurnModeProfile.h"
#include "catalogue/ProductPicture.h"
#include "catalogue/SchemaScript.h"
#include "catalogue/Tdm.h"
#include "shell/TformPrincipal.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/TestPlatform.h"
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

using P = CatalogueFixture::Product;

// Catalogue databases, the data module's queries, the product record, the
// download queue and the catalogue version, on real SQLite files.
class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same
    // name once per row. init and cleanup surround each of those rows, so a row never sees the
    // files or cursor positions of the one before.
    void schemaHasEveryColumn_data();
    void schemaHasEveryColumn();
    void schemaStatementsSkipCommentsAndQuotedSemicolons();
    void missingCatalogueIsAClearErrorAndIsNotCreated();
    void fileThatIsNoDatabaseIsAClearError();
    void dataSetCursorOpensLocatesAndMoves();
    void changingSqlClosesTheQuery();
    void modelNameWithSingleQuoteIsFound_data();
    void modelNameWithSingleQuoteIsFound();
    void groupsOfAFamilyHaveProductsOfItOnly();
    void modelsOfAGroupAreSortedByDescription();
    void notebookIdentityIsMatchedByAllThreeValues();
    void downloadQueue_data();
    void downloadQueue();
    void downloadQueueWithUnreadableExtrasIsRefused();
    void chipsetOfEveryBurnMode_data();
    void chipsetOfEveryBurnMode();
    void modelDisplayName_data();
    void modelDisplayName();
    void productRecordFromCurrentRow_data();
    void productRecordFromCurrentRow();
    void fileNameOfUrl_data();
    void fileNameOfUrl();
    void versionLabel_data();
    void versionLabel();
    void logDatabaseIsCreatedAndNewRowsReadUnsent();
    void logPasswordIsASettingAndNeverLogged();

private:
    // No separator is added, so workingFolder() must end with one. The path depends on m_platform
    // and is therefore valid between init and cleanup. Calling it creates nothing; a test that
    // wants a catalogue passes the path to a CatalogueFixture.
    QString catalogue() const { return m_platform->workingFolder() + QStringLiteral("restovo.mdb"); }
    void standardCatalogue(CatalogueFixture &f);
    std::unique_ptr<TestPlatform> m_platform;
};

// The platform comes first because the screens and the data module are built on its folders and
// settings. No catalogue exists yet at this point, so CreateScreens has to manage without one;
// each test adds the file it needs afterwards.
void TestCatalogue::init()
{
    m_platform = std::make_unique<TestPlatform>();
    CreateScreens();
}

// Reverse order of init: the screens and their database connections go while the platform they
// were built on is still there.
void TestCatalogue::cleanup()
{
    DestroyScreens();
    m_platform.reset();
}

// Fills the catalogue that the expected values of many tests are taken from: four groups, six
// products and version 42. Adding or changing a row here alters record counts, sort orders and
// display names elsewhere in these tests.
void TestCatalogue::standardCatalogue(CatalogueFixture &f)
{
    // The order of these calls matters, because tests name the groups by number: Tab 10 is 1, Kids
    // 7 is 2, Cine is 3 and Zap is 4. A group inserted before them would shift those numbers.
    const int tab = f.addGroup(QStringLiteral("Tablet Tab 10"));
    const int kids = f.addGroup(QStringLiteral("Tablet Kids 7"));
    const int cine = f.addGroup(QStringLiteral("projetor Cine"));
    const int zap = f.addGroup(QStringLiteral("Smartphone Zap"));
    // After code and description come burn mode, product type, group, package link, picture link
    // and MD5. For product 11 that is burn mode 7, which the product record test expects to become
    // mtk, and type 0, the family that groupsOfFamily is asked for.
    f.addProduct({11, QStringLiteral("TB1000W"), QStringLiteral("Tab 10 Wi-Fi"), 7, 0, tab,
        QStringLiteral("http://h/fw/tb10w.zip"), QStringLiteral("http://h/img/alta/tab10.png"),
        QStringLiteral("aa11")});
    f.addProduct({12, QStringLiteral("TB1004G"), QStringLiteral("Tab 10 4G"), 2, 0, tab,
        QStringLiteral("http://h/fw/tb104g.zip"), QStringLiteral("http://h/img/alta/tab10.png"),
        QStringLiteral("aa12")});
    f.addProduct({13, QStringLiteral("TB700K"), QStringLiteral("Tablet Kids 7"), 0, 0, kids,
        QStringLiteral("http://h/fw/kids.zip"), QStringLiteral("http://h/img/alta/kids.png"), QStringLiteral("aa13")});
    f.addProduct({21, QStringLiteral("PJ5000"), QStringLiteral("Cine 5000 D'Luxe"), 15, 5, cine,
        QStringLiteral("http://h/fw/pj.zip"), QStringLiteral("http://h/img/alta/cine.png"), QStringLiteral("bb21")});
    // Links and MD5 are left out here, so this row and the next have no package or picture. It
    // also makes Cine a group of two models, which decides how the name of product 21 is composed.
    f.addProduct({22, QStringLiteral("PJ3000"), QStringLiteral("Cine 3000"), 15, 5, cine});
    f.addProduct({31, QStringLiteral("P5001"), QStringLiteral("Zap 5"), 6, 2, zap});
    f.setVersion(42);
}

// ---- schema ----

void TestCatalogue::schemaHasEveryColumn_data()
{
    QTest::addColumn<bool>("logDatabase");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("produtos") << false << "produtos"
                              << QStringList{"ID", "CodProd", "Descricao", "Link_ISO", "Link_img", "IdBurnMode",
                                     "ProductType", "Md5", "Grupo"};
    QTest::newRow("grupos") << false << "grupos" << QStringList{"Id", "descricao"};
    QTest::newRow("DownloadAux") << false << "DownloadAux" << QStringList{"Id", "IdProduto", "Url", "Md5"};
    QTest::newRow("dbversion") << false << "dbversion" << QStringList{"idversion"};
    QTest::newRow("customization") << false << "customization"
                                   << QStringList{"id", "codProd", "modelo", "url", "md5", "idburnmode"};
    QTest::newRow("wminotebooks") << false << "wminotebooks"
                                  << QStringList{"id", "IdProduto", "WmiName", "WmiVersion", "WmiSku"};
    QTest::newRow("estatistica") << true << "estatistica"
                                 << QStringList{"ID", "Enviado", "MacAddress", "Usuario", "Owner", "OS", "ChipSet",
                                        "NB", "Status", "UltimaAcao", "SysVersion", "LOG", "protocolo", "ClienteNome",
                                        "ClienteCPF"};
}

// Compares the real column list with the expected one, including its order: a column added,
// renamed or moved makes the row fail. The fixture fills just the catalogue; for estatistica the
// table has to come from ensureOpen on the log connection.
void TestCatalogue::schemaHasEveryColumn()
{
    QFETCH(bool, logDatabase);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    CatalogueFixture f(catalogue());
    DbConnection &c = logDatabase ? dm->EstCon : dm->conexao;
    QVERIFY2(c.ensureOpen(), qPrintable(c.lastError()));
    QSqlQuery q(c.database());
    QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')));
    QStringList found;
    while (q.next())
        found << q.value(1).toString();
    QCOMPARE(found, columns);
}

// The input has semicolons in four roles: inside a comment, ending a statement, inside a quoted
// value and standing alone after blanks. Just the second kind may split the script, so two
// statements result, without their end marks, and the lone one gives no empty entry.
void TestCatalogue::schemaStatementsSkipCommentsAndQuotedSemicolons()
{
    const QStringList s = SchemaScript::statements(
        QStringLiteral("-- a; comment\nCREATE TABLE a (x);\n\nINSERT INTO a VALUES ('p;q');\n  ;"));
    QCOMPARE(s, (QStringList{QStringLiteral("CREATE TABLE a (x)"), QStringLiteral("INSERT INTO a VALUES ('p;q')")}));
}

// ---- opening ----

void TestCatalogue::missingCatalogueIsAClearErrorAndIsNotCreated()
{
    QVERIFY(!dm->Produtos.Open());
    QVERIFY(!dm->Produtos.Active());
    QVERIFY2(dm->Produtos.LastError().contains(QStringLiteral("restovo.mdb")), qPrintable(dm->Produtos.LastError()));
    QVERIFY(!QFile::exists(catalogue()));
    // Reading a field of a query that is not open gives a null value instead of failing, so
    // callers can read without asking Active() first.
    QVERIFY(dm->Produtos.FieldByName(QStringLiteral("ID")).isNull());
    // A catalogue that appears later is found on the next opening.
    {
        CatalogueFixture f(catalogue());
        standardCatalogue(f);
    }
    QVERIFY(dm->Produtos.Open());
    QCOMPARE(dm->Produtos.RecordCount(), 6);
}

// SQLite accepts nearly any path when opening and looks at the content on the first read, so the
// failure must still surface from Open(). The text is 15 bytes, repeated 300 times to 4500, well
// over the 100-byte SQLite header. An empty file would not do, as SQLite takes that for a new
// database.
void TestCatalogue::fileThatIsNoDatabaseIsAClearError()
{
    QFile file(catalogue());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("Standard Jet DB").repeated(300));
    file.close();
    QVERIFY(!dm->Produtos.Open());
    QVERIFY(!dm->Produtos.LastError().isEmpty());
}

// ---- the shared queries ----

void TestCatalogue::dataSetCursorOpensLocatesAndMoves()
{
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    SqlDataSet &q = dm->Produtos;
    QVERIFY(q.Open());
    // ordered by description, letter case ignored
    QStringList order;
    // First, Eof and Next walk the rows like a classic data set cursor. After the loop the cursor
    // stands behind the last row, where fields read as null, until a successful Locate puts it on
    // a row again.
    for (q.First(); !q.Eof(); q.Next())
        order << q.Text(QStringLiteral("descricao"));
    QCOMPARE(
        order, (QStringList{"Cine 3000", "Cine 5000 D'Luxe", "Tab 10 4G", "Tab 10 Wi-Fi", "Tablet Kids 7", "Zap 5"}));
    QVERIFY(q.Eof());
    QVERIFY(q.FieldByName(QStringLiteral("ID")).isNull());
    QVERIFY(q.Locate(QStringLiteral("ID"), 13));
    QCOMPARE(q.Text(QStringLiteral("CodProd")), QStringLiteral("TB700K"));
    // a failed locate leaves the row where it was
    QVERIFY(!q.Locate(QStringLiteral("ID"), 999));
    // Two rules in one line: the cursor is still on product 13 after the failed search, and field
    // names match in any letter case, as id finds the column ID.
    QCOMPARE(q.Integer(QStringLiteral("id")), 13);
    // Values are compared with letter case unless told otherwise: zap 5 misses the stored Zap 5
    // here and finds product 31 once Qt::CaseInsensitive is passed.
    QVERIFY(!q.Locate(QStringLiteral("descricao"), QStringLiteral("zap 5")));
    QVERIFY(q.Locate(QStringLiteral("descricao"), QStringLiteral("zap 5"), Qt::CaseInsensitive));
    QCOMPARE(q.Integer(QStringLiteral("ID")), 31);
    // Requery reads the file again
    f.addProduct({41, QStringLiteral("X"), QStringLiteral("Novo"), 1, 0, 1});
    // An open query keeps the rows it has read, so the count stays at 6 although the file now
    // holds 7. Requery fetches the new row and puts the cursor back on the first one, RecNo 0; a
    // caller that needs its old position must locate it again.
    QCOMPARE(q.RecordCount(), 6);
    QVERIFY(q.Requery());
    QCOMPARE(q.RecordCount(), 7);
    QCOMPARE(q.RecNo(), 0);
}

// A new statement makes the loaded rows stale, so SetSql closes the query and the caller has to
// open it again. The statement is a value that can be kept and put back, which is how a shared
// query is borrowed for one product and then restored to the full list of six.
void TestCatalogue::changingSqlClosesTheQuery()
{
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    QVERIFY(dm->Produtos.Open());
    const SqlStatement kept = dm->Produtos.Sql();
    dm->Produtos.SetSql(CatalogueSql::oneProduct(21));
    QVERIFY(!dm->Produtos.Active());
    QVERIFY(dm->Produtos.Open());
    QCOMPARE(dm->Produtos.RecordCount(), 1);
    dm->Produtos.SetSql(kept);
    QVERIFY(dm->Produtos.Open());
    QCOMPARE(dm->Produtos.RecordCount(), 6);
}

// Names are looked up in group 3, the Cine group. Letter case is ignored, an apostrophe is an
// ordinary character, and text that looks like SQL is compared as a name and matches nothing. Zap
// 5 exists but belongs to group 4, so it is not found either.
void TestCatalogue::modelNameWithSingleQuoteIsFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expectedId"); // 0: none
    QTest::newRow("quote") << "Cine 5000 D'Luxe" << 21;
    QTest::newRow("other case") << "CINE 5000 D'LUXE" << 21;
    QTest::newRow("injection") << "x' OR '1'='1" << 0;
    QTest::newRow("other group's model") << "Zap 5" << 0;
}

void TestCatalogue::modelNameWithSingleQuoteIsFound()
{
    QFETCH(QString, name);
    QFETCH(int, expectedId);
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    SqlDataSet q(dm->conexao, CatalogueSql::productIdOfModel(3, name));
    // A name without a match is no error: the query opens and has zero rows. Callers must look at
    // the record count as well as at the result of Open().
    QVERIFY2(q.Open(), qPrintable(q.LastError()));
    QCOMPARE(q.RecordCount(), expectedId ? 1 : 0);
    if (expectedId)
        QCOMPARE(q.Integer(QStringLiteral("Id")), expectedId);
}

// Family 0 has three products in two groups, and each group appears once, sorted by name. Grupo
// vazio has no products and must stay out of the result. Every group row also carries a picture
// link from its products.
void TestCatalogue::groupsOfAFamilyHaveProductsOfItOnly()
{
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    f.addGroup(QStringLiteral("Grupo vazio"));
    dm->grupos.SetSql(CatalogueSql::groupsOfFamily(QStringLiteral("0")));
    QVERIFY(dm->grupos.Open());
    QStringList names;
    for (const QSqlRecord &r : dm->grupos.Rows())
        names << r.value(QStringLiteral("descricao")).toString();
    QCOMPARE(names, (QStringList{"Tablet Kids 7", "Tablet Tab 10"})); // one row per group, by name
    QVERIFY(dm->grupos.Locate(QStringLiteral("descricao"), QStringLiteral("Tablet Tab 10")));
    QCOMPARE(dm->grupos.Integer(QStringLiteral("Id")), 1);
    QCOMPARE(dm->grupos.Text(QStringLiteral("img")), QStringLiteral("http://h/img/alta/tab10.png"));

    dm->grupos.SetSql(CatalogueSql::groupsOfFamily(QStringLiteral("5")));
    QVERIFY(dm->grupos.Open());
    QCOMPARE(dm->grupos.RecordCount(), 1);
    QCOMPARE(dm->grupos.Text(QStringLiteral("descricao")), QStringLiteral("projetor Cine"));
    // The family arrives as text but is compared as one value, so this condition selects no group
    // instead of all of them. The query itself still opens.
    dm->grupos.SetSql(CatalogueSql::groupsOfFamily(QStringLiteral("1 OR 1=1")));
    QVERIFY(dm->grupos.Open());
    QVERIFY(dm->grupos.IsEmpty());
}

// Group 1 was filled with the Wi-Fi model first, yet the 4G model, product 12, leads because 4
// sorts before W. The product number is read from Idproduto here, not from ID as in Produtos.
void TestCatalogue::modelsOfAGroupAreSortedByDescription()
{
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    dm->GrupoAux.SetSql(CatalogueSql::modelsOfGroup(1));
    QVERIFY(dm->GrupoAux.Open());
    QCOMPARE(dm->GrupoAux.RecordCount(), 2);
    QCOMPARE(dm->GrupoAux.Text(QStringLiteral("Descricao")), QStringLiteral("Tab 10 4G"));
    QCOMPARE(dm->GrupoAux.Integer(QStringLiteral("Idproduto")), 12);
    QCOMPARE(dm->GrupoAux.Text(QStringLiteral("Link_img")), QStringLiteral("http://h/img/alta/tab10.png"));
}

// The two notebooks share name and SKU and differ in the version alone, so 2.0 has to pick product
// 202. Version 3.0 then shows that two matching values out of three are not enough: the result is
// empty rather than the nearest row. The product number is compared as text.
void TestCatalogue::notebookIdentityIsMatchedByAllThreeValues()
{
    CatalogueFixture f(catalogue());
    f.addNotebook(QStringLiteral("201"), QStringLiteral("VITA 14"), QStringLiteral("1.0"), QStringLiteral("NB-14'BR"));
    f.addNotebook(QStringLiteral("202"), QStringLiteral("VITA 14"), QStringLiteral("2.0"), QStringLiteral("NB-14'BR"));
    dm->wminotebooks.SetSql(
        CatalogueSql::notebookIdentity(QStringLiteral("VITA 14"), QStringLiteral("2.0"), QStringLiteral("NB-14'BR")));
    QVERIFY(dm->wminotebooks.Open());
    QCOMPARE(dm->wminotebooks.RecordCount(), 1);
    QCOMPARE(dm->wminotebooks.Text(QStringLiteral("IdProduto")), QStringLiteral("202"));
    dm->wminotebooks.SetSql(
        CatalogueSql::notebookIdentity(QStringLiteral("VITA 14"), QStringLiteral("3.0"), QStringLiteral("NB-14'BR")));
    QVERIFY(dm->wminotebooks.Open());
    QVERIFY(dm->wminotebooks.IsEmpty());
}

// ---- download queue ----

void TestCatalogue::downloadQueue_data()
{
    QTest::addColumn<int>("auxRows");
    QTest::addColumn<bool>("customization");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("md5s");
    const QString main = QStringLiteral("http://h/fw/tb10w.zip");
    QTest::newRow("three extra rows") << 3 << false
                                      << QStringList{main, "http://h/a1.zip", "http://h/a2.zip", "http://h/a3.zip"}
                                      << QStringList{"aa11", "m1", "m2", "m3"};
    QTest::newRow("no extra rows") << 0 << false << QStringList{main} << QStringList{"aa11"};
    QTest::newRow("customization ignores extra rows") << 3 << true << QStringList{main} << QStringList{"aa11"};
}

// The queue is built in two steps: SetInfoDispositivo takes the product from the current row, and
// MontaFilaDownload later works from that record. Moving the cursor to product 12 in between would
// bring in other.zip if the queue read the catalogue's cursor again.
void TestCatalogue::downloadQueue()
{
    QFETCH(int, auxRows);
    QFETCH(bool, customization);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, md5s);
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    // rows of another product never join; rows come in the order they were added
    f.addAux(12, QStringLiteral("http://h/other.zip"), QStringLiteral("x"));
    for (int i = 1; i <= auxRows; ++i)
        f.addAux(11, QStringLiteral("http://h/a%1.zip").arg(i), QStringLiteral("m%1").arg(i));
    QVERIFY(dm->Produtos.Open());
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), 11));
    rvUtils->SetInfoDispositivo();
    // the queue is the chosen product's, wherever the catalogue's cursor went since
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), 12));
    rvUtils->SetIsCustom(customization);
    // Building starts from an empty queue. Were entries appended to what is there, stale would be
    // the first URL and a second build would download the earlier files again.
    rvUtils->Servico.FilaDownload.urls = QStringList{QStringLiteral("stale")};
    QVERIFY(rvUtils->MontaFilaDownload());
    QCOMPARE(rvUtils->Servico.FilaDownload.urls, urls);
    QCOMPARE(rvUtils->Servico.FilaDownload.md5s, md5s);
}

// When the extra files cannot be read, the queue is refused whole. Both lists end up empty,
// without even the main package, so that a partly known set of files is not downloaded as if it
// were complete.
void TestCatalogue::downloadQueueWithUnreadableExtrasIsRefused()
{
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    f.exec(QStringLiteral("DROP TABLE DownloadAux"));
    QVERIFY(dm->Produtos.Open());
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), 11));
    rvUtils->SetInfoDispositivo();
    QVERIFY(!rvUtils->MontaFilaDownload());
    QVERIFY(rvUtils->Servico.FilaDownload.urls.isEmpty());
    QVERIFY(rvUtils->Servico.FilaDownload.md5s.isEmpty());
    // a customization does not read the extras and goes on
    rvUtils->SetIsCustom(true);
    QVERIFY(rvUtils->MontaFilaDownload());
    QCOMPARE(rvUtils->Servico.FilaDownload.urls.size(), 1);
}

// ---- product record ----

void TestCatalogue::chipsetOfEveryBurnMode_data()
{
    QTest::addColumn<int>("burnMode");
    QTest::addColumn<QString>("chipset");
    // Family takes the present chipset as its second argument and returns it for a burn mode
    // without a family of its own. In this table those are 3, 5, 17, 99 and -1, so an unknown or
    // negative mode changes nothing.
    const QString kept = QStringLiteral("anterior");
    const QList<std::pair<int, QString>> table = {
        {0, "allwinner"},
        {1, "rockchip"},
        {2, "mtk"},
        {3, kept},
        {4, "intel"},
        {5, kept},
        {6, "spreadstrum"},
        {7, "mtk"},
        {8, "intel"},
        {9, "Qualcomm"},
        {10, "TvBox"},
        {11, "allwinner"},
        {12, "spreadstrum"},
        {13, "mtk"},
        {14, "spreadstrum"},
        {15, "Telas"},
        {16, "mtk"},
        {17, kept},
        {99, kept},
        {-1, kept},
    };
    for (const auto &[mode, chip] : table)
        QTest::newRow(qPrintable(QString::number(mode))) << mode << chip;
}

void TestCatalogue::chipsetOfEveryBurnMode()
{
    QFETCH(int, burnMode);
    QFETCH(QString, chipset);
    QCOMPARE(BurnModeProfile::family(BurnModeProfile::of(burnMode), QStringLiteral("anterior")), chipset);
}

// Group and model are joined without repeating the words where the group's end equals the model's
// start. Tablet Belmora Tab 8 and Tab 8 Plus share Tab 8, which gives Tablet Belmora Tab 8 Plus.
// Words are compared whole and in any letter case, so 10 does not match 100, and the group's
// spelling stays. With one model in the group, its own name is used alone.
void TestCatalogue::modelDisplayName_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("models");
    QTest::addColumn<QString>("shown");
    QTest::newRow("model repeats the group's end") << "Tablet Belmora Tab 8"
                                                   << "Tab 8 Plus" << 2 << "Tablet Belmora Tab 8 Plus";
    QTest::newRow("repeat in other letter case") << "TV Box Belmora Stream"
                                                 << "stream HD" << 3 << "TV Box Belmora Stream HD";
    QTest::newRow("nothing shared") << "Notebook Belmora Vita 15"
                                    << "Celeron" << 2 << "Notebook Belmora Vita 15 Celeron";
    QTest::newRow("a longer number is another word") << "Tablet Tab 10"
                                                     << "Tab 100" << 2 << "Tablet Tab 10 Tab 100";
    QTest::newRow("model is the group's end") << "Projetor Cine"
                                              << "Cine" << 2 << "Projetor Cine";
    QTest::newRow("group of one keeps the model's own") << "Tablet Belmora Kids 7"
                                                        << "Kids 7 Azul" << 1 << "Kids 7 Azul";
}

void TestCatalogue::modelDisplayName()
{
    QFETCH(QString, group);
    QFETCH(QString, model);
    QFETCH(int, models);
    QFETCH(QString, shown);
    QCOMPARE(ProductRecord::DisplayName(group, model, models), shown);
}

void TestCatalogue::productRecordFromCurrentRow_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<bool>("pictureCached");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("chipset");
    QTest::newRow("group of two, cached picture") << 1 << 11 << true << "Tablet Tab 10 Wi-Fi"
                                                  << "mtk";
    QTest::newRow("group of one, no picture") << 2 << 13 << false << "Tablet Kids 7"
                                              << "allwinner";
    QTest::newRow("display") << 3 << 21 << false << "projetor Cine 5000 D'Luxe"
                             << "Telas";
}

// Three queries have to be ready before the record is made: the group's description, the group's
// models and the product row. For product 11, Tablet Tab 10 has two models, so the shared Tab 10
// is written once and the name becomes Tablet Tab 10 Wi-Fi.
void TestCatalogue::productRecordFromCurrentRow()
{
    QFETCH(int, groupId);
    QFETCH(int, productId);
    QFETCH(bool, pictureCached);
    QFETCH(QString, modelo);
    QFETCH(QString, chipset);
    CatalogueFixture f(catalogue());
    standardCatalogue(f);
    if (pictureCached) {
        // Opening for writing leaves an empty file, which is enough because the record stores a
        // path and not the picture. The name is the last part of the product's Link_img. Without
        // such a file the record points to no-image.png in the program folder.
        QFile pic(rvUtils->Instalacao.ImgDir + QStringLiteral("tab10.png"));
        QVERIFY(pic.open(QIODevice::WriteOnly));
    }
    dm->grupos.SetSql(CatalogueSql::groupDescription(groupId));
    QVERIFY(dm->grupos.Open());
    dm->GrupoAux.SetSql(CatalogueSql::modelsOfGroup(groupId));
    QVERIFY(dm->GrupoAux.Open());
    QVERIFY(dm->Produtos.Open());
    QVERIFY(dm->Produtos.Locate(QStringLiteral("ID"), productId));
    rvUtils->SetInfoDispositivo();
    QCOMPARE(rvUtils->Servico.Produto.ItemModelo, modelo);
    QCOMPARE(rvUtils->Servico.Produto.ItemIDdispositivo, QString::number(productId));
    QCOMPARE(rvUtils->Servico.Produto.ItemCodigo, dm->Produtos.Text(QStringLiteral("CodProd")));
    QCOMPARE(rvUtils->Servico.Produto.ItemIsoLink, dm->Produtos.Text(QStringLiteral("Link_ISO")));
    QCOMPARE(rvUtils->Servico.Produto.ItemMd5, dm->Produtos.Text(QStringLiteral("Md5")));
    QCOMPARE(rvUtils->Servico.Produto.ItemBurnmode, dm->Produtos.FieldByName(QStringLiteral("IdBurnMode")).toInt());
    QCOMPARE(rvUtils->Servico.Produto.ItemChipset, chipset);
    QCOMPARE(rvUtils->Servico.Produto.ItemnomeImg,
        pictureCached ? rvUtils->Instalacao.ImgDir + QStringLiteral("tab10.png")
                      : rvUtils->Instalacao.ExecPath + QStringLiteral("no-image.png"));
}

// The name is whatever follows the last slash or backslash, with letter case and blanks kept. A
// query string counts as part of it, so f.zip?x=1 stays as it is, and an empty address gives an
// empty name.
void TestCatalogue::fileNameOfUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/pasta/arquivo.zip"
                           << "arquivo.zip";
    QTest::newRow("secure, upper case") << "HTTPS://h/a/b/Tab 10.png"
                                        << "Tab 10.png";
    QTest::newRow("query stays") << "https://h/f.zip?x=1"
                                 << "f.zip?x=1";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("backslashes") << "c:\\pasta\\f.rar"
                                 << "f.rar";
}

void TestCatalogue::fileNameOfUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(ProductPicture::FileNameOfUrl(url), name);
}

// ---- catalogue version ----

void TestCatalogue::versionLabel_data()
{
    QTest::addColumn<QString>("catalogueState");
    QTest::addColumn<QString>("label");
    QTest::newRow("version 42") << "ok"
                                << "Versão: 1.0.0.7/42";
    QTest::newRow("no catalogue") << "missing"
                                  << "Versão: 1.0.0.7";
    QTest::newRow("no dbversion table") << "no table"
                                        << "Versão: 1.0.0.7";
    QTest::newRow("empty dbversion") << "no row"
                                     << "Versão: 1.0.0.7";
}

void TestCatalogue::versionLabel()
{
    QFETCH(QString, catalogueState);
    QFETCH(QString, label);
    // Declared outside the block so that the fixture lives until the label has been compared. In
    // the missing case it stays null and no file is written.
    std::unique_ptr<CatalogueFixture> f;
    if (catalogueState != QLatin1String("missing")) {
        f = std::make_unique<CatalogueFixture>(catalogue());
        standardCatalogue(*f);
        if (catalogueState == QLatin1String("no table"))
            f->exec(QStringLiteral("DROP TABLE dbversion"));
        if (catalogueState == QLatin1String("no row"))
            f->exec(QStringLiteral("DELETE FROM dbversion"));
    }
    formPrincipal->lversao->setText(QStringLiteral("Versão: 1.0.0.7"));
    rvUtils->GetSetVisualDbVersion();
    QCOMPARE(formPrincipal->lversao->text(), label);
}

// ---- operation log ----

void TestCatalogue::logDatabaseIsCreatedAndNewRowsReadUnsent()
{
    const QString log = m_platform->workingFolder() + QStringLiteral("Restovologs.mdat");
    QVERIFY(!QFile::exists(log));
    QVERIFY(dm->Estatistica.Open());
    QVERIFY(QFile::exists(log));
    QVERIFY(dm->Estatistica.IsEmpty());
    QStringList values;
    // Ten values, v0'x to v9'x, fill one new row, and the last lands in protocolo. The apostrophes
    // show that the values need no quoting by the caller. Enviado is not among them: the insert
    // itself marks the row N.
    for (int i = 0; i < 10; ++i)
        values << QStringLiteral("v%1'x").arg(i);
    QVERIFY(dm->Execute(dm->EstCon, CatalogueSql::newLogRow(values)));
    QVERIFY(dm->Execute(dm->EstCon, CatalogueSql::newLogRow(values)));
    QVERIFY(dm->Estatistica.Requery());
    QCOMPARE(dm->Estatistica.Integer(QStringLiteral("ID")), 2); // the newest unsent row
    QCOMPARE(dm->Estatistica.Text(QStringLiteral("Enviado")), QStringLiteral("N"));
    QCOMPARE(dm->Estatistica.Text(QStringLiteral("protocolo")), QStringLiteral("v9'x"));
    // The last argument is the ID of the row to change. The log text has a line break, an
    // apostrophe and an accented letter, and all three must come back unaltered.
    QVERIFY(dm->Execute(dm->EstCon,
        CatalogueSql::logRowUpdate(QStringLiteral("mtk"), QStringLiteral("TB10"), QStringLiteral("Ok"),
            QStringLiteral("Fim"), QStringLiteral("linha 1\nD'Ávila"), QStringLiteral("P1"), 2)));
    QVERIFY(dm->Estatistica.Requery());
    QCOMPARE(dm->Estatistica.Text(QStringLiteral("LOG")), QStringLiteral("linha 1\nD'Ávila"));
    QCOMPARE(dm->Estatistica.Text(QStringLiteral("ChipSet")), QStringLiteral("mtk"));
    // an existing log database is opened as it is
    DestroyScreens();
    CreateScreens();
    QVERIFY(dm->Estatistica.Open());
    QCOMPARE(dm->Estatistica.Integer(QStringLiteral("ID")), 2);
}

// The password comes from the settings with a built-in default, and the connection receives it
// when the data module is built. Changing the setting therefore has no effect on an existing
// module; the screens have to be created again.
void TestCatalogue::logPasswordIsASettingAndNeverLogged()
{
    QCOMPARE(AppSettings::text(AppSettings::Keys::logDatabasePassword, AppSettings::Defaults::logDatabasePassword),
        QStringLiteral("Qv8493#&*+"));
    QCOMPARE(dm->EstCon.database().password(), QStringLiteral("Qv8493#&*+"));
    // Looks for the beginning of the password rather than the whole, so a scrub that leaves part
    // of it in the text also fails.
    QVERIFY(!DiagnosticLog::scrub(QStringLiteral("senha Qv8493#&*+ usada")).contains(QStringLiteral("Qv8493")));
    // a changed setting is what the next data module uses
    AppSettings::setValue(AppSettings::Keys::logDatabasePassword, QStringLiteral("outra-senha"));
    DestroyScreens();
    CreateScreens();
    QCOMPARE(dm->EstCon.database().password(), QStringLiteral("outra-senha"));
    QVERIFY(dm->Estatistica.Open()); // the engine ignores it
}

// Supplies main() with the application object that the screens need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
