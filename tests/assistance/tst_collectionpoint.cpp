/*
 * Runs the collection-point screens against a newly built TestPlatform and compares settings,
 * messages and sent records with expected values. init builds the platform, make writes the
 * settings key and then creates the screens, and showing formPrincipal takes the start-up branch
 * that depends on that key. Answers are queued in a ModalAnswerer before the action that opens a
 * box or screen, since a modal screen blocks its caller until it is closed. The end-of-service
 * tests call rvUtils->FecharSistema and then read what reached the loopback server.
 */
#include "app/Instances.h"
#include "app/ScreenFactory.h"
#include "assistance/CnpjValidation.h"
#include "assistance/TFormColetaDadosAT.h"
#include "assistance/TFormColheDadosClienteAT.h"
#include "assistance/TRvAT.h"
#include "platform/AppSettings.h"
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"
#include "protocol/IDmRestovo.h"
#include "protocol/TProtocol.h"
#include "protocol/Tlog.h"
#include "shell/TformEscolhaTipoSistema.h"
#include "shell/TformPrincipal.h"
#include "state/AppLifetime.h"
#include "state/TrvUtils.h"
#include "support/ModalAnswerer.h"
#include "support/SpyneTelemetryServer.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "widgets/PictureButton.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The collection-point mode: the company-number rule, the mode and the
// registration in the settings key, the start-up branch, and the record of
// each successful service sent to the telemetry service (spyne, on loopback).
class TestCollectionPoint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cnpj_data();
    void cnpj();
    void modeIsThePresenceOfIsAt_data();
    void modeIsThePresenceOfIsAt();
    void startWithoutRegistrationAsksForIt();
    void startWhenRegisteredUsesThePointsIdentity();
    void activationShortcutMarksThePoint();
    void registration_data();
    void registration();
    void cancellingTheRegistrationUndoesThePoint_data();
    void cancellingTheRegistrationUndoesThePoint();
    void registryChangesAreCheckedBeforeSuccess_data();
    void registryChangesAreCheckedBeforeSuccess();
    void customerDataChecksInOrder_data();
    void customerDataChecksInOrder();
    void successfulServiceSendsTheRecord();
    void cancelledCustomerDataSendsNothing();
    void serviceWithoutSuccessAsksNothing();
    void outsideTheModeNothingIsAsked();

private:
    void make(bool isAt, bool registered);
    void startTelemetry();
    // Fills the customer-data screen and confirms it.
    static void fillCustomer(QDialog *d, const QString &nome, const QString &cpf, const QString &data,
        const QString &email, const QString &invoice);

    // QTest runs init and cleanup around each data row, not just each test function, so a row
    // starts with a platform of its own and sees no settings left by the row before.
    std::unique_ptr<TestPlatform> m_platform;
    // Null until startTelemetry is called; a test that reads calls() has to start it first.
    std::unique_ptr<SpyneTelemetryServer> m_server;
    QString m_invoice;
};

namespace {
const QString kKey = RegistryKeys::restovo;
// Check digits by the modulo 11 rule: the weighted sum of the first 12 digits is 102, remainder 3,
// so the first is 11 - 3 = 8; with it included the sum is 120, remainder 10, so the second is 1.
// Hence the ending 81.
const QString kCnpjValido = QStringLiteral("11222333000181");
// The same kind of rule gives the ending 25: the sums are 295 (remainder 9, digit 2) and 347
// (remainder 6, digit 5). The bad CPF row changes only the last digit to 4.
const QString kCpfValido = QStringLiteral("52998224725");

// Keeps the RegisterAtLog calls, in the order received, each as one string. The first argument is
// dropped, so comparisons start at the second. Splitting the string again at the bar is exact only
// while no argument contains one.
QStringList atCalls(const SpyneTelemetryServer &server)
{
    QStringList out;
    for (const auto &c : server.calls())
        if (c.operation == QLatin1String("RegisterAtLog"))
            out << c.args.mid(1).join(QLatin1Char('|'));
    return out;
}
} // namespace

