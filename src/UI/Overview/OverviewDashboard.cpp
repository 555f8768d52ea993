/*
 * Lays the trend card, which takes all spare width, beside a fixed 280 wide column of four KPI
 * cells packed at the top. setTrend hands the points to the card and fills the cells in order from
 * OrderTrendFigures::kpis.
 */
#include "UI/Overview/OverviewDashboard.h"

#include "Features/Overview/OrderTrendFigures.h"
#include "UI/Overview/OverviewKpiCell.h"
#include "UI/Overview/OverviewTrendCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OverviewDashboard::OverviewDashboard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"overviewDashboard"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_card = new OverviewTrendCard(this);
    row->addWidget(m_card, 1, Qt::AlignTop);

    auto *figures = new QWidget(this);
    figures->setFixedWidth(kKpiColumnWidth);
    auto *column = new QVBoxLayout(figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The four cells exist from the start and show a default Kpi until setTrend fills them.
    for (int i = 0; i < 4; ++i) {
        auto *cell = new OverviewKpiCell(figures);
        m_cells.append(cell);
        column->addWidget(cell);
    }
    // The stretch keeps the cells at the top when the column is taller than they need.
    column->addStretch(1);
    row->addWidget(figures, 0, Qt::AlignTop);
}

void OverviewDashboard::setTrend(const QList<API::TrendPoint> &trend)
{
    m_card->setTrend(trend);
    const QList<OrderTrendFigures::Kpi> kpis = OrderTrendFigures::kpis(trend);
    // Only as many cells as both lists cover are set: surplus kpis are dropped, and a cell without
    // one keeps its earlier figure.
    for (int i = 0; i < m_cells.size() && i < kpis.size(); ++i)
        m_cells.at(i)->setKpi(kpis.at(i));
}
