/*
 * Follows product pictures from catalogue rows to files in the cache folder. The first tests check
 * the pure rules: rewriting links to medium resolution, choosing what is missing and forming the
 * address to request. The later ones put products in a fixture database, serve pictures from a
 * loopback server and call PredownloadImagemsDeProduto, which shows FormCacheImgs when something
 * is missing and prepares the device list either way. Screens, database, server and platform are
 * shared through globals and members, built in that dependency order in reverse by init and torn
 * down by cleanup.
 */
#include "app/Instances.h"
#include "transfers/PicturePredownload.h"
#include "app/ScreenFactory.h"
#include "catalogue/Tdm.h"
#include "platform/Http.h"
#include "shell/TformEscolhaDispositivo.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "support/StepRecorder.h"
#include "platform/Registry.h"
#include "widgets/PictureButton.h"
#include "state/TrvUtils.h"
#include "support/CatalogueFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalAnswerer.h"
#include "support/TestPlatform.h"
#include "transfers/PictureCacheRules.h"
#include "transfers/TDownloader.h"
#include "transfers/TFormCacheImgs.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include "support/TestFiles.h"
#include <QTimer>

using Resource = LoopbackHttpServer::Resource;

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// Wraps plain bytes as a resource and leaves the other settings, such as status and speed, at
// their defaults.
Resource body(const QByteArray &b)
{
    Resource r;
    r.body = b;
    return r;
}
} // namespace

// The product picture cache: which pictures are fetched and from where, the
// screen that fetches them from a real server into a real folder, and the
// device list it prepares.
class TestPictureCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Http::globalInit(); }
    void init();
    void cleanup();

    void mediumResolutionLink_data();
    void mediumResolutionLink();
    void missingPictureLinks_data();
    void missingPictureLinks();
    void downloadAddress_data();
    void downloadAddress();

    void fetchesEachMissingPictureOnce();
    void nothingMissingShowsNoScreen();
    void stepCaptionFollowsThePictures();
    void fetchedWhenTheMenuOpensAFamily();

private:
    QString imgDir() const { return rvUtils->Instalacao.ImgDir; }
    // Downloads (not link checks) of a path.
    int downloads(const QByteArray &path) const;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestPictureCache::init()
{
    // The order matters: the database is placed in the platform's working folder, and the screens
    // come last, when the folders and the database they may use exist. cleanup goes the opposite
    // way.
    m_platform = std::make_unique<TestPlatform>();
    m_platform->environment->folders.insert(Csidl::Profile, m_platform->dir.path() + QStringLiteral("/home"));
    m_server = std::make_unique<LoopbackHttpServer>();
    m_fixture = std::make_unique<CatalogueFixture>(m_platform->workingFolder() + QStringLiteral("restovo.mdb"));
    CreateScreens();
}

void TestPictureCache::cleanup()
{
    DestroyScreens();
    m_fixture.reset();
    m_server.reset();
    m_platform.reset();
}

int TestPictureCache::downloads(const QByteArray &path) const
{
    int n = 0;
    // The cache screen first checks whether a link answers and then downloads it, so one picture
    // can leave several hits. Requests with the downloader's user agent are the downloads; the
    // link checks do not count here.
    for (const auto &hit : m_server->hits(path))
        n += hit.userAgent == TDownloader::userAgent().toUtf8() ? 1 : 0;
    return n;
}

void TestPictureCache::mediumResolutionLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case") << "http://h/img/alta/tab.png"
                                << "http://h/img/media/tab.png";
    QTest::newRow("upper case") << "http://h/img/ALTA/tab.png"
                                << "http://h/img/media/tab.png";
    QTest::newRow("mixed case") << "http://h/img/Alta/tab.png"
                                << "http://h/img/media/tab.png";
    // The replacement is not limited to the first match, and each match may have its own letter
    // case.
    QTest::newRow("every occurrence") << "http://h/alta/x/aLTa/tab.png"
                                      << "http://h/media/x/media/tab.png";
    // The word has to fill a whole path part between slashes. Here "altas" merely begins with it
    // and "alta.png" is a file name, so the link stays as it is.
    QTest::newRow("only the folder") << "http://h/altas/alta.png"
                                     << "http://h/altas/alta.png";
    QTest::newRow("already medium") << "http://h/media/tab.png"
                                    << "http://h/media/tab.png";
}

void TestPictureCache::mediumResolutionLink()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(PictureCacheRules::mediumResolutionLink(link), expected);
}

