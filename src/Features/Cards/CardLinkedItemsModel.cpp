/*
 * Implements the editor's flat list on top of the selection, the search results and the sorted
 * list `m_unlinked`, which holds positions in `m_results`. No row is stored: `rowInfo` works out
 * each row from the layout. Row 0 is the linked header, then come the linked rows (or one empty
 * line), then the unlinked header, the unlinked rows, and at most one state line. Linking and
 * unlinking one item remove or insert single rows through `hideResultsOf` and `showResultsOf`, so
 * `m_unlinked` must stay ascending. Loading ids, replacing results and clearing all reset the
 * model, and `syncStateLine` then places the state line with its own signal.
 */
#include "Features/Cards/CardLinkedItemsModel.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CardLinkedItemsModel::CardLinkedItemsModel(qint64 cardId, QString cardName, bool readonly, QObject *parent)
    : QAbstractListModel(parent)
    , m_cardId(cardId)
    , m_cardName(std::move(cardName))
    , m_readonly(readonly)
{
    // The constructor seeds the state line from the same rule that `syncStateLine` applies later.
    m_stateLine = wantedStateLine();
    if (m_stateLine == RowKind::Empty)
        m_stateText = u"没有匹配的商品"_s;
}

// The trim runs before the emptiness test, which looks at the untrimmed price. For example, "
// ￥12.5 " gives "¥12.5", an empty price gives an empty string, and "¥" alone gives "¥".
QString CardLinkedItemsModel::priceText(const QString &price)
{
    qsizetype start = 0;
    qsizetype end = price.size();
    const auto trimmed = [](QChar c) { return c == u' ' || c == QChar(0x00A5) || c == QChar(0xFFE5); };
    while (start < end && trimmed(price.at(start)))
        ++start;
    while (end > start && trimmed(price.at(end - 1)))
        --end;
    if (price.isEmpty())
        return {};
    return u"¥"_s + price.mid(start, end - start);
}

QString CardLinkedItemsModel::titleText(const API::PickItem &item)
{
    return item.title.isEmpty() ? item.id : item.title;
}

QList<API::PickItem> CardLinkedItemsModel::unlinked() const
{
    QList<API::PickItem> out;
    out.reserve(m_unlinked.size());
    // Because `m_unlinked` is ascending, items come out in the order the search returned them.
    for (int i : m_unlinked)
        out.append(m_results.at(i));
    return out;
}

void CardLinkedItemsModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    // A new alert replaces any that was pending. `changed` is emitted before `alertRaised`, so
    // `alert()` already holds the new alert when `alertRaised` fires.
    m_alert = ResultAlert(title, message, outcome);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

// ---- rows -------------------------------------------------------------------------------------

int CardLinkedItemsModel::linkedRows() const
{
    // When not collapsed, an empty selection still takes one row for its empty line. For example,
    // three linked ids give 3 rows, and none gives 1.
    if (m_collapsed)
        return 0;
    return m_selection.isEmpty() ? 1 : int(m_selection.size());
}

int CardLinkedItemsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A read-only list has only the header and the linked rows.
    if (m_readonly)
        return 1 + linkedRows();
    // For example, 2 linked ids, 5 unlinked results and a state line give `unlinkedFirstRow` = 1 +
    // 2 + 1 = 4, so there are 4 + 5 + 1 = 10 rows.
    return unlinkedFirstRow() + int(m_unlinked.size()) + (m_stateLine ? 1 : 0);
}

