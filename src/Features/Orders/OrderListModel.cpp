/*
 * Shows OrdersViewModel's order list as a flat Qt list model, reading every row straight from the
 * view model's list. The view model's reset and append signals are turned into the matching
 * begin/end pairs, so it must emit each "about to" signal before changing its list and the
 * finishing one after. Account names come from the view model, and from the chat store too when
 * one is given; a change of either re-sends only the name role.
 */
#include "Features/Orders/OrderListModel.h"

#include "Core/AccountNames.h"
#include "Core/ChatStore.h"
#include "Features/Orders/OrdersViewModel.h"

OrderListModel::OrderListModel(OrdersViewModel *vm, ChatStore *chat, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
    , m_chat(chat)
{
    connect(vm, &OrdersViewModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(vm, &OrdersViewModel::ordersReset, this, [this] { endResetModel(); });
    // Example: appending 3 orders to 10 rows gives beginInsertRows for rows 10 to 12.
    connect(vm, &OrdersViewModel::aboutToAppend, this,
            [this](int first, int count) { beginInsertRows({}, first, first + count - 1); });
    connect(vm, &OrdersViewModel::ordersAppended, this, [this] { endInsertRows(); });
    connect(vm, &OrdersViewModel::accountsChanged, this, &OrderListModel::namesChanged);
    // A row outside the current list emits nothing.
    connect(vm, &OrdersViewModel::orderChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row), index(row));
    });
    // The chat store is optional; without it only the view model's accounts name a row.
    if (chat)
        connect(chat, &ChatStore::accountsChanged, this, &OrderListModel::namesChanged);
}

void OrderListModel::namesChanged()
{
    const int rows = rowCount();
    // Only the name role is re-sent, for every row; an empty list sends nothing.
    if (rows > 0)
        Q_EMIT dataChanged(index(0), index(rows - 1), {AccountNameRole});
}

const Order &OrderListModel::order(int row) const
{
    // The row must be valid: QList::at does no bounds check in release builds.
    return m_vm->orders().at(row);
}

int OrderListModel::rowOf(const QString &orderId) const
{
    const QList<Order> &orders = m_vm->orders();
    // Linear scan; the first matching id wins, and -1 means the order is not listed.
    for (qsizetype i = 0, n = orders.size(); i < n; ++i) {
        if (orders.at(i).orderId == orderId)
            return int(i);
    }
    return -1;
}

QString OrderListModel::accountNameFor(const Order &order) const
{
    if (m_chat)
        return AccountNames::forId(order.cookieId, m_vm->accounts(), m_chat->accounts());
    return m_vm->accountName(order.cookieId);
}

int OrderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vm->orders().size());
}

QVariant OrderListModel::data(const QModelIndex &index, int role) const
{
    // Invalid or past-the-end indexes give an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Order &o = order(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case OrderIdRole:
        return o.orderId;
    case Qt::AccessibleTextRole:
        // Read aloud as the order id and the item title, or the item id without a title.
        return o.orderId + QLatin1Char(' ') + (o.itemTitle.isEmpty() ? o.itemId : o.itemTitle);
    case OrderRole:
        return QVariant::fromValue(o);
    case AccountNameRole:
        return accountNameFor(o);
    case UnconfirmedRole:
        return m_vm->isUnconfirmed(o.orderId);
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderListModel::roleNames() const
{
    return {{OrderRole, "order"}, {AccountNameRole, "accountName"}, {OrderIdRole, "orderId"}, {UnconfirmedRole, "unconfirmed"}};
}
