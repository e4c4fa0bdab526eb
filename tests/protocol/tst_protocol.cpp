/*
 * Checks the protocol code, the operation-log row, the SOAP call that reports it and the screens
 * that ask the customer for data, all against a test platform. Start-up builds the protocol from
 * the clock; Log->inicializar() then inserts a row that later Log setters keep current, and
 * SendLogRest() sends its fields once. The tests reach this state through the globals rvUtils,
 * Log, dm and the form pointers, so platform and screens are rebuilt for each test. Modal screens
 * block their caller, so their answers are queued in a ModalAnswerer before the action that opens
 * them.
 */
#include "state/AppLifetime.h"
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "catalogue/Tdm.h"
#include "platform/Registry.h"
#include "protocol/FixedText.h"
#include "protocol/IDmRestovo.h"
#include "protocol/ProtocolCopy.h"
#include "protocol/SoapRpc.h"
#include "protocol/TProtocol.h"
#include "protocol/TShowProtocol.h"
#include "protocol/TformCadastraClienteCpf.h"
#include <QLineEdit>
#include "protocol/TclientFeedBack.h"
#include "protocol/TformSolvedProblem.h"
#include "protocol/Tlog.h"
#include "widgets/PictureButton.h"
#include "platform/AppSettings.h"
#include "state/TrvUtils.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalAnswerer.h"
#include "support/SpyneTelemetryServer.h"
#include "support/TestPlatform.h"
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>

namespace {
// The run's row in the data module's operation-log database.
QSqlQuery lastRow()
{
    // Uses the data module's own connection, so a test sees what the log wrote there. The query is
    // a picture of that moment: call again after a change.
    QSqlQuery q(dm->EstCon.database());
    q.exec(QStringLiteral("select * from estatistica order by id desc limit 1"));
    // With no row at all, every value reads as empty and the caller's comparison with real text
    // fails.
    q.next();
    return q;
}
} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so no row
// inherits another's log, registry or screens.
class TestProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void modelRule_data();
    void modelRule();
    void protocolLayout_data();
    void protocolLayout();
    void settersCutToWidth();
    void initialProtocol();

    void rowFollowsEverySetter();
    void quotesAreStoredIntactAndSentDoubled();
    void settersBeforeInicializarKeepValues();
    void setLogLineFormat();

    void envelopeCarriesArgumentsInOrder();
    void answers_data();
    void answers();
    void unreachableServiceIsBoundedAndKeepsRowUnsent_data();
    void unreachableServiceIsBoundedAndKeepsRowUnsent();

    void failingServiceIsSwallowed_data();
    void failingServiceIsSwallowed();
    void realSoapStackReceivesAllArguments();
    void endOfRunSendsOnceAndShowsProtocolOnce();
    void problemSolvedAnswerIsSent_data();
    void problemSolvedAnswerIsSent();

    void feedbackNeedsAnOption();
    void feedbackStoresIndexAndText();
    void feedbackBackStoresNothing();
    void protocolScreenShowsAndCopies();
    void protocolSaveProposesSafeName();
    void protocolSaveCancelledIsInvalid();

    void customerContinue_data();
    void customerContinue();
    void customerNeverAgain_data();
    void customerNeverAgain();
    void customerSkipStoresNothing();
    void clientDataCollected_data();
    void clientDataCollected();

private:
    // Has to outlive the screens, which work through it.
    std::unique_ptr<TestPlatform> m_platform;
};

void TestProtocol::init()
{
    // The platform comes first because creating the screens already reads its clock:
    // initialProtocol() finds that time in the protocol.
    m_platform = std::make_unique<TestPlatform>();
    CreateScreens();
}

void TestProtocol::cleanup()
{
    // The reverse of init(): the screens go while the platform they use still exists.
    DestroyScreens();
    m_platform.reset();
}

// Taken together the rows give the rule: NB or nb becomes 0, then the first p of either case is
// dropped, then the result is cut to 5 characters.
void TestProtocol::modelRule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("model");
    QTest::newRow("notebook NB+3") << "NB123"
                                   << "0123";
    QTest::newRow("lower nb") << "nb456"
                              << "0456";
    QTest::newRow("P+4") << "P1234"
                         << "1234";
    QTest::newRow("five plain") << "T7812"
                                << "T7812";
    // Both steps apply: NBP12 becomes 0P12, then 012. The result is not padded back to four
    // characters.
    QTest::newRow("NB and P") << "NBP12"
                              << "012";
    // Only the first p goes, whatever its case, so the later capital P stays.
    QTest::newRow("lower p before P") << "ap1P2"
                                      << "a1P2";
    // The pair must be all capitals or all small letters; a mixed one is left as it is.
    QTest::newRow("mixed Nb is not a notebook") << "Nb123"
                                                << "Nb123";
    QTest::newRow("long cut to 5") << "ABCDEFG"
                                   << "ABCDE";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProtocol::modelRule()
{
    QFETCH(QString, code);
    QFETCH(QString, model);
    QCOMPARE(TProtocol::ModelFromProductCode(code), model);
}