CardLinkedItemsModel::RowInfo CardLinkedItemsModel::rowInfo(int row) const
{
    RowInfo info;
    // Negative rows also read as the linked header.
    if (row <= 0) {
        info.kind = RowKind::LinkedHeader;
        info.text = u"已关联"_s;
        // Counted only once the linked ids are in (before, a 0 would be a guess).
        if (m_initialReady)
            info.count = int(m_selection.size());
        return info;
    }
    const int linked = linkedRows();
    if (row <= linked) {
        if (m_selection.isEmpty()) {
            info.kind = RowKind::LinkedEmpty;
            // Said only once the linked ids are in (before, nothing is known).
            if (m_initialReady)
                info.text = u"还没有关联商品，在下面点选商品即可关联"_s;
            return info;
        }
        info.kind = RowKind::Linked;
        // Linked rows start at row 1, so row minus 1 is the position in the selection.
        const QString &id = m_selection.at(row - 1);
        const auto it = m_known.constFind(id);
        if (it != m_known.cend()) {
            info.item = it.value();
        } else {
            info.item.id = id;
            info.orphan = true;
        }
        return info;
    }
    if (row == unlinkedHeaderRow()) {
        info.kind = RowKind::UnlinkedHeader;
        info.text = u"未关联"_s;
        // The badge is hidden while the first page is loading and nothing is listed yet, since a 0
        // at that point would not be known.
        if (m_initialReady && !(m_loadingList && m_results.isEmpty()))
            info.count = int(m_unlinked.size());
        return info;
    }
    // Rows past the last unlinked row can only be the state line.
    const int u = row - unlinkedFirstRow();
    if (u < m_unlinked.size()) {
        info.kind = RowKind::Unlinked;
        info.item = m_results.at(m_unlinked.at(u));
        return info;
    }
    info.kind = m_stateLine.value_or(RowKind::Empty);
    info.text = m_stateText;
    return info;
}

QVariant CardLinkedItemsModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows give an empty value. Custom roles carry the kind as an int (`UserRole`),
    // the item id (+1) and the orphan flag (+2).
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RowInfo info = rowInfo(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (info.kind) {
        case RowKind::Linked:
        case RowKind::Unlinked:
            return titleText(info.item);
        default:
            return info.text;
        }
    case Qt::UserRole:
        return int(info.kind);
    case Qt::UserRole + 1:
        return info.item.id;
    case Qt::UserRole + 2:
        return info.orphan;
    default:
        return {};
    }
}

void CardLinkedItemsModel::touchHeaders()
{
    // Header counts change without any row moving, so both header rows are refreshed in place. The
    // unlinked header is refreshed only when the list has an unlinked section.
    const QModelIndex top = index(0);
    Q_EMIT dataChanged(top, top);
    if (!m_readonly) {
        const QModelIndex second = index(unlinkedHeaderRow());
        Q_EMIT dataChanged(second, second);
    }
    Q_EMIT changed();
}

std::optional<CardLinkedItemsModel::RowKind> CardLinkedItemsModel::wantedStateLine() const
{
    // The checks run in priority order: loading wins over a failure, and a failure wins over an
    // empty list.
    if (m_readonly)
        return std::nullopt;
    // Until the linked ids are in, the view's spinner stands for the whole
    // list: a line under it would say "no matches" for a list not yet known.
    if (!m_initialReady)
        return std::nullopt;
    if (m_loadingList)
        return RowKind::Loading;
    // A failed search never reads as "no matches": its error stands under
    // whatever it left, with 重试.
    if (m_load.error())
        return RowKind::Failed;
    if (m_unlinked.isEmpty())
        return RowKind::Empty;
    return std::nullopt;
}

void CardLinkedItemsModel::syncStateLine()
{
    const std::optional<RowKind> wanted = wantedStateLine();
    QString text;
    if (wanted == RowKind::Empty)
        text = m_results.isEmpty() ? u"没有匹配的商品"_s : u"当前列表的商品都已关联"_s;
    else if (wanted == RowKind::Failed)
        text = *m_load.error(); // never empty: a failure without text reads "加载失败"
    // The state line always sits right after the last unlinked row.
    const int row = unlinkedFirstRow() + int(m_unlinked.size());
    // There are three cases: a line is inserted, a line is removed, or the line that is shown
    // changes kind or text in place.
    if (wanted && !m_stateLine) {
        beginInsertRows({}, row, row);
        m_stateLine = wanted;
        m_stateText = text;
        endInsertRows();
    } else if (!wanted && m_stateLine) {
        beginRemoveRows({}, row, row);
        m_stateLine.reset();
        m_stateText.clear();
        endRemoveRows();
    } else if (wanted && (*wanted != *m_stateLine || text != m_stateText)) {
        m_stateLine = wanted;
        m_stateText = text;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at);
    }
}