void TestCollectionPoint::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // The name is appended without a separator, so workingFolder() has to end with one for the
    // file to lie inside it. The content is four letters, not a picture: the tests need the file
    // to exist, not to be an image.
    m_invoice = m_platform->workingFolder() + QStringLiteral("nota fiscal.jpg");
    QVERIFY(TestFiles::writeFile(m_invoice, "jpeg"));
}

// Reverse order of creation: the screens were built on the platform's registry and must not
// outlive it. The order also holds for tests that created no screens or no server; resetting a
// null pointer does nothing.
void TestCollectionPoint::cleanup()
{
    DestroyScreens();
    m_server.reset();
    m_platform.reset();
}

// Writes IsAt only when the mode is wanted. Writing it as false would not do, because the mode
// follows the presence of the value. The two parameters are independent, so a registration can
// exist without the mode, as outsideTheModeNothingIsAsked needs.
void TestCollectionPoint::make(bool isAt, bool registered)
{
    Registry &reg = *m_platform->registry;
    reg.createKey(kKey);
    if (isAt)
        reg.writeFlag(kKey, QStringLiteral("IsAt"), true);
    if (registered) {
        reg.writeText(kKey, QStringLiteral("Cnpj"), kCnpjValido);
        reg.writeText(kKey, QStringLiteral("NomeFantasia"), QStringLiteral("Assistência D'Ávila"));
    }
    // Last, so that the screens are created with the key already in its final state.
    CreateScreens();
}

void TestCollectionPoint::startTelemetry()
{
    // A failed start leaves the function before the host is stored, so the settings never point to
    // a server that is not running. Call this before FecharSistema, which is when the tests expect
    // the records to be sent.
    m_server = std::make_unique<SpyneTelemetryServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    AppSettings::setValue(QStringLiteral("telemetry/host"), m_server->host());
}

void TestCollectionPoint::fillCustomer(QDialog *d, const QString &nome, const QString &cpf, const QString &data,
    const QString &email, const QString &invoice)
{
    auto *s = qobject_cast<TFormColheDadosClienteAT *>(d);
    QVERIFY(s);
    // The tick and the button must both be hidden before an invoice is accepted.
    // successfulServiceSendsTheRecord gets here just after a missing file was refused, so there
    // these checks also show that the refusal revealed neither.
    QVERIFY(s->tickok1->isHidden());
    QVERIFY(s->BtContinuar->isHidden());
    s->nome->setText(nome);
    s->cpf->setText(cpf);
    s->dtcompra->setText(data);
    s->email->setText(email);
    s->EscolherNotaFiscal(invoice);
    s->BtContinuar->click();
}

void TestCollectionPoint::cnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << kCnpjValido << true;
    QTest::newRow("valid, check digits 0") << "11444777000161" << true;
    // The right ending is 81: this row spoils the 8 and the next one spoils the 1, so a rule that
    // checks just one of the digits fails one of the rows.
    QTest::newRow("first check digit wrong") << "11222333000191" << false;
    QTest::newRow("second check digit wrong") << "11222333000182" << false;
    QTest::newRow("13 digits") << "1122233300018" << false;
    QTest::newRow("15 digits") << "112223330001810" << false;
    // Only bare digits are accepted; a caller that holds a formatted number has to strip it first.
    QTest::newRow("with punctuation") << "11.222.333/0001-81" << false;
    QTest::newRow("a letter") << "1122233300018a" << false;
    QTest::newRow("empty") << "" << false;
    // Needed beside the check-digit rows: fourteen zeros satisfy the arithmetic, since a sum of 0
    // gives check digits 00, so equal digits have to be refused by a rule of their own.
    for (char d = '0'; d <= '9'; ++d)
        QTest::newRow(qPrintable(QStringLiteral("14 times %1").arg(QLatin1Char(d))))
            << QString(14, QLatin1Char(d)) << false;
}

