#pragma once

#include "Core/Services/OrderServices.h"

#include <QList>
#include <QWidget>

class OverviewKpiCell;
class OverviewTrendCard;

// The dashboard over the period statistics: the trend chart card and, on its
// right, a 280 wide column of the four key figures of today and the last
// seven days.
class OverviewDashboard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kKpiColumnWidth = 280;

    explicit OverviewDashboard(QWidget *parent = nullptr);

    void setTrend(const QList<API::TrendPoint> &trend);

    OverviewTrendCard *trendCard() const { return m_card; }
    const QList<OverviewKpiCell *> &kpiCells() const { return m_cells; }

private:
    OverviewTrendCard *m_card;
    QList<OverviewKpiCell *> m_cells;
};