// ---- the unlinked section -----------------------------------------------------------------------

void CardLinkedItemsModel::rebuildUnlinked()
{
    // Positions are appended in increasing order. This keeps the ascending order that the binary
    // searches in `hideResultsOf` and `showResultsOf` depend on.
    m_unlinked.clear();
    for (int i = 0, n = int(m_results.size()); i < n; ++i) {
        if (!m_selection.contains(m_results.at(i).id))
            m_unlinked.append(i);
    }
}

void CardLinkedItemsModel::addResults(const QList<API::PickItem> &items, bool replace)
{
    for (const API::PickItem &item : items) {
        // Details met earlier win.
        if (!m_known.contains(item.id))
            m_known.insert(item.id, item);
    }
    if (replace) {
        beginResetModel();
        m_results = items;
        m_resultRows.clear();
        for (int i = 0, n = int(m_results.size()); i < n; ++i)
            m_resultRows[m_results.at(i).id].append(i);
        rebuildUnlinked();
        m_stateLine.reset(); // placed again below
        m_stateText.clear();
        endResetModel();
        return;
    }
    const int firstResult = int(m_results.size());
    QList<int> fresh;
    for (int i = 0, n = int(items.size()); i < n; ++i) {
        // Every position of an id is recorded, so an id returned twice maps to two positions in
        // `m_results`.
        m_resultRows[items.at(i).id].append(firstResult + i);
        if (!m_selection.contains(items.at(i).id))
            fresh.append(firstResult + i);
    }
    m_results.append(items);
    if (fresh.isEmpty())
        return;
    // New positions exceed every existing one. Appending them at the end of the unlinked section
    // therefore keeps `m_unlinked` ascending and matches the rows inserted.
    const int row = unlinkedFirstRow() + int(m_unlinked.size());
    beginInsertRows({}, row, row + int(fresh.size()) - 1);
    m_unlinked.append(fresh);
    endInsertRows();
}

// The found rows of an id that has just been linked leave the unlinked section.
void CardLinkedItemsModel::hideResultsOf(const QString &id)
{
    const auto it = m_resultRows.constFind(id);
    if (it == m_resultRows.cend())
        return;
    for (int resultIndex : it.value()) {
        // A binary search over the ascending positions. A position already absent, because it was
        // hidden earlier, is skipped.
        const auto pos = std::lower_bound(m_unlinked.begin(), m_unlinked.end(), resultIndex);
        if (pos == m_unlinked.end() || *pos != resultIndex)
            continue;
        const int u = int(pos - m_unlinked.begin());
        // A read-only list shows no unlinked rows, so the row is removed without any model signal.
        const int row = m_readonly ? -1 : unlinkedFirstRow() + u;
        if (row >= 0)
            beginRemoveRows({}, row, row);
        m_unlinked.removeAt(u);
        if (row >= 0)
            endRemoveRows();
    }
}

// The found rows of an id that is no longer linked come back at their place.
void CardLinkedItemsModel::showResultsOf(const QString &id)
{
    const auto it = m_resultRows.constFind(id);
    if (it == m_resultRows.cend())
        return;
    for (int resultIndex : it.value()) {
        // The lower bound is also the insertion point. For example, with [0, 2, 5], position 3
        // goes to index 2 in `m_unlinked`, which is the row `unlinkedFirstRow()` + 2.
        const auto pos = std::lower_bound(m_unlinked.begin(), m_unlinked.end(), resultIndex);
        if (pos != m_unlinked.end() && *pos == resultIndex)
            continue;
        const int u = int(pos - m_unlinked.begin());
        const int row = m_readonly ? -1 : unlinkedFirstRow() + u;
        if (row >= 0)
            beginInsertRows({}, row, row);
        m_unlinked.insert(u, resultIndex);
        if (row >= 0)
            endInsertRows();
    }
}

// ---- linking ----------------------------------------------------------------------------------

