#pragma once

#include "Models/OrderSummary.h"
#include "UI/Overview/OverviewCard.h"

#include <QList>

class OverviewStatusCard;
class OverviewStatusStrip;
class QLabel;

// The order-status section: "订单状态", the status bar and the seven status
// cards in a grid of ⌊(width + 12) / 192⌋ columns (at least one), 12 apart,
// and under them a line for the orders no card counts, so every order of
// the period is accounted for.
class OverviewStatusSection : public OverviewCard
{
    Q_OBJECT

public:
    static constexpr int kPadding = 18;
    static constexpr int kGap = 12;

    explicit OverviewStatusSection(QWidget *parent = nullptr);

    void setSummary(const OrderSummary &summary);

    // Columns of the grid for a content width.
    static int columnsFor(int width);
    int columns() const;

    OverviewStatusStrip *strip() const { return m_strip; }
    const QList<OverviewStatusCard *> &cards() const { return m_cards; }
    // The line under the cards for the orders in none of them (hidden when
    // every order has its card).
    QLabel *restLine() const { return m_rest; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    int restHeight(int content) const;
    void applyRestColor();
    int cardHeight() const;

    QLabel *m_title;
    OverviewStatusStrip *m_strip;
    QList<OverviewStatusCard *> m_cards;
    QLabel *m_rest;
};
