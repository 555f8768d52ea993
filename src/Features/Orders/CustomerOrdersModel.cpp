/*
 * Holds the state of the buyer's orders sheet and fills it in two steps. `load` fetches the orders
 * and picks a selection, then fetches card keys grouped by order number for the badges. A sequence
 * number lets only the newest load write its results, and a cancel token shared by both requests
 * is cancelled when the model is destroyed. Order statuses announced elsewhere are copied into
 * matching rows without fetching again.
 */
#include "Features/Orders/CustomerOrdersModel.h"

#include "Core/APIError.h"
#include "Core/AppEvents.h"
#include "Core/Services/BlacklistServices.h"
#include "Core/Services/CardStatusServices.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CustomerOrdersModel::CustomerOrdersModel(const QString &accountId, const QString &buyerId, const QString &chatId,
                                         const std::optional<QString> &initialCard, bool cardMode, QObject *parent)
    : QObject(parent)
    , m_accountId(accountId)
    , m_buyerId(buyerId)
    , m_chatId(chatId)
    , m_initialCard(initialCard)
    , m_cancel(CancelToken::make())
    , m_cardMode(cardMode)
{
    // The detail beside the list (or any other) read an order afresh or
    // acted on it: the row names the same status.
    connect(&AppEvents::shared(), &AppEvents::orderUpdated, this, [this](const Order &order, bool) {
        // Only a non-empty status that differs from the row's is written, and `changed` fires once
        // even when several rows share the order number.
        bool touched = false;
        for (CustomerOrder &row : m_orders) {
            if (row.orderNo == order.orderId && !order.status.isEmpty() && row.status != order.status) {
                row.status = order.status;
                touched = true;
            }
        }
        if (touched)
            Q_EMIT changed();
    });
}

// Cancels the token that both requests in `load` were given.
CustomerOrdersModel::~CustomerOrdersModel() { m_cancel.cancel(); }

void CustomerOrdersModel::setSelected(const QString &orderNo)
{
    if (m_selected == orderNo)
        return;
    m_selected = orderNo;
    Q_EMIT changed();
}

int CustomerOrdersModel::badgeCount() const
{
    int n = 0;
    // Counts keys, not orders: an order holding three keys adds three.
    for (const QList<CardStatusItem> &cards : m_cardByOrder)
        n += int(cards.size());
    return n;
}

void CustomerOrdersModel::setCardMode(bool on)
{
    if (m_cardMode == on)
        return;
    m_cardMode = on;
    Q_EMIT changed();
}

QString CustomerOrdersModel::title() const { return m_cardMode ? u"卡密管理"_s : u"买家订单"_s; }

QString CustomerOrdersModel::countText() const
{
    if (m_cardMode || m_orders.isEmpty())
        return {};
    return u"共 "_s + QString::number(m_orders.size()) + u" 单"_s;
}

QString CustomerOrdersModel::modeButtonTitle() const
{
    if (m_cardMode)
        return u"返回订单"_s;
    const int count = badgeCount();
    // For example, five keys give "卡密管理 5", and no keys give the plain title.
    return count == 0 ? u"卡密管理"_s : u"卡密管理 "_s + QString::number(count);
}

QCoro::Task<void> CustomerOrdersModel::load()
{
    const QPointer<CustomerOrdersModel> self(this);
    // An older load that finishes after a newer one has started sees a different sequence number
    // and drops its result.
    const quint64 seq = ++m_seq;
    m_loading = true;
    m_failure.reset();
    Q_EMIT changed();

    std::optional<QList<CustomerOrder>> orders;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QList<CustomerOrder>> request = API::customerOrders(m_accountId, m_buyerId, m_chatId, m_cancel);
        orders = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || seq != m_seq)
        co_return;
    m_loading = false;
    if (!orders) {
        // A failed query is no empty list: the sheet says so and offers a retry.
        m_orders.clear();
        m_failure = failure ? failure->message : QString();
        Q_EMIT changed();
        Q_EMIT loaded();
        co_return;
    }
    m_orders = std::move(*orders);
    // An existing selection is kept across reloads, even if that order is missing from the new
    // list.
    if (!m_selected && !m_orders.isEmpty())
        m_selected = m_orders.first().orderNo;
    // `changed` fires before the card request so the orders appear without waiting for the keys.
    Q_EMIT changed();

    std::optional<API::CardStatuses> cards;
    try {
        QCoro::Task<API::CardStatuses> request = API::cardStatusForBuyer(m_accountId, m_buyerId, false, m_cancel);
        cards = co_await std::move(request);
    } catch (const APIError &) {
        cards.reset(); // no badges; nothing to report
    }
    if (!self || seq != m_seq)
        co_return;
    // When the card query fails or reports the system as unconfigured, the previous badges stay as
    // they were.
    if (cards && cards->configured) {
        QHash<QString, QList<CardStatusItem>> byOrder;
        for (const OrderCardStatus &group : std::as_const(cards->orders))
            byOrder[group.orderNo].append(group.cards);
        m_cardByOrder = std::move(byOrder);
        Q_EMIT changed();
    }
    // `loaded` fires after a failure and after a success, but not when a newer load has superseded
    // this one.
    Q_EMIT loaded();
}
