/*
 * Turns an order summary into what the period block shows: rows for the seven fixed status cards,
 * the orders no card covers, share percentages, bar widths and the scale of the per-account bars.
 * statusRows and statusRest both first fold the summary's statuses under their codes through
 * periodByCode, so one status written two ways sums into one entry. statusRows feeds statusTotal,
 * shareDenominator, sharePercent and segmentWidth, and restText adds the rest to the cards' total.
 * Apart from the card list that statusCards builds once, these functions keep no state.
 */
#include "Features/Overview/OrderPeriodFigures.h"

#include "Core/AccountNames.h"
#include "Models/NamedColor.h"
#include "Models/Order.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace OrderPeriodFigures {

const QList<StatusCard> &statusCards()
{
    // Built on the first call and returned by reference, so every caller shares one list. The
    // second card sums two keys.
    static const QList<StatusCard> cards = {
        {u"待付款"_s, {u"pending_payment"_s}, NamedColor::orange()},
        {u"待发货"_s, {u"pending_ship"_s, u"pending"_s}, NamedColor::blue()},
        {u"已付款"_s, {u"paid"_s}, NamedColor::indigo()},
        {u"待收货"_s, {u"shipped"_s}, NamedColor::teal()},
        {u"已完成"_s, {u"completed"_s}, NamedColor::green()},
        {u"退款中"_s, {u"refunding"_s}, NamedColor::red()},
        {u"已退款"_s, {u"refunded"_s}, NamedColor::purple()},
    };
    return cards;
}

namespace {

// The summary with every status under its code.
OrderSummary periodByCode(const OrderSummary &summary)
{
    OrderSummary coded = summary;
    coded.statuses.clear();
    for (auto it = summary.statuses.cbegin(); it != summary.statuses.cend(); ++it) {
        // operator[] creates the entry the first time a code is seen, so keys that map to the same
        // code add up; for example, counts 3 and 2 become one entry of 5.
        OrderMetric &into = coded.statuses[OrderStatus::code(it.key())];
        into.count += it.value().count;
        into.amount += it.value().amount;
    }
    return coded;
}

} // namespace

QList<StatusRow> statusRows(const OrderSummary &summary)
{
    const OrderSummary coded = periodByCode(summary);
    QList<StatusRow> rows;
    for (const StatusCard &card : statusCards())
        rows.append({card, coded.status(card.keys)});
    return rows;
}

StatusRest statusRest(const OrderSummary &summary)
{
    const OrderSummary coded = periodByCode(summary);
    // Every key of every card; a coded status outside this set goes into the rest.
    QSet<QString> carded;
    for (const StatusCard &card : statusCards()) {
        for (const QString &key : card.keys)
            carded.insert(key);
    }
    // The label of an empty status code names the orders that no status accounts for.
    const QString unknown = OrderStatus::meta(QString()).label;
    QMap<QString, qint64> byLabel;
    qint64 listed = 0;
    // listed adds up every status, carded or not, so the gap to the total can be measured. Only
    // uncarded statuses with a positive count get a part, and they are grouped by label, so codes
    // that share a label merge.
    for (auto it = coded.statuses.cbegin(); it != coded.statuses.cend(); ++it) {
        listed += it.value().count;
        if (!carded.contains(it.key()) && it.value().count > 0)
            byLabel[OrderStatus::meta(it.key()).label] += it.value().count;
    }
    // For example, a total of 750 with statuses listing 729 puts 21 under the unknown label. A
    // total at or below the listed sum adds nothing.
    if (summary.total.count > listed)
        byLabel[unknown] += summary.total.count - listed;

    StatusRest rest;
    const QString closed = OrderStatus::meta(u"closed"_s).label;
    // Removes a label from byLabel and adds it to the rest only when its count is positive.
    auto take = [&rest, &byLabel](const QString &label) {
        const qint64 count = byLabel.take(label);
        if (count > 0) {
            rest.parts.append({label, count});
            rest.count += count;
        }
    };
    // The parts come in this order: the closed label first, then the other labels in QMap's sorted
    // order, then the unknown label. Taking unknown out before the loop keeps it out of the
    // middle.
    take(closed);
    const qint64 unknownCount = byLabel.take(unknown);
    for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it) {
        rest.parts.append({it.key(), it.value()});
        rest.count += it.value();
    }
    // Put back so that take moves it to the end with the same positive-count check.
    byLabel.insert(unknown, unknownCount);
    take(unknown);
    return rest;
}