void TestPictureCache::missingPictureLinks_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("expected");
    // The names are deliberately out of alphabetical order: b before a must come out as b before
    // a, which a sorted result would fail.
    QTest::newRow("all missing, catalogue order") << QStringList{"http://h/alta/b.png",
        "http://h/alta/a.png"} << QStringList{} << QStringList{"http://h/media/b.png", "http://h/media/a.png"};
    QTest::newRow("present ones skipped") << QStringList{"http://h/alta/a.png", "http://h/Alta/b.png"}
                                          << QStringList{"a.png"} << QStringList{"http://h/media/b.png"};
    QTest::newRow("all present") << QStringList{"http://h/alta/a.png"} << QStringList{"a.png"} << QStringList{};
    // The two links differ until the folder is rewritten, so duplicates have to be recognised on
    // the rewritten link, not on the catalogue text.
    QTest::newRow("same picture in two letter cases, once") << QStringList{"http://h/alta/a.png", "http://h/ALTA/a.png"}
                                                            << QStringList{} << QStringList{"http://h/media/a.png"};
    // A link that ends in a slash has no file name to store the picture under, so it is dropped
    // just like an empty link.
    QTest::newRow("no link, no name") << QStringList{"", "http://h/alta/"} << QStringList{} << QStringList{};
    // The file on disk keeps its blanks. Escaping belongs to the request address alone; an escaped
    // name would not be found and the picture would be fetched every time.
    QTest::newRow("name with blanks") << QStringList{"http://h/alta/tab 10.png"} << QStringList{"tab 10.png"}
                                      << QStringList{};
}

void TestPictureCache::missingPictureLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, present);
    QFETCH(QStringList, expected);
    // The closing slash is needed because folder and name are simply joined. In rows without
    // present files nothing creates this folder, so a cache folder that does not exist must count
    // as one with every picture missing.
    const QString dir = m_platform->dir.path() + QStringLiteral("/cache/");
    for (const QString &name : present)
        QVERIFY(writeFile(dir + name, "x"));
    QCOMPARE(PictureCacheRules::missingPictureLinks(links, dir), expected);
}

void TestPictureCache::downloadAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "http://h/media/a.png"
                           << "http://h/media/a.png";
    QTest::newRow("blanks") << "http://h/media/tab 10 w.png"
                            << "http://h/media/tab%2010%20w.png";
    // Back slashes in the catalogue text become forward slashes, also directly after the host,
    // where they would otherwise be no path at all.
    QTest::newRow("back slashes") << "http://h\\media\\a.png"
                                  << "http://h/media/a.png";
}

void TestPictureCache::downloadAddress()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(PictureCacheRules::downloadAddress(link), expected);
}

