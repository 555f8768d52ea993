#pragma once

#include "Features/Overview/OrderPeriodFigures.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// The order-status bar: 8 high on a faint capsule, one segment per status
// with orders, in the cards' order, each its share of the width (at least 4).
class OverviewStatusStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 8;

    explicit OverviewStatusStrip(QWidget *parent = nullptr);

    void setRows(const QList<OrderPeriodFigures::StatusRow> &rows);
    // The segments as drawn at the current width, with their colours.
    QList<std::pair<QRectF, QColor>> segments() const;

    QSize sizeHint() const override { return QSize(200, kHeight); }
    QSize minimumSizeHint() const override { return QSize(0, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<OrderPeriodFigures::StatusRow> m_rows;
};