void TestCollectionPoint::cnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valid);
    QCOMPARE(CnpjValidation::isCNPJ(cnpj), valid);
    // Both entry points must give the same answer for every row.
    QCOMPARE(TRvAT::isCNPJ(cnpj), valid);
}

void TestCollectionPoint::modeIsThePresenceOfIsAt_data()
{
    QTest::addColumn<QString>("kind"); // how "IsAt" is stored
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << "" << false;
    QTest::newRow("true") << "1" << true;
    // A stored 0 still turns the mode on, so switching it off means deleting the value, not
    // writing false.
    QTest::newRow("false") << "0" << true;
    QTest::newRow("a text") << "text" << true;
    QTest::newRow("an empty text") << "empty" << true;
}

void TestCollectionPoint::modeIsThePresenceOfIsAt()
{
    QFETCH(QString, kind);
    QFETCH(bool, on);
    Registry &reg = *m_platform->registry;
    reg.createKey(kKey);
    // Writes the key directly instead of through make, which can store nothing but true. The row
    // "absent" has an empty kind and falls through both branches, leaving the key without the
    // value; "empty" stores an empty text, which still counts as present.
    if (kind == QLatin1String("1") || kind == QLatin1String("0"))
        reg.writeInt(kKey, QStringLiteral("IsAt"), kind.toInt());
    else if (!kind.isEmpty())
        reg.writeText(kKey, QStringLiteral("IsAt"), kind == QLatin1String("text") ? kind : QString());
    CreateScreens();
    QCOMPARE(rvAT->IsAt(), on);
    QCOMPARE(rvUtils->IsCollectionPointMode(), on);
}

// With the mode on and no registration, showing the main form must lead to the registration screen
// in place of the system choice.
void TestCollectionPoint::startWithoutRegistrationAsksForIt()
{
    make(true, false);
    formPrincipal->show();
    QVERIFY(FormColetaDadosAT->isVisible());
    QVERIFY(!formEscolhaTipoSistema->isVisible());
    QVERIFY(!Log->rowId()); // the operation log does not start yet
    QVERIFY(formPrincipal->Atname->text().isEmpty());
}

void TestCollectionPoint::startWhenRegisteredUsesThePointsIdentity()
{
    make(true, true);
    formPrincipal->show();
    QVERIFY(formEscolhaTipoSistema->isVisible());
    QVERIFY(!FormColetaDadosAT->isVisible());
    QCOMPARE(formPrincipal->Atname->text(), QStringLiteral("Assistência D'Ávila"));
    // At start the point itself becomes the client of the service: its trade name goes into the
    // name and its 14-digit CNPJ into the CPF field.
    QCOMPARE(rvUtils->Servico.Cliente.Nome, QStringLiteral("Assistência D'Ávila"));
    QCOMPARE(rvUtils->Servico.Cliente.CPF, kCnpjValido);
}

void TestCollectionPoint::activationShortcutMarksThePoint()
{
    make(false, false);
    formPrincipal->show();
    ModalAnswerer modal;
    modal.click(QStringLiteral("BtnOk"));
    // Key codes of letters are those of the capitals ('A' is 65, 'a' is 97), so the configured
    // letter is raised to upper case before its code is passed.
    const QString letter =
        AppSettings::text(AppSettings::Keys::shortcutLetter, AppSettings::Defaults::shortcutLetter).toUpper();
    QVERIFY(!formPrincipal->AppShortCut(letter.at(0).unicode(), Qt::ControlModifier | Qt::AltModifier));
    // Waits with the event loop running, because the request to end may come after AppShortCut has
    // returned. The message list is compared only after this wait for the same reason.
    QTRY_VERIFY(AppLifetime::terminateRequested());
    QCOMPARE(modal.messages,
        QStringList{QStringLiteral("Posto de coleta ativado com sucesso.\r\n\r\nFavor chamar o sistema novamente")});
    QVERIFY(m_platform->registry->readFlag(kKey, QStringLiteral("IsAt")));
    // the end of service did not run: no protocol screen
    QVERIFY(!rvUtils->CloseprocessAlreadyCalled);
}

