#pragma once

#include "Models/Order.h"
#include "UI/Orders/OrderPageCard.h"

class QLabel;

// The delivery card of the order page: "发货" with the delivery method's
// label in an orange capsule (when there is a method), and the failure
// reason in a red box (when there is one). It shows no delivered content.
class OrderDeliveryCard : public OrderPageCard
{
    Q_OBJECT

public:
    explicit OrderDeliveryCard(const Order &order, QWidget *parent = nullptr);

    // Null without a method or a reason.
    QLabel *methodLabel() const { return m_method; }
    QLabel *reasonLabel() const { return m_reason; }

private:
    QLabel *m_method = nullptr;
    QLabel *m_reason = nullptr;
};
