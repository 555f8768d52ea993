/*
 * Drives the Lenient and PJ readers through table-driven Qt tests, where each row pairs a Reader
 * closure with one JSON value and the QVariant it must return. readers() puts the value into an
 * object under kKey and calls the closure. compareResult then checks the type and the value, and
 * for doubles also NaN and the sign of zero. Further slots check that reading through an object
 * iterator matches reading a plain value, and test the strict integer parser, the double-to-int64
 * conversion and PJ::price. TestLenientLocale reruns number reading and writing under a German
 * QLocale default and German LC_NUMERIC, and restores the C settings and LOCPATH after each row.
 */
#include "TestRegistry.h"

#include "Models/Lenient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

// Lets the Reader closure type travel through a QTest data column, which holds each cell as a
// QVariant.
Q_DECLARE_METATYPE(std::function<QVariant(const QJsonObject &)>)

namespace {

// One JSON value as the server would send it: parsed from its JSON text, so
// Qt keeps integers and doubles apart as it does for a real reply.
QJsonValue J(const char *jsonText)
{
    // Wrapping the fragment as the value of key v turns any JSON value, bare scalars included,
    // into a parseable document; for example 7.0 becomes {"v":7.0}.
    const QByteArray doc = QByteArray("{\"v\":") + jsonText + "}";
    QJsonParseError error{};
    const QJsonObject obj = QJsonDocument::fromJson(doc, &error).object();
    // A typo in a table row stops the run at once, instead of becoming a null value that some rows
    // expect anyway.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test table: %s", jsonText);
    return obj.value(QLatin1String("v"));
}

// Rows built with this Undefined value test the missing-key case, because readers() then leaves
// the object without an entry for kKey.
const QJsonValue kMissing(QJsonValue::Undefined);
const QString kKey = QStringLiteral("v");

using Reader = std::function<QVariant(const QJsonObject &)>;

// Each factory captures the default by value, so the closure stays valid after the data function
// returns; the keyed readers look up kKey themselves, while the PJ ones are handed the plain
// value.
Reader keyedStr(const QString &def)
{
    return [def](const QJsonObject &o) { return QVariant(Lenient::str(o, kKey, def)); };
}
Reader keyedInt(qint64 def)
{
    return [def](const QJsonObject &o) { return QVariant(Lenient::integer(o, kKey, def)); };
}
Reader keyedInt64(qint64 def)
{
    return [def](const QJsonObject &o) { return QVariant(Lenient::int64(o, kKey, def)); };
}
Reader keyedBool(bool def)
{
    return [def](const QJsonObject &o) { return QVariant(Lenient::boolean(o, kKey, def)); };
}
// PJ::str and PJ::integer take no default, so their fallback is fixed; the rows below pin it as an
// empty string and 0.
Reader pjStr()
{
    return [](const QJsonObject &o) { return QVariant(PJ::str(o.value(kKey))); };
}
Reader pjInt()
{
    return [](const QJsonObject &o) { return QVariant(PJ::integer(o.value(kKey))); };
}
Reader pjBool(bool def)
{
    return [def](const QJsonObject &o) { return QVariant(PJ::boolean(o.value(kKey), def)); };
}
Reader pjDbl()
{
    return [](const QJsonObject &o) { return QVariant(PJ::dbl(o.value(kKey))); };
}

// The qint64 limits are edges that must still parse; one past either end must give the default.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// Infinity and NaN can't be written in JSON text, so rows that use them build the QJsonValue
// straight from the double instead of going through J.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void compareResult(const QVariant &actual, const QVariant &expected)
{
    // The type is checked first, so a reader that returns an int instead of qint64, or the default
    // text instead of a real one, fails even when the values would compare equal.
    QCOMPARE(actual.typeId(), expected.typeId());
    if (expected.typeId() == QMetaType::Double) {
        const double e = expected.toDouble();
        const double a = actual.toDouble();
        // NaN never equals itself and would fail QCOMPARE, so a NaN row passes whenever the result
        // is any NaN.
        if (std::isnan(e)) {
            QVERIFY2(std::isnan(a), qPrintable(QString::number(a)));
            return;
        }
        QCOMPARE(a, e);
        // 0.0 == -0.0 compares true, so the sign bit is checked on its own; this is what makes the
        // "-0" double row demand -0.0.
        QCOMPARE(std::signbit(a), std::signbit(e));
        return;
    }
    QCOMPARE(actual, expected);
}

} // namespace