void TestCollectionPoint::registration_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("message"); // empty: registered
    const QString nomeCurto = QStringLiteral("Nome fantasia em branco ou menos que 10 caracteres");
    const QString cnpjInvalido = QStringLiteral("Cnpj em branco ou inválido");
    // The limit lies between this row and the next: "Loja Ponto" has 10 characters with its space
    // and passes, "Loja Pont" has 9 and is refused.
    QTest::newRow("10 characters") << "Loja Ponto" << kCnpjValido << "";
    QTest::newRow("9 characters") << "Loja Pont" << kCnpjValido << nomeCurto;
    QTest::newRow("blank name") << "" << kCnpjValido << nomeCurto;
    // Both fields are bad here, so the message shows which check runs first.
    QTest::newRow("name checked first") << "curto"
                                        << "" << nomeCurto;
    QTest::newRow("14 equal digits") << "Loja Ponto Certo"
                                     << "11111111111111" << cnpjInvalido;
    QTest::newRow("wrong check digit") << "Loja Ponto Certo"
                                       << "11222333000180" << cnpjInvalido;
    QTest::newRow("blank CNPJ") << "Loja Ponto Certo"
                                << "" << cnpjInvalido;
}

void TestCollectionPoint::registration()
{
    QFETCH(QString, nome);
    QFETCH(QString, cnpj);
    QFETCH(QString, message);
    make(true, false);
    formPrincipal->show();
    FormColetaDadosAT->nome->setText(nome);
    FormColetaDadosAT->cnpj->setText(cnpj);
    ModalAnswerer modal;
    modal.click(QStringLiteral("BtnOk"));
    QTest::mouseClick(FormColetaDadosAT->BtContinuar, Qt::LeftButton);
    const bool registered = message.isEmpty();
    QCOMPARE(modal.messages,
        QStringList{registered ? QStringLiteral("Sucesso, posto cadastrado.\r\n\r\nFavor abrir o sistema novamente")
                               : message});
    QCOMPARE(AppLifetime::terminateRequested(), registered);
    // The dash stands for an absent value. It tells "nothing was written" apart from "an empty
    // text was written", which matters in the rows with a blank name or CNPJ. A refused
    // registration must write neither value.
    QCOMPARE(m_platform->registry->readText(kKey, QStringLiteral("Cnpj")).value_or(QStringLiteral("-")),
        registered ? cnpj : QStringLiteral("-"));
    QCOMPARE(m_platform->registry->readText(kKey, QStringLiteral("NomeFantasia")).value_or(QStringLiteral("-")),
        registered ? nome : QStringLiteral("-"));
    QVERIFY(!rvUtils->CloseprocessAlreadyCalled);
}

void TestCollectionPoint::cancellingTheRegistrationUndoesThePoint_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << "BtnSim";
    QTest::newRow("no") << "BtnNao";
}

void TestCollectionPoint::cancellingTheRegistrationUndoesThePoint()
{
    QFETCH(QString, answer);
    make(true, false);
    // Written after make and before the start: a name without a CNPJ is still no registration, so
    // the registration screen appears, and the test can see whether cancelling removes the
    // leftover name too.
    m_platform->registry->writeText(kKey, QStringLiteral("NomeFantasia"), QStringLiteral("Sobra antiga"));
    formPrincipal->show();
    ModalAnswerer modal;
    modal.click(answer);
    const bool yes = answer == QLatin1String("BtnSim");
    // Only "yes" leads to a second box. Queuing its answer for "no" as well would leave an answer
    // unused.
    if (yes)
        modal.click(QStringLiteral("BtnOk"));
    QTest::mouseClick(FormColetaDadosAT->Image1, Qt::LeftButton);
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.messages.value(0),
        QStringLiteral("Atenção, Tem certeza que quer cancelar o cadastro de posto de coleta ?"));
    if (yes)
        QCOMPARE(modal.messages.value(1),
            QStringLiteral("Posto de coleta Desativado com sucesso.\r\n\r\nFavor chamar o sistema novamente"));
    QCOMPARE(AppLifetime::terminateRequested(), yes);
    const Registry &reg = *m_platform->registry;
    // "Yes" must delete both values, since a leftover IsAt of any content would keep the mode on;
    // "no" must leave both in place.
    QCOMPARE(reg.readInt(kKey, QStringLiteral("IsAt")).has_value(), !yes);
    QCOMPARE(reg.readText(kKey, QStringLiteral("NomeFantasia")).has_value(), !yes);
}