void TestPictureCache::fetchesEachMissingPictureOnce()
{
    CatalogueFixture &f = *m_fixture;
    const int g = f.addGroup(QStringLiteral("Tablets"));
    // TB2 is added before TB1 but has the later firmware link, b.zip against a.zip. The device
    // list checked below can therefore come out as TB1, TB2 only if it is sorted, not if it keeps
    // the order of insertion. Both products share one picture, which must lead to a single
    // download.
    f.addProduct(
        {1, "TB2", "Tab 2", 7, 0, g, "http://h/fw/b.zip", m_server->url(QStringLiteral("/fotos/alta/tab.png"))});
    f.addProduct(
        {2, "TB1", "Tab 1", 7, 0, g, "http://h/fw/a.zip", m_server->url(QStringLiteral("/fotos/alta/tab.png"))});
    f.addProduct(
        {3, "TB3", "Tab 3", 7, 0, g, "http://h/fw/c.zip", m_server->url(QStringLiteral("/fotos/Alta/tab3.png"))});
    // This picture is put into the cache folder beforehand. The upper case folder in its link must
    // not keep it from being recognised as present.
    f.addProduct(
        {4, "TB4", "Tab 4", 7, 0, g, "http://h/fw/d.zip", m_server->url(QStringLiteral("/fotos/ALTA/here.png"))});
    // No resource is set for this picture, so its link check fails. The run has to go on to the
    // pictures after it.
    f.addProduct(
        {5, "TB5", "Tab 5", 7, 0, g, "http://h/fw/e.zip", m_server->url(QStringLiteral("/fotos/alta/gone.png"))});
    f.addProduct({6, "TB6", "Tab 6", 7, 0, g, "http://h/fw/f.zip", QString()});
    // This product has 2 where the others have 0 in the fifth field. Its picture is fetched like
    // the rest, yet the device list for type "0" leaves it out.
    f.addProduct(
        {7, "P5", "Zap 5", 6, 2, g, "http://h/fw/z.zip", m_server->url(QStringLiteral("/fotos/alta/zap.png"))});
    // The pictures are served under the medium folder alone, so a request for the catalogue's own
    // link would find nothing.
    m_server->setResource(QStringLiteral("/fotos/media/tab.png"), body("tab picture"));
    m_server->setResource(QStringLiteral("/fotos/media/tab3.png"), body("tab 3 picture"));
    m_server->setResource(QStringLiteral("/fotos/media/zap.png"), body("zap picture"));
    QVERIFY(writeFile(imgDir() + QStringLiteral("here.png"), "kept"));

    rvUtils->Servico.ItemProductType = QStringLiteral("0");
    {
        // The block ends this answerer's life before a second one is made further down for the
        // repeated run.
        ModalAnswerer modal;
        modal.then([](QDialog *) {}); // the screen closes itself
        PicturePredownload::PredownloadImagemsDeProduto(
            rvUtils->Servico.ItemProductType, rvUtils->Instalacao.ImgDir, *dm, FormCacheImgs);
        QCOMPARE(modal.screens, QStringList{"FormCacheImgs"});
        QCOMPARE(modal.unexpected, QStringList());
    }
    QVERIFY(!FormCacheImgs->isVisible());
    QCOMPARE(readFile(imgDir() + QStringLiteral("tab.png")), QByteArray("tab picture"));
    QCOMPARE(readFile(imgDir() + QStringLiteral("tab3.png")), QByteArray("tab 3 picture"));
    QCOMPARE(readFile(imgDir() + QStringLiteral("zap.png")), QByteArray("zap picture")); // every family's picture
    QCOMPARE(readFile(imgDir() + QStringLiteral("here.png")), QByteArray("kept"));
    QVERIFY(!QFile::exists(imgDir() + QStringLiteral("gone.png")));
    QCOMPARE(downloads("/fotos/media/tab.png"), 1); // two products, one download
    QCOMPARE(downloads("/fotos/media/tab3.png"), 1);
    QCOMPARE(downloads("/fotos/media/gone.png"), 0); // the link did not answer
    // For a picture already on disk there is not even a link check.
    QCOMPARE(m_server->hits("/fotos/media/here.png").size(), 0);
    for (const auto &hit : m_server->hits())
        QVERIFY2(!hit.path.toLower().contains("/alta/"), hit.path.constData());
    // Five distinct pictures are in the catalogue and one is on disk, which leaves four. The
    // counter includes the picture whose link failed, since it counts steps taken and not files
    // stored.
    QCOMPARE(FormCacheImgs->aContador, 4); // tab, tab3, gone, zap

    // the device list of the family, by firmware link; the picture query back on its first row
    QStringList codes;
    // Walking to Eof moves this query's cursor; the picture query is a separate one, and its
    // position is checked on its own below. Record numbers start at 0 here.
    for (dm->AdoSelecaoManual.First(); !dm->AdoSelecaoManual.Eof(); dm->AdoSelecaoManual.Next())
        codes << dm->AdoSelecaoManual.Text(QStringLiteral("CODPROD"));
    QCOMPARE(codes, (QStringList{"TB1", "TB2", "TB3", "TB4", "TB5", "TB6"}));
    QCOMPARE(dm->adoImgs.RecNo(), 0);

    // next time only the picture still missing is tried again
    m_server->clearHits();
    m_server->setResource(QStringLiteral("/fotos/media/gone.png"), body("back"));
    ModalAnswerer again;
    again.then([](QDialog *) {});
    PicturePredownload::PredownloadImagemsDeProduto(
        rvUtils->Servico.ItemProductType, rvUtils->Instalacao.ImgDir, *dm, FormCacheImgs);
    QCOMPARE(again.screens, QStringList{"FormCacheImgs"});
    QCOMPARE(readFile(imgDir() + QStringLiteral("gone.png")), QByteArray("back"));
    QCOMPARE(downloads("/fotos/media/gone.png"), 1);
    QCOMPARE(downloads("/fotos/media/tab.png"), 0);
    // The counter starts again with each run: 1 now, not 5.
    QCOMPARE(FormCacheImgs->aContador, 1);
}