// The lenient readers against the server's loosely typed values: every odd
// value gives the reader's default, never a failure or a wrong number.
class TestLenient : public QObject
{
    Q_OBJECT

private:
    // Wraps newRow so that every table line supplies the three columns in the order readers_data
    // declares them.
    void addRow(const char *name, const Reader &reader, const QJsonValue &value, const QVariant &expected)
    {
        QTest::newRow(name) << reader << value << expected;
    }

private Q_SLOTS:
    void readers_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QVariant>("expected");
        // The keyed text reader's default and its QVariant, expected wherever that reader must
        // fall back.
        const QString d = QStringLiteral("DEF");
        const QVariant D(d);

        // Keyed Boolean: texts, whole numbers, the default for the rest.
        addRow("bool text YES", keyedBool(false), J("\"YES\""), true);
        // Text matching ignores case; any text outside the accepted words gives false rather than
        // the default, including the empty text and y, as the rows with default true show.
        addRow("bool text True", keyedBool(false), J("\"True\""), true);
        addRow("bool text 1", keyedBool(false), J("\"1\""), true);
        addRow("bool text yes", keyedBool(false), J("\"yes\""), true);
        addRow("bool text no, default true", keyedBool(true), J("\"no\""), false);
        addRow("bool text false, default true", keyedBool(true), J("\"false\""), false);
        addRow("bool text 0, default true", keyedBool(true), J("\"0\""), false);
        addRow("bool empty text, default true", keyedBool(true), J("\"\""), false);
        addRow("bool text y, default true", keyedBool(true), J("\"y\""), false);
        // Whole numbers are true unless they are zero, whichever their sign.
        addRow("bool number 2", keyedBool(false), J("2"), true);
        addRow("bool number -1", keyedBool(false), J("-1"), true);
        addRow("bool number 0, default true", keyedBool(true), J("0"), false);
        addRow("bool number 1.0", keyedBool(false), J("1.0"), true);
        // A fraction is neither true nor false, so 0.5 gives the default passed in; the pair of
        // rows proves the default is used rather than a fixed answer.
        addRow("bool 0.5, default true", keyedBool(true), J("0.5"), true);
        addRow("bool 0.5, default false", keyedBool(false), J("0.5"), false);
        addRow("bool null", keyedBool(true), J("null"), true);
        addRow("bool missing", keyedBool(true), kMissing, true);
        addRow("bool array", keyedBool(true), J("[1]"), true);
        addRow("bool object", keyedBool(true), J("{}"), true);
        addRow("bool true", keyedBool(false), J("true"), true);
        addRow("bool false", keyedBool(true), J("false"), false);
        // Numbers beyond qint64 are not taken as whole and give the default, and so does a
        // non-finite value.
        addRow("bool 1e30 out of range", keyedBool(false), J("1e30"), false);
        addRow("bool 20 digits out of range", keyedBool(false), J("12345678901234567890"), false);
        addRow("bool inf", keyedBool(false), QJsonValue(kInf), false);
        addRow("bool NaN", keyedBool(true), QJsonValue(kNaN), true);