void TestCollectionPoint::registryChangesAreCheckedBeforeSuccess_data()
{
    QTest::addColumn<QString>("step"); // activate, register, cancel
    QTest::addColumn<QString>("store"); // how the settings store misbehaves
    QTest::addColumn<QString>("message");
    const QString criacao = QStringLiteral("Atenção, erro ao acessar registro para criação de posto de coleta");
    const QString desabilitar = QStringLiteral("Atenção, erro ao acessar registro para Desabilitar posto de coleta");
    // Three steps with two kinds of store give six rows. Both kinds must end in the same message,
    // so success may be announced only once the change is known to be stored.
    for (const char *store : {"fails", "loses"}) {
        QTest::addRow("activate, store %s", store) << "activate" << store << criacao;
        QTest::addRow("register, store %s", store) << "register" << store << criacao;
        QTest::addRow("cancel, store %s", store) << "cancel" << store << desabilitar;
    }
}

void TestCollectionPoint::registryChangesAreCheckedBeforeSuccess()
{
    QFETCH(QString, step);
    QFETCH(QString, store);
    QFETCH(QString, message);
    // The activation step starts outside the mode, the other two inside it and unregistered. The
    // store is made to misbehave only further down, because make itself has to write.
    make(step != QLatin1String("activate"), false);
    formPrincipal->show();
    MemoryRegistry &reg = *m_platform->registry;
    (store == QLatin1String("fails") ? reg.failWrites : reg.loseWrites) = true;
    ModalAnswerer modal;
    if (step == QLatin1String("activate")) {
        modal.click(QStringLiteral("BtnOk"));
        const QString letter =
            AppSettings::text(AppSettings::Keys::shortcutLetter, AppSettings::Defaults::shortcutLetter).toUpper();
        formPrincipal->AppShortCut(letter.at(0).unicode(), Qt::ControlModifier | Qt::AltModifier);
    } else if (step == QLatin1String("register")) {
        modal.click(QStringLiteral("BtnOk"));
        FormColetaDadosAT->nome->setText(QStringLiteral("Loja Ponto Certo"));
        FormColetaDadosAT->cnpj->setText(kCnpjValido);
        QTest::mouseClick(FormColetaDadosAT->BtContinuar, Qt::LeftButton);
    } else {
        modal.click(QStringLiteral("BtnSim"));
        modal.click(QStringLiteral("BtnOk"));
        QTest::mouseClick(FormColetaDadosAT->Image1, Qt::LeftButton);
    }
    // The application is asked to end after a failure too, not just after a success.
    QTRY_VERIFY(AppLifetime::terminateRequested());
    QCOMPARE(modal.unexpected, QStringList());
    // The last message, because cancelling shows its question first.
    QCOMPARE(modal.messages.last(), message);
    // what the next start reads is what was there before
    reg.failWrites = reg.loseWrites = false;
    // Activation must not have left the mode on, while a failed registration or cancellation must
    // leave it on as before.
    QCOMPARE(reg.readInt(kKey, QStringLiteral("IsAt")).has_value(), step != QLatin1String("activate"));
    QVERIFY(!reg.readText(kKey, QStringLiteral("Cnpj")).has_value());
    QVERIFY(!rvUtils->CloseprocessAlreadyCalled);
}