void TestPictureCache::nothingMissingShowsNoScreen()
{
    const int g = m_fixture->addGroup(QStringLiteral("Tablets"));
    m_fixture->addProduct(
        {1, "TB1", "Tab 1", 7, 0, g, "http://h/fw/a.zip", m_server->url(QStringLiteral("/fotos/alta/a.png"))});
    m_fixture->addProduct(
        {2, "TB2", "Tab 2", 7, 0, g, "http://h/fw/b.zip", m_server->url(QStringLiteral("/fotos/ALTA/b.png"))});
    QVERIFY(writeFile(imgDir() + QStringLiteral("a.png"), "a"));
    QVERIFY(writeFile(imgDir() + QStringLiteral("b.png"), "b"));
    rvUtils->Servico.ItemProductType = QStringLiteral("0");
    // No answer is queued, because no screen is expected; one that opened anyway would be listed
    // in modal.screens.
    ModalAnswerer modal;
    PicturePredownload::PredownloadImagemsDeProduto(
        rvUtils->Servico.ItemProductType, rvUtils->Instalacao.ImgDir, *dm, FormCacheImgs);
    QCOMPARE(modal.screens, QStringList());
    QCOMPARE(m_server->hits().size(), 0);
    QCOMPARE(dm->AdoSelecaoManual.RecordCount(), 2); // the device list is prepared all the same
}

void TestPictureCache::stepCaptionFollowsThePictures()
{
    const int g = m_fixture->addGroup(QStringLiteral("Tablets"));
    for (int i = 1; i <= 2; ++i) {
        const QString path = QStringLiteral("/fotos/media/p%1.png").arg(i);
        m_fixture->addProduct({i, QStringLiteral("TB%1").arg(i), QStringLiteral("Tab %1").arg(i), 7, 0, g,
            QStringLiteral("http://h/fw/%1.zip").arg(i), m_server->url(path)});
        Resource r;
        // At 256 KiB per second, 48 KiB take nearly 190 ms, which gives the 2 ms watch many looks
        // at each of the two captions.
        r.patternSize = 48 * 1024;
        r.bytesPerSecond = 256 * 1024; // slow enough for progress between 0 and 100
        m_server->setResource(path, r);
    }
    QStringList captions;
    QList<int> bars;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        // Text is sampled only while the screen is visible. The "left over" caption set before the
        // run would thus be caught if the screen appeared before resetting it.
        if (!FormCacheImgs->isVisible())
            return;
        const QString c = FormCacheImgs->progressoGeral->text();
        // Repeated samples of one caption collapse into a single entry, so the list holds the
        // changes and not the number of timer ticks.
        if (captions.isEmpty() || captions.last() != c)
            captions << c;
    });
    // Every value the bar takes, not samples of it: the screen may close
    // right after its last value.
    connect(FormCacheImgs->AbProgress, &QProgressBar::valueChanged, this, [&bars](int v) { bars << v; });
    watch.start(2);
    FormCacheImgs->progressoGeral->setText(QStringLiteral("left over"));
    rvUtils->Servico.ItemProductType = QStringLiteral("0");
    ModalAnswerer modal;
    modal.then([](QDialog *) {});
    PicturePredownload::PredownloadImagemsDeProduto(
        rvUtils->Servico.ItemProductType, rvUtils->Instalacao.ImgDir, *dm, FormCacheImgs);
    QCOMPARE(captions, (QStringList{"Etapa: 1/2", "Etapa: 2/2"}));
    // A value strictly between the ends proves that the bar moves during a transfer and does not
    // just jump from 0 to 100.
    QVERIFY(std::any_of(bars.cbegin(), bars.cend(), [](int v) { return v > 0 && v < 100; }));
    QCOMPARE(bars.last(), 100);
}

void TestPictureCache::fetchedWhenTheMenuOpensAFamily()
{
    const int g = m_fixture->addGroup(QStringLiteral("TV Box Stream"));
    m_fixture->addProduct(
        {1, "TVB4K", "TV Box Stream", 10, 3, g, "http://h/fw/a.zip", m_server->url(QStringLiteral("/f/alta/z.png"))});
    m_server->setResource(QStringLiteral("/f/media/z.png"), body("z"));
    // With this flag set, the path from the menu to the device screen has just the two steps that
    // are compared below.
    m_platform->registry->writeFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF"), true);
    StepRecorder steps; // answers the feedback question; the cache screen closes itself
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
    // mouseClick delivers the event synchronously and modal screens run their own event loops
    // inside it. When it returns, both steps are over and the results can be checked without
    // waiting.
    QTest::mouseClick(formEscolhaTipoSistema->BtnTvBox, Qt::LeftButton);
    QCOMPARE(steps.names(), (QStringList{"feedback", "cache"}));
    QCOMPARE(steps.unexpected(), QStringList());
    QCOMPARE(readFile(imgDir() + QStringLiteral("z.png")), QByteArray("z"));
    QVERIFY(formEscolhaDispositivo->isVisible());
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