// The parts are status, date as yymmdd, model, operation type, error code and time down to
// milliseconds, joined by dots. The model is the one part whose width varies.
void TestProtocol::protocolLayout_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four-character model") << "NB123"
                                          << "01.260102.0123.02.003.090503007";
    QTest::newRow("five-character model") << "T7812"
                                          << "01.260102.T7812.02.003.090503007";
}

void TestProtocol::protocolLayout()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // Every part is padded with zeros: 9:05:03 and 7 ms becomes 090503007, and 2 January 2026
    // becomes 260102.
    TProtocol::Initialize(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3, 7)));
    TProtocol::SetStatus(QStringLiteral("01"));
    TProtocol::SetTipoOperacao(QStringLiteral("02"));
    TProtocol::SetCodigoErro(QStringLiteral("003"));
    // Takes the product code, not the model: NB123 goes through the model rule and appears as
    // 0123.
    TProtocol::SetModelo(code);
    QCOMPARE(TProtocol::GetProtocol(), expected);
    // 31 characters with a four-character model and 32 with a five-character one.
    QCOMPARE(TProtocol::GetProtocol().size(), expected.size());
}

// Overlong codes keep their leftmost characters: 0123 becomes 01, 1799 becomes 17 and 01899
// becomes 018. The model, never set here, stays 0000.
void TestProtocol::settersCutToWidth()
{
    TProtocol::Initialize(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)));
    TProtocol::SetStatus(QStringLiteral("0123"));
    TProtocol::SetTipoOperacao(QStringLiteral("1799"));
    TProtocol::SetCodigoErro(QStringLiteral("01899"));
    QCOMPARE(TProtocol::GetProtocol(), QStringLiteral("01.261231.0000.17.018.235959999"));
}

void TestProtocol::initialProtocol()
{
    // the start-up work initialized it from the clock (ManualClock: 02/01/2026 09:05:03.007)
    QCOMPARE(TProtocol::GetProtocol(), QStringLiteral("00.260102.0000.00.000.090503007"));
    // 2 + 6 + 4 + 2 + 3 + 9 characters and five dots.
    QCOMPARE(TProtocol::GetProtocol().size(), 31);
}