void CardLinkedItemsModel::linkId(const QString &id)
{
    // An id is never added twice from here.
    if (m_selection.contains(id))
        return;
    // The hide runs before the selection grows, because adding a linked row would shift the
    // unlinked rows down by one and make the computed rows wrong.
    hideResultsOf(id);
    // With an empty selection, the empty line at row 1 becomes the first linked row, so the row
    // count does not change. `toggle` refreshes row 1 for that case.
    if (m_collapsed || m_selection.isEmpty()) {
        // The empty line turns into the first row (or nothing shows).
        m_selection.append(id);
    } else {
        // The new row goes after the last linked row. For example, with 2 linked ids the header is
        // row 0 and the new row is row 3.
        const int row = 1 + int(m_selection.size());
        beginInsertRows({}, row, row);
        m_selection.append(id);
        endInsertRows();
    }
}

void CardLinkedItemsModel::unlinkAt(qsizetype position)
{
    // The id is copied because removing it from the selection would leave a dangling reference.
    const QString id = m_selection.at(position);
    // Removing the only id turns its row into the empty line, so no row is removed.
    if (m_collapsed || m_selection.size() == 1) {
        m_selection.removeAt(position);
    } else {
        const int row = 1 + int(position);
        beginRemoveRows({}, row, row);
        m_selection.removeAt(position);
        endRemoveRows();
    }
    // Found rows come back only when no other occurrence of the id is still linked. The selection
    // has already shrunk, so the rows are placed using the new layout.
    if (!m_selection.contains(id))
        showResultsOf(id);
}

void CardLinkedItemsModel::toggle(const API::PickItem &item)
{
    if (m_readonly)
        return;
    // The details of the clicked item replace any known ones, unlike in `addResults`.
    m_known.insert(item.id, item);
    const qsizetype at = m_selection.firstIndexOf(item.id);
    if (at >= 0)
        unlinkAt(at);
    else
        linkId(item.id);
    // A size of 0 or 1 covers both cases in which row 1 switched between the empty line and a
    // linked row without moving.
    if (!m_collapsed && m_selection.size() <= 1) {
        const QModelIndex first = index(1);
        Q_EMIT dataChanged(first, first);
    }
    syncStateLine();
    touchHeaders();
}

void CardLinkedItemsModel::unlinkAll(const QString &id)
{
    if (m_readonly)
        return;
    const QList<qsizetype> positions = m_selection.positionsOf(id);
    // Positions are removed from last to first, so earlier positions stay valid. With positions
    // [1, 4], position 4 goes first, and 1 still points at the same id.
    for (qsizetype i = positions.size() - 1; i >= 0; --i)
        unlinkAt(positions.at(i));
    if (!m_collapsed && m_selection.isEmpty()) {
        const QModelIndex first = index(1);
        Q_EMIT dataChanged(first, first);
    }
    syncStateLine();
    touchHeaders();
}

void CardLinkedItemsModel::clearLinked()
{
    if (m_readonly || m_selection.isEmpty())
        return;
    beginResetModel();
    m_selection.assign({});
    rebuildUnlinked();
    // The state line is set inside the reset so the row count is right when the reset ends.
    // `syncStateLine` then fills in its text and signals the change.
    m_stateLine = wantedStateLine();
    endResetModel();
    syncStateLine();
    Q_EMIT changed();
}

void CardLinkedItemsModel::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    // These rows match `linkedRows()` when not collapsed: rows 1 through `rows`, where an empty
    // selection still counts as one row.
    const int rows = m_selection.isEmpty() ? 1 : int(m_selection.size());
    if (collapsed) {
        beginRemoveRows({}, 1, rows);
        m_collapsed = true;
        endRemoveRows();
    } else {
        beginInsertRows({}, 1, rows);
        m_collapsed = false;
        endInsertRows();
    }
    touchHeaders();
}

void CardLinkedItemsModel::activate(int row)
{
    if (m_readonly)
        return;
    const RowInfo info = rowInfo(row);
    if (info.kind == RowKind::Linked)
        unlinkAll(info.item.id);
    else if (info.kind == RowKind::Unlinked)
        toggle(info.item);
    else if (info.kind == RowKind::Failed)
        reload();
}
