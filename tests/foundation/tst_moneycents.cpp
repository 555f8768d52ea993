/*
 * Checks the money rules through table-driven Qt tests. parse turns typed text into whole cents or
 * a Problem. read wraps parse for one field and turns a refusal into that field's message. text
 * and yuan turn cents back into a shown string and a JSON value. The two helpers fold a parse
 * result into one qint64 so a single table column can hold either cents or a refusal: values of
 * zero and above are cents, negative values are problem codes. Each *_data slot fills rows that
 * the slot of the same name fetches and compares, and the written rows also parse the shown text
 * back to check the round trip.
 */
#include "TestRegistry.h"

#include "Core/MoneyCents.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The outcome of a reading as one number for the tables: cents, or a
// negative code per problem.
qint64 moneyOutcome(const std::variant<qint64, MoneyCents::Problem> &parsed)
{
    // A successful reading returns its cents unchanged; the tables never expect negative cents, so
    // these cannot collide with the refusal codes below.
    if (const qint64 *cents = std::get_if<qint64>(&parsed))
        return *cents;
    // Maps a problem to -1 minus its enumerator value, so an enumerator of value 0 gives -1 and
    // value 1 gives -2, keeping every refusal below zero and apart from any cent amount.
    return -1 - qint64(std::get<MoneyCents::Problem>(parsed));
}

// Builds a refused row's expected value with the same mapping as moneyOutcome, so the two compare
// equal exactly when parse reports that same problem.
qint64 moneyRefused(MoneyCents::Problem problem)
{
    return -1 - qint64(problem);
}

} // namespace