void TestProtocol::rowFollowsEverySetter()
{
    // The machine's answers and the customer's data must be in place before inicializar(), which
    // copies them into the new row.
    m_platform->wmi->setRows(QStringLiteral("Win32_ComputerSystem"),
        {WmiRow{{QStringLiteral("UserName"), QStringLiteral("maria")},
            {QStringLiteral("PrimaryOwnerName"), QStringLiteral("Maria S")}}});
    m_platform->wmi->setRows(QStringLiteral("Win32_NetworkAdapterConfiguration"),
        {WmiRow{
            {QStringLiteral("MACAddress"), QStringLiteral("AA:BB:CC:DD:EE:FF")}, {QStringLiteral("IPEnabled"), true}}});
    rvUtils->Servico.Cliente.Nome = QStringLiteral("Maria da Silva");
    rvUtils->Servico.Cliente.CPF = QStringLiteral("52998224725");
    Log->inicializar();
    // The row id has a value only once the row has been inserted.
    QVERIFY(Log->rowId().has_value());
    QSqlQuery row = lastRow();
    // The row counts as not sent until the service has accepted it.
    QCOMPARE(row.value(QStringLiteral("Enviado")).toString(), QStringLiteral("N"));
    QCOMPARE(row.value(QStringLiteral("Status")).toString(), QStringLiteral("Inicialização do sistema"));
    QCOMPARE(row.value(QStringLiteral("Usuario")).toString(), QStringLiteral("maria"));
    QCOMPARE(row.value(QStringLiteral("Owner")).toString(), QStringLiteral("Maria S"));
    QCOMPARE(row.value(QStringLiteral("MacAddress")).toString(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    QCOMPARE(row.value(QStringLiteral("ClienteCPF")).toString(), QStringLiteral("52998224725"));
    QCOMPARE(row.value(QStringLiteral("protocolo")).toString(), TProtocol::GetProtocol());

    // One character more than the column holds, so the cut shows.
    const QString longStatus(51, QLatin1Char('s'));
    Log->SetStatus(longStatus);
    Log->SetChipset(QStringLiteral("MTK"));
    // Eleven characters, of which the row keeps ten: NB12345678.
    Log->SetCodigoProduto(QStringLiteral("NB123456789"));
    // This goes to TProtocol and not to Log; after the next Log setter the row must show the new
    // code in its protocol.
    TProtocol::SetCodigoErro(QStringLiteral("002"));
    Log->SetUltimaAcao(QStringLiteral("Rewriter"));
    // Read again, since the earlier query still holds the values from before the setters.
    row = lastRow();
    QCOMPARE(row.value(QStringLiteral("Status")).toString(), longStatus.left(50));
    QCOMPARE(row.value(QStringLiteral("ChipSet")).toString(), QStringLiteral("MTK"));
    QCOMPARE(row.value(QStringLiteral("NB")).toString(), QStringLiteral("NB12345678"));
    QCOMPARE(row.value(QStringLiteral("UltimaAcao")).toString(), QStringLiteral("Rewriter"));
    QCOMPARE(row.value(QStringLiteral("protocolo")).toString(), TProtocol::GetProtocol());
    // Argument 13 is the status. It is cut to 50 characters first and quoted afterwards, so the
    // quotes do not count towards the width.
    QCOMPARE(Log->SystemLogArguments().at(13), QStringLiteral("'") + longStatus.left(50) + QStringLiteral("'"));
}

// An apostrophe is stored as typed in the local row, and doubled only in the arguments for the
// service, where each text is wrapped in single quotes.
void TestProtocol::quotesAreStoredIntactAndSentDoubled()
{
    rvUtils->Servico.Cliente.Nome = QStringLiteral("Joana D'Arc Sant'Anna");
    Log->inicializar();
    Log->SetLog(QStringLiteral("Modelo Escolhido pelo usuário: Tablet 7' Kids"));
    QSqlQuery row = lastRow();
    QCOMPARE(row.value(QStringLiteral("ClienteNome")).toString(), QStringLiteral("Joana D'Arc Sant'Anna"));
    QVERIFY(row.value(QStringLiteral("LOG")).toString().contains(QStringLiteral("Tablet 7' Kids")));
    const QStringList args = Log->SystemLogArguments();
    // The service's operation takes 26 values by position, so a missing or extra one would shift
    // the rest.
    QCOMPARE(args.size(), 26);
    // Argument 11 is the customer's name; argument 9, below, is the accumulated log text.
    QCOMPARE(args.at(11), QStringLiteral("'Joana D''Arc Sant''Anna'"));
    QVERIFY(args.at(9).contains(QStringLiteral("Tablet 7'' Kids")));
    QVERIFY(args.at(9).startsWith(QLatin1Char('\'')));
}

// Without inicializar() the setters still fill the record in memory, but there is no row to update
// and none may appear.
void TestProtocol::settersBeforeInicializarKeepValues()
{
    Log->SetChipset(QStringLiteral("RockChip"));
    Log->SetLog(QStringLiteral("antes"));
    QCOMPARE(Log->record().Chipset, QStringLiteral("RockChip"));
    // Opened explicitly because no inicializar() call has done it here, and the count needs a
    // working connection.
    QVERIFY(dm->EstCon.ensureOpen());
    QSqlQuery count(dm->EstCon.database());
    QVERIFY(count.exec(QStringLiteral("select count(*) from estatistica")) && count.next());
    QCOMPARE(count.value(0).toInt(), 0);
}

void TestProtocol::setLogLineFormat()
{
    // SetLog stamps each line with the platform's clock at the moment of the call, so moving the
    // clock fixes the expected text.
    m_platform->clock->setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    Log->SetLog(QStringLiteral("CacheFiles"));
    Log->SetLog(QStringLiteral("MD5:abc"));
    // The second call appends to the first; each entry ends with its own CR LF, including the
    // last.
    QCOMPARE(
        Log->record().log, QStringLiteral("04/03/2026 05:06:07  -  CacheFiles\r\n04/03/2026 05:06:07  -  MD5:abc\r\n"));
}

void TestProtocol::envelopeCarriesArgumentsInOrder()
{
    const QByteArray env = SoapRpc::buildRequest(IDmRestovo::kNamespace, QStringLiteral("RegisterAtLog"),
        {{QStringLiteral("authkey"), QStringLiteral("k")},
            {QStringLiteral("nomefantasia"), QStringLiteral("'A & B <x>'")}});
    QVERIFY(env.contains("urn:idmserver-IDmRestovo"));
    QVERIFY(env.contains("RegisterAtLog"));
    // Markup characters in a value must be escaped or the envelope would no longer parse. The
    // check stops after the x, which leaves open how the closing > is written.
    QVERIFY(env.contains("'A &amp; B &lt;x"));
    // The arguments have to keep the order of the list.
    QVERIFY(env.indexOf("<authkey") < env.indexOf("<nomefantasia"));
    QCOMPARE(SoapRpc::soapAction(IDmRestovo::kNamespace, QStringLiteral("RegisterSystemLog")),
        QStringLiteral("urn:idmserver-IDmRestovo#RegisterSystemLog"));
}

void TestProtocol::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fault");
    // 1 stands for true, 0 for false and -1 for no usable answer.
    QTest::addColumn<int>("result"); // -1 unreadable
    QTest::newRow("rpc return true") << QByteArray(
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><NS1:RegisterSystemLogResponse xmlns:NS1=\"urn:idmserver-IDmRestovo\">"
        "<return>true</return></NS1:RegisterSystemLogResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                                     << false << 1;
    // Other servers name the element after the operation instead of "return" and prefix it, so the
    // parser must accept both forms.
    QTest::newRow("named result false") << QByteArray(
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><t:RegisterSystemLogResponse "
        "xmlns:t=\"x\">"
        "<t:RegisterSystemLogResult>false</t:RegisterSystemLogResult></t:RegisterSystemLogResponse></e:Body></"
        "e:Envelope>") << false << 0;
    QTest::newRow("fault") << QByteArray(
        "<e:Envelope "
        "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><e:Fault><faultcode>e:Server</faultcode>"
        "<faultstring>Access violation</faultstring></e:Fault></e:Body></e:Envelope>")
                           << true << -1;
    // An answer that is not XML is no fault either: isFault stays false and the result is simply
    // missing.
    QTest::newRow("not xml") << QByteArray("<html>502 Bad Gateway") << false << -1;
    // The answer says true, but for another operation, so it must not be taken as this one's
    // result.
    QTest::newRow("other operation") << QByteArray(
        "<a><RegisterAtLogResponse><return>true</return></RegisterAtLogResponse></a>")
                                     << false << -1;
}

void TestProtocol::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fault);
    QFETCH(int, result);
    const SoapRpc::Answer a = SoapRpc::parseBooleanAnswer(body, QStringLiteral("RegisterSystemLog"));
    QCOMPARE(a.isFault, fault);
    if (fault)
        QCOMPARE(a.faultString, QStringLiteral("Access violation"));
    // The optional is checked before it is read below; a fault or an unreadable answer leaves it
    // empty.
    QCOMPARE(a.result.has_value(), result >= 0);
    if (result >= 0)
        QCOMPARE(*a.result, result == 1);
}

