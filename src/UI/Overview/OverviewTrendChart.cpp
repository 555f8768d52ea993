#include "UI/Overview/OverviewTrendChart.h"

#include "Features/Overview/OrderTrendFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/MFStyle.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kTrendDayMs = 86400000.0;
constexpr int kTrendLabelStride = 5;
// A point mark of symbol size 70 (its area in square points).
const qreal kTrendMarkerRadius = std::sqrt(70.0 / M_PI);

double trendDayValue(const QDateTime &day) { return double(day.toMSecsSinceEpoch()) / kTrendDayMs; }

// The step between the y axis's five marks: a round number (1, 1.5, 2, 2.5,
// 3, 4, 5, 6 or 8 times a power of ten) so that four steps reach the largest
// value.
double trendAxisStep(double largest)
{
    const double quarter = largest / 4;
    if (!(quarter > 0))
        return 0.25;
    const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
    for (const double step : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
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
    explicit OverviewChartPointer(OverviewTrendChart *chart)
        : QWidget(chart->viewport())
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
        if (!index)
            return {};
        const QPointF at = m_chart->pointPosition(*index);
        const QRectF plot = m_chart->plotRect();
        return QRectF(at.x() - kTrendMarkerRadius - 2, plot.top() - 2, 2 * kTrendMarkerRadius + 4, plot.height() + 4)
            .united(QRectF(at.x() - kTrendMarkerRadius - 2, at.y() - kTrendMarkerRadius - 2,
                           2 * kTrendMarkerRadius + 4, 2 * kTrendMarkerRadius + 4))
            .toAlignedRect();
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override { Q_EMIT m_chart->pointed(m_chart->pointAt(event->position().x())); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            Q_EMIT m_chart->pointed(m_chart->pointAt(event->position().x()));
    }
    void leaveEvent(QEvent *) override { Q_EMIT m_chart->pointed(std::nullopt); }

    void paintEvent(QPaintEvent *) override
    {
        const std::optional<int> index = m_chart->picked();
        if (!index || *index < 0 || *index >= m_chart->values().size())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = m_chart->palette();
        const QPointF at = m_chart->pointPosition(*index);
        const QRectF plot = m_chart->plotRect();
        QPen rule(MFStyle::accent(pal, 0.35), 1);
        rule.setDashPattern({3, 3});
        p.setPen(rule);
        p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(MFStyle::accent(pal));
        p.drawEllipse(at, kTrendMarkerRadius, kTrendMarkerRadius);
    }

private:
    OverviewTrendChart *m_chart;
};

OverviewTrendChart::OverviewTrendChart(QWidget *parent)
    : QChartView(parent)
{
    setObjectName(u"trendChart"_s);
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::NoBrush);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);

    QChart *c = chart();
    c->legend()->hide();
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    c->setMargins(QMargins(0, 4, 4, 0));
    c->setBackgroundRoundness(0);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setAnimationOptions(QChart::NoAnimation);

    m_upper = new QLineSeries(this);
    m_lower = new QLineSeries(this);
    m_area = new QAreaSeries(m_upper, m_lower);
    m_line = new QLineSeries;
    c->addSeries(m_area);
    c->addSeries(m_line);

    m_pointer = new OverviewChartPointer(this);
    connect(c, &QChart::plotAreaChanged, m_pointer, [this] { m_pointer->update(); });
    applyColors();
}

OverviewTrendChart::~OverviewTrendChart() = default;

QWidget *OverviewTrendChart::pointerLayer() const { return m_pointer; }

void OverviewTrendChart::setTrend(const QList<API::TrendPoint> &trend, int metric, const QDateTime &now)
{
    m_trend = trend;
    m_metric = metric;
    m_now = now;
    m_values.clear();
    for (const API::TrendPoint &point : trend)
        m_values.append(QPointF(trendDayValue(OrderTrendFigures::day(point.date, now)),
                                OrderTrendFigures::value(point, metric)));
    const QList<QPointF> curve = OrderTrendFigures::smoothCurve(m_values);
    m_upper->replace(curve);
    m_line->replace(curve);
    rebuildAxes();
    m_pointer->update();
}

