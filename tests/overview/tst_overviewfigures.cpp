/*
 * Checks the pure helpers behind the statistics page: percentage changes, money text, the four
 * key-figure cells, "MM-dd" day parsing, the trend chart's nearest point, read-out, smooth curve
 * and axis headroom, status rows and shares, rates, bar widths and account texts. Three small
 * builders in the anonymous namespace make fixed trends, noon timestamps and summaries, so every
 * expected string can be worked out by hand. Most checks pair a `_data` slot that adds named rows
 * with a slot that fetches them by column name and compares one helper call.
 */
#include "TestRegistry.h"

#include "Features/Overview/OrderOverviewViewModel.h"
#include "Features/Overview/OrderPeriodFigures.h"
#include "Features/Overview/OrderTrendFigures.h"
#include "UI/Overview/OverviewTrendChart.h"

#include <QTest>

using namespace Qt::StringLiterals;
using OrderTrendFigures::Change;

// QTest columns and QFETCH need a registered metatype, so `Change` and `std::optional<bool>` must
// be declared before any `addColumn` uses them.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Points "MM-dd" of consecutive days ending 30 April: amount i × 10, count i
// for the i-th point (1-based).
QList<API::TrendPoint> figuresTrend(int n)
{
    // Example: n = 3 gives "04-28" (10, 1), "04-29" (20, 2), "04-30" (30, 3); n = 0 gives an empty
    // list.
    QList<API::TrendPoint> trend;
    const QDate last(2024, 4, 30);
    for (int i = 1; i <= n; ++i)
        trend.append({last.addDays(i - n).toString(u"MM-dd"_s), i * 10.0, i});
    return trend;
}

// Noon keeps each day check away from midnight, where a start-of-day comparison could land on
// either side.
QDateTime figuresNoon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// Every amount is count × 10, and the three counts are set independently, so a row may describe an
// impossible summary, such as total 0 with revenue 2.
OrderSummary figuresSummary(qint64 total, qint64 revenue, qint64 refund)
{
    OrderSummary s;
    s.total = {total, total * 10.0};
    s.revenue = {revenue, revenue * 10.0};
    s.refund = {refund, refund * 10.0};
    return s;
}

} // namespace

