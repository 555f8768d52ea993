#pragma once

#include "Core/Services/OrderServices.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// The figures the statistics page draws from the server's order trend (one
// point per day, the last one today): the four key figures against the day
// and the week before, the chart's values and read-out, and the calendar day
// of a point. Everything here is pure; the current moment is an argument, so
// callers (and tests) choose the clock.
namespace OrderTrendFigures {

// A comparison with an earlier value: its text and direction (true up,
// false down, none for no direction).
struct Change
{
    QString text;
    std::optional<bool> up;

    friend bool operator==(const Change &, const Change &) = default;
};

// "—" for 0 against 0, "新增" (up) for anything against 0, "0%" without a
// direction for a change that rounds to none, else the signed whole
// percentage ("+25%", "-20%"), up when positive.
Change change(double current, double previous);

// "¥" and two decimals, without grouping.
QString money(double amount);

// The key figures of a trend: the last point, the one before it, and the
// sums of the last seven points and of the up to seven points before them.
struct KeyFigures
{
    std::optional<API::TrendPoint> today;
    std::optional<API::TrendPoint> yesterday;
    double last7Amount = 0;
    double previous7Amount = 0;
    double last7Count = 0;
    double previous7Count = 0;
};
KeyFigures keyFigures(const QList<API::TrendPoint> &trend);

// One key-figure cell as shown.
struct Kpi
{
    QString title;
    QString value;
    QString sub;
    QString label;
    Change change;
    // What the figure counts, beside the title: the trend counts every order
    // of the day, the period statistics below only paid ones.
    QString note;
};
// The note of the trend's figures.
inline constexpr char16_t kTrendNote[] = u"含未付款";
// The four cells: today's orders and amount, the last seven days' orders and
// amount.
QList<Kpi> kpis(const QList<API::TrendPoint> &trend);

// The chart's metrics: 0 the amount, 1 the count.
inline constexpr int kAmountMetric = 0;
inline constexpr int kCountMetric = 1;
QString metricTitle(int metric); // "金额" / "订单数"
QString chartTitle(int metric);  // "近 30 天订单金额" / "近 30 天订单数"
double value(const API::TrendPoint &point, int metric);

// The read-out over the chart: the main figure, its caption and the other
// figure; the totals of every point, or the picked point's own.
struct ReadOut
{
    QString main;
    QString caption;
    QString other;
};
ReadOut readOut(const QList<API::TrendPoint> &trend, const std::optional<API::TrendPoint> &picked, int metric);

// The calendar day of a point's "MM-dd" text, at the start of that day in
// local time: in the year of `now`, or the year before when that day would
// lie more than a day ahead of `now`. A text that is not a month and a day
// gives `now`.
QDateTime day(const QString &date, const QDateTime &now);

// The point whose day lies nearest to `at` (the earlier one of two equally
// near); none for an empty trend.
std::optional<int> nearest(const QList<API::TrendPoint> &trend, const QDateTime &at, const QDateTime &now);

// A smooth curve through `points` (x ascending): a centripetal Catmull–Rom
// spline (alpha 0.5), `steps` samples per segment, computed with x and y
// scaled to a plot of `aspect` : 1 so the curve bends as it is seen.
QList<QPointF> smoothCurve(const QList<QPointF> &points, int steps = 12, double aspect = 3.0);

} // namespace OrderTrendFigures
