#pragma once

#include "Models/Order.h"

#include <QAbstractListModel>
#include <QPointer>

class ChatStore;
class OrdersViewModel;

// The rows of the order list: one per order of the view model, in its order.
// A first page resets the rows; every next page is inserted after the last
// row, so the rows already laid out and painted stay as they are.
//
// Each row carries the order and the name of its seller account: the chat's
// display name of that account (as it is, even when empty), else the view
// model's name for it (remark, else id).
class OrderListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        OrderRole = Qt::UserRole + 40,       // Order
        AccountNameRole = Qt::UserRole + 41, // QString
        OrderIdRole = Qt::UserRole + 42,     // QString
        UnconfirmedRole = Qt::UserRole + 43, // bool: the status comes from an action not yet read back
    };

    OrderListModel(OrdersViewModel *vm, ChatStore *chat, QObject *parent = nullptr);

    OrdersViewModel *viewModel() const { return m_vm; }
    const Order &order(int row) const;
    // The row of an order number; -1 when it is not listed.
    int rowOf(const QString &orderId) const;
    QString accountNameFor(const Order &order) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void namesChanged();

    OrdersViewModel *m_vm;
    QPointer<ChatStore> m_chat;
};