        // Keyed integer: strict decimal texts, truncated fractions.
        addRow("int text 42", keyedInt(-1), J("\"42\""), qint64(42));
        addRow("int text +7", keyedInt(-1), J("\"+7\""), qint64(7));
        addRow("int text -0", keyedInt(-1), J("\"-0\""), qint64(0));
        addRow("int text 007", keyedInt(-1), J("\"007\""), qint64(7));
        addRow("int text -15", keyedInt(-1), J("\"-15\""), qint64(-15));
        addRow("int text 4.5", keyedInt(-1), J("\"4.5\""), qint64(-1));
        addRow("int text leading blank", keyedInt(-1), J("\" 42\""), qint64(-1));
        addRow("int text trailing blank", keyedInt(-1), J("\"42 \""), qint64(-1));
        addRow("int text 1e3", keyedInt(-1), J("\"1e3\""), qint64(-1));
        addRow("int text 20 digits", keyedInt(-1), J("\"12345678901234567890\""), qint64(-1));
        // The accepted range is exactly qint64: the max and min texts parse, while one past either
        // end falls back instead of wrapping.
        addRow("int text max", keyedInt(-1), J("\"9223372036854775807\""), kMax);
        addRow("int text max+1", keyedInt(-1), J("\"9223372036854775808\""), qint64(-1));
        addRow("int text min", keyedInt(-1), J("\"-9223372036854775808\""), kMin);
        addRow("int text min-1", keyedInt(-1), J("\"-9223372036854775809\""), qint64(-1));
        addRow("int text sign alone", keyedInt(-1), J("\"+\""), qint64(-1));
        addRow("int text minus alone", keyedInt(-1), J("\"-\""), qint64(-1));
        addRow("int text two signs", keyedInt(-1), J("\"+-1\""), qint64(-1));
        addRow("int text grouping", keyedInt(-1), J("\"1,000\""), qint64(-1));
        addRow("int text non-ASCII digit", keyedInt(-1), J("\"\\u0663\""), qint64(-1));
        addRow("int text full-width digit", keyedInt(-1), J("\"\\uff17\""), qint64(-1));
        addRow("int empty text", keyedInt(-1), J("\"\""), qint64(-1));
        // Fractions truncate toward zero, so 4.9 gives 4 and -4.9 gives -4, not -5.
        addRow("int number 4.9", keyedInt(-1), J("4.9"), qint64(4));
        addRow("int number -4.9", keyedInt(-1), J("-4.9"), qint64(-4));
        addRow("int number 7.0", keyedInt(-1), J("7.0"), qint64(7));
        // 2^53+1 has no exact double, so this row passes only if integers in the JSON text are
        // read without passing through double.
        addRow("int number 2^53+1 exact", keyedInt(-1), J("9007199254740993"), qint64(9007199254740993LL));
        addRow("int number max", keyedInt(-1), J("9223372036854775807"), kMax);
        addRow("int number min", keyedInt(-1), J("-9223372036854775808"), kMin);
        // Numbers past qint64, from 2^63 up through 1e30 and the infinities, give the default
        // rather than a clamped or wrapped value.
        addRow("int number 20 digits", keyedInt(-1), J("12345678901234567890"), qint64(-1));
        addRow("int number 2^63", keyedInt(-1), J("9223372036854775808"), qint64(-1));
        addRow("int number 1e30", keyedInt(-1), J("1e30"), qint64(-1));
        addRow("int number -1e30", keyedInt(-1), J("-1e30"), qint64(-1));
        addRow("int inf", keyedInt(-1), QJsonValue(kInf), qint64(-1));
        addRow("int -inf", keyedInt(-1), QJsonValue(-kInf), qint64(-1));
        addRow("int NaN", keyedInt(-1), QJsonValue(kNaN), qint64(-1));
        // The keyed integer reader doesn't take a boolean as 1 or 0, whereas PJ::integer does, as
        // its rows below show.
        addRow("int boolean", keyedInt(-1), J("true"), qint64(-1));
        addRow("int null", keyedInt(-1), J("null"), qint64(-1));
        addRow("int missing", keyedInt(-1), kMissing, qint64(-1));
        addRow("int array", keyedInt(-1), J("[3]"), qint64(-1));
        addRow("int object", keyedInt(-1), J("{\"a\":1}"), qint64(-1));
        // int64 follows the same rules: 8000000000 is past 32 bits yet read whole, and the default
        // comes back for 1e30 and NaN.
        addRow("int64 text", keyedInt64(-1), J("\"8000000000\""), qint64(8000000000LL));
        addRow("int64 number -4.9", keyedInt64(-1), J("-4.9"), qint64(-4));
        addRow("int64 1e30", keyedInt64(5), J("1e30"), qint64(5));
        addRow("int64 NaN", keyedInt64(5), QJsonValue(kNaN), qint64(5));

