#pragma once

#include "Features/Overview/OrderOverviewViewModel.h"
#include "Models/Account.h"
#include "Models/OrderSummary.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the period block of the statistics page shows for a summary: the
// period line, the rates of the metric cards, the seven status cards with
// their shares, and the per-account rows with their bars.
namespace OrderPeriodFigures {

// One status card: its name, the status keys it sums and its colour.
struct StatusCard
{
    QString name;
    QStringList keys;
    QColor color;
};
// The seven cards, in their order on the page.
const QList<StatusCard> &statusCards();

struct StatusRow
{
    StatusCard card;
    OrderMetric metric;
};
// The seven cards' metrics; a status the server wrote in Chinese counts
// under its code.
QList<StatusRow> statusRows(const OrderSummary &summary);
// The period's orders in no card: closed, cancelled, statuses the cards do
// not know, and orders of the total the statuses leave out (未知状态).
struct RestPart
{
    QString label;
    qint64 count = 0;
};
struct StatusRest
{
    qint64 count = 0;
    QList<RestPart> parts;
};
StatusRest statusRest(const OrderSummary &summary);
// "其他 61 笔（交易关闭 40 · 未知状态 21），与上面合计 750 笔", or empty when
// every order has its card.
QString restText(const StatusRest &rest, qint64 cardsTotal);
// The sum of the rows' counts.
qint64 statusTotal(const QList<StatusRow> &rows);
// What shares are parts of: the status total, at least 1.
qint64 shareDenominator(const QList<StatusRow> &rows);
// The whole percentage of `count` in `denominator`, halves away from zero.
qint64 sharePercent(qint64 count, qint64 denominator);
// A bar segment's width: its part of `barWidth`, at least 4.
double segmentWidth(double barWidth, qint64 count, qint64 denominator);

// "统计区间  <start> 至 <end>（按付款时间统计）", or "订单数据（按付款时间统计）"
// without a start: the period's figures count paid orders, unlike the trend's.
QString periodLine(const OrderSummary &summary);
// `part` ÷ `total`; none when `total` is below 1.
std::optional<double> rate(qint64 part, qint64 total);
// "有效率 75.0%".
QString rateText(const QString &label, double rate);
QString money(double amount);

// The account's remark, else its id (shown as written).
QString accountLabel(const Account &account);
// The largest effective amount of the rows, at least 1.
double accountScale(const QList<AccountSummary> &rows);
// The width of an account's bar over a track of `track`: at least 4.
double accountFill(double amount, double track, double scale);
// "12 笔 · 有效 9".
QString accountCountText(const OrderSummary &summary);
// Whether the per-account card is shown: all accounts, two answers or more.
bool showsAccountsCard(const OrderOverviewViewModel &vm);

} // namespace OrderPeriodFigures