// The pure figures of the statistics page: comparisons, key figures, the
// chart's read-out and days, the status shares and rates, the account bars.
class TestOverviewFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void change_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<bool>>("up");
        // Rows expect no direction when both sides are 0 and "新增" when only the previous is 0; 4 →
        // 5 is (5 − 4) / 4 = +25%, 5 → 4 is −20%.
        QTest::newRow("0/0") << 0.0 << 0.0 << u"—"_s << std::optional<bool>();
        QTest::newRow("0 → 3") << 3.0 << 0.0 << u"新增"_s << std::optional<bool>(true);
        QTest::newRow("4 → 5") << 5.0 << 4.0 << u"+25%"_s << std::optional<bool>(true);
        QTest::newRow("5 → 4") << 4.0 << 5.0 << u"-20%"_s << std::optional<bool>(false);
        QTest::newRow("3 → 0") << 0.0 << 3.0 << u"-100%"_s << std::optional<bool>(false);
        QTest::newRow("equal") << 7.5 << 7.5 << u"0%"_s << std::optional<bool>();
        // 1001 against 1000 is +0.1%, which rounds to 0, and these rows expect "0%" with no
        // direction, so the direction follows the rounded percent rather than the raw difference;
        // 1010 gives exactly +1%.
        QTest::newRow("rounds to none") << 1001.0 << 1000.0 << u"0%"_s << std::optional<bool>();
        QTest::newRow("rounds to none, down") << 999.0 << 1000.0 << u"0%"_s << std::optional<bool>();
        QTest::newRow("one percent") << 1010.0 << 1000.0 << u"+1%"_s << std::optional<bool>(true);
    }
    void change()
    {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(QString, text);
        QFETCH(std::optional<bool>, up);
        const Change c = OrderTrendFigures::change(current, previous);
        QCOMPARE(c.text, text);
        QCOMPARE(c.up, up);
    }

    void money()
    {
        // Two decimals and no thousands separator; a negative keeps its sign after the "¥".
        QCOMPARE(OrderTrendFigures::money(12), u"¥12.00"_s);
        QCOMPARE(OrderTrendFigures::money(1234567.5), u"¥1234567.50"_s);
        QCOMPARE(OrderPeriodFigures::money(-12), u"¥-12.00"_s);
    }

    // Values and sub-lines of the four cells for trends of 0, 1, 8 and 30
    // points (point i: amount i × 10, count i).
    void keyFigures_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("subs");
        QTest::addColumn<QStringList>("changes");
        // With no points every cell is zero and every change is "—", the 0/0 case above.
        QTest::newRow("0") << 0 << QStringList{u"0"_s, u"¥0.00"_s, u"0"_s, u"¥0.00"_s}
                           << QStringList{u"昨日 0"_s, u"昨日 ¥0.00"_s, u"前 7 天 0"_s, u"前 7 天 ¥0.00"_s}
                           << QStringList{u"—"_s, u"—"_s, u"—"_s, u"—"_s};
        // One point fills today and the last 7 days, while yesterday and the week before are
        // empty, so all four changes are "新增".
        QTest::newRow("1") << 1 << QStringList{u"1"_s, u"¥10.00"_s, u"1"_s, u"¥10.00"_s}
                           << QStringList{u"昨日 0"_s, u"昨日 ¥0.00"_s, u"前 7 天 0"_s, u"前 7 天 ¥0.00"_s}
                           << QStringList{u"新增"_s, u"新增"_s, u"新增"_s, u"新增"_s};
        // Points 2…8 against point 1.
        QTest::newRow("8") << 8 << QStringList{u"8"_s, u"¥80.00"_s, u"35"_s, u"¥350.00"_s}
                           << QStringList{u"昨日 7"_s, u"昨日 ¥70.00"_s, u"前 7 天 1"_s, u"前 7 天 ¥10.00"_s}
                           << QStringList{u"+14%"_s, u"+14%"_s, u"+3400%"_s, u"+3400%"_s};
        // Points 24…30 against 17…23; 1…16 count nowhere.
        QTest::newRow("30") << 30 << QStringList{u"30"_s, u"¥300.00"_s, u"189"_s, u"¥1890.00"_s}
                            << QStringList{u"昨日 29"_s, u"昨日 ¥290.00"_s, u"前 7 天 140"_s, u"前 7 天 ¥1400.00"_s}
                            << QStringList{u"+3%"_s, u"+3%"_s, u"+35%"_s, u"+35%"_s};
    }
    void keyFigures()
    {
        QFETCH(int, points);
        QFETCH(QStringList, values);
        QFETCH(QStringList, subs);
        QFETCH(QStringList, changes);
        // Point 8 (8, ¥80) against point 7 is 8/7 ≈ +14%; points 2…8 sum to 35 against point 1
        // alone, +3400%. For 30 points, 30/29 ≈ +3%; 24…30 sum to 189 against 140 for 17…23, +35%.
        const QList<OrderTrendFigures::Kpi> cells = OrderTrendFigures::kpis(figuresTrend(points));
        // Four cells in a fixed order: the two daily ones, then the two 7-day ones.
        QCOMPARE(cells.size(), 4);
        QStringList titles, gotValues, gotSubs, gotChanges, labels;
        for (const OrderTrendFigures::Kpi &k : cells) {
            titles.append(k.title);
            gotValues.append(k.value);
            gotSubs.append(k.sub);
            gotChanges.append(k.change.text);
            labels.append(k.label);
        }
        // Titles and labels never depend on the data, so they are checked once for every row.
        QCOMPARE(titles, (QStringList{u"今日订单数"_s, u"今日订单金额"_s, u"近 7 天订单数"_s, u"近 7 天订单金额"_s}));
        QCOMPARE(labels, (QStringList{u"日环比"_s, u"日环比"_s, u"周环比"_s, u"周环比"_s}));
        QCOMPARE(gotValues, values);
        QCOMPARE(gotSubs, subs);
        QCOMPARE(gotChanges, changes);
    }

    void day_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime march20 = figuresNoon(2025, 3, 20);
        // An "MM-dd" text takes the year of `now`, and the expected value is that day's start, not
        // noon.
        QTest::newRow("03-15 on 20 March") << u"03-15"_s << march20 << QDate(2025, 3, 15).startOfDay();
        // A December date seen in early January falls in the previous year.
        QTest::newRow("12-30 on 2 January") << u"12-30"_s << figuresNoon(2025, 1, 2) << QDate(2024, 12, 30).startOfDay();
        QTest::newRow("12-31 in early January") << u"12-31"_s << figuresNoon(2025, 1, 3)
                                                << QDate(2024, 12, 31).startOfDay();
        // A date one day past `now` keeps the current year, so a short look ahead does not turn it
        // into last year.
        QTest::newRow("01-02 on 1 January stays") << u"01-02"_s << figuresNoon(2025, 1, 1)
                                                  << QDate(2025, 1, 2).startOfDay();
        // Single-digit month and day parts are accepted.
        QTest::newRow("3-5") << u"3-5"_s << march20 << QDate(2025, 3, 5).startOfDay();
        // A full date, a text without a dash, an empty text and an impossible date such as 30
        // February all come back as `now` itself, not a start of day.
        QTest::newRow("2024-03-05 is now") << u"2024-03-05"_s << march20 << march20;
        QTest::newRow("0315 is now") << u"0315"_s << march20 << march20;
        QTest::newRow("empty is now") << QString() << march20 << march20;
        QTest::newRow("02-30 is now") << u"02-30"_s << march20 << march20;
    }
    void day()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        QCOMPARE(OrderTrendFigures::day(text, now), expected);
    }

    void nearest_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("index");
        // Each "MM-dd" point stands for the start of its day, resolved against 20 March. 12:00 on
        // 1 March is exactly halfway between the first two starts, and the tie goes to the earlier
        // index; one minute later picks index 1.
        QTest::newRow("halfway picks the earlier") << QDateTime(QDate(2025, 3, 1), QTime(12, 0)) << 0;
        QTest::newRow("just past halfway") << QDateTime(QDate(2025, 3, 1), QTime(12, 1)) << 1;
        // Times before the first point or after the last clamp to index 0 and the last index.
        QTest::newRow("before the first") << QDateTime(QDate(2025, 2, 1), QTime(0, 0)) << 0;
        QTest::newRow("after the last") << QDateTime(QDate(2025, 3, 19), QTime(0, 0)) << 2;
    }
    void nearest()
    {
        QFETCH(QDateTime, at);
        QFETCH(int, index);
        const QList<API::TrendPoint> trend = {{u"03-01"_s, 1, 1}, {u"03-02"_s, 2, 2}, {u"03-03"_s, 3, 3}};
        QCOMPARE(OrderTrendFigures::nearest(trend, at, figuresNoon(2025, 3, 20)), std::optional<int>(index));
        // An empty trend has no nearest point and gives an empty optional.
        QCOMPARE(OrderTrendFigures::nearest({}, at, figuresNoon(2025, 3, 20)), std::optional<int>());
    }

    void readOut()
    {
        const QList<API::TrendPoint> trend = {{u"04-01"_s, 100.25, 10}, {u"04-02"_s, 23.25, 7}};
        // With no picked point the read-out sums every point: 100.25 + 23.25 = ¥123.50 and 10 + 7
        // = 17. The caption says 30 days even though only two points are given.
        const auto amount = OrderTrendFigures::readOut(trend, std::nullopt, OrderTrendFigures::kAmountMetric);
        QCOMPARE((QStringList{amount.main, amount.caption, amount.other}),
                 (QStringList{u"¥123.50"_s, u"近 30 天合计"_s, u"订单 17 笔"_s}));
        // The count metric swaps the roles: the count becomes the main figure and the amount moves
        // to the side line.
        const auto count = OrderTrendFigures::readOut(trend, std::nullopt, OrderTrendFigures::kCountMetric);
        QCOMPARE((QStringList{count.main, count.caption, count.other}),
                 (QStringList{u"17"_s, u"近 30 天合计"_s, u"金额 ¥123.50"_s}));
        // A picked point shows its own figures, with its "MM-dd" date as the caption.
        const auto picked = OrderTrendFigures::readOut(trend, trend.at(1), OrderTrendFigures::kAmountMetric);
        QCOMPARE((QStringList{picked.main, picked.caption, picked.other}),
                 (QStringList{u"¥23.25"_s, u"04-02"_s, u"订单 7 笔"_s}));
        QCOMPARE(OrderTrendFigures::chartTitle(0), u"近 30 天订单金额"_s);
        QCOMPARE(OrderTrendFigures::chartTitle(1), u"近 30 天订单数"_s);
    }

    // The smooth curve passes through every point and runs forward.
    void smoothCurve()
    {
        const QList<QPointF> points = {{0, 0}, {1, 10}, {2, 3}, {3, 8}, {4, 8}};
        // Eight steps per segment: 5 points make 4 segments, so 4 × 8 + 1 = 33 samples, and sample
        // i × 8 lies on point i.
        const QList<QPointF> curve = OrderTrendFigures::smoothCurve(points, 8);
        QCOMPARE(curve.size(), 4 * 8 + 1);
        for (int i = 0; i < points.size(); ++i) {
            QVERIFY(qAbs(curve.at(i * 8).x() - points.at(i).x()) < 1e-9);
            QVERIFY(qAbs(curve.at(i * 8).y() - points.at(i).y()) < 1e-9);
        }
        // x never goes back, so the curve never loops backwards between two points, even where y
        // rises and falls sharply.
        for (int i = 1; i < curve.size(); ++i)
            QVERIFY(curve.at(i).x() >= curve.at(i - 1).x());
    }

    void rates_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("revenue");
        QTest::addColumn<qint64>("refund");
        QTest::addColumn<QString>("valid");
        QTest::addColumn<QString>("refunds");
        // Rates are count / total with one decimal: 3/4 = 75.0%, 1/3 = 33.3%.
        QTest::newRow("4, 3, 1") << qint64(4) << qint64(3) << qint64(1) << u"有效率 75.0%"_s << u"退款率 25.0%"_s;
        QTest::newRow("3, 1, 0") << qint64(3) << qint64(1) << qint64(0) << u"有效率 33.3%"_s << u"退款率 0.0%"_s;
        // With total 0, `rate` gives no value and no text is built, even though revenue and refund
        // are non-zero.
        QTest::newRow("total 0") << qint64(0) << qint64(2) << qint64(1) << QString() << QString();
    }
    void rates()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, revenue);
        QFETCH(qint64, refund);
        QFETCH(QString, valid);
        QFETCH(QString, refunds);
        const OrderSummary s = figuresSummary(total, revenue, refund);
        const auto v = OrderPeriodFigures::rate(s.revenue.count, s.total.count);
        const auto r = OrderPeriodFigures::rate(s.refund.count, s.total.count);
        QCOMPARE(v ? OrderPeriodFigures::rateText(u"有效率"_s, *v) : QString(), valid);
        QCOMPARE(r ? OrderPeriodFigures::rateText(u"退款率"_s, *r) : QString(), refunds);
    }

    void periodLine()
    {
        OrderSummary s;
        s.end = u"2024-05-07"_s;
        // Without a start, the heading drops the date range; with both ends it shows the range
        // after two spaces.
        QCOMPARE(OrderPeriodFigures::periodLine(s), u"订单数据（按付款时间统计）"_s);
        s.start = u"2024-05-01"_s;
        QCOMPARE(OrderPeriodFigures::periodLine(s), u"统计区间  2024-05-01 至 2024-05-07（按付款时间统计）"_s);
    }

    void statusRows()
    {
        OrderSummary s;
        // "pending" and "pending_ship" both count toward the second card: {2, 20} + {1, 5.5} = {3,
        // 25.5}.
        s.statuses.insert(u"pending"_s, {2, 20});
        s.statuses.insert(u"pending_ship"_s, {1, 5.5});
        s.statuses.insert(u"cancelled"_s, {9, 90}); // no card counts it
        s.statuses.insert(u"refunded"_s, {5, 50});
        // Seven cards in a fixed order come back even when a status is absent, as "待付款" here with
        // {0, 0}.
        const QList<OrderPeriodFigures::StatusRow> rows = OrderPeriodFigures::statusRows(s);
        QStringList names;
        for (const auto &row : rows)
            names.append(row.card.name);
        QCOMPARE(names, (QStringList{u"待付款"_s, u"待发货"_s, u"已付款"_s, u"待收货"_s, u"已完成"_s, u"退款中"_s,
                                     u"已退款"_s}));
        QCOMPARE(rows.at(1).metric, (OrderMetric{3, 25.5}));
        QCOMPARE(rows.at(0).metric, (OrderMetric{0, 0}));
        // 3 + 5 = 8: the cancelled 9 belong to no card, so they are left out of the total.
        QCOMPARE(OrderPeriodFigures::statusTotal(rows), qint64(8));
        QCOMPARE(OrderPeriodFigures::shareDenominator(rows), qint64(8));
        // A summary with no statuses gives a denominator of 1, not 0, so shares stay defined.
        QCOMPARE(OrderPeriodFigures::shareDenominator(OrderPeriodFigures::statusRows(OrderSummary())), qint64(1));
    }

    void shares_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<qint64>("percent");
        // Halves round up: 1/8 = 12.5% → 13, 3/8 = 37.5% → 38.
        QTest::newRow("12.5 → 13") << qint64(1) << qint64(8) << qint64(13);
        QTest::newRow("37.5 → 38") << qint64(3) << qint64(8) << qint64(38);
        QTest::newRow("whole") << qint64(5) << qint64(5) << qint64(100);
        QTest::newRow("total 0") << qint64(0) << qint64(1) << qint64(0);
    }
    void shares()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, denominator);
        QFETCH(qint64, percent);
        QCOMPARE(OrderPeriodFigures::sharePercent(count, denominator), percent);
    }

    void segments()
    {
        // Width is track × count / denominator, 400 × 3/8 = 150; 400/1000 = 0.4, but the test
        // expects 4, so a thin segment is widened to 4.
        QCOMPARE(OrderPeriodFigures::segmentWidth(400, 1, 1), 400.0);
        QCOMPARE(OrderPeriodFigures::segmentWidth(400, 1, 1000), 4.0);
        QCOMPARE(OrderPeriodFigures::segmentWidth(400, 3, 8), 150.0);
    }

    void accountFills_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QList<double>>("fills"); // over a track of 200
        // The scale is the largest amount but no less than 1: 0.5 and 0.25 over a track of 200
        // give 100 and 50, not 200 and 100. Zero and negative amounts get the minimum fill of 4.
        QTest::newRow("all 0") << QList<double>{0, 0} << QList<double>{4, 4};
        QTest::newRow("largest 0.5") << QList<double>{0.5, 0.25} << QList<double>{100, 50};
        // 40 fills the 200 track, so 20 → 100 and 1 → 5.
        QTest::newRow("largest above 1") << QList<double>{40, 20, 1} << QList<double>{200, 100, 5};
        QTest::newRow("negative") << QList<double>{-12, 10} << QList<double>{4, 200};
    }
    void accountFills()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QList<double>, fills);
        QList<AccountSummary> rows;
        for (double amount : amounts) {
            AccountSummary row;
            row.summary.revenue.amount = amount;
            rows.append(row);
        }
        const double scale = OrderPeriodFigures::accountScale(rows);
        QList<double> got;
        for (const AccountSummary &row : rows)
            got.append(OrderPeriodFigures::accountFill(row.summary.revenue.amount, 200, scale));
        QCOMPARE(got, fills);
    }

    void accountTexts()
    {
        Account a;
        a.id = u"acc9"_s;
        QCOMPARE(OrderPeriodFigures::accountLabel(a), u"acc9"_s);
        // Any non-empty remark is shown as it stands, even one made only of spaces; only an empty
        // remark falls back to the id.
        a.remark = u"  "_s;
        QCOMPARE(OrderPeriodFigures::accountLabel(a), u"  "_s);
        a.remark = u"主店"_s;
        QCOMPARE(OrderPeriodFigures::accountLabel(a), u"主店"_s);
        // The text shows the total and revenue counts; the refund count of 3 does not appear.
        QCOMPARE(OrderPeriodFigures::accountCountText(figuresSummary(12, 9, 3)), u"12 笔 · 有效 9"_s);
    }

    void dateOptions()
    {
        QStringList labels, values;
        for (const auto &o : OrderOverviewViewModel::dateOptions()) {
            labels.append(o.label);
            values.append(o.value);
        }
        // Labels and values pair up by index, so both lists are compared in full, in order.
        QCOMPARE(labels, (QStringList{u"今日"_s, u"近24小时"_s, u"近7天"_s, u"近30天"_s, u"自定义"_s}));
        QCOMPARE(values, (QStringList{u"today"_s, u"recent1d"_s, u"recent7d"_s, u"recent30d"_s, u"customDate"_s}));
    }

    // The chart's axis ends above the highest point of the smoothed curve,
    // so its top is never cut flat.
    void chartAxisLeavesRoomAbovePeak_data()
    {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::newRow("peak on a round mark") << QList<qint64>{10, 20, 40, 20, 10, 30};
        QTest::newRow("lone spike") << QList<qint64>{0, 0, 100, 0, 0};
        QTest::newRow("steep climb") << QList<qint64>{1, 2, 3, 50, 48, 4};
        QTest::newRow("flat") << QList<qint64>{8, 8, 8};
        QTest::newRow("one day") << QList<qint64>{25};
    }
    void chartAxisLeavesRoomAbovePeak()
    {
        QFETCH(QList<qint64>, counts);
        QList<API::TrendPoint> trend;
        for (int i = 0; i < counts.size(); ++i) {
            // The days end on 20 March, the same `now` given to `setTrend`, so every point falls
            // inside the chart's window.
            const QString date = QDateTime(QDate(2025, 3, 20), QTime(12, 0)).date().addDays(i - counts.size() + 1).toString(u"MM-dd"_s);
            trend.append(API::TrendPoint{date, double(counts.at(i)) * 10, counts.at(i)});
        }
        OverviewTrendChart chart;
        chart.setTrend(trend, OrderTrendFigures::kCountMetric, QDateTime(QDate(2025, 3, 20), QTime(12, 0)));
        // The peak is taken over the raw values and their smoothed curve, because the curve can
        // rise above a point, as around the lone spike.
        double peak = 0;
        for (const QPointF &v : chart.values())
            peak = std::max(peak, v.y());
        for (const QPointF &c : OrderTrendFigures::smoothCurve(chart.values()))
            peak = std::max(peak, c.y());
        // The axis must clear the peak by more than 2%; on failure the message prints both
        // numbers.
        QVERIFY2(chart.yAxisMax() > peak * 1.02, qPrintable(QString::number(chart.yAxisMax()) + u" / "_s
                                                            + QString::number(peak)));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output must be included here for
// the slots to exist.
VELMORA_TEST(TestOverviewFigures)
#include "tst_overviewfigures.moc"