void TestProtocol::unreachableServiceIsBoundedAndKeepsRowUnsent_data()
{
    QTest::addColumn<QString>("host");
    // With nothing listening on this loopback port the connection is refused.
    QTest::newRow("nothing listens") << "http://127.0.0.1:9";
    // The .invalid domain is reserved and never resolves, so this row fails at the name lookup,
    // before any connection.
    QTest::newRow("no such host") << "http://restovo-telemetria.invalid";
}

void TestProtocol::unreachableServiceIsBoundedAndKeepsRowUnsent()
{
    QFETCH(QString, host);
    Log->inicializar();
    AppSettings::setValue(QStringLiteral("telemetry/host"), host);
    // codes set after the record's last change still reach the local row
    TProtocol::SetStatus(QStringLiteral("02"));
    TProtocol::SetCodigoErro(QStringLiteral("008"));
    // Returns normally although nothing was delivered. The codes set just above must still be
    // written to the row.
    Log->SendLogRest();
    QVERIFY(!Log->LogAlreadySent);
    QCOMPARE(lastRow().value(QStringLiteral("Enviado")).toString(), QStringLiteral("N"));
    QCOMPARE(lastRow().value(QStringLiteral("protocolo")).toString(), TProtocol::GetProtocol());
}

// A value of -1 turns that kind of failure off; otherwise it is the number of body bytes after
// which the server drops the connection or goes silent.
void TestProtocol::failingServiceIsSwallowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("dropAfter");
    QTest::addColumn<qint64>("stallAfter");
    const QByteArray fault(
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><e:Fault>"
        "<faultcode>e:Server</faultcode><faultstring>chave inválida</faultstring></e:Fault></e:Body></e:Envelope>");
    // SOAP over HTTP reports a fault with status 500, so the error status and the fault body come
    // together.
    QTest::newRow("SOAP fault") << 500 << fault << qint64(-1) << qint64(-1);
    QTest::newRow("refuses") << 503 << QByteArray("<html>indisponível</html>") << qint64(-1) << qint64(-1);
    // Status 200 alone is not success: the body has to be a readable SOAP answer.
    QTest::newRow("not SOAP") << 200 << QByteArray("ok") << qint64(-1) << qint64(-1);
    // The connection closes after 10 of the 400 bytes.
    QTest::newRow("drops mid-answer") << 200 << QByteArray(400, 'x') << qint64(10) << qint64(-1);
    // After 5 bytes nothing more comes and the connection stays open, so only the time limit can
    // end the call.
    QTest::newRow("stalls") << 200 << QByteArray(400, 'x') << qint64(-1) << qint64(5);
}

void TestProtocol::failingServiceIsSwallowed()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, dropAfter);
    QFETCH(qint64, stallAfter);
    LoopbackHttpServer server;
    LoopbackHttpServer::Resource r;
    r.status = status;
    r.body = body;
    r.dropAfter = dropAfter;
    r.stallAfter = stallAfter;
    server.setResource(IDmRestovo::kPath, r);
    AppSettings::setValue(QStringLiteral("telemetry/host"), server.url(QString()));
    // a stalled answer ends at the whole-call limit
    AppSettings::setValue(QStringLiteral("telemetry/totalTimeoutMs"), 1500);
    Log->inicializar();
    Log->SendLogRest(); // must come back: the end of a run never hangs
    QVERIFY(!Log->LogAlreadySent);
    // Exactly one request: a failure is not retried.
    QCOMPARE(server.hits(IDmRestovo::kPath.toUtf8()).size(), 1);
    // The SOAPAction header carries its value in double quotes, which are part of the text
    // compared here.
    QCOMPARE(server.hits(IDmRestovo::kPath.toUtf8()).first().headers.value("soapaction"),
        QByteArray("\"urn:idmserver-IDmRestovo#RegisterSystemLog\""));
    QCOMPARE(lastRow().value(QStringLiteral("Enviado")).toString(), QStringLiteral("N"));
}

