/*
 * Pins down which CPF numbers, e-mail addresses and dates are accepted, and how a Qt date pattern
 * turns into a field order and separator. The cases are tables: a _data slot supplies rows, and
 * the slot of the same name passes each one to the static TrvUtils or InputValidation function and
 * compares the answer. No state is carried between rows, so a new rule needs only a new row.
 */
#include "state/InputValidation.h"
#include "state/TrvUtils.h"
#include <QTest>

class TestValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cpf_data();
    void cpf();
    void email_data();
    void email();
    void date_data();
    void date();
    void dateFormatFromQt_data();
    void dateFormatFromQt();
};

void TestValidation::cpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valid");
    // The first nine digits times weights 10 to 2 sum to 295, remainder 9 by 11, so the first
    // check digit is 11 - 9 = 2. With that digit added and weights 11 to 2 the sum is 347,
    // remainder 6, giving 5.
    QTest::newRow("valid") << "52998224725" << true;
    QTest::newRow("second valid") << "11144477735" << true;
    // The sums are 33 and 44, both with remainder 0. Subtracting from 11 would give 11, which is
    // no digit, so remainders below 2 count as 0.
    QTest::newRow("check digits from remainders below 2") << "10000003700" << true;
    // The arithmetic gives 1 and 1 here, so only a separate rule against repeated digits can
    // reject it.
    QTest::newRow("repeated ones, digits would compute") << "11111111111" << false;
    QTest::newRow("repeated zeros") << "00000000000" << false;
    QTest::newRow("repeated nines") << "99999999999" << false;
    QTest::newRow("wrong first check digit") << "52998224715" << false;
    QTest::newRow("wrong second check digit") << "52998224724" << false;
    QTest::newRow("ten digits") << "5299822472" << false;
    QTest::newRow("twelve digits") << "529982247250" << false;
    // The check takes bare digits, so callers must remove the punctuation first.
    QTest::newRow("punctuation") << "529.982.247-25" << false;
    QTest::newRow("letter") << "5299822472a" << false;
    QTest::newRow("blank inside") << "52998 24725" << false;
    QTest::newRow("empty") << "" << false;
}

void TestValidation::cpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valid);
    QCOMPARE(TrvUtils::isCPF(cpf), valid);
}

void TestValidation::email_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "maria.silva@belmora.com.br" << true;
    QTest::newRow("domain of four: letter dot two letters") << "ana@b.cd" << false;
    QTest::newRow("two letters dot three letters") << "ana@bc.def" << true;
    QTest::newRow("domain ends in its first dot") << "ana@abcde." << false;
    // This domain is six characters long, like the accepted "bc.def", so the rejection comes from
    // what follows the dot and not from the length.
    QTest::newRow("one character after the first dot") << "ana@abcd.e" << false;
    QTest::newRow("underscore before the dot") << "ana@my_host.com" << true;
    QTest::newRow("no at sign") << "ana.belmora.com" << false;
    QTest::newRow("empty local part") << "@belmora.com" << false;
    QTest::newRow("second at sign") << "ana@b@lmora.com" << false;
    QTest::newRow("blank") << "ana maria@belmora.com" << false;
    QTest::newRow("accented letter") << "joão@belmora.com" << false;
    QTest::newRow("plus sign") << "ana+x@belmora.com" << false;
    QTest::newRow("no dot in domain") << "ana@belmoracom" << false;
    QTest::newRow("hyphen and digits") << "a-1@x-2.com" << true;
}

void TestValidation::email()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(TrvUtils::IsValidEmail(address), valid);
}

void TestValidation::date_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("day/month/year") << "25/12/1980" << true;
    QTest::newRow("no leading zeros") << "5/3/2001" << true;
    QTest::newRow("29 Feb of a leap year") << "29/02/2024" << true;
    QTest::newRow("29 Feb of a common year") << "29/02/2023" << false;
    QTest::newRow("31 Feb") << "31/02/2020" << false;
    // The text is read as day 12 of month 25. The fields are not swapped to make it fit.
    QTest::newRow("month 13 (month/day order)") << "12/25/1980" << false;
    QTest::newRow("two-digit year") << "01/01/99" << true;
    QTest::newRow("day and month only") << "10/05" << true;
    QTest::newRow("dashes") << "25-12-1980" << false;
    QTest::newRow("letters") << "dd/mm/aaaa" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("four parts") << "1/2/3/4" << false;
    QTest::newRow("day zero") << "00/12/1980" << false;
}

void TestValidation::date()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(TrvUtils::IsValidDate(text), valid);
}

void TestValidation::dateFormatFromQt_data()
{
    using F = InputValidation::ShortDateFormat;
    QTest::addColumn<QString>("qtFormat");
    // The enum is carried as an int, a type Qt Test can already store and print without
    // registering it.
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("sample");
    QTest::newRow("pt-BR") << "dd/MM/yyyy" << int(F::DayMonthYear) << "/"
                           << "31/01/2020";
    // 31 can only be a day, so this sample passes only if the month is really read first.
    QTest::newRow("en-US") << "M/d/yy" << int(F::MonthDayYear) << "/"
                           << "1/31/20";
    QTest::newRow("ISO-like") << "yyyy-MM-dd" << int(F::YearMonthDay) << "-"
                              << "2020-01-31";
    QTest::newRow("de") << "dd.MM.yy" << int(F::DayMonthYear) << "."
                        << "31.01.20";
}

void TestValidation::dateFormatFromQt()
{
    QFETCH(QString, qtFormat);
    QFETCH(int, order);
    QFETCH(QString, separator);
    QFETCH(QString, sample);
    const auto f = InputValidation::ShortDateFormat::fromQtFormat(qtFormat);
    QCOMPARE(int(f.order), order);
    QCOMPARE(QString(f.separator), separator);
    // The reference date is passed in, so the result does not depend on the day the test runs.
    QVERIFY(InputValidation::isValidDate(sample, f, QDate(2026, 1, 2)));
}

QTEST_GUILESS_MAIN(TestValidation)
#include "tst_validation.moc"
