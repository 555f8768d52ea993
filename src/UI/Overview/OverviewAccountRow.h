#pragma once

#include "Features/Overview/OrderOverviewViewModel.h"

#include <QAbstractButton>

// One account of the per-account card: its name, "<n> 笔 · 有效 <m>", the
// effective amount in green in a 100 wide box and a chevron; under them a bar
// of the effective amount against the largest one. The whole row is the
// button.
class OverviewAccountRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kPadH = 18;
    static constexpr int kPadV = 12;
    static constexpr int kBarHeight = 5;
    static constexpr int kAmountBox = 100;

    OverviewAccountRow(const AccountSummary &row, double scale, QWidget *parent = nullptr);

    const AccountSummary &row() const { return m_row; }
    QString label() const;
    QString countText() const;
    QString amountText() const;
    // The bar's fill and track at the current width.
    QRectF fillRect() const;
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    AccountSummary m_row;
    double m_scale;
};
