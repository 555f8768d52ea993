#include "Features/Overview/OrderPeriodFigures.h"

#include "Models/NamedColor.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace OrderPeriodFigures {

const QList<StatusCard> &statusCards()
{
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

QList<StatusRow> statusRows(const OrderSummary &summary)
{
    QList<StatusRow> rows;
    for (const StatusCard &card : statusCards())
        rows.append({card, summary.status(card.keys)});
    return rows;
}

qint64 statusTotal(const QList<StatusRow> &rows)
{
    qint64 total = 0;
    for (const StatusRow &row : rows)
        total += row.metric.count;
    return total;
}

qint64 shareDenominator(const QList<StatusRow> &rows) { return std::max<qint64>(statusTotal(rows), 1); }

qint64 sharePercent(qint64 count, qint64 denominator)
{
    if (denominator == 0)
        return 0;
    return qint64(std::round(double(count) / double(denominator) * 100));
}

double segmentWidth(double barWidth, qint64 count, qint64 denominator)
{
    return std::max(barWidth * double(count) / double(std::max<qint64>(denominator, 1)), 4.0);
}

QString periodLine(const OrderSummary &summary)
{
    if (summary.start.isEmpty())
        return u"订单数据（按付款时间统计）"_s;
    return u"统计区间  "_s + summary.start + u" 至 "_s + summary.end;
}

std::optional<double> rate(qint64 part, qint64 total)
{
    if (total < 1)
        return std::nullopt;
    return double(part) / double(total);
}

QString rateText(const QString &label, double rate) { return label + u' ' + QString::asprintf("%.1f%%", rate * 100); }

QString money(double amount) { return u"¥"_s + QString::number(amount, 'f', 2); }

QString accountLabel(const Account &account) { return account.remark.isEmpty() ? account.id : account.remark; }

double accountScale(const QList<AccountSummary> &rows)
{
    double largest = 0;
    bool any = false;
    for (const AccountSummary &row : rows) {
        largest = any ? std::max(largest, row.summary.revenue.amount) : row.summary.revenue.amount;
        any = true;
    }
    return any && largest > 1 ? largest : 1.0;
}

double accountFill(double amount, double track, double scale)
{
    const double width = amount * track / scale;
    return std::isnan(width) ? 4.0 : std::max(4.0, width);
}

QString accountCountText(const OrderSummary &summary)
{
    return QString::number(summary.total.count) + u" 笔 · 有效 "_s + QString::number(summary.revenue.count);
}

bool showsAccountsCard(const OrderOverviewViewModel &vm) { return !vm.selected() && vm.perAccount().size() >= 2; }

} // namespace OrderPeriodFigures
