#pragma once

#include "Core/CancelToken.h"
#include "Models/CardStatus.h"
#include "Models/ChatSide.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The state of the buyer's orders sheet: the buyer's orders with one seller
// account as the server lists them for the chat, the selected order (by
// number, the first after a load), the card keys the server reports per
// order, and the sheet's mode (orders or card keys). A failed order query is
// a failure the sheet shows with a retry, never an empty list.
class CustomerOrdersModel : public QObject
{
    Q_OBJECT

public:
    CustomerOrdersModel(const QString &accountId, const QString &buyerId, const QString &chatId,
                        const std::optional<QString> &initialCard = std::nullopt, bool cardMode = false,
                        QObject *parent = nullptr);
    ~CustomerOrdersModel() override;

    const QString &accountId() const { return m_accountId; }
    const QString &buyerId() const { return m_buyerId; }
    const QString &chatId() const { return m_chatId; }
    const std::optional<QString> &initialCard() const { return m_initialCard; }

    const QList<CustomerOrder> &orders() const { return m_orders; }
    bool loading() const { return m_loading; }
    // The order query's failure text while the last query failed.
    const std::optional<QString> &failure() const { return m_failure; }
    const std::optional<QString> &selected() const { return m_selected; }
    void setSelected(const QString &orderNo);
    // Order number → its card keys; an order listed twice joins its lists.
    const QHash<QString, QList<CardStatusItem>> &cardByOrder() const { return m_cardByOrder; }
    QList<CardStatusItem> cardsOf(const QString &orderNo) const { return m_cardByOrder.value(orderNo); }
    // Keys over every order (the mode button's count).
    int badgeCount() const;

    bool cardMode() const { return m_cardMode; }
    void setCardMode(bool on);

    // The header texts: "买家订单" / "卡密管理", "共 N 单" (empty without
    // orders or in card mode), the mode button's title.
    QString title() const;
    QString countText() const;
    QString modeButtonTitle() const;

    // Loads the orders, selects the first when none is selected, then the
    // buyer's card keys. Also the retry after a failure.
    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();
    // A load ended (tests wait on it).
    void loaded();

private:
    QString m_accountId;
    QString m_buyerId;
    QString m_chatId;
    std::optional<QString> m_initialCard;
    CancelToken m_cancel;
    QList<CustomerOrder> m_orders;
    bool m_loading = true;
    std::optional<QString> m_failure;
    std::optional<QString> m_selected;
    QHash<QString, QList<CardStatusItem>> m_cardByOrder;
    bool m_cardMode = false;
    quint64 m_seq = 0;
};