// Sends to a separate SOAP server instead of canned answers, to show that a real implementation
// decodes the envelope as meant.
void TestProtocol::realSoapStackReceivesAllArguments()
{
    SpyneTelemetryServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    IDmRestovo client(server.endpoint());
    QStringList args;
    // Each value carries its own number, so a swapped or lost argument is noticed, together with
    // an apostrophe and accented letters to test quoting and encoding.
    for (int i = 1; i <= 26; ++i)
        args << FixedText::quoted(QStringLiteral("v%1 d'água ç").arg(i));
    const IDmRestovo::CallResult r = client.RegisterSystemLog(args);
    QVERIFY2(r.answered, qPrintable(r.error));
    QVERIFY(r.value);
    const auto calls = server.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().operation, QStringLiteral("RegisterSystemLog"));
    // The client puts its authentication key in front, so 26 values arrive as 27.
    QCOMPARE(calls.first().args.size(), 27);
    QCOMPARE(calls.first().args.first(), QStringLiteral("7c1e04b9f3a8d62e5b0f9c7a1d3e6b48"));
    QCOMPARE(calls.first().args.mid(1), args);

    // This operation takes ten values, again with the key added in front.
    const QStringList at = {QStringLiteral("'Loja'"), QStringLiteral("'11222333000181'"), QStringLiteral("'p'"),
        QStringLiteral("'c'"), QStringLiteral("'n'"), QStringLiteral("'d'"), QStringLiteral("'a'"),
        QStringLiteral("'t'"), QStringLiteral("'e'"), QStringLiteral("'nf'")};
    QVERIFY(client.RegisterAtLog(at).answered);
    QCOMPARE(server.calls().last().args.mid(1), at);
    // Nine values instead of ten: the client refuses by itself, and the server's count below stays
    // at 2.
    QVERIFY(!client.RegisterAtLog(at.mid(1)).answered); // wrong arity never leaves
    QCOMPARE(server.calls().size(), 2);
}

void TestProtocol::endOfRunSendsOnceAndShowsProtocolOnce()
{
    SpyneTelemetryServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    AppSettings::setValue(QStringLiteral("telemetry/host"), server.host());
    ModalAnswerer modal;
    // Queued before the call, because FecharSistema opens the protocol screen modally and would
    // wait for an answer.
    modal.click(QStringLiteral("Image1"));
    rvUtils->FecharSistema();
    // The second call must neither send nor show anything again.
    rvUtils->FecharSistema();
    QCOMPARE(modal.screens, QStringList{QStringLiteral("ShowProtocol")});
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(server.calls().size(), 1);
    QVERIFY(Log->LogAlreadySent);
    // A direct call is held back too, because LogAlreadySent is set.
    Log->SendLogRest();
    QCOMPARE(server.calls().size(), 1);
    // The end of the run is only requested, so the test process itself continues.
    QVERIFY(AppLifetime::terminateRequested());
}

void TestProtocol::problemSolvedAnswerIsSent_data()
{
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("sent");
    // When the question was not asked the problem counts as solved, so the value sent is the same
    // as for yes.
    QTest::newRow("never asked") << false << ""
                                 << "'1'";
    QTest::newRow("yes") << true << "BtnSim"
                         << "'1'";
    QTest::newRow("no") << true << "BtnNao"
                        << "'0'";
}

void TestProtocol::problemSolvedAnswerIsSent()
{
    QFETCH(bool, asked);
    QFETCH(QString, choice);
    QFETCH(QString, sent);
    SpyneTelemetryServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    AppSettings::setValue(QStringLiteral("telemetry/host"), server.host());
    // This flag decides whether FecharSistema asks the question before the protocol screen.
    rvUtils->Servico.ShowProblemSolved = asked;
    ModalAnswerer modal;
    // The answer is queued only if the question will come; otherwise the protocol screen would
    // take it, and the cast inside would be wrong.
    if (asked) {
        modal.then([choice](QDialog *d) {
            auto *s = static_cast<TformSolvedProblem *>(d);
            QVERIFY(s->BtnSim->isChecked()); // "Sim" preselected
            QTest::mouseClick(d->findChild<QPushButton *>(choice), Qt::LeftButton);
            // Choosing an option does not close the screen; this second click confirms it.
            QTest::mouseClick(s->Image3, Qt::LeftButton);
        });
    }
    modal.click(QStringLiteral("Image1"));
    rvUtils->FecharSistema();
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(server.calls().size(), 1);
    // The answer travels as the last of the arguments.
    QCOMPARE(server.calls().first().args.last(), sent);
}

