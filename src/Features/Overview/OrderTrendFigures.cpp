/*
 * Derives the trend block's figures from a list of daily points whose last entry stands for today.
 * keyFigures picks today, yesterday and two seven-point sums; kpis turns these into four cells
 * compared through change; readOut shows either one picked point or the totals of the whole list.
 * day maps a point's month-day text to a date near the given moment, and nearest uses it to find
 * the point closest to a time. smoothCurve resamples chart points into a spline for drawing. The
 * current time is always passed in, so every result depends only on the arguments.
 */
#include "Features/Overview/OrderTrendFigures.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace OrderTrendFigures {

namespace {

// An optional sign and one or more ASCII digits, nothing else.
std::optional<int> trendDayNumber(const QString &piece)
{
    // A single leading sign is consumed. A sign alone, an empty piece or any non-digit gives none.
    qsizetype i = 0;
    bool negative = false;
    if (i < piece.size() && (piece.at(i) == u'+' || piece.at(i) == u'-')) {
        negative = piece.at(i) == u'-';
        ++i;
    }
    if (i >= piece.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit so the value stays within int. The sign is applied afterwards,
        // so -2147483648 is refused as well.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

// The seven-day count sums are held as doubles and are shown rounded, with no decimals.
QString trendWholeNumber(double value) { return QString::asprintf("%.0f", value); }

} // namespace

Change change(double current, double previous)
{
    // The exact comparison with 0 picks the no-change or new case before the division below.
    if (previous == 0) {
        if (current == 0)
            return {u"—"_s, std::nullopt};
        return {u"新增"_s, true};
    }
    const double p = (current - previous) / previous * 100;
    // asprintf rounds and adds the sign: 120 against 100 gives +20%, and 80 against 100 gives
    // -20%. The direction is taken from the unrounded p.
    const QString text = QString::asprintf("%+.0f%%", p);
    // A change that shows as no change has no arrow and no colour.
    if (text == u"+0%" || text == u"-0%")
        return {u"0%"_s, std::nullopt};
    return {text, p > 0};
}

QString money(double amount) { return u"¥"_s + QString::number(amount, 'f', 2); }

KeyFigures keyFigures(const QList<API::TrendPoint> &trend)
{
    KeyFigures k;
    const qsizetype n = trend.size();
    if (n >= 1)
        k.today = trend.at(n - 1);
    if (n >= 2)
        k.yesterday = trend.at(n - 2);
    // With fewer than 14 points the windows shrink. For example, 10 points give the last 7
    // (indices 3 to 9) and a previous window of 3 (indices 0 to 2). Fewer than 7 points leave the
    // previous sums at 0.
    const qsizetype lastFrom = std::max<qsizetype>(n - 7, 0);
    const qsizetype previousFrom = std::max<qsizetype>(n - 14, 0);
    for (qsizetype i = lastFrom; i < n; ++i) {
        k.last7Amount += trend.at(i).amount;
        k.last7Count += double(trend.at(i).count);
    }
    for (qsizetype i = previousFrom; i < lastFrom; ++i) {
        k.previous7Amount += trend.at(i).amount;
        k.previous7Count += double(trend.at(i).count);
    }
    return k;
}

QList<Kpi> kpis(const QList<API::TrendPoint> &trend)
{
    const KeyFigures k = keyFigures(trend);
    // A missing day counts as 0, so an empty trend compares 0 with 0 and change gives its text
    // without a direction.
    const qint64 todayCount = k.today ? k.today->count : 0;
    const double todayAmount = k.today ? k.today->amount : 0;
    const qint64 yesterdayCount = k.yesterday ? k.yesterday->count : 0;
    const double yesterdayAmount = k.yesterday ? k.yesterday->amount : 0;
    const QString note = QString::fromUtf16(kTrendNote);
    return {
        {u"今日订单数"_s, QString::number(todayCount), u"昨日 "_s + QString::number(yesterdayCount), u"日环比"_s,
         change(double(todayCount), double(yesterdayCount)), note},
        {u"今日订单金额"_s, money(todayAmount), u"昨日 "_s + money(yesterdayAmount), u"日环比"_s,
         change(todayAmount, yesterdayAmount), note},
        {u"近 7 天订单数"_s, trendWholeNumber(k.last7Count), u"前 7 天 "_s + trendWholeNumber(k.previous7Count),
         u"周环比"_s, change(k.last7Count, k.previous7Count), note},
        {u"近 7 天订单金额"_s, money(k.last7Amount), u"前 7 天 "_s + money(k.previous7Amount), u"周环比"_s,
         change(k.last7Amount, k.previous7Amount), note},
    };
}

QString metricTitle(int metric) { return metric == kAmountMetric ? u"金额"_s : u"订单数"_s; }

QString chartTitle(int metric) { return metric == kAmountMetric ? u"近 30 天订单金额"_s : u"近 30 天订单数"_s; }

double value(const API::TrendPoint &point, int metric)
{
    // Any metric other than kAmountMetric reads the count.
    return metric == kAmountMetric ? point.amount : double(point.count);
}

ReadOut readOut(const QList<API::TrendPoint> &trend, const std::optional<API::TrendPoint> &picked, int metric)
{
    double amount = 0;
    qint64 count = 0;
    QString caption;
    // A picked point shows its own figures with its date as the caption; otherwise every point is
    // summed.
    if (picked) {
        amount = picked->amount;
        count = picked->count;
        caption = picked->date;
    } else {
        for (const API::TrendPoint &p : trend) {
            amount += p.amount;
            count += p.count;
        }
        caption = u"近 30 天合计"_s;
    }
    // The main figure follows the metric, and the other figure shows the remaining one.
    if (metric == kAmountMetric)
        return {money(amount), caption, u"订单 "_s + QString::number(count) + u" 笔"_s};
    return {QString::number(count), caption, u"金额 "_s + money(amount)};
}

QDateTime day(const QString &date, const QDateTime &now)
{
    QList<int> numbers;
    // Empty pieces are dropped, and pieces that are not numbers are skipped; exactly two numbers
    // must remain, taken as month and day.
    const QStringList pieces = date.split(u'-', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (const std::optional<int> n = trendDayNumber(piece))
            numbers.append(*n);
    }
    if (numbers.size() != 2)
        return now;
    const QDateTime local = now.toLocalTime();
    // QDate rejects a month or day out of range, such as 02-30, and then now is returned.
    const QDate thisYear(local.date().year(), numbers.at(0), numbers.at(1));
    if (!thisYear.isValid())
        return now;
    QDateTime result = thisYear.startOfDay();
    // A day more than 86400 seconds after now is taken as last year's, such as 12-31 seen in early
    // January. It moves back only if that date exists in the previous year.
    if (now.secsTo(result) > 86400) {
        const QDate lastYear(local.date().year() - 1, numbers.at(0), numbers.at(1));
        if (lastYear.isValid())
            result = lastYear.startOfDay();
    }
    return result;
}

std::optional<int> nearest(const QList<API::TrendPoint> &trend, const QDateTime &at, const QDateTime &now)
{
    if (trend.isEmpty() || !at.isValid())
        return std::nullopt;
    int best = 0;
    // Only a strictly smaller distance replaces best, so the earlier of two equally near points
    // wins.
    qint64 bestDistance = std::llabs(day(trend.at(0).date, now).msecsTo(at));
    for (int i = 1; i < trend.size(); ++i) {
        const qint64 distance = std::llabs(day(trend.at(i).date, now).msecsTo(at));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QList<QPointF> smoothCurve(const QList<QPointF> &points, int steps, double aspect)
{
    // Fewer than three points, or steps below 1, return the input unchanged.
    if (points.size() < 3 || steps < 1)
        return points;
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // x is scaled to span aspect and y to span 1, so bends are measured in plot proportions. A
    // flat range keeps a scale of 1 to avoid dividing by zero.
    const double sx = maxX > minX ? aspect / (maxX - minX) : 1;
    const double sy = maxY > minY ? 1 / (maxY - minY) : 1;
    QList<QPointF> scaled;
    scaled.reserve(points.size() + 2);
    for (const QPointF &p : points)
        scaled.append(QPointF((p.x() - minX) * sx, (p.y() - minY) * sy));
    // The ends are extended by mirroring their neighbours.
    scaled.prepend(2 * scaled.at(0) - scaled.at(1));
    // For example, the last real points at x 9 and 10 give a ghost point at 11, so the outer
    // segments also have four control points.
    scaled.append(2 * scaled.last() - scaled.at(scaled.size() - 2));

    const auto knot = [](double t, const QPointF &a, const QPointF &b) {
        const QPointF d = b - a;
        const double dist = std::sqrt(d.x() * d.x() + d.y() * d.y());
        // The square root of the distance gives the centripetal parameter. The tiny floor stops
        // repeated points from giving zero-length intervals in the divisions below.
        return t + std::max(std::sqrt(dist), 1e-9);
    };
    QList<QPointF> out;
    // Each of the n−1 segments adds steps samples after the first point.
    out.reserve((points.size() - 1) * steps + 1);
    out.append(points.first());
    // Walks the segments between real points, using the mirrored ends as the outer neighbours.
    for (qsizetype i = 1; i + 2 < scaled.size(); ++i) {
        const QPointF p0 = scaled.at(i - 1), p1 = scaled.at(i), p2 = scaled.at(i + 1), p3 = scaled.at(i + 2);
        const double t0 = 0;
        const double t1 = knot(t0, p0, p1);
        const double t2 = knot(t1, p1, p2);
        const double t3 = knot(t2, p2, p3);
        for (int s = 1; s <= steps; ++s) {
            // t runs from just past t1 up to t2, so each segment ends on its right point and
            // starts where the previous segment ended.
            const double t = t1 + (t2 - t1) * s / steps;
            // Barry–Goldman pyramid: three linear blends, then two, then one, give the curve point
            // at t.
            const QPointF a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
            const QPointF a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
            const QPointF a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
            const QPointF b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
            const QPointF b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
            const QPointF c = (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
            // Undoes the scaling so the point is back in the caller's coordinates.
            QPointF back(c.x() / sx + minX, c.y() / sy + minY);
            // The curve never runs back along the axis.
            back.setX(std::max(back.x(), out.last().x()));
            out.append(back);
        }
    }
    return out;
}

} // namespace OrderTrendFigures
