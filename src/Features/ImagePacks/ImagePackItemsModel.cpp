/*
 * Holds the image list shown in the folder grid, an id-to-row index, the selection and the pick
 * numbers, and serves them by role. setItems compares a new list against the current rows in three
 * passes (removals, reorder, then insertions and updates) so views keep their state. resetItems,
 * and any list with repeated ids, fall back to a model reset. m_rows is rebuilt with reindex after
 * each change to m_items, because rowOf, item and the passes of setItems all read it.
 */
#include "Features/ImagePacks/ImagePackItemsModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ImagePackItemsModel::ImagePackItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ImagePackItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ImagePackItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const ImagePackItem &item = m_items.at(index.row());
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(item);
    case IdRole:
        return item.id;
    case SelectedRole:
        return m_selection.contains(item.id);
    case AnySelectedRole:
        return !m_selection.isEmpty();
    case PickNumberRole:
        // An image that is not in the pick order reads 0.
        return m_pickNumbers.value(item.id, 0);
    case CaptionRole:
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return caption(item);
    default:
        return {};
    }
}

QString ImagePackItemsModel::caption(const ImagePackItem &item)
{
    return item.name.isEmpty() ? u"图片"_s : item.name;
}

int ImagePackItemsModel::rowOf(qint64 id) const
{
    return m_rows.value(id, -1);
}

const ImagePackItem *ImagePackItemsModel::item(qint64 id) const
{
    const int row = rowOf(id);
    // The pointer points into m_items and no longer holds after the next change to the list.
    return row < 0 ? nullptr : &m_items.at(row);
}

void ImagePackItemsModel::reindex()
{
    m_rows.clear();
    m_rows.reserve(m_items.size());
    // A repeated id keeps the row of its last occurrence, so m_rows can then have fewer entries
    // than m_items; setItems checks for that.
    for (int i = 0; i < m_items.size(); ++i)
        m_rows.insert(m_items.at(i).id, i);
}

void ImagePackItemsModel::resetItems(const QList<ImagePackItem> &items)
{
    beginResetModel();
    m_items = items;
    reindex();
    endResetModel();
}

void ImagePackItemsModel::setItems(const QList<ImagePackItem> &items)
{
    // Ids the new list holds more than once cannot be matched row for row.
    QHash<qint64, int> incoming;
    incoming.reserve(items.size());
    bool unique = true;
    for (int i = 0; i < items.size() && unique; ++i)
        unique = !incoming.contains(items.at(i).id) && (incoming.insert(items.at(i).id, i), true);
    // When m_rows is smaller than m_items, the current rows repeat an id, and the row-for-row
    // matching below would not hold either.
    if (!unique || m_rows.size() != m_items.size()) {
        beginResetModel();
        m_items = items;
        reindex();
        endResetModel();
        return;
    }

    // 1. Rows whose images went away, from the end in runs.
    for (int row = int(m_items.size()) - 1; row >= 0;) {
        if (incoming.contains(m_items.at(row).id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !incoming.contains(m_items.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, row);
        m_items.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    reindex();

    // 2. The kept images in their new order: when it differs, the rows are
    // reordered with their persistent indexes.
    QList<qint64> kept;
    for (const ImagePackItem &item : items) {
        if (m_rows.contains(item.id))
            kept.append(item.id);
    }
    bool sameOrder = true;
    for (int i = 0; i < kept.size() && sameOrder; ++i)
        sameOrder = m_items.at(i).id == kept.at(i);
    if (!sameOrder) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The persistent indexes are read before m_items changes, so their rows still name the old
        // order; each one is mapped through its id to its place in kept.
        const QModelIndexList before = persistentIndexList();
        QList<ImagePackItem> reordered;
        reordered.reserve(kept.size());
        for (qint64 id : std::as_const(kept))
            reordered.append(m_items.at(m_rows.value(id)));
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before) {
            const qint64 id = m_items.at(index.row()).id;
            after.append(this->index(int(kept.indexOf(id)), index.column()));
        }
        m_items = std::move(reordered);
        reindex();
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 3. New images at their places, changed ones updated.
    for (int i = 0; i < items.size(); ++i) {
        const ImagePackItem &item = items.at(i);
        if (i < m_items.size() && m_items.at(i).id == item.id) {
            // Whole items are compared, so a change in any field that operator== compares emits
            // dataChanged for that row only.
            if (!(m_items.at(i) == item)) {
                m_items[i] = item;
                const QModelIndex changed = index(i);
                Q_EMIT dataChanged(changed, changed);
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_items.insert(i, item);
        endInsertRows();
    }
    // The inserts shifted rows, so the index is rebuilt once at the end.
    reindex();
}

void ImagePackItemsModel::setSelection(const QSet<qint64> &ids)
{
    // An unchanged set emits nothing.
    if (ids == m_selection)
        return;
    m_selection = ids;
    // Every row is refreshed, because AnySelectedRole depends on the whole set and not just on the
    // rows that changed.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {SelectedRole, AnySelectedRole});
}

void ImagePackItemsModel::setPickOrder(const QList<qint64> &ids)
{
    QHash<qint64, int> numbers;
    numbers.reserve(ids.size());
    // Pick numbers start at 1: for ids [7, 3], image 7 gets 1 and image 3 gets 2. A repeated id
    // keeps its last place.
    for (int i = 0; i < ids.size(); ++i)
        numbers.insert(ids.at(i), i + 1);
    if (numbers == m_pickNumbers)
        return;
    m_pickNumbers = std::move(numbers);
    // The selection follows the pick order and replaces any set given earlier by setSelection.
    m_selection = QSet<qint64>(ids.cbegin(), ids.cend());
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {SelectedRole, AnySelectedRole, PickNumberRole});
}
