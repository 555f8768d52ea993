#pragma once

#include "Models/Order.h"

#include <QList>
#include <QWidget>

class OrderContactButton;
class OrderSection;

// The order pane's first tab: the buyer and the shop with the button that
// opens the chat with the buyer, the receiver (only with a name or an
// address) and the order's facts.
class OrderInfoTab : public QWidget
{
    Q_OBJECT

public:
    OrderInfoTab(const Order &order, const QString &accountName, bool openingChat, QWidget *parent = nullptr);

    OrderContactButton *contactButton() const { return m_contact; }
    QList<OrderSection *> sections() const { return m_sections; }
    void setOpeningChat(bool opening);

Q_SIGNALS:
    void contactPressed();

private:
    OrderContactButton *m_contact;
    QList<OrderSection *> m_sections;
};
