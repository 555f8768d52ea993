#pragma once

#include "Models/CardStatus.h"
#include "Models/Order.h"

#include <QList>
#include <QWidget>

class Tag;
class OrderSection;
class QLabel;

// The order pane's third tab: how the order was delivered and what (the
// delivered content in a copyable block), and below it each delivered
// code's card-key state with the time it was used or redeemed. While the
// first card-state query runs, the section shows "查询中…".
class OrderDeliveryTab : public QWidget
{
    Q_OBJECT

public:
    OrderDeliveryTab(const Order &order, const QList<CardStatusItem> &cards, bool cardsLoading,
                     QWidget *parent = nullptr);

    QList<OrderSection *> sections() const { return m_sections; }
    QLabel *contentLabel() const { return m_content; }
    QList<Tag *> cardTags() const { return m_tags; }
    QStringList timeLines() const { return m_timeLines; }
    bool showsQuerying() const { return m_querying; }

private:
    QList<OrderSection *> m_sections;
    QLabel *m_content = nullptr;
    QList<Tag *> m_tags;
    QStringList m_timeLines;
    bool m_querying = false;
};
