#pragma once

#include "Features/Overview/OrderTrendFigures.h"
#include "UI/Overview/OverviewCard.h"

// One key figure of the dashboard: title, value, the earlier figure it is
// compared with and the comparison (red and up, green and down, grey without
// a direction).
class OverviewKpiCell : public OverviewCard
{
    Q_OBJECT

public:
    explicit OverviewKpiCell(QWidget *parent = nullptr);

    void setKpi(const OrderTrendFigures::Kpi &kpi);
    const OrderTrendFigures::Kpi &kpi() const { return m_kpi; }
    // The colour the comparison is drawn in.
    QColor changeColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OrderTrendFigures::Kpi m_kpi;
};