void TestCollectionPoint::customerDataChecksInOrder_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("invoice");
    QTest::addColumn<QString>("message");
    const QString dataOuEmail = QStringLiteral("Data de compra ou e-mail inválido, favor verificar");
    // 11 characters as typed but 9 after trimming, so the length is taken from the trimmed name.
    // The other fields are also unusable here, which shows that the name is checked first; the
    // next row does the same for the CPF.
    QTest::newRow("9-character name") << " Ana Souza "
                                      << ""
                                      << ""
                                      << "" << false << "Nome inválido, favor verificar";
    QTest::newRow("bad CPF") << "Ana Souza Lima"
                             << "52998224724"
                             << ""
                             << "" << false << "CPF inválido, favor verificar";
    // Correctly formatted, but February has no 31st, so the date has to be checked against the
    // calendar. This row and the next each spoil one field, because date and e-mail share one
    // message.
    QTest::newRow("bad date") << "Ana Souza Lima" << kCpfValido << "31/02/2025"
                              << "ana@mail.com" << true << dataOuEmail;
    QTest::newRow("bad e-mail") << "Ana Souza Lima" << kCpfValido << "10/12/2025"
                                << "ana@mail" << true << dataOuEmail;
    QTest::newRow("no invoice") << "Ana Souza Lima" << kCpfValido << "10/12/2025"
                                << "ana@mail.com" << false
                                << "Atenção, arquivo selecionado para envio da nota fiscal, inválido";
}

void TestCollectionPoint::customerDataChecksInOrder()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(QString, data);
    QFETCH(QString, email);
    QFETCH(bool, invoice);
    QFETCH(QString, message);
    make(true, true);
    ModalAnswerer modal;
    // Runs while ColetaDadosParaEnvio is blocked in the modal screen, so it must close the screen
    // itself; otherwise that call would not return.
    modal.then([&](QDialog *d) {
        auto *s = qobject_cast<TFormColheDadosClienteAT *>(d);
        s->nome->setText(nome);
        s->cpf->setText(cpf);
        s->dtcompra->setText(data);
        s->email->setText(email);
        if (invoice)
            s->EscolherNotaFiscal(m_invoice);
        // click() also works on a hidden button, as in the rows without an invoice, where a
        // simulated mouse click might not reach it. The message box it opens takes the BtnOk
        // queued below.
        s->BtContinuar->click();
        QVERIFY(s->isVisible()); // the screen stays
        // The trimmed name is written back into the field even when the check refuses the data.
        QCOMPARE(s->nome->text(), nome.trimmed());
        s->reject();
    });
    modal.click(QStringLiteral("BtnOk"));
    rvAT->ColetaDadosParaEnvio();
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.messages, QStringList{message});
    QVERIFY(rvUtils->CancelaEnvioPosto); // closed without its confirmation: nothing goes
}

void TestCollectionPoint::successfulServiceSendsTheRecord()
{
    make(true, true);
    startTelemetry();
    formPrincipal->show(); // the point's registration is read at start
    // Set by hand in place of running a rewrite; serviceWithoutSuccessAsksNothing leaves it unset
    // and must see no customer screen.
    rvUtils->IschamarPostoColeta = true; // a success screen was shown
    rvUtils->Servico.ShowProblemSolved = true;
    ModalAnswerer modal;
    modal.then([this](QDialog *d) {
        // a file that does not exist is refused (the box is the next answer)
        qobject_cast<TFormColheDadosClienteAT *>(d)->EscolherNotaFiscal(m_invoice + QStringLiteral(".missing"));
        fillCustomer(d, QStringLiteral("  Joana D'Arc Silva "), kCpfValido, QStringLiteral("10/12/2025"),
            QStringLiteral("joana@mail.com.br"), m_invoice);
    });
    modal.click(QStringLiteral("BtnOk"));
    modal.click(QStringLiteral("Image1")); // the protocol screen
    rvUtils->FecharSistema();
    QCOMPARE(modal.unexpected, QStringList());
    // no problem-solved question in this mode
    QCOMPARE(modal.screens, (QStringList{"FormColheDadosClienteAT", "formMsg", "ShowProtocol"}));
    QCOMPARE(modal.messages, QStringList{QStringLiteral("É necessário escolher a foto da nota fiscal para continuar")});
    const QStringList sent = atCalls(*m_server);
    QCOMPARE(sent.size(), 1);
    const QStringList args = sent.first().split(QLatin1Char('|'));
    // Each text is sent quoted, with inner apostrophes doubled: D'Ávila becomes D''Ávila. The
    // customer's name arrives trimmed, and the last four values are empty. E-mail and invoice path
    // are not in the record; they stay in rvAT, as checked below.
    QCOMPARE(args,
        (QStringList{"'Assistência D''Ávila'", "'11222333000181'", "'" + TProtocol::GetProtocol() + "'",
            "'52998224725'", "'Joana D''Arc Silva'", "'10/12/2025'", "''", "''", "''", "''"}));
    QCOMPARE(rvAT->FEmailCliente, QStringLiteral("joana@mail.com.br"));
    QCOMPARE(rvAT->FNamePathNF, m_invoice);
    // the telemetry record goes first, then the point's record
    QCOMPARE(m_server->calls().first().operation, QStringLiteral("RegisterSystemLog"));
    QVERIFY(AppLifetime::terminateRequested());
}

