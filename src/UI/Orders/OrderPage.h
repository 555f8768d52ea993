#pragma once

#include "Features/Orders/OrderDetailModel.h"
#include "Features/Orders/OrderPageText.h"
#include "UI/Look/BusyCard.h"
#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class ChatStore;
class TitleBar;
class OrderActionBar;
class OrderCardKeysCard;
class OrderDeliveryCard;
class OrderHeadline;
class OrderItemCard;
class OrderUnconfirmedBanner;
class QLabel;
class QScrollArea;
class QStackedLayout;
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
class OrderPage : public QWidget
{
    Q_OBJECT

public:
    OrderPage(const QString &orderNo, ChatStore *chat, QWidget *parent = nullptr);
    ~OrderPage() override;

    OrderDetailModel *model() const { return m_model; }

    // What is on screen: "spinner", "empty" or "order".
    QString state() const;
    QString merchantName() const;
    QToolButton *refreshButton() const { return m_refresh; }
    OrderHeadline *headline() const { return m_headline; }
    OrderItemCard *itemCard() const { return m_itemCard; }
    OrderDeliveryCard *deliveryCard() const { return m_deliveryCard; }
    OrderCardKeysCard *cardKeysCard() const { return m_cardKeysCard; }
    OrderActionBar *actionBar() const { return m_bar; }
    OrderUnconfirmedBanner *unconfirmedBanner() const { return m_unconfirmed; }
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *busyCard() const { return m_busyCard; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QMessageBox *alertBox() const { return m_alertBox; }
    FormConfirmBox *confirmBox() const { return m_confirmBox; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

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

    OrderDetailModel *m_model;
    QPointer<ChatStore> m_chat;
    TitleBar *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
    QStackedLayout *m_states = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_barSlot = nullptr;
    OrderHeadline *m_headline = nullptr;
    OrderItemCard *m_itemCard = nullptr;
    OrderDeliveryCard *m_deliveryCard = nullptr;
    OrderCardKeysCard *m_cardKeysCard = nullptr;
    OrderActionBar *m_bar = nullptr;
    OrderUnconfirmedBanner *m_unconfirmed = nullptr;
    BusyCard *m_busyCard = nullptr;
    QPointer<QMessageBox> m_alertBox;
    QPointer<FormConfirmBox> m_confirmBox;
    Shown m_shown;
    bool m_expanded = false;
    bool m_started = false;
    bool m_rebuildQueued = false;
};
