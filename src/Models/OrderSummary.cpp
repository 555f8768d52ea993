/*
 * Reads the order-summary reply into OrderSummary values and adds summaries together.
 * OrderMetric::fromJson accepts a count or amount written either as a JSON number or as text, and
 * reads anything it cannot use as zero. OrderSummary::fromJson applies it to the three fixed
 * metrics and to each entry of "statuses". combine and status both sum metrics through the shared
 * add helper, so counts saturate instead of wrapping and amounts are added as plain doubles. No
 * state is shared between calls.
 */
#include "Models/OrderSummary.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QRegularExpression>

#include <cmath>

namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 r;
    // On overflow, a and b have the same sign, so the sign of b gives the direction. For example,
    // max + 1 gives max and min + (-1) gives min.
    if (qAddOverflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

void add(OrderMetric &into, const OrderMetric &m)
{
    into.count = saturatingAdd(into.count, m.count);
    into.amount += m.amount;
}

// The text form of a value: a string as is, a number in decimal, else empty.
QString textForm(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return Lenient::str(v);
    return {};
}

// An amount written as text: only the decimal form (optional sign, digits
// with an optional fraction, an optional exponent, nothing around it). Words
// for infinity or not-a-number, hexadecimal numbers and values beyond a double
// read as 0, so no sum of amounts becomes NaN.
double decimalAmount(const QString &text)
{
    // The pattern is built once and then reused. It is anchored with \A and \z, so " 1" and "1 "
    // fail, while "1.", ".5" and "2e3" pass and "." fails.
    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(text).hasMatch())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A text that matches but lies beyond a double, such as "1e400", fails one of these checks and
    // reads as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

OrderMetric OrderMetric::fromJson(const QJsonValue &value)
{
    OrderMetric m;
    if (!value.isObject())
        return m;
    const QJsonObject o = value.toObject();
    const QJsonValue count = o.value(Key("count"));
    // A JSON number with no fraction is taken as it is. A fractional number or a string falls back
    // to its text form, parsed by Lenient::parseStrictInt, and gives 0 when that yields nothing.
    if (std::optional<qint64> n = RecordJson::wholeNumber(count))
        m.count = *n;
    else
        m.count = Lenient::parseStrictInt(textForm(count)).value_or(0);
    const QJsonValue amount = o.value(Key("amount"));
    // A number is kept as it is and a string goes through decimalAmount. Any other type, or a
    // missing key, leaves the amount at 0.
    if (amount.isDouble())
        m.amount = amount.toDouble();
    else if (amount.isString())
        m.amount = decimalAmount(amount.toString());
    return m;
}

OrderSummary OrderSummary::fromJson(const QJsonObject &o)
{
    OrderSummary s;
    // A numeric start or end becomes its decimal text, and any other type becomes empty text.
    s.start = textForm(o.value(Key("start")));
    s.end = textForm(o.value(Key("end")));
    s.total = OrderMetric::fromJson(o.value(Key("total")));
    s.revenue = OrderMetric::fromJson(o.value(Key("revenue")));
    s.refund = OrderMetric::fromJson(o.value(Key("refund")));
    const QJsonValue statuses = o.value(Key("statuses"));
    if (statuses.isObject()) {
        const QJsonObject map = statuses.toObject();
        // A status whose value is not an object keeps its key with a zero metric. A "statuses"
        // value that is not an object leaves the hash empty.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            s.statuses.insert(it.key(), OrderMetric::fromJson(it.value()));
    }
    return s;
}

OrderSummary OrderSummary::combine(const QList<OrderSummary> &list)
{
    OrderSummary acc;
    for (const OrderSummary &s : list) {
        // end is copied together with start, even when empty. For [{start "", end "x"}, {start
        // "a", end "b"}], the first pass sets end to "x" but start stays empty, so the second pass
        // overwrites both and the result is "a"/"b". An empty list gives empty texts and zero
        // metrics.
        if (acc.start.isEmpty()) {
            acc.start = s.start;
            acc.end = s.end;
        }
        add(acc.total, s.total);
        add(acc.revenue, s.revenue);
        add(acc.refund, s.refund);
        for (auto it = s.statuses.constBegin(); it != s.statuses.constEnd(); ++it)
            add(acc.statuses[it.key()], it.value());
    }
    return acc;
}

OrderMetric OrderSummary::status(const QList<QString> &keys) const
{
    OrderMetric m;
    // A key that is not in statuses adds nothing, and an empty key list gives a zero metric.
    for (const QString &k : keys) {
        auto it = statuses.constFind(k);
        if (it != statuses.constEnd())
            add(m, it.value());
    }
    return m;
}
