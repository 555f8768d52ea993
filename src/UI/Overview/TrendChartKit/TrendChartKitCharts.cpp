// The chart view behind TrendChartKitApi.h, on Qt Charts.

#include "UI/Overview/TrendChartKit/TrendChartKitApi.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

namespace {

// The view is both the Qt Charts view and the interface the application holds, so widget() is
// simply this object.
class TrendChartKitChartView final : public QChartView, public TrendChartKitView
{
public:
    explicit TrendChartKitChartView(const TrendChartKitOptions &options)
        : QChartView(options.parent)
    {
        setObjectName(QStringLiteral("trendChartView"));
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing);
        setBackgroundBrush(Qt::NoBrush);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        // Pointer and clicks belong to the layer the application lays over it.
        setAttribute(Qt::WA_TransparentForMouseEvents);

        QChart *c = chart();
        c->legend()->hide();
        c->setBackgroundVisible(false);
        c->setPlotAreaBackgroundVisible(false);
        // No margin on the left or bottom leaves room for the axes' labels, and 4 pixels on the
        // top and right keep the line's round caps from being cut off.
        c->setMargins(QMargins(0, 4, 4, 0));
        c->setBackgroundRoundness(0);
        c->layout()->setContentsMargins(0, 0, 0, 0);
        c->setAnimationOptions(QChart::NoAnimation);

        m_upper = new QLineSeries(this);
        m_lower = new QLineSeries(this);
        // The area fills between the upper series, which is the curve, and the lower series, which
        // is the zero line. The separate m_line draws the curve's pen over the fill, because the
        // area itself gets no pen.
        m_area = new QAreaSeries(m_upper, m_lower);
        m_line = new QLineSeries;
        c->addSeries(m_area);
        c->addSeries(m_line);
        if (options.onPlotAreaChanged)
            connect(c, &QChart::plotAreaChanged, this, [then = options.onPlotAreaChanged] { then(); });
    }

    QWidget *widget() override { return this; }

    void setData(const TrendChartKitData &data) override
    {
        // The same points go into the area's upper edge and the line, so the two always match.
        m_upper->replace(data.curve);
        m_line->replace(data.curve);

        QChart *c = chart();
        // The axes are rebuilt on every call: old ones are detached and deleted before new ones
        // are attached.
        if (m_xAxis) {
            c->removeAxis(m_xAxis);
            delete m_xAxis;
        }
        if (m_yAxis) {
            c->removeAxis(m_yAxis);
            delete m_yAxis;
        }
        // The lower edge is a flat zero across the full x range, so the area reaches down to the
        // axis at both ends.
        m_lower->replace(QList<QPointF>{QPointF(data.minX, 0), QPointF(data.maxX, 0)});

        m_xAxis = new QCategoryAxis;
        m_xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_xAxis->setRange(data.minX, data.maxX);
        // A category ends at its label; the first one needs room before it.
        m_xAxis->setStartValue(data.minX - 1e-3);
        for (const TrendChartKitLabel &label : data.xLabels)
            m_xAxis->append(label.text, label.at);
        m_xAxis->setGridLineVisible(false);
        m_xAxis->setLineVisible(false);
        m_xAxis->setLabelsFont(data.labelFont);

        m_yAxis = new QValueAxis;
        m_yAxis->setRange(0, data.maxY);
        m_yAxis->setTickCount(data.yTickCount);
        m_yAxis->setLabelFormat(data.yLabelFormat);
        m_yAxis->setLineVisible(false);
        m_yAxis->setLabelsFont(data.labelFont);

        c->addAxis(m_xAxis, Qt::AlignBottom);
        c->addAxis(m_yAxis, Qt::AlignLeft);
        // Both series must share the new axes, or the line and the area would be scaled
        // differently.
        for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line)}) {
            s->attachAxis(m_xAxis);
            s->attachAxis(m_yAxis);
        }
        // New axes have default label brushes and grid pen, so the stored colours are applied
        // again.
        applyColors();
    }

    void setColors(const TrendChartKitColors &colors) override
    {
        m_colors = colors;
        // Until the first setColors, applyColors does nothing, and data set earlier is drawn in Qt
        // Charts' defaults.
        m_hasColors = true;
        applyColors();
    }

    QRectF plotRect() const override
    {
        const QRectF plot = chart()->plotArea();
        // The plot area is in chart coordinates, so it is mapped through the scene into the view's
        // coordinates.
        return QRectF(mapFromScene(chart()->mapToScene(plot.topLeft())),
                      mapFromScene(chart()->mapToScene(plot.bottomRight())));
    }

    QPointF position(const QPointF &value) const override
    {
        // The value is mapped through m_line's attached axes, which are also the area's axes.
        const QPointF inChart = chart()->mapToPosition(value, m_line);
        return mapFromScene(chart()->mapToScene(inChart));
    }

    // Before the first setData there is no axis, and the range reads as 0 to 0.
    double xMin() const override { return m_xAxis ? m_xAxis->min() : 0; }
    double xMax() const override { return m_xAxis ? m_xAxis->max() : 0; }

private:
    void applyColors()
    {
        if (!m_hasColors)
            return;
        m_area->setBrush(m_colors.area);
        m_area->setPen(Qt::NoPen);
        m_line->setPen(m_colors.line);
        if (m_xAxis)
            m_xAxis->setLabelsBrush(m_colors.labels);
        if (m_yAxis) {
            m_yAxis->setLabelsBrush(m_colors.labels);
            m_yAxis->setGridLinePen(m_colors.grid);
        }
    }

    QLineSeries *m_upper = nullptr;
    QLineSeries *m_lower = nullptr;
    QLineSeries *m_line = nullptr;
    QAreaSeries *m_area = nullptr;
    QCategoryAxis *m_xAxis = nullptr;
    QValueAxis *m_yAxis = nullptr;
    TrendChartKitColors m_colors;
    bool m_hasColors = false;
};

} // namespace

// The view is made a child of options.parent, so deleting its widget() destroys the view itself.
extern "C" Q_DECL_EXPORT TrendChartKitView *velmoraCreateTrendChart(const TrendChartKitOptions &options)
{
    return new TrendChartKitChartView(options);
}