void OverviewTrendChart::rebuildAxes()
{
    QChart *c = chart();
    if (m_xAxis) {
        c->removeAxis(m_xAxis);
        delete m_xAxis;
    }
    if (m_yAxis) {
        c->removeAxis(m_yAxis);
        delete m_yAxis;
    }
    double minX = 0, maxX = 1, largest = 0;
    if (!m_values.isEmpty()) {
        minX = maxX = m_values.first().x();
        for (const QPointF &v : std::as_const(m_values)) {
            minX = std::min(minX, v.x());
            maxX = std::max(maxX, v.x());
            largest = std::max(largest, v.y());
        }
    }
    if (maxX - minX < 1) {
        minX -= 0.5;
        maxX += 0.5;
    }
    m_lower->replace(QList<QPointF>{QPointF(minX, 0), QPointF(maxX, 0)});

    m_xAxis = new QCategoryAxis;
    m_xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_xAxis->setRange(minX, maxX);
    // A category ends at its label; the first one needs room before it.
    m_xAxis->setStartValue(minX - 1e-3);
    if (!m_values.isEmpty()) {
        const double first = m_values.first().x();
        for (double x = first; x <= maxX + 1e-6; x += kTrendLabelStride) {
            const QString label = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(x * kTrendDayMs)))
                                      .toString(u"MM-dd"_s);
            if (!m_xAxis->categoriesLabels().contains(label))
                m_xAxis->append(label, x);
        }
    }
    m_xAxis->setGridLineVisible(false);
    m_xAxis->setLineVisible(false);
    m_xAxis->setLabelsFont(Appearance::font(11));

    m_yAxis = new QValueAxis;
    const double step = trendAxisStep(largest);
    m_yAxis->setRange(0, 4 * step);
    m_yAxis->setTickCount(5);
    m_yAxis->setLabelFormat(step >= 1 && std::fmod(step, 1.0) == 0 ? u"%.0f"_s : u"%g"_s);
    m_yAxis->setLineVisible(false);
    m_yAxis->setLabelsFont(Appearance::font(11));

    c->addAxis(m_xAxis, Qt::AlignBottom);
    c->addAxis(m_yAxis, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line)}) {
        s->attachAxis(m_xAxis);
        s->attachAxis(m_yAxis);
    }
    applyColors();
}

void OverviewTrendChart::applyColors()
{
    const QPalette pal = palette();
    const QColor accent = MFStyle::accent(pal);
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, MFStyle::withAlpha(accent, 0.28));
    fill.setColorAt(1, MFStyle::withAlpha(accent, 0.02));
    m_area->setBrush(fill);
    m_area->setPen(Qt::NoPen);
    QPen line(accent, 2);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    m_line->setPen(line);
    if (m_xAxis)
        m_xAxis->setLabelsBrush(MFStyle::secondary(pal));
    if (m_yAxis) {
        m_yAxis->setLabelsBrush(MFStyle::secondary(pal));
        QPen grid(MFStyle::primary(pal, 0.12), 0.5);
        grid.setDashPattern({6, 6}); // 3 on, 3 off at half a point
        m_yAxis->setGridLinePen(grid);
    }
    m_pointer->update();
}

void OverviewTrendChart::setPicked(std::optional<int> index)
{
    if (index == m_picked)
        return;
    const QRect before = m_pointer->strip(m_picked);
    m_picked = index;
    m_pointer->update(before.united(m_pointer->strip(m_picked)));
}

QRectF OverviewTrendChart::plotRect() const
{
    const QRectF plot = chart()->plotArea();
    return QRectF(mapFromScene(chart()->mapToScene(plot.topLeft())),
                  mapFromScene(chart()->mapToScene(plot.bottomRight())));
}

std::optional<int> OverviewTrendChart::pointAt(qreal x) const
{
    const QRectF plot = plotRect();
    if (plot.width() <= 0 || m_values.isEmpty() || !m_xAxis)
        return std::nullopt;
    const double value = m_xAxis->min() + (x - plot.left()) / plot.width() * (m_xAxis->max() - m_xAxis->min());
    if (!std::isfinite(value))
        return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value * kTrendDayMs)));
    return OrderTrendFigures::nearest(m_trend, at, m_now);
}

QPointF OverviewTrendChart::pointPosition(int index) const
{
    if (index < 0 || index >= m_values.size())
        return {};
    const QPointF inChart = chart()->mapToPosition(m_values.at(index), m_line);
    return mapFromScene(chart()->mapToScene(inChart));
}

QStringList OverviewTrendChart::xLabels() const { return m_xAxis ? m_xAxis->categoriesLabels() : QStringList(); }

void OverviewTrendChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    m_pointer->setGeometry(viewport()->rect());
}

void OverviewTrendChart::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}
