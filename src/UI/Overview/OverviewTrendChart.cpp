/*
 * Turns trend points into chart values and axes and hands them to a chart view made by a library
 * loaded on demand. If that library is missing, the widget stays empty and only warns. setTrend
 * maps each point to (day since the epoch, value of the metric), and rebuildAxes derives the x
 * range, the five-day labels and a round y step from them. A transparent pointer layer sits above
 * the view. It turns pointer positions into day indexes through pointAt and emits pointed, and it
 * paints the marker and rule of the index set by setPicked. Positions come from the view, so they
 * are valid only once it is laid out.
 */
#include "UI/Overview/OverviewTrendChart.h"

#include "Features/Overview/OrderTrendFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"
#include "UI/Overview/TrendChartLoader.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds in a day, to turn instants into fractional day numbers and back.
constexpr double kTrendDayMs = 86400000.0;
// The number of days between two x-axis labels.
constexpr int kTrendLabelStride = 5;
// The share of the peak left free above it.
constexpr double kTrendHeadroom = 1.06;
// A point mark of symbol size 70 (its area in square points).
const qreal kTrendMarkerRadius = std::sqrt(70.0 / M_PI);

// Gives fractional days since the epoch, so x values stay small and one unit is one day.
double trendDayValue(const QDateTime &day) { return double(day.toMSecsSinceEpoch()) / kTrendDayMs; }

// The step between the y axis's five marks: a round number (1, 1.5, 2, 2.5,
// 3, 4, 5, 6 or 8 times a power of ten) so that four steps reach the largest
// value.
double trendAxisStep(double largest)
{
    // For example, a largest value of 1060 gives a quarter of 265 and a magnitude of 100. The
    // first step reaching 265 is 3 × 100 = 300, so the axis tops out at 1200.
    const double quarter = largest / 4;
    // A zero, negative or NaN largest value falls back to 0.25, which gives an axis from 0 to 1.
    if (!(quarter > 0))
        return 0.25;
    const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
    for (const double step : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
        // The tiny tolerance lets a quarter that floating-point arithmetic pushed just past a
        // round number, such as 250.0000000001, still take 250.
        if (step * magnitude >= quarter * (1 - 1e-12))
            return step * magnitude;
    }
    return 10 * magnitude;
}

} // namespace

// The transparent layer over the chart: pointer and clicks, marker and rule.
class OverviewChartPointer : public QWidget
{
public:
    // Mouse tracking makes moves report without a button held, and no system background lets the
    // chart below show through.
    explicit OverviewChartPointer(OverviewTrendChart *chart)
        : QWidget(chart)
        , m_chart(chart)
    {
        setObjectName(u"trendPointer"_s);
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::CrossCursor);
    }

    // The strip the marker and rule of a point take.
    QRect strip(std::optional<int> index) const
    {
        // An empty rectangle adds nothing when it is united, so "no pick" repaints nothing.
        if (!index)
            return {};
        const QPointF at = m_chart->pointPosition(*index);
        const QRectF plot = m_chart->plotRect();
        // This is the band of the rule over the plot's height, united with the marker's square,
        // which may stick out above the plot at a peak. Both are widened by 2 pixels and rounded
        // outward.
        return QRectF(at.x() - kTrendMarkerRadius - 2, plot.top() - 2, 2 * kTrendMarkerRadius + 4, plot.height() + 4)
            .united(QRectF(at.x() - kTrendMarkerRadius - 2, at.y() - kTrendMarkerRadius - 2,
                           2 * kTrendMarkerRadius + 4, 2 * kTrendMarkerRadius + 4))
            .toAlignedRect();
    }