        // Keyed text: numbers become their text.
        addRow("str text", keyedStr(d), J("\"abc\""), QStringLiteral("abc"));
        // An empty text is still text, so it is returned as such and not replaced by DEF.
        addRow("str empty text", keyedStr(d), J("\"\""), QString());
        addRow("str number 7", keyedStr(d), J("7"), QStringLiteral("7"));
        // Numbers are written in shortest round-trip form: 7.0 drops its point, and 0.1+0.2 keeps
        // 17 significant digits so that the text reads back as the same double.
        addRow("str number 7.0", keyedStr(d), J("7.0"), QStringLiteral("7"));
        addRow("str number 7.25", keyedStr(d), J("7.25"), QStringLiteral("7.25"));
        addRow("str number 0.1", keyedStr(d), J("0.1"), QStringLiteral("0.1"));
        addRow("str number -4.5", keyedStr(d), J("-4.5"), QStringLiteral("-4.5"));
        addRow("str 0.1+0.2 round trip", keyedStr(d), QJsonValue(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        // Integers within qint64 keep all their digits. Twenty digits exceed qint64, so that value
        // comes through the double and prints as 12345678901234567000.
        addRow("str number 2^53+1 exact", keyedStr(d), J("9007199254740993"), QStringLiteral("9007199254740993"));
        addRow("str number min", keyedStr(d), J("-9223372036854775808"), QStringLiteral("-9223372036854775808"));
        addRow("str number 20 digits", keyedStr(d), J("12345678901234567890"), QStringLiteral("12345678901234567000"));
        // Large doubles are written with an exponent, so 1e30 becomes 1e+30.
        addRow("str number 1e30", keyedStr(d), J("1e30"), QStringLiteral("1e+30"));
        // Non-finite numbers and every value that is neither text nor number give the default.
        addRow("str inf", keyedStr(d), QJsonValue(kInf), D);
        addRow("str NaN", keyedStr(d), QJsonValue(kNaN), D);
        addRow("str boolean", keyedStr(d), J("true"), D);
        addRow("str array", keyedStr(d), J("[\"a\"]"), D);
        addRow("str object", keyedStr(d), J("{}"), D);
        addRow("str null", keyedStr(d), J("null"), D);
        addRow("str missing", keyedStr(d), kMissing, D);

        // PJ text.
        addRow("PJ.str true", pjStr(), J("true"), QStringLiteral("1"));
        addRow("PJ.str false", pjStr(), J("false"), QStringLiteral("0"));
        addRow("PJ.str 12", pjStr(), J("12"), QStringLiteral("12"));
        addRow("PJ.str 12.5", pjStr(), J("12.5"), QStringLiteral("12.5"));
        addRow("PJ.str text", pjStr(), J("\"x\""), QStringLiteral("x"));
        addRow("PJ.str 20 digits", pjStr(), J("12345678901234567890"), QStringLiteral("12345678901234567000"));
        addRow("PJ.str inf", pjStr(), QJsonValue(kInf), QString());
        addRow("PJ.str null", pjStr(), J("null"), QString());
        addRow("PJ.str array", pjStr(), J("[]"), QString());
        addRow("PJ.str object", pjStr(), J("{}"), QString());
        addRow("PJ.str missing", pjStr(), kMissing, QString());

        // PJ integer.
        addRow("PJ.int text 12abc", pjInt(), J("\"12abc\""), qint64(0));
        addRow("PJ.int text 42", pjInt(), J("\"42\""), qint64(42));
        addRow("PJ.int 12.9", pjInt(), J("12.9"), qint64(12));
        addRow("PJ.int -12.9", pjInt(), J("-12.9"), qint64(-12));
        addRow("PJ.int true", pjInt(), J("true"), qint64(1));
        addRow("PJ.int false", pjInt(), J("false"), qint64(0));
        addRow("PJ.int 20 digits", pjInt(), J("12345678901234567890"), qint64(0));
        addRow("PJ.int 1e30", pjInt(), J("1e30"), qint64(0));
        addRow("PJ.int inf", pjInt(), QJsonValue(kInf), qint64(0));
        addRow("PJ.int NaN", pjInt(), QJsonValue(kNaN), qint64(0));
        addRow("PJ.int null", pjInt(), J("null"), qint64(0));
        addRow("PJ.int missing", pjInt(), kMissing, qint64(0));

        // PJ Boolean: no texts; fractions give the default.
        addRow("PJ.bool text true", pjBool(false), J("\"true\""), false);
        addRow("PJ.bool text true, default true", pjBool(true), J("\"true\""), true);
        addRow("PJ.bool 1.0", pjBool(false), J("1.0"), true);
        addRow("PJ.bool 0, default true", pjBool(true), J("0"), false);
        addRow("PJ.bool 0.5, default true", pjBool(true), J("0.5"), true);
        addRow("PJ.bool 0.5, default false", pjBool(false), J("0.5"), false);
        addRow("PJ.bool true", pjBool(false), J("true"), true);
        addRow("PJ.bool false", pjBool(true), J("false"), false);
        // 1e30 counts as true here, although the keyed reader gives the default for it.
        addRow("PJ.bool 1e30", pjBool(false), J("1e30"), true);
        addRow("PJ.bool inf", pjBool(false), QJsonValue(kInf), false);
        addRow("PJ.bool NaN", pjBool(true), QJsonValue(kNaN), true);
        addRow("PJ.bool null", pjBool(true), J("null"), true);
        addRow("PJ.bool missing", pjBool(true), kMissing, true);

        // PJ double: numbers and C-syntax texts used up whole.
        addRow("PJ.dbl text 3.5", pjDbl(), J("\"3.5\""), 3.5);
        addRow("PJ.dbl text 1e3", pjDbl(), J("\"1e3\""), 1000.0);
        addRow("PJ.dbl text +2.5", pjDbl(), J("\"+2.5\""), 2.5);
        addRow("PJ.dbl text -.5", pjDbl(), J("\"-.5\""), -0.5);
        addRow("PJ.dbl text 5.", pjDbl(), J("\"5.\""), 5.0);
        addRow("PJ.dbl text -0", pjDbl(), J("\"-0\""), -0.0);
        addRow("PJ.dbl text hex", pjDbl(), J("\"0x1p3\""), 8.0);
        addRow("PJ.dbl text -hex", pjDbl(), J("\"-0X10\""), -16.0);
        addRow("PJ.dbl text hex fraction", pjDbl(), J("\"0x.8\""), 0.5);
        addRow("PJ.dbl text inf", pjDbl(), J("\"inf\""), kInf);
        addRow("PJ.dbl text -Infinity", pjDbl(), J("\"-Infinity\""), -kInf);
        addRow("PJ.dbl text nan", pjDbl(), J("\"nan\""), kNaN);
        // Overflow and underflow saturate instead of failing: 1e400 gives infinity and 1e-400
        // gives 0.
        addRow("PJ.dbl text 1e400", pjDbl(), J("\"1e400\""), kInf);
        addRow("PJ.dbl text -1e400", pjDbl(), J("\"-1e400\""), -kInf);
        addRow("PJ.dbl text 1e-400", pjDbl(), J("\"1e-400\""), 0.0);
        addRow("PJ.dbl text 1e99999", pjDbl(), J("\"1e99999\""), kInf);
        addRow("PJ.dbl text 1e-99999", pjDbl(), J("\"1e-99999\""), 0.0);
        // Any blank, comma, doubled sign, unfinished exponent or hex prefix, or other leftover
        // character gives 0.0, the same as unreadable text.
        addRow("PJ.dbl text leading blank", pjDbl(), J("\" 3.5\""), 0.0);
        addRow("PJ.dbl text leading tab", pjDbl(), J("\"\\t3.5\""), 0.0);
        addRow("PJ.dbl text trailing blank", pjDbl(), J("\"3.5 \""), 0.0);
        addRow("PJ.dbl text comma", pjDbl(), J("\"3,5\""), 0.0);
        addRow("PJ.dbl text two signs", pjDbl(), J("\"+-2\""), 0.0);
        addRow("PJ.dbl text 1e", pjDbl(), J("\"1e\""), 0.0);
        addRow("PJ.dbl text 0x alone", pjDbl(), J("\"0x\""), 0.0);
        addRow("PJ.dbl text 0xinf", pjDbl(), J("\"0xinf\""), 0.0);
        addRow("PJ.dbl text 0x-1", pjDbl(), J("\"0x-1\""), 0.0);
        addRow("PJ.dbl text words", pjDbl(), J("\"abc\""), 0.0);
        addRow("PJ.dbl empty text", pjDbl(), J("\"\""), 0.0);
        addRow("PJ.dbl non-ASCII digit", pjDbl(), J("\"\\u0663\""), 0.0);
        addRow("PJ.dbl number", pjDbl(), J("2.25"), 2.25);
        // Plain numbers pass through as doubles, and the 20-digit integer becomes its nearest
        // double.
        addRow("PJ.dbl 20 digits", pjDbl(), J("12345678901234567890"), 12345678901234567890.0);
        // true reads as 1.0, while null, a missing key and arrays give 0.0.
        addRow("PJ.dbl true", pjDbl(), J("true"), 1.0);
        addRow("PJ.dbl null", pjDbl(), J("null"), 0.0);
        addRow("PJ.dbl missing", pjDbl(), kMissing, 0.0);
        addRow("PJ.dbl array", pjDbl(), J("[1]"), 0.0);
    }

    void readers()
    {
        QFETCH(Reader, reader);
        QFETCH(QJsonValue, value);
        QFETCH(QVariant, expected);
        QJsonObject obj;
        obj.insert(kKey, value); // Undefined leaves the key out
        // Guards the table itself: any value other than Undefined must land in the object, so only
        // the missing-key rows lack kKey.
        QCOMPARE(obj.contains(kKey), !value.isUndefined());
        compareResult(reader(obj), expected);
    }

    // Read in place (an object's iterator, as the record builders read) or
    // as a value, every reader gives the same answer.
    void inPlaceReadersAgree_data()
    {
        // Raw JSON texts that cover ordinary text, the edges of the number range, booleans, null
        // and containers.
        QTest::addColumn<QByteArray>("json");
        for (const char *text : {"\"abc\"", "\"\"", "\"12\"", "\" 12\"", "\"yes\"", "\"TRUE\"", "0", "-0", "12", "-7",
                                 "1.5", "-1.5", "1.0", "1e300", "-1e300", "9007199254740993", "-9223372036854775808",
                                 "9223372036854775807", "9223372036854775808", "-9223372036854775809", "0.1", "true",
                                 "false", "null", "[1]", "{}"})
            QTest::newRow(text) << QByteArray(text);
    }
    void inPlaceReadersAgree()
    {
        QFETCH(QByteArray, json);
        // With a one-key document, constBegin() reaches the same entry that value() copies out;
        // the size check guards that assumption.
        const QJsonObject obj = QJsonDocument::fromJson("{\"k\":" + json + "}").object();
        QCOMPARE(obj.size(), 1);
        const QJsonValue value = obj.value(QLatin1StringView("k"));
        // The reference points into obj, so obj must outlive every call below.
        const QJsonValueConstRef ref = obj.constBegin().value();
        // Each reader is compared both without and with an explicit default, so both forms are
        // held to agree.
        QCOMPARE(Lenient::str(ref), Lenient::str(value));
        QCOMPARE(Lenient::str(ref, QStringLiteral("DEF")), Lenient::str(value, QStringLiteral("DEF")));
        QCOMPARE(Lenient::integer(ref), Lenient::integer(value));
        QCOMPARE(Lenient::integer(ref, -3), Lenient::integer(value, -3));
        QCOMPARE(Lenient::boolean(ref), Lenient::boolean(value));
        QCOMPARE(Lenient::boolean(ref, true), Lenient::boolean(value, true));
    }

    void strictInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        // value is compared only when ok is true; on failure parseStrictInt must return an empty
        // optional.
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("leading zeros") << "-0007" << true << qint64(-7);
        QTest::newRow("max") << "+9223372036854775807" << true << kMax;
        QTest::newRow("min") << "-9223372036854775808" << true << kMin;
        QTest::newRow("max+1") << "9223372036854775808" << false << qint64(0);
        // Leading zeros don't count against the length limit, so these 27 characters still read as
        // 1.
        QTest::newRow("long zeros then digit") << "000000000000000000000000001" << true << qint64(1);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("blank inside") << "1 2" << false << qint64(0);
        QTest::newRow("exponent") << "1e2" << false << qint64(0);
        QTest::newRow("point") << "1." << false << qint64(0);
    }

