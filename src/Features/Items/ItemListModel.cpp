/*
 * Shows the items of an ItemsViewModel as list rows, reading them live from the view model's list.
 * The view model's reset, append, change and remove signals become the matching begin and end
 * calls of QAbstractListModel.
 */
#include "Features/Items/ItemListModel.h"

#include "Features/Items/ItemRowText.h"
#include "Features/Items/ItemsViewModel.h"

ItemListModel::ItemListModel(ItemsViewModel *vm, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
{
    connect(vm, &ItemsViewModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(vm, &ItemsViewModel::itemsReset, this, [this] { endResetModel(); });
    connect(vm, &ItemsViewModel::aboutToAppend, this,
            [this](int first, int count) { beginInsertRows({}, first, first + count - 1); });
    connect(vm, &ItemsViewModel::itemsAppended, this, [this] { endInsertRows(); });
    connect(vm, &ItemsViewModel::itemChanged, this, [this](int row) { Q_EMIT dataChanged(index(row), index(row)); });
    // Each remove signal covers exactly one row.
    connect(vm, &ItemsViewModel::aboutToRemove, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(vm, &ItemsViewModel::itemRemoved, this, [this] { endRemoveRows(); });
}

const ShopItem &ItemListModel::item(int row) const
{
    return m_vm->items().at(row);
}

int ItemListModel::rowOf(const QString &id) const
{
    const QList<ShopItem> &items = m_vm->items();
    // A linear scan; if an id appears twice, the first row wins.
    for (qsizetype i = 0, n = items.size(); i < n; ++i) {
        if (items.at(i).id() == id)
            return int(i);
    }
    return -1;
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vm->items().size());
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    // Rows are checked against the current count, because the list is read live from the view
    // model.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ShopItem &i = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return ItemRowText::title(i);
    case ItemRole:
        return QVariant::fromValue(i);
    case IdRole:
        return i.id();
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemListModel::roleNames() const
{
    // Only the two custom roles get names; this table replaces the default role names.
    return {{ItemRole, "item"}, {IdRole, "itemKey"}};
}

#include "moc_ItemListModel.cpp"
