#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QTest>

// The money texts every amount field is tried with, and what each must give:
// an exact amount in cents, or the field's refusal. Never a cleared field,
// never a zero in place of a refused text.
namespace MoneyInputs {

// Columns "typed" (QString), "cents" (qint64, -1 when refused) and "error"
// (QString, empty when stored), one row per input, for a field that refuses
// a third decimal with `thirdDecimal`, anything else that is no amount with
// `invalid`, and zero unless `zeroAllowed`.
inline void addRows(const QString &invalid, const QString &thirdDecimal, bool zeroAllowed = false)
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("error");
    const auto stored = [](const char *name, const QString &typed, qint64 cents) {
        QTest::newRow(name) << typed << cents << QString();
    };
    const auto refused = [](const char *name, const QString &typed, const QString &error) {
        QTest::newRow(name) << typed << qint64(-1) << error;
    };
    stored("100", QStringLiteral("100"), 10000);
    stored("0.1", QStringLiteral("0.1"), 10);
    stored("0.01", QStringLiteral("0.01"), 1);
    refused("0.001", QStringLiteral("0.001"), thirdDecimal);
    refused("12345678901234567", QStringLiteral("12345678901234567"), invalid);
    refused("1e999999999999", QStringLiteral("1e999999999999"), invalid);
    stored("blanks around 1.5", QStringLiteral(" 1.5 "), 150);
    refused("1,5", QStringLiteral("1,5"), invalid);
    stored("full-width 1.5", QString::fromUtf16(u"\uFF11.\uFF15"), 150);
    stored("full-width point", QString::fromUtf16(u"\uFF11\uFF0E\uFF15"), 150);
    refused("-1", QStringLiteral("-1"), invalid);
    stored("+1", QStringLiteral("+1"), 100);
    stored("1e2", QStringLiteral("1e2"), 10000);
    stored("150e-3", QStringLiteral("150e-3"), 15);
    stored("16 digits", QStringLiteral("1234567.800000000"), 123456780);
    refused("20 digits", QStringLiteral("19.99000000000000000001"), thirdDecimal);
    refused("abc", QStringLiteral("abc"), invalid);
    if (zeroAllowed)
        stored("0", QStringLiteral("0"), 0);
    else
        refused("0", QStringLiteral("0"), invalid);
}

// The JSON number an amount in cents is written as, worked out in integers:
// 150 cents is "1.5", 10000 is "100", 1 is "0.01".
inline QString jsonYuan(qint64 cents)
{
    QString out = QString::number(cents / 100);
    if (const qint64 fraction = cents % 100; fraction != 0) {
        out += u'.' + QString::number(fraction).rightJustified(2, u'0');
        if (out.endsWith(u'0'))
            out.chop(1);
    }
    return out;
}

// An amount in cents as a row shows it after "¥": 150 cents is "1.50".
inline QString shown(qint64 cents)
{
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

// A value of a request body written back out as JSON: a number as its digits,
// a text in quotes, null as null.
inline QString written(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace MoneyInputs
