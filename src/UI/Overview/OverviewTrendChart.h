#pragma once

#include "Core/Services/OrderServices.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class OverviewChartPointer;
class TrendChartKitView;

// The order trend as a smooth area with its line, one point per day, days on
// the x axis (a label every five days) and the values on the y axis with
// dashed grid lines. Over it lies the pointer layer: it follows the pointer
// to the nearest day and draws that day's marker and a dashed rule; moving
// the pointer redraws only those two. The chart itself is drawn by Qt Charts
// from a library loaded when the first chart is made (TrendChartLoader); this
// widget works out what it shows.
class OverviewTrendChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 250;

    explicit OverviewTrendChart(QWidget *parent = nullptr);
    ~OverviewTrendChart() override;

    // Draws the points' values of `metric` (0 amount, 1 count); their days
    // are read against `now`.
    void setTrend(const QList<API::TrendPoint> &trend, int metric, const QDateTime &now);
    // The day shown with its marker and rule.
    void setPicked(std::optional<int> index);
    std::optional<int> picked() const { return m_picked; }

    // The point nearest to a horizontal position in the view; none before
    // the chart is laid out or without points.
    std::optional<int> pointAt(qreal x) const;
    // Where a point lies in the view.
    QPointF pointPosition(int index) const;
    // The plot area in the view's coordinates.
    QRectF plotRect() const;
    QWidget *pointerLayer() const;
    QStringList xLabels() const { return m_xLabels; }
    // The chart view of the loaded library (null when it could not be loaded).
    QWidget *chartView() const;
    const QList<QPointF> &values() const { return m_values; }
    // The top of the y axis.
    double yAxisMax() const { return m_yMax; }

Q_SIGNALS:
    // The pointer moved onto a day, left the chart (none) or clicked a day.
    void pointed(std::optional<int> index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class OverviewChartPointer;
    void applyColors();
    void rebuildAxes();

    QList<API::TrendPoint> m_trend;
    QList<QPointF> m_values; // x in days since the epoch, y the value
    QDateTime m_now;
    int m_metric = 0;
    double m_yMax = 0;
    std::optional<int> m_picked;
    QStringList m_xLabels;
    TrendChartKitView *m_kit = nullptr;
    OverviewChartPointer *m_pointer = nullptr;
};
