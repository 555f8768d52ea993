#pragma once

#include "Core/Services/OrderServices.h"
#include "UI/Overview/OverviewCard.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class OverviewTrendChart;

// The chart card of the dashboard: the title, the switch between amounts and
// counts, the read-out (the totals of every day, or the day under the
// pointer) and the trend chart.
class OverviewTrendCard : public OverviewCard
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit OverviewTrendCard(QWidget *parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setTrend(const QList<API::TrendPoint> &trend);
    const QList<API::TrendPoint> &trend() const { return m_trend; }

    int metric() const { return m_metric; }
    void setMetric(int metric);
    std::optional<API::TrendPoint> picked() const;
    void setPicked(std::optional<int> index);

    QLabel *titleLabel() const { return m_title; }
    QLabel *mainFigure() const { return m_main; }
    QLabel *caption() const { return m_caption; }
    QLabel *otherFigure() const { return m_other; }
    QAbstractButton *metricButton(int metric) const;
    OverviewTrendChart *chart() const { return m_chart; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderReadOut();
    void applyColors();

    Clock m_clock;
    QList<API::TrendPoint> m_trend;
    int m_metric = 0;
    std::optional<int> m_picked;
    QLabel *m_title;
    QList<QAbstractButton *> m_metricButtons;
    QLabel *m_main;
    QLabel *m_caption;
    QLabel *m_other;
    OverviewTrendChart *m_chart;
};