void TestCollectionPoint::cancelledCustomerDataSendsNothing()
{
    make(true, true);
    startTelemetry();
    formPrincipal->show();
    rvUtils->IschamarPostoColeta = true;
    ModalAnswerer modal;
    modal.then([](QDialog *d) {
        // Each click opens the confirmation inside this handler and uses up one queued answer,
        // "no" and then "yes", so the same question is expected twice. Only the second answer
        // closes the screen.
        auto *s = qobject_cast<TFormColheDadosClienteAT *>(d);
        s->Image1->click(); // "no": the screen stays
        QVERIFY(s->isVisible());
        s->Image1->click(); // "yes"
    });
    modal.click(QStringLiteral("BtnNao")).click(QStringLiteral("BtnSim"));
    modal.click(QStringLiteral("Image1"));
    rvUtils->FecharSistema();
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.screens, (QStringList{"FormColheDadosClienteAT", "formMsg", "formMsg", "ShowProtocol"}));
    QCOMPARE(modal.messages,
        (QStringList(2,
            QStringLiteral("Atenção, cancelar esse procedimento, impede o pagamento da operação de "
                           "assistencia realizada, confirma ?"))));
    QVERIFY(rvUtils->CancelaEnvioPosto);
    QVERIFY(atCalls(*m_server).isEmpty());
    QCOMPARE(m_server->calls().size(), 1); // the telemetry record only
}

void TestCollectionPoint::serviceWithoutSuccessAsksNothing()
{
    make(true, true);
    startTelemetry();
    formPrincipal->show();
    ModalAnswerer modal;
    modal.click(QStringLiteral("Image1"));
    // With IschamarPostoColeta unset the end of service goes straight to the protocol screen, even
    // at a registered point.
    rvUtils->FecharSistema();
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.screens, QStringList{QStringLiteral("ShowProtocol")});
    QVERIFY(atCalls(*m_server).isEmpty());
}

void TestCollectionPoint::outsideTheModeNothingIsAsked()
{
    // Registration values without IsAt, plus the success flag set below: everything that would ask
    // for the customer's data except the mode, which alone must prevent it.
    make(false, true);
    startTelemetry();
    rvUtils->IschamarPostoColeta = true;
    ModalAnswerer modal;
    modal.click(QStringLiteral("Image1"));
    rvUtils->FecharSistema();
    QCOMPARE(modal.unexpected, QStringList());
    QCOMPARE(modal.screens, QStringList{QStringLiteral("ShowProtocol")});
    QVERIFY(atCalls(*m_server).isEmpty());
}

// The test class is declared in a source file, so its meta-object code is included by hand, after
// the class it refers to.
QTEST_MAIN(TestCollectionPoint)
#include "tst_collectionpoint.moc"
