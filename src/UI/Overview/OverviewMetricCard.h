#pragma once

#include "Models/OrderSummary.h"
#include "UI/Overview/OverviewCard.h"

#include <QColor>
#include <QString>

#include <optional>

// One metric card of the period: the symbol on a tinted tile, the title, the
// count with "笔", and the amount in the card's colour with the rate beside
// it when the card has one.
class OverviewMetricCard : public OverviewCard
{
    Q_OBJECT

public:
    OverviewMetricCard(const QString &title, const QString &symbol, const QColor &color, const QString &rateLabel,
                       QWidget *parent = nullptr);

    void setMetric(const OrderMetric &metric, std::optional<double> rate);

    QString title() const { return m_title; }
    QString countText() const;
    QString amountText() const;
    // "有效率 75.0%", or empty without a rate.
    QString rateText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
    QColor m_color;
    QString m_rateLabel;
    OrderMetric m_metric;
    std::optional<double> m_rate;
};