void TestProtocol::feedbackNeedsAnOption()
{
    ModalAnswerer modal;
    modal.then([](QDialog *d) {
        auto *f = static_cast<TclientFeedBack *>(d);
        // Text without a chosen option is not enough to go on.
        f->descricao->setPlainText(QStringLiteral("só texto"));
        QTest::mouseClick(f->BtProsseguir, Qt::LeftButton); // the message box comes next
        QVERIFY(f->isVisible());
        // The refused click left the form open, so it is closed here; otherwise ShowModal would
        // not return.
        f->reject();
    });
    modal.click(QStringLiteral("BtnOk"));
    // the message box is answered inside the first answer's click
    clientFeedBack->ShowModal();
    QCOMPARE(modal.messages, QStringList{QStringLiteral("É necessário selecionar um motivo")});
    // Neither the refused click nor closing the form stored an answer.
    QVERIFY(rvUtils->ClientFeedBackIndex.isEmpty());
}

void TestProtocol::feedbackStoresIndexAndText()
{
    // An earlier answer must not be preselected when the form is shown again.
    rvUtils->ClientFeedBackIndex = QStringLiteral("2");
    ModalAnswerer modal;
    modal.then([](QDialog *d) {
        auto *f = static_cast<TclientFeedBack *>(d);
        QCOMPARE(f->opcoes->checkedId(), -1); // cleared when shown
        QVERIFY(f->descricao->toPlainText().isEmpty());
        // The button's number is its id in the group and the value stored, so opcao8 gives "8".
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("opcao8")), Qt::LeftButton);
        f->descricao->setPlainText(QStringLiteral("Tela azul"));
        QTest::mouseClick(f->BtProsseguir, Qt::LeftButton);
    });
    // Old text is put in before showing, to prove that showing the form clears it.
    clientFeedBack->descricao->setPlainText(QStringLiteral("texto antigo"));
    QCOMPARE(clientFeedBack->ShowModal(), int(QDialog::Accepted));
    QCOMPARE(rvUtils->ClientFeedBackIndex, QStringLiteral("8"));
    QCOMPARE(rvUtils->ClientFeedBackText, QStringLiteral("Tela azul"));
    // The stored index is also the position in the list of reasons.
    QCOMPARE(TclientFeedBack::Opcoes().at(8), QStringLiteral("Outros motivos"));
}

void TestProtocol::feedbackBackStoresNothing()
{
    rvUtils->ClientFeedBackIndex = QStringLiteral("3");
    ModalAnswerer modal;
    modal.then([](QDialog *d) {
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("opcao1")), Qt::LeftButton);
        // Leaves by the way back with option 1 already chosen; the earlier answer 3 must survive.
        QTest::mouseClick(static_cast<TclientFeedBack *>(d)->Image1, Qt::LeftButton);
    });
    clientFeedBack->ShowModal();
    QCOMPARE(rvUtils->ClientFeedBackIndex, QStringLiteral("3"));
}

void TestProtocol::protocolScreenShowsAndCopies()
{
    m_platform->clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5)));
    ModalAnswerer modal;
    QString shownProtocol, memo;
    // Texts are copied out while the screen is open and compared after it has closed, where a
    // failed check can end the test itself.
    modal.then([&](QDialog *d) {
        auto *s = static_cast<TShowProtocol *>(d);
        shownProtocol = s->Lprotocolo->text();
        memo = s->memo1->toPlainText();
        // Copies the protocol and opens a message box, which the next queued answer closes before
        // the click on Image1 leaves the screen.
        QTest::mouseClick(s->Image2, Qt::LeftButton);
        QTest::mouseClick(s->Image1, Qt::LeftButton);
    });
    modal.click(QStringLiteral("BtnOk"));
    ShowProtocol->ShowModal();
    QCOMPARE(shownProtocol, TProtocol::GetProtocol());
    // Date and time come from the platform's clock when the screen is shown.
    QCOMPARE(memo, QStringLiteral("Restovo\nData: 14/12/2026\nHora: 15:04:05\nProtocolo: ") + TProtocol::GetProtocol());
    QCOMPARE(QGuiApplication::clipboard()->text(), TProtocol::GetProtocol());
    QCOMPARE(
        modal.messages, QStringList{QStringLiteral("Protocolo copiado para a área de transferência com sucesso !!!")});
    // Leaving the screen must not ask for a restart of the program.
    QVERIFY(!rvUtils->ReloadRestovo);
}

