/*
 * Backs the excluded-items picker as a flat list model whose rows are an optional orphan section
 * followed by the searchable item list. The constructor and rebuild derive m_filtered and
 * m_orphans from m_items, m_selected and m_keyword. kindAt and firstItemRow map a row number to
 * its section, and data, flags and press all go through that mapping. m_selected keeps the chosen
 * order and any duplicates, while m_selectedSet answers membership. press and toggle keep both in
 * step, tell the view which rows changed and emit selectedChanged.
 */
#include "Features/Accounts/ExcludedItemsModel.h"
#include "Models/Blanks.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

} // namespace

QList<SimpleItem> ExcludedItemsModel::filter(const QList<SimpleItem> &items, const QString &keyword)
{
    // Example: the keyword " Ab " becomes "ab" and keeps an item whose id is "x-AB1"; a keyword of
    // only blanks keeps every item.
    const QString needle = Blanks::trimmed(keyword).toLower();
    if (needle.isEmpty())
        return items;
    QList<SimpleItem> out;
    for (const SimpleItem &item : items) {
        if (item.id.toLower().contains(needle) || item.title.toLower().contains(needle))
            out.append(item);
    }
    return out;
}

QStringList ExcludedItemsModel::orphans(const QList<SimpleItem> &items, const QStringList &selected)
{
    // A set of item ids makes each lookup quick; a chosen id that is repeated in selected is
    // reported once per occurrence.
    QSet<QString> ids;
    for (const SimpleItem &item : items)
        ids.insert(item.id);
    QStringList out;
    for (const QString &id : selected) {
        if (!ids.contains(id))
            out.append(id);
    }
    return out;
}

ExcludedItemsModel::ExcludedItemsModel(QList<SimpleItem> items, QStringList selected, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::move(items))
    , m_selected(std::move(selected))
{
    for (const SimpleItem &item : std::as_const(m_items))
        m_itemIds.insert(item.id);
    m_selectedSet = QSet<QString>(m_selected.cbegin(), m_selected.cend());
    // The keyword starts empty, so every item passes.
    m_filtered = m_items;
    m_orphans = orphans(m_items, m_selected);
}

void ExcludedItemsModel::setKeyword(const QString &keyword)
{
    // Only the raw text is compared, so going from "a" to " a" still rebuilds even though both
    // filter the same.
    if (m_keyword == keyword)
        return;
    m_keyword = keyword;
    rebuild();
}

void ExcludedItemsModel::rebuild()
{
    // A full reset is used because both sections, and with them every row number after them, can
    // change size.
    beginResetModel();
    m_filtered = filter(m_items, m_keyword);
    m_orphans = orphans(m_items, m_selected);
    endResetModel();
}

QString ExcludedItemsModel::listHeader() const
{
    return u"共 "_s + QString::number(m_filtered.size()) + u" 个 · 已选 "_s + QString::number(m_selected.size())
           + u" 个"_s;
}

ExcludedItemsModel::RowKind ExcludedItemsModel::kindAt(int row) const
{
    if (!m_orphans.isEmpty()) {
        if (row == 0)
            return RowKind::OrphanHeader;
        if (row <= m_orphans.size())
            return RowKind::Orphan;
    }
    // Example with two orphans: row 0 is the orphan header and rows 1 and 2 are orphans;
    // firstItemRow is 4, so row 3 is the list header and rows from 4 on are items. With no
    // orphans, row 0 is the list header.
    return row == firstItemRow() - 1 ? RowKind::ListHeader : RowKind::Item;
}

int ExcludedItemsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return firstItemRow() + int(m_filtered.size());
}

QVariant ExcludedItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const RowKind kind = kindAt(row);
    if (role == KindRole)
        return int(kind);
    switch (kind) {
    case RowKind::OrphanHeader:
        if (role == Qt::DisplayRole || role == TitleRole)
            return kOrphanHeader;
        return {};
    case RowKind::ListHeader:
        if (role == Qt::DisplayRole || role == TitleRole)
            return listHeader();
        return {};
    case RowKind::Orphan: {
        // Row 0 is the orphan header, so orphan k sits at row k+1.
        const QString &id = m_orphans.at(row - 1);
        switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return u"ID: "_s + id;
        case Qt::AccessibleTextRole:
            return u"ID: "_s + id + u"，已选"_s;
        case IdRole:
            return id;
        case SelectedRole:
            return true;
        default:
            return {};
        }
    }
    case RowKind::Item: {
        const SimpleItem &item = m_filtered.at(row - firstItemRow());
        const bool chosen = m_selectedSet.contains(item.id);
        switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return item.title.isEmpty() ? item.id : item.title;
        case DetailRole:
            return u"ID: "_s + item.id + (item.price.isEmpty() ? QString() : u" · ¥"_s + item.price);
        case Qt::AccessibleTextRole:
            return (item.title.isEmpty() ? item.id : item.title) + (chosen ? u"，已选"_s : u"，未选"_s);
        case IdRole:
            return item.id;
        case SelectedRole:
            return chosen;
        default:
            return {};
        }
    }
    }
    return {};
}

Qt::ItemFlags ExcludedItemsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const RowKind kind = kindAt(index.row());
    if (kind == RowKind::OrphanHeader || kind == RowKind::ListHeader)
        return Qt::NoItemFlags; // the keyboard passes over headers
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ExcludedItemsModel::press(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    switch (kindAt(row)) {
    case RowKind::OrphanHeader:
    case RowKind::ListHeader:
        return;
    case RowKind::Orphan: {
        const QString id = m_orphans.at(row - 1);
        m_selected.removeAll(id);
        m_selectedSet.remove(id);
        // removeAll above has already dropped every copy, and rows of one id need not be adjacent,
        // so a reset takes the place of a row removal.
        if (m_orphans.count(id) > 1) {
            // Chosen more than once: every row of it goes.
            rebuild();
            break;
        }
        // The row (and the section, with its last row) goes away.
        const bool last = m_orphans.size() == 1;
        // Once the last orphan is gone its header has nothing under it, so rows 0 and 1 go
        // together and firstItemRow drops to 1.
        if (last)
            beginRemoveRows({}, 0, 1);
        else
            beginRemoveRows({}, row, row);
        m_orphans.removeAll(id);
        endRemoveRows();
        // The list header's chosen count has dropped; the header is looked up after the removal,
        // at its new row.
        const QModelIndex header = index(firstItemRow() - 1);
        Q_EMIT dataChanged(header, header);
        break;
    }
    case RowKind::Item:
        toggle(m_filtered.at(row - firstItemRow()).id);
        break;
    }
    Q_EMIT selectedChanged(m_selected);
}

void ExcludedItemsModel::toggle(const QString &id)
{
    if (m_selectedSet.contains(id)) {
        m_selected.removeAll(id);
        m_selectedSet.remove(id);
    } else {
        // Adding appends one copy; dropping, above, removes every copy of the id.
        m_selected.append(id);
        m_selectedSet.insert(id);
    }
    // Every row of that id (an item may be listed twice) and the counts.
    const int first = firstItemRow();
    for (int i = 0; i < m_filtered.size(); ++i) {
        if (m_filtered.at(i).id == id) {
            const QModelIndex at = index(first + int(i));
            Q_EMIT dataChanged(at, at);
        }
    }
    const QModelIndex header = index(first - 1);
    Q_EMIT dataChanged(header, header);
}