protected:
    // Every move emits, even within one day; the receiver drops repeats.
    void mouseMoveEvent(QMouseEvent *event) override { Q_EMIT m_chart->pointed(m_chart->pointAt(event->position().x())); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            Q_EMIT m_chart->pointed(m_chart->pointAt(event->position().x()));
    }
    // Leaving the chart clears the pick, and the read-out returns to the totals.
    void leaveEvent(QEvent *) override { Q_EMIT m_chart->pointed(std::nullopt); }

    void paintEvent(QPaintEvent *) override
    {
        const std::optional<int> index = m_chart->picked();
        // The pick can outlive the values after a shorter trend arrives, so it is checked against
        // them before drawing.
        if (!index || *index < 0 || *index >= m_chart->values().size())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = m_chart->palette();
        const QPointF at = m_chart->pointPosition(*index);
        const QRectF plot = m_chart->plotRect();
        QPen rule(FormStyle::accent(pal, 0.35), 1);
        rule.setDashPattern({3, 3});
        p.setPen(rule);
        p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::accent(pal));
        p.drawEllipse(at, kTrendMarkerRadius, kTrendMarkerRadius);
    }

private:
    OverviewTrendChart *m_chart;
};

OverviewTrendChart::OverviewTrendChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"trendChart"_s);
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::NoFocus);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);

    QString error;
    // Without the library there is no kit. The pointer layer is still made, and plotRect stays
    // empty, so pointAt yields nothing.
    if (TrendChartKitFactory make = TrendChartLoader::factory(&error)) {
        TrendChartKitOptions options;
        options.parent = this;
        // The marker's position depends on the plot area, which can move on resizes or new axes.
        // The guard is needed because m_pointer is still null until the layer is made below.
        options.onPlotAreaChanged = [this] {
            if (m_pointer)
                m_pointer->update();
        };
        m_kit = make(options);
        fill->addWidget(m_kit->widget());
    } else {
        qWarning("The trend chart cannot be drawn: %s", qPrintable(error));
    }

    // Over the chart, taking the pointer and the clicks.
    m_pointer = new OverviewChartPointer(this);
    // The kit's widget was added first, so raising puts the layer on top to receive the pointer.
    m_pointer->raise();
    applyColors();
}

OverviewTrendChart::~OverviewTrendChart()
{
    // The chart view goes first: it reports to this widget while it lives.
    if (m_kit)
        delete m_kit->widget();
    // The view was the kit itself, so the pointer must not be used after this.
    m_kit = nullptr;
}

QWidget *OverviewTrendChart::pointerLayer() const { return m_pointer; }

QWidget *OverviewTrendChart::chartView() const { return m_kit ? m_kit->widget() : nullptr; }

void OverviewTrendChart::setTrend(const QList<API::TrendPoint> &trend, int metric, const QDateTime &now)
{
    m_trend = trend;
    m_metric = metric;
    m_now = now;
    m_values.clear();
    for (const API::TrendPoint &point : trend)
        m_values.append(QPointF(trendDayValue(OrderTrendFigures::day(point.date, now)),
                                OrderTrendFigures::value(point, metric)));
    // The pointer is repainted in full because the picked day's position may have moved with the
    // new values.
    rebuildAxes();
    m_pointer->update();
}

