#pragma once

#include "Models/CardStatus.h"
#include "Models/ChatSide.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

// The content of one row of the buyer's orders: the item title (two lines
// at most) with the amount, the status tag with the time placed, and, when
// the order has card keys, up to two key badges ("…1234 已使用") coloured by
// their state.
class CustomerOrderRow : public QWidget
{
    Q_OBJECT

public:
    CustomerOrderRow(const CustomerOrder &order, const QList<CardStatusItem> &cards, QWidget *parent = nullptr);

    const CustomerOrder &order() const { return m_order; }
    QStringList badgeTexts() const;
    QList<QLabel *> badges() const { return m_badges; }

    // The width the row asks for (its list's width inside the row's
    // margins), so the amount stands at the trailing edge; a narrower list
    // still fits it.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

private:
    CustomerOrder m_order;
    QList<QLabel *> m_badges;
    int m_preferredWidth = 0;
};