    void strictInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto parsed = Lenient::parseStrictInt(text);
        QCOMPARE(parsed.has_value(), ok);
        if (ok)
            QCOMPARE(*parsed, value);
    }

    void toInt64_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        // Truncates toward zero and accepts exactly the doubles in [-2^63, 2^63). 2^63 itself is
        // out because the qint64 maximum is 2^63-1.
        QTest::newRow("4.9") << 4.9 << true << qint64(4);
        QTest::newRow("-4.9") << -4.9 << true << qint64(-4);
        QTest::newRow("-2^63") << -9223372036854775808.0 << true << kMin;
        // Doubles just below 2^63 are 1024 apart, so the largest one is 2^63-1024 and converts
        // exactly to 9223372036854774784.
        QTest::newRow("largest below 2^63") << std::nextafter(9223372036854775808.0, 0.0) << true
                                           << qint64(9223372036854774784LL);
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        // The next double below -2^63 is out of range, as are both infinities and NaN.
        QTest::newRow("below -2^63") << std::nextafter(-9223372036854775808.0, -kInf) << false << qint64(0);
        QTest::newRow("1e30") << 1e30 << false << qint64(0);
        QTest::newRow("-1e30") << -1e30 << false << qint64(0);
        QTest::newRow("inf") << kInf << false << qint64(0);
        QTest::newRow("-inf") << -kInf << false << qint64(0);
        QTest::newRow("NaN") << kNaN << false << qint64(0);
    }

    void toInt64()
    {
        QFETCH(double, input);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto converted = Lenient::toInt64(input);
        QCOMPARE(converted.has_value(), ok);
        if (ok)
            QCOMPARE(*converted, value);
    }

    void price_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Whole amounts print without decimals and others with two after rounding. 0.999 rounds to
        // 1.00 and keeps both decimals because the input wasn't whole.
        QTest::newRow("12.0") << 12.0 << "12";
        QTest::newRow("12.5") << 12.5 << "12.50";
        QTest::newRow("0.999") << 0.999 << "1.00";
        QTest::newRow("0") << 0.0 << "0";
        // Negative zero prints as 0, with no sign.
        QTest::newRow("-0") << -0.0 << "0";
        QTest::newRow("-3") << -3.0 << "-3";
        QTest::newRow("-3.456") << -3.456 << "-3.46";
        // 0.001 isn't whole, so it gets two decimals and shows as 0.00.
        QTest::newRow("0.001") << 0.001 << "0.00";
        // A whole amount beyond qint64 prints every digit of the double's exact value, which for
        // 1e30 is 1000000000000000019884624838656.
        QTest::newRow("1e30 whole beyond 64 bits") << 1e30 << "1000000000000000019884624838656";
        // Non-finite amounts give an empty text.
        QTest::newRow("inf") << kInf << "";
        QTest::newRow("-inf") << -kInf << "";
        QTest::newRow("NaN") << kNaN << "";
    }

    void price()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(PJ::price(amount), text);
    }
};