void TestProtocol::protocolSaveProposesSafeName()
{
    const QDateTime now(QDate(2026, 12, 14), QTime(15, 4, 5));
    m_platform->clock->setNow(now);
    // Date and time have no slashes or colons here, since Windows does not allow those in file
    // names.
    QCOMPARE(ProtocolCopy::proposedFileName(now), QStringLiteral("Restovo_Protocolo_14122026_150405"));
    ModalAnswerer modal;
    QString proposed;
    // The queue follows the nesting: this screen first, then the save dialog opened by its first
    // click, then the message box. Only after those does the second click run.
    modal.then([](QDialog *d) {
        // save (the file dialog and the message box are answered meanwhile), then leave
        QTest::mouseClick(static_cast<TShowProtocol *>(d)->Image3, Qt::LeftButton);
        QTest::mouseClick(static_cast<TShowProtocol *>(d)->Image1, Qt::LeftButton);
    });
    modal.then([&](QDialog *d) {
        auto *dlg = static_cast<QFileDialog *>(d);
        // value(0) gives an empty string if nothing is selected, so a missing proposal fails the
        // comparison below instead of reading outside the list.
        proposed = dlg->selectedFiles().value(0);
        // QFileDialog declares accept() protected, while it is public in QDialog, so the call goes
        // through the base class.
        static_cast<QDialog *>(dlg)->accept();
    });
    modal.click(QStringLiteral("BtnOk"));
    ShowProtocol->ShowModal();
    const QString expectedFile =
        rvUtils->Instalacao.ExecPath + QStringLiteral("Restovo_Protocolo_14122026_150405.html");
    // The base name is compared, so it does not matter whether the proposal already carries the
    // extension.
    QCOMPARE(QFileInfo(proposed).completeBaseName(), QStringLiteral("Restovo_Protocolo_14122026_150405"));
    QCOMPARE(modal.messages, QStringList{QStringLiteral("Arquivo salvo com sucesso !!!")});
    // Opening the file by its full expected path proves the folder, the name and the added .html
    // at once.
    QFile f(expectedFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Protocolo: " + TProtocol::GetProtocol().toUtf8()));
}

void TestProtocol::protocolSaveCancelledIsInvalid()
{
    ModalAnswerer modal;
    modal.then([](QDialog *d) {
        QTest::mouseClick(static_cast<TShowProtocol *>(d)->Image3, Qt::LeftButton);
        QTest::mouseClick(static_cast<TShowProtocol *>(d)->Image1, Qt::LeftButton);
    });
    modal.rejectIt(); // the save dialog
    modal.click(QStringLiteral("BtnOk"));
    ShowProtocol->ShowModal();
    QCOMPARE(modal.messages, QStringList{QStringLiteral("Atenção, local de salvamento inválido")});
    // Cancelling must leave no file behind in the default folder.
    QCOMPARE(QDir(rvUtils->Instalacao.ExecPath).entryList({QStringLiteral("*.html")}), QStringList());
}

// The name needs at least 10 characters, blanks included, and the CPF must be 11 bare digits with
// correct check digits.
void TestProtocol::customerContinue_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("message"); // empty: accepted
    // "Ana Silva" has 9 characters with its blank, one too few; the next row adds one and passes.
    QTest::newRow("9-character name") << "Ana Silva"
                                      << "52998224725"
                                      << "É necessário o preenchimento do Nome";
    QTest::newRow("10-character name") << "Ana Silvas"
                                       << "52998224725"
                                       << "";
    QTest::newRow("CPF with points and dash") << "Maria da Silva"
                                              << "529.982.247-25"
                                              << "Formato do CPF é inválido";
    // The weighted sum of 529982247 is 295, remainder 9 by 11, so the first check digit is 11 - 9
    // = 2. With it the sum is 347, remainder 6, so the second is 5. A final 4 is therefore wrong.
    QTest::newRow("CPF wrong check digit") << "Maria da Silva"
                                           << "52998224724"
                                           << "Formato do CPF é inválido";
    // An empty CPF is refused here; going on without one is what the other buttons are for.
    QTest::newRow("name without CPF") << "Maria da Silva"
                                      << ""
                                      << "Formato do CPF é inválido";
}

void TestProtocol::customerContinue()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(QString, message);
    formCadastraClienteCpf->show();
    // Filled in after show(), because showing the form empties its boxes.
    formCadastraClienteCpf->nome->setText(nome);
    formCadastraClienteCpf->cpf->setText(cpf);
    ModalAnswerer modal;
    // An answer is queued only when a message is expected, so the queue is not left waiting in the
    // accepted row.
    if (!message.isEmpty())
        modal.click(QStringLiteral("BtnOk"));
    QTest::mouseClick(formCadastraClienteCpf->BtContinuar, Qt::LeftButton);
    const QString key = RegistryKeys::restovo;
    if (!message.isEmpty()) {
        QCOMPARE(modal.messages, QStringList{message});
        // (the start-up's own flags live under the key: only the customer values count)
        QVERIFY(!m_platform->registry->readText(key, QStringLiteral("DadosClienteNome")));
        QVERIFY(!m_platform->registry->readText(key, QStringLiteral("DadosClienteCPF")));
        QVERIFY(!m_platform->registry->readInt(key, QStringLiteral("DadosPularCPF")));
        // A refused form must not start the log either: no row exists yet.
        QVERIFY(!Log->rowId().has_value());
        return;
    }
    QCOMPARE(modal.messages, QStringList());
    QCOMPARE(m_platform->registry->readTextOrEmpty(key, QStringLiteral("DadosClienteNome")), nome);
    QCOMPARE(m_platform->registry->readTextOrEmpty(key, QStringLiteral("DadosClienteCPF")), cpf);
    // The flag is written as 0, not left out: without it the stored name and CPF would not count
    // as collected, as clientDataCollected() shows.
    QCOMPARE(m_platform->registry->readInt(key, QStringLiteral("DadosPularCPF")), std::optional<qint32>(0));
    QCOMPARE(rvUtils->Servico.Cliente.Nome, nome);
    // Accepting the form also starts the log, so the new row already carries the CPF.
    QVERIFY(Log->rowId().has_value());
    QCOMPARE(lastRow().value(QStringLiteral("ClienteCPF")).toString(), cpf);
    QVERIFY(rvUtils->IsclientDataColected());
}