QString restText(const StatusRest &rest, qint64 cardsTotal)
{
    // An empty rest gives an empty string, and no line is shown.
    if (rest.count <= 0)
        return {};
    QStringList parts;
    for (const RestPart &part : rest.parts)
        parts.append(part.label + u' ' + QString::number(part.count));
    // The grand total is the cards' total plus the rest; for example, 689 + 61 = 750.
    return u"其他 "_s + QString::number(rest.count) + u" 笔（"_s + parts.join(u" · "_s) + u"），与上面合计 "_s
           + QString::number(cardsTotal + rest.count) + u" 笔"_s;
}

qint64 statusTotal(const QList<StatusRow> &rows)
{
    qint64 total = 0;
    for (const StatusRow &row : rows)
        total += row.metric.count;
    return total;
}

// Clamped to 1, so the shares of an empty period divide by 1 and come out as 0.
qint64 shareDenominator(const QList<StatusRow> &rows) { return std::max<qint64>(statusTotal(rows), 1); }

qint64 sharePercent(qint64 count, qint64 denominator)
{
    if (denominator == 0)
        return 0;
    // std::round rounds halves away from zero, so 1 of 8 is 12.5 and shows as 13.
    return qint64(std::round(double(count) / double(denominator) * 100));
}

double segmentWidth(double barWidth, qint64 count, qint64 denominator)
{
    // The floor of 4 keeps even a zero segment visible. For example, a bar of 300 with 25 of 100
    // gives 75.
    return std::max(barWidth * double(count) / double(std::max<qint64>(denominator, 1)), 4.0);
}

QString periodLine(const OrderSummary &summary)
{
    // Without a start the period has no range, and the end is not shown either.
    if (summary.start.isEmpty())
        return u"订单数据（按付款时间统计）"_s;
    return u"统计区间  "_s + summary.start + u" 至 "_s + summary.end + u"（按付款时间统计）"_s;
}

std::optional<double> rate(qint64 part, qint64 total)
{
    if (total < 1)
        return std::nullopt;
    return double(part) / double(total);
}

QString rateText(const QString &label, double rate) { return label + u' ' + QString::asprintf("%.1f%%", rate * 100); }

QString money(double amount) { return u"¥"_s + QString::number(amount, 'f', 2); }

QString accountLabel(const Account &account) { return AccountNames::of(account); }

double accountScale(const QList<AccountSummary> &rows)
{
    double largest = 0;
    bool any = false;
    for (const AccountSummary &row : rows) {
        largest = any ? std::max(largest, row.summary.revenue.amount) : row.summary.revenue.amount;
        any = true;
    }
    // An empty list, or a largest amount of 1 or less, gives a scale of 1, so accountFill never
    // divides by zero.
    return any && largest > 1 ? largest : 1.0;
}

double accountFill(double amount, double track, double scale)
{
    const double width = amount * track / scale;
    // A NaN width, such as 0 × track ÷ 0, falls back to 4. For example, 500 on a scale of 1000
    // over a track of 200 gives 100.
    return std::isnan(width) ? 4.0 : std::max(4.0, width);
}

QString accountCountText(const OrderSummary &summary)
{
    return QString::number(summary.total.count) + u" 笔 · 有效 "_s + QString::number(summary.revenue.count);
}

bool showsAccountsCard(const OrderOverviewViewModel &vm) { return !vm.selected() && vm.perAccount().size() >= 2; }

} // namespace OrderPeriodFigures