// The money rule every amount field keeps: typed text to exact cents or a
// refusal, and cents back to text and to a JSON number.
class TestMoneyCents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Amounts are read to two decimals, so '0.1' is 10 cents and '100' is 10000. Zeros past the
    // second decimal are dropped before the third-decimal check, which is why '1.500' is 150 cents
    // while '0.00100' is still refused.
    void parse_data()
    {
        using P = MoneyCents::Problem;
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("outcome"); // cents, or moneyRefused(problem)
        QTest::newRow("100") << u"100"_s << qint64(10000);
        QTest::newRow("0.1") << u"0.1"_s << qint64(10);
        QTest::newRow("0.01") << u"0.01"_s << qint64(1);
        QTest::newRow("0") << u"0"_s << qint64(0);
        // A nonzero third decimal is refused rather than rounded, whether it is written out or
        // reached through an exponent as in 1e-3.
        QTest::newRow("0.001") << u"0.001"_s << moneyRefused(P::ThirdDecimal);
        QTest::newRow("9.999") << u"9.999"_s << moneyRefused(P::ThirdDecimal);
        QTest::newRow("1e-3") << u"1e-3"_s << moneyRefused(P::ThirdDecimal);
        QTest::newRow("0.00100") << u"0.00100"_s << moneyRefused(P::ThirdDecimal);
        QTest::newRow("1.500") << u"1.500"_s << qint64(150);
        QTest::newRow("12.3400") << u"12.3400"_s << qint64(1234);
        QTest::newRow(".5") << u".5"_s << qint64(50);
        // A point with digits on one side only still reads: '.5' is 50 cents and '5.' is 500.
        QTest::newRow("5.") << u"5."_s << qint64(500);
        QTest::newRow("+5.") << u"+5."_s << qint64(500);
        // Blanks and what a Chinese keyboard types.
        QTest::newRow("blanks around") << u" 1.5 "_s << qint64(150);
        // Tab and U+3000 at the ends are trimmed like ASCII blanks.
        QTest::newRow("tab, ideographic space") << u"\t\u3000 12 "_s << qint64(1200);
        // Full-width digits, the full-width point and the ideographic full stop read as their
        // ASCII forms, so U+FF11 U+FF0E U+FF15 gives 150 cents, just like '1.5'.
        QTest::newRow("full-width digits") << u"\uFF11.\uFF15"_s << qint64(150);
        QTest::newRow("full-width point") << u"\uFF11\uFF0E\uFF15"_s << qint64(150);
        QTest::newRow("ideographic full stop") << u"1\u30025"_s << qint64(150);
        // A full-width e works as an exponent marker: full-width 1e2 is 100, which is 10000 cents.
        QTest::newRow("full-width exponent") << u"\uFF11\uFF45\uFF12"_s << qint64(10000);
        // Blanks are trimmed only at the ends; a blank or comma of either width inside the number
        // makes the text not an amount.
        QTest::newRow("blank inside") << u"1 5"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("comma") << u"1,5"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("full-width comma") << u"1\uFF0C5"_s << moneyRefused(P::NotAnAmount);
        // Signs.
        QTest::newRow("+1") << u"+1"_s << qint64(100);
        // A leading minus, ASCII or full-width, is refused as Negative; -0.001 shows that the sign
        // is reported ahead of the third-decimal problem.
        QTest::newRow("-1") << u"-1"_s << moneyRefused(P::Negative);
        QTest::newRow("full-width -1") << u"\uFF0D1"_s << moneyRefused(P::Negative);
        QTest::newRow("-0.001") << u"-0.001"_s << moneyRefused(P::Negative);
        // Exponents: kept when the value is whole cents.
        QTest::newRow("1e2") << u"1e2"_s << qint64(10000);
        QTest::newRow("1E+2") << u"1E+2"_s << qint64(10000);
        // 150e-3 is 0.15, which is whole cents, so the exponent is kept: 15 cents. Likewise
        // 1.234e1 is 12.34, which is 1234 cents.
        QTest::newRow("150e-3") << u"150e-3"_s << qint64(15);
        QTest::newRow("1.234e1") << u"1.234e1"_s << qint64(1234);
        QTest::newRow("0e-9") << u"0e-9"_s << qint64(0);
        // Exponents too large for 64 bits still get a verdict. A huge positive exponent is
        // TooLarge, a huge negative one is ThirdDecimal, and a zero mantissa stays 0 whatever its
        // exponent.
        QTest::newRow("1e999999999999") << u"1e999999999999"_s << moneyRefused(P::TooLarge);
        QTest::newRow("1e-999999999999") << u"1e-999999999999"_s << moneyRefused(P::ThirdDecimal);
        QTest::newRow("0e999999999999") << u"0e999999999999"_s << qint64(0);
        // An exponent of 2^63 does not fit a qint64 and is refused as too large. Leading zeros in
        // an exponent do not add to its size, so 1e0000000000000000002 reads as 1e2.
        QTest::newRow("exponent 2^63") << u"1e9223372036854775808"_s << moneyRefused(P::TooLarge);
        QTest::newRow("exponent with zeros") << u"1e0000000000000000002"_s << qint64(10000);
        // Size: the server's upper bound, long digit strings.
        QTest::newRow("largest") << u"99999999.99"_s << MoneyCents::kMaxCents;
        QTest::newRow("1e400") << u"1e400"_s << moneyRefused(P::TooLarge);
        QTest::newRow("one cent more") << u"100000000"_s << moneyRefused(P::TooLarge);
        QTest::newRow("12345678901234567") << u"12345678901234567"_s << moneyRefused(P::TooLarge);
        // Digit strings past 64 bits are refused as TooLarge rather than wrapped.
        QTest::newRow("past 64 bits") << u"99999999999999999999999"_s << moneyRefused(P::TooLarge);
        // With twenty decimals this value would round to 19.99 in a double. The exact reading
        // keeps the final 1 and refuses it as a third decimal.
        QTest::newRow("20 digits that double rounds")
            << u"19.99000000000000000001"_s << moneyRefused(P::ThirdDecimal);
        // Sixteen significant digits read exactly: 12345678.90000000 is 1234567890 cents.
        QTest::newRow("16 digits exact") << u"12345678.90000000"_s << qint64(1234567890);
        // Five thousand leading or trailing zeros do not count toward size, so these amounts stay
        // 1.10 and 1. Five thousand zeros after a 1 make the amount TooLarge, and a 1 after five
        // thousand decimal zeros is ThirdDecimal.
        QTest::newRow("long leading zeros") << QString(5000, u'0') + u"1.10"_s << qint64(110);
        QTest::newRow("long trailing zeros") << u"1."_s + QString(5000, u'0') << qint64(100);
        QTest::newRow("5000 digits") << u"1"_s + QString(5000, u'0') << moneyRefused(P::TooLarge);
        QTest::newRow("tiny") << u"0."_s + QString(5000, u'0') + u"1"_s << moneyRefused(P::ThirdDecimal);
        // No amount.
        QTest::newRow("empty") << QString() << moneyRefused(P::Empty);
        QTest::newRow("blanks") << u" \u3000 "_s << moneyRefused(P::Empty);
        QTest::newRow("abc") << u"abc"_s << moneyRefused(P::NotAnAmount);
        // inf, nan and the hex form are refused, as are a currency sign or a unit beside the
        // digits.
        QTest::newRow("inf") << u"inf"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("nan") << u"nan"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("hex") << u"0x10"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("unit") << u"12元"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("yen sign") << u"¥12"_s << moneyRefused(P::NotAnAmount);
        // A point, a sign or an exponent marker needs digits of its own, so '.', '+', '1e' and
        // 'e2' are all not an amount.
        QTest::newRow("point only") << u"."_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("sign only") << u"+"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("two points") << u"1.2.3"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("bare exponent") << u"1e"_s << moneyRefused(P::NotAnAmount);
        QTest::newRow("exponent only") << u"e2"_s << moneyRefused(P::NotAnAmount);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, outcome);
        // Comparing through moneyOutcome makes a wrong problem and a wrong cent count both show up
        // as a mismatch in the one column.
        QCOMPARE(moneyOutcome(MoneyCents::parse(text)), outcome);
    }

    // A field's refusals: the third-decimal line names the field, every
    // other refusal is the field's own line; zero only where it is allowed.
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zeroAllowed");
        QTest::addColumn<QString>("outcome"); // cents as text, or the refusal
        QTest::newRow("amount") << u"12.5"_s << false << u"1250"_s;
        QTest::newRow("third decimal") << u"0.001"_s << false << u"邮费最多保留两位小数"_s;
        // 0.00 parses to 0 cents; with zeroAllowed false the field refuses it with its own line,
        // and with true the same text gives 0.
        QTest::newRow("zero refused") << u"0.00"_s << false << u"请填写有效邮费"_s;
        QTest::newRow("zero allowed") << u"0.00"_s << true << u"0"_s;
        QTest::newRow("negative") << u"-5"_s << true << u"请填写有效邮费"_s;
        // Every parse problem other than ThirdDecimal, including TooLarge and Empty, gives the
        // same field line, whether or not zero is allowed.
        QTest::newRow("too large") << u"1e999999999999"_s << true << u"请填写有效邮费"_s;
        QTest::newRow("empty") << QString() << true << u"请填写有效邮费"_s;
        QTest::newRow("not an amount") << u"abc"_s << true << u"请填写有效邮费"_s;
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(bool, zeroAllowed);
        QFETCH(QString, outcome);
        // The spec holds the field name, the field's refusal line and whether zero may pass, in
        // that order.
        const std::variant<qint64, QString> got =
            MoneyCents::read(text, {u"邮费"_s, u"请填写有效邮费"_s, zeroAllowed});
        // Success is rendered as decimal cents, so one string column covers both outcomes.
        QCOMPARE(std::holds_alternative<qint64>(got) ? QString::number(std::get<qint64>(got)) : std::get<QString>(got),
                 outcome);
    }

    // Cents as shown and as sent: the JSON number reads as the same
    // two-decimal amount, up to the largest one.
    void written_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("json");
        // text always shows two decimals, while yuan gives a JSON number whose compact form drops
        // trailing zeros: 10 cents shows as 0.10 but is written as 0.1.
        QTest::newRow("0") << qint64(0) << u"0.00"_s << QByteArray("0");
        QTest::newRow("1") << qint64(1) << u"0.01"_s << QByteArray("0.01");
        QTest::newRow("10") << qint64(10) << u"0.10"_s << QByteArray("0.1");
        QTest::newRow("10000") << qint64(10000) << u"100.00"_s << QByteArray("100");
        QTest::newRow("1999") << qint64(1999) << u"19.99"_s << QByteArray("19.99");
        // At the largest amount the JSON number still prints exactly as 99999999.99, and the row
        // just below keeps its .01.
        QTest::newRow("largest") << MoneyCents::kMaxCents << u"99999999.99"_s << QByteArray("99999999.99");
        QTest::newRow("near largest") << qint64(9999999901) << u"99999999.01"_s << QByteArray("99999999.01");
    }
    void written()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, shown);
        QFETCH(QByteArray, json);
        QCOMPARE(MoneyCents::text(cents), shown);
        const QByteArray body =
            QJsonDocument(QJsonObject{{u"price"_s, MoneyCents::yuan(cents)}}).toJson(QJsonDocument::Compact);
        QCOMPARE(body, "{\"price\":" + json + "}");
        // The shown text must parse back to the same cents, which closes the round trip.
        QCOMPARE(MoneyCents::parse(shown), (std::variant<qint64, MoneyCents::Problem>(cents)));
    }
};

VELMORA_TEST(TestMoneyCents)
#include "tst_moneycents.moc"
