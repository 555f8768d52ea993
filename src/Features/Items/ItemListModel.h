#pragma once

#include "Models/ShopItem.h"

#include <QAbstractListModel>
#include <QPointer>

class ItemsViewModel;

// The rows of an items list: one per item of the view model, in its order. A
// first page resets the rows; a next page is inserted after the last row; a
// changed item repaints its row and a removed one leaves.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ItemRole = Qt::UserRole + 60, // ShopItem
        IdRole = Qt::UserRole + 61,   // QString: account id, "|", item id
    };

    explicit ItemListModel(ItemsViewModel *vm, QObject *parent = nullptr);

    ItemsViewModel *viewModel() const { return m_vm; }
    const ShopItem &item(int row) const;
    // The row of an item id; -1 when it is not listed.
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    ItemsViewModel *m_vm;
};