void OverviewTrendChart::rebuildAxes()
{
    TrendChartKitData data;
    data.curve = OrderTrendFigures::smoothCurve(m_values);
    // With no points, the x range is 0 to 1 and the y axis is built from zero.
    double minX = 0, maxX = 1, largest = 0;
    if (!m_values.isEmpty()) {
        minX = maxX = m_values.first().x();
        for (const QPointF &v : std::as_const(m_values)) {
            minX = std::min(minX, v.x());
            maxX = std::max(maxX, v.x());
            largest = std::max(largest, v.y());
        }
    }
    // The smoothed curve may swing above the highest day between two points.
    for (const QPointF &c : std::as_const(data.curve))
        largest = std::max(largest, c.y());
    // A single day would give an empty range, so it is widened by half a day each way. For
    // example, day 19000 becomes 18999.5 to 19000.5.
    if (maxX - minX < 1) {
        minX -= 0.5;
        maxX += 0.5;
    }
    data.minX = minX;
    data.maxX = maxX;

    // A label every five days from the first point; a day's label once.
    m_xLabels.clear();
    if (!m_values.isEmpty()) {
        const double first = m_values.first().x();
        // The 1e-6 tolerance keeps a label exactly at maxX despite rounding. Labels are read in
        // local time, so the same day could appear twice; the contains check keeps only the first.
        for (double x = first; x <= maxX + 1e-6; x += kTrendLabelStride) {
            const QString label = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(x * kTrendDayMs)))
                                      .toString(u"MM-dd"_s);
            if (!m_xLabels.contains(label)) {
                m_xLabels.append(label);
                data.xLabels.append(TrendChartKitLabel{label, x});
            }
        }
    }

    // The top mark stays clear of the peak, so the curve is never cut flat.
    const double step = trendAxisStep(largest * kTrendHeadroom);
    data.maxY = 4 * step;
    m_yMax = data.maxY;
    data.yTickCount = 5;
    // Whole steps print without decimals, while steps such as 2.5 or 0.25 use %g so their
    // fractions show.
    data.yLabelFormat = step >= 1 && std::fmod(step, 1.0) == 0 ? u"%.0f"_s : u"%g"_s;
    data.labelFont = Appearance::font(11);
    // m_yMax and m_xLabels are kept even without a kit, so their getters still report what would
    // be drawn.
    if (m_kit)
        m_kit->setData(data);
}

void OverviewTrendChart::applyColors()
{
    const QPalette pal = palette();
    const QColor accent = FormStyle::accent(pal);
    TrendChartKitColors colors;
    // In object-bounding mode, 0 is the top of the area and 1 its bottom, so the fill fades from
    // 0.28 to 0.02 alpha going down.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, FormStyle::withAlpha(accent, 0.28));
    fill.setColorAt(1, FormStyle::withAlpha(accent, 0.02));
    colors.area = QBrush(fill);
    QPen line(accent, 2);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    colors.line = line;
    colors.labels = QBrush(FormStyle::secondary(pal));
    QPen grid(FormStyle::primary(pal, 0.12), 0.5);
    grid.setDashPattern({6, 6}); // 3 on, 3 off at half a point
    colors.grid = grid;
    if (m_kit)
        m_kit->setColors(colors);
    // The marker and rule take their colours from the palette at paint time, so the layer is
    // repainted too.
    m_pointer->update();
}

void OverviewTrendChart::setPicked(std::optional<int> index)
{
    if (index == m_picked)
        return;
    // The old strip is taken before m_picked changes, so the union repaints both the old marker's
    // area and the new one's.
    const QRect before = m_pointer->strip(m_picked);
    m_picked = index;
    m_pointer->update(before.united(m_pointer->strip(m_picked)));
}

QRectF OverviewTrendChart::plotRect() const
{
    return m_kit ? m_kit->plotRect() : QRectF();
}

std::optional<int> OverviewTrendChart::pointAt(qreal x) const
{
    const QRectF plot = plotRect();
    if (plot.width() <= 0 || m_values.isEmpty() || !m_kit)
        return std::nullopt;
    // This maps linearly across the drawn range. For example, with the plot left at 40, width 400
    // and x from 100 to 110, x = 240 gives 100 + 200/400 × 10 = 105.
    const double value = m_kit->xMin() + (x - plot.left()) / plot.width() * (m_kit->xMax() - m_kit->xMin());
    // A degenerate range or plot can give infinity or NaN, and llround of those would be
    // meaningless.
    if (!std::isfinite(value))
        return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value * kTrendDayMs)));
    // The nearest point is found by date among the trend points, read against the same `now` used
    // to build the values.
    return OrderTrendFigures::nearest(m_trend, at, m_now);
}

QPointF OverviewTrendChart::pointPosition(int index) const
{
    if (index < 0 || index >= m_values.size() || !m_kit)
        return {};
    return m_kit->position(m_values.at(index));
}

void OverviewTrendChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layer always covers the whole widget, including the axes' margins, so moves there still
    // pick a day.
    m_pointer->setGeometry(rect());
}

void OverviewTrendChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}