void TestProtocol::customerNeverAgain_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no stays") << "BtnNao" << false;
    QTest::newRow("yes hides") << "BtnSim" << true;
}

void TestProtocol::customerNeverAgain()
{
    QFETCH(QString, answer);
    QFETCH(bool, hidden);
    formCadastraClienteCpf->show();
    ModalAnswerer modal;
    modal.click(answer);
    QTest::mouseClick(formCadastraClienteCpf->Image1, Qt::LeftButton);
    QCOMPARE(modal.messages, QStringList{QStringLiteral("Atenção, não exibir novamente este cadastro ?")});
    // For "no" the flag reads false, which keeps the form coming back; "yes" stores it as set.
    QCOMPARE(m_platform->registry->readFlag(RegistryKeys::restovo, QStringLiteral("DadosPularCPF")), hidden);
    // Declining for good counts as collected, although there is no name or CPF.
    QCOMPARE(rvUtils->IsclientDataColected(), hidden);
    if (hidden) {
        // the telemetry carries an empty name and CPF
        QCOMPARE(Log->SystemLogArguments().at(11), QStringLiteral("''"));
        QCOMPARE(Log->SystemLogArguments().at(12), QStringLiteral("''"));
    }
}

void TestProtocol::customerSkipStoresNothing()
{
    formCadastraClienteCpf->show();
    formCadastraClienteCpf->nome->setText(QStringLiteral("Maria da Silva"));
    formCadastraClienteCpf->cpf->setText(QStringLiteral("52998224725"));
    QTest::mouseClick(formCadastraClienteCpf->BtPular, Qt::LeftButton);
    // (the start-up's own flags live under the key: only the customer values count)
    for (const char *value : {"DadosClienteNome", "DadosClienteCPF"})
        QVERIFY(!m_platform->registry->readText(RegistryKeys::restovo, QLatin1String(value)));
    // Skipping leaves even the flag out, so the customer is asked again on the next run.
    QVERIFY(!m_platform->registry->readInt(RegistryKeys::restovo, QStringLiteral("DadosPularCPF")));
    QVERIFY(rvUtils->Servico.Cliente.Nome.isEmpty());
    QVERIFY(!rvUtils->IsclientDataColected());
    // shown again, the boxes are empty
    formCadastraClienteCpf->hide();
    formCadastraClienteCpf->show();
    QVERIFY(formCadastraClienteCpf->nome->text().isEmpty());
}

void TestProtocol::clientDataCollected_data()
{
    // An invalid QVariant means the value is not written at all, which differs from writing 0.
    QTest::addColumn<QVariant>("pular");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("collected");
    // The flag alone is enough: with 1 the empty name and CPF do not matter.
    QTest::newRow("never again") << QVariant(1) << ""
                                 << "" << true;
    QTest::newRow("name and CPF") << QVariant(0) << "Maria da Silva"
                                  << "52998224725" << true;
    QTest::newRow("name without CPF") << QVariant(0) << "Maria da Silva"
                                      << "" << false;
    // Complete data without the flag is not accepted as collected.
    QTest::newRow("flag missing") << QVariant() << "Maria da Silva"
                                  << "52998224725" << false;
}

void TestProtocol::clientDataCollected()
{
    QFETCH(QVariant, pular);
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(bool, collected);
    QVERIFY(!rvUtils->IsclientDataColected()); // no key at all
    const QString key = RegistryKeys::restovo;
    // The key is created first, since the registry's writes do not create a missing key.
    m_platform->registry->createKey(key);
    if (pular.isValid())
        m_platform->registry->writeInt(key, QStringLiteral("DadosPularCPF"), pular.toInt());
    m_platform->registry->writeText(key, QStringLiteral("DadosClienteNome"), nome);
    m_platform->registry->writeText(key, QStringLiteral("DadosClienteCPF"), cpf);
    // This call also loads the stored customer into rvUtils, so the check of the CPF has to follow
    // it.
    QCOMPARE(rvUtils->IsclientDataColected(), collected);
    // The CPF is loaded only when the data is complete and the flag is 0; in the other rows it
    // stays empty.
    QCOMPARE(rvUtils->Servico.Cliente.CPF, collected && pular.toInt() == 0 ? cpf : QString());
}

// The screens are widgets, so this suite needs a full QApplication and a display platform.
QTEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