VELMORA_TEST(TestLenient)

// Number texts read and written the same under any process locale: a
// comma-decimal LC_NUMERIC or a German default QLocale changes nothing.
class TestLenientLocale : public QObject
{
    Q_OBJECT

    QTemporaryDir m_localeDir;
    // LOCPATH as it stood at start, plus whether it was set at all, so that cleanup can tell an
    // empty value apart from an unset one.
    QByteArray m_savedLocPath;
    bool m_hadLocPath = false;

    // Makes LC_NUMERIC German; builds the locale into a temporary folder
    // when the system has not got it compiled.
    bool setGermanNumeric()
    {
        // Tries the usual spellings of the German locale first; setlocale returns null for each
        // one that isn't installed.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name))
                return true;
        }
        // Failing that, localedef compiles the locale into the temporary folder; without the tool
        // or the folder the row is skipped.
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty() || !m_localeDir.isValid())
            return false;
        const QString target = m_localeDir.filePath(QStringLiteral("de_DE.UTF-8"));
        QProcess process;
        process.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                  QStringLiteral("UTF-8"), target});
        // Waits up to 60 seconds, and a timeout or a crash counts as failure.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return false;
        // LOCPATH points the C library at the folder, so the setlocale call that follows can find
        // the newly built locale.
        qputenv("LOCPATH", m_localeDir.path().toLocal8Bit());
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Read once before any row, so that every cleanup restores the environment the run began
        // with.
        m_hadLocPath = qEnvironmentVariableIsSet("LOCPATH");
        m_savedLocPath = qgetenv("LOCPATH");
    }

    void cleanup()
    {
        // Each row must start from C numerics and the C QLocale, or a German setting from one row
        // would leak into the next row and into later tests.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
        if (m_hadLocPath)
            qputenv("LOCPATH", m_savedLocPath);
        else
            qunsetenv("LOCPATH");
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("QLocale default German") << "qlocale";
        QTest::newRow("LC_NUMERIC de_DE") << "lc_numeric";
        QTest::newRow("both") << "both";
    }

    void numbers()
    {
        QFETCH(QString, setting);
        // The lc_numeric and both rows need the C library locale, while the qlocale row changes
        // only Qt's default.
        if (setting != u"qlocale") {
            if (!setGermanNumeric())
                QSKIP("no German locale can be made on this system");
            // The C library itself now writes a decimal comma.
            char buffer[32];
            // Proves the setting took effect: under German numerics printf writes 2,5, so the
            // checks below really run with a comma as the decimal mark.
            std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
            QCOMPARE(QByteArray(buffer), QByteArray("2,5"));
        }
        if (setting != u"lc_numeric")
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

        // Every result must match the C-locale rows above: a point is still the decimal mark, a
        // comma still fails, and output uses neither a comma nor grouping.
        QCOMPARE(PJ::dbl(J("\"3.5\"")), 3.5);
        QCOMPARE(PJ::dbl(J("\"3,5\"")), 0.0);
        QCOMPARE(PJ::dbl(J("\"1e3\"")), 1000.0);
        QCOMPARE(PJ::price(12.5), QStringLiteral("12.50"));
        QCOMPARE(PJ::price(1234567.0), QStringLiteral("1234567"));
        QCOMPARE(PJ::str(J("12.5")), QStringLiteral("12.5"));
        QCOMPARE(PJ::str(J("1234567")), QStringLiteral("1234567"));
        QCOMPARE(Lenient::str(J("7.25")), QStringLiteral("7.25"));
        QCOMPARE(Lenient::str(J("1e30")), QStringLiteral("1e+30"));
        // 1.000 would be a thousand in German, yet the strict integer reader still refuses the
        // point.
        QCOMPARE(Lenient::integer(J("\"1.000\""), -1), qint64(-1));
        QCOMPARE(PJ::dateTimeText(QStringLiteral("2024-05-01T08:30")), QStringLiteral("2024-05-01 08:30"));
    }
};

VELMORA_TEST(TestLenientLocale)
#include "tst_lenient.moc"
