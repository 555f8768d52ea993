#pragma once

#include "Features/Overview/OrderPeriodFigures.h"

#include <QWidget>

// One order-status card: its colour dot, name and share of the status total,
// the count with "笔" and the amount, on a faint rounded fill.
class OverviewStatusCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 180;

    explicit OverviewStatusCard(QWidget *parent = nullptr);

    void setRow(const OrderPeriodFigures::StatusRow &row, qint64 denominator);

    QString name() const { return m_row.card.name; }
    QString shareText() const;
    QString countText() const;
    QString amountText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(kMinWidth, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OrderPeriodFigures::StatusRow m_row;
    qint64 m_denominator = 1;
};
