#pragma once

#include "Features/Orders/OrderPageText.h"
#include "UI/Orders/OrderDetailBase.h"

class ChatStore;
class TitleBar;
class OrderActionBar;
class OrderCardKeysCard;
class OrderDeliveryCard;
class OrderHeadline;
class OrderItemCard;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The order page pushed for an order number: "订单详情" with its refresh
// button, then a column of cards (the status headline, the order card with
// its expandable details, the delivery card, the card-key card) over the
// bottom bar with "联系买家", "更多" and the status's pills. A spinner shows
// while the first load runs, "订单不存在或加载失败" when there is no order.
//
// Its state is an OrderDetailModel, as the order pane's: the same loading,
// confirmations, action outcomes (which stay up when the reload after an
// action fails; that failure is a toast) and the same way to the buyer's
// chat. While an action runs the page is disabled under a spinner card.
class OrderPage : public OrderDetailBase
{
    Q_OBJECT

public:
    OrderPage(const QString &orderNo, ChatStore *chat, QWidget *parent = nullptr);
    ~OrderPage() override;

    QString merchantName() const;
    QToolButton *refreshButton() const { return m_refresh; }
    OrderHeadline *headline() const { return m_headline; }
    OrderItemCard *itemCard() const { return m_itemCard; }
    OrderDeliveryCard *deliveryCard() const { return m_deliveryCard; }
    OrderCardKeysCard *cardKeysCard() const { return m_cardKeysCard; }
    OrderActionBar *actionBar() const { return m_bar; }
    QLabel *emptyLabel() const { return m_empty; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void recolour() override;
    void rebuildForPalette() override;

private:
    struct Shown
    {
        std::optional<Order> order;
        QString merchant;
        QList<CardStatusItem> cards;
        bool cardsLoading = false;
        bool operator==(const Shown &) const = default;
    };

    void sync();
    void rebuild();
    void onBarItem(OrderPageText::BarItem::Kind kind);

    QPointer<ChatStore> m_chat;
    TitleBar *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_barSlot = nullptr;
    OrderHeadline *m_headline = nullptr;
    OrderItemCard *m_itemCard = nullptr;
    OrderDeliveryCard *m_deliveryCard = nullptr;
    OrderCardKeysCard *m_cardKeysCard = nullptr;
    OrderActionBar *m_bar = nullptr;
    Shown m_shown;
    bool m_expanded = false;
};
