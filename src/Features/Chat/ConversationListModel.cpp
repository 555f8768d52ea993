/*
 * Keeps a list model of conversations in step with a ChatStore. rebuild gives each account in
 * scope a Mirror of heap-held Entry copies, and m_rows holds raw pointers into those entries,
 * ordered by `before` on each entry's Key. Keys differ between entries, so one binary search both
 * finds an entry's row and tells where a changed key belongs. onTouched updates and moves a single
 * row and marks the account in m_touched, so the store's following list-change signal for that
 * account is skipped. Other list changes rebuild only that account's Mirror and let replaceRows
 * announce the smallest insert, remove, move or reset it recognises, while mode, account, filter
 * and account-list changes reset the model.
 */
#include "Features/Chat/ConversationListModel.h"

#include "Core/ChatStore.h"
#include "Features/Chat/ChatListRules.h"

#include <algorithm>

ConversationListModel::ConversationListModel(ChatStore *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // Without a store nothing is connected, and every rebuild leaves the model empty.
    if (!store)
        return;
    connect(store, &ChatStore::conversationTouched, this, &ConversationListModel::onTouched);
    connect(store, &ChatStore::conversationsChanged, this, &ConversationListModel::onConversationsChanged);
    connect(store, &ChatStore::accountsChanged, this, &ConversationListModel::onAccountsChanged);
}

ConversationListModel::~ConversationListModel() = default;

void ConversationListModel::setAccount(const std::optional<QString> &accountId)
{
    if (m_account == accountId)
        return;
    m_account = accountId;
    // In merged mode the scope ignores the single account, so the value is only stored and takes
    // effect when merged mode is turned off.
    if (!m_merged)
        rebuild();
}

void ConversationListModel::setMerged(bool merged)
{
    if (m_merged == merged)
        return;
    m_merged = merged;
    rebuild();
}

void ConversationListModel::setFilter(bool onlyUnread, const QString &search)
{
    const QString query = ChatListRules::searchQuery(search);
    // The comparison is made after searchQuery, so a search that differs only in what it
    // normalises away causes no reset.
    if (m_onlyUnread == onlyUnread && m_query == query)
        return;
    m_onlyUnread = onlyUnread;
    m_query = query;
    rebuild();
}

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Entry &e = *m_rows.at(index.row()).entry;
    switch (role) {
    case Qt::DisplayRole:
        // A conversation without a user name shows the other user's id.
        return e.conv.otherUserName.isEmpty() ? e.conv.otherUserId : e.conv.otherUserName;
    case AccountIdRole:
        return e.accountId;
    case CidRole:
        return e.conv.cid;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(AccountIdRole, "accountId");
    names.insert(CidRole, "cid");
    return names;
}

const Conversation &ConversationListModel::conversation(int row) const { return m_rows.at(row).entry->conv; }

const QString &ConversationListModel::accountId(int row) const { return m_rows.at(row).entry->accountId; }

const QString &ConversationListModel::cid(int row) const { return m_rows.at(row).entry->conv.cid; }

int ConversationListModel::rowOf(const QString &accountId, const QString &cid) const
{
    const auto mirror = m_mirrors.constFind(accountId);
    if (mirror == m_mirrors.cend())
        return -1;
    const auto entry = mirror->byCid.constFind(cid);
    // Hidden conversations keep an entry in the copy but have no row, so they give -1.
    if (entry == mirror->byCid.cend() || !(*entry)->shown)
        return -1;
    return findRow((*entry)->key, entry->get());
}

QList<qint64> ConversationListModel::unreadCounts() const
{
    QList<qint64> counts;
    counts.reserve(m_rows.size());
    for (const Row &row : m_rows)
        counts.append(row.entry->conv.unreadCount);
    return counts;
}

// ---- order --------------------------------------------------------------------------

bool ConversationListModel::before(const Key &a, const Key &b)
{
    // Newest time first, then lower account position, then larger stamp. Outside merged mode time
    // and position are both 0, so only the stamp decides: a list of three gets stamps 3, 2, 1 and
    // keeps the store's order.
    if (a.time != b.time)
        return a.time > b.time;
    if (a.accountPos != b.accountPos)
        return a.accountPos < b.accountPos;
    return a.stamp > b.stamp;
}

bool ConversationListModel::sameRow(const Row &a, const Row &b)
{
    // A row's identity for the diff in replaceRows is its account and cid, whatever its content.
    return a.entry->conv.cid == b.entry->conv.cid && a.entry->accountId == b.entry->accountId;
}

ConversationListModel::Key ConversationListModel::keyOf(const Entry &e, int position) const
{
    Key key;
    key.stamp = e.key.stamp;
    if (m_merged) {
        key.time = chatTimeMs(e.conv.lastMessageTime);
        key.accountPos = position;
    }
    return key;
}

int ConversationListModel::insertionRow(const Key &key) const
{
    // The first row the key does not sort after; an entry whose key matches its row lands exactly
    // on that row.
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), key,
                                     [](const Row &row, const Key &k) { return before(row.key, k); });
    return int(at - m_rows.cbegin());
}

int ConversationListModel::findRow(const Key &key, const Entry *entry) const
{
    const int row = insertionRow(key);
    // A different entry at that place means the stored key no longer matches the rows, and the
    // caller gets -1.
    return row < m_rows.size() && m_rows.at(row).entry == entry ? row : -1;
}

bool ConversationListModel::inScope(const QString &accountId) const
{
    if (m_merged)
        return m_accountOrder.contains(accountId);
    return m_account && *m_account == accountId;
}

QStringList ConversationListModel::scopeAccounts() const
{
    if (!m_merged)
        return m_account ? QStringList{*m_account} : QStringList{};
    return m_accountOrder;
}

ConversationListModel::Mirror ConversationListModel::mirror(const QString &accountId, int position,
                                                            QList<Row> &shown) const
{
    Mirror m;
    m.position = position;
    const QList<Conversation> &list = m_store->conversations(accountId);
    // top starts at the highest stamp, so the next ++top is above every stamp in this list.
    m.top = list.size();
    m.byCid.reserve(list.size());
    // A duplicate cid's entry is freed at the end of its iteration, after any row it added has
    // been taken back out, so no row points at a freed entry.
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto entry = std::make_shared<Entry>();
        entry->accountId = accountId;
        entry->conv = list.at(i);
        entry->key.stamp = list.size() - i;
        entry->key = keyOf(*entry, position);
        entry->shown = ChatListRules::passes(entry->conv, m_onlyUnread, m_query);
        if (entry->shown)
            shown.append(Row{entry->key, entry.get()});
        // A list with a cid twice keeps its first row (the store never has one).
        if (!m.byCid.contains(entry->conv.cid))
            m.byCid.insert(entry->conv.cid, std::move(entry));
        else if (!shown.isEmpty() && shown.last().entry == entry.get())
            shown.removeLast();
    }
    return m;
}

// ---- rebuilding ----------------------------------------------------------------------

void ConversationListModel::rebuild()
{
    beginResetModel();
    // Pending touch marks refer to the old rows, so they are dropped.
    m_touched.clear();
    m_mirrors.clear();
    m_rows.clear();
    m_accountOrder.clear();
    if (m_store) {
        // The account order is read in both modes, because inScope and the merged key positions
        // depend on it.
        for (const ChatAccount &a : m_store->accounts())
            m_accountOrder.append(a.accountId);
        const QStringList scope = scopeAccounts();
        // Rows arrive per account in the store's order, which is already descending stamp order;
        // only merged mode has to sort across accounts.
        for (int i = 0; i < scope.size(); ++i)
            m_mirrors.insert(scope.at(i), mirror(scope.at(i), i, m_rows));
        if (m_merged)
            std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return before(a.key, b.key); });
    }
    endResetModel();
}

void ConversationListModel::replaceRows(QList<Row> rows, const std::function<void()> &swap)
{
    const qsizetype n = m_rows.size();
    const qsizetype m = rows.size();
    qsizetype prefix = 0;
    // Common head and tail by identity; only the middle differs. For old [A,B,C,D,E] and new
    // [A,D,B,C,E], prefix and suffix are both 1, and the middles are [B,C,D] and [D,B,C].
    while (prefix < n && prefix < m && sameRow(m_rows.at(prefix), rows.at(prefix)))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && sameRow(m_rows.at(n - 1 - suffix), rows.at(m - 1 - suffix)))
        ++suffix;
    const qsizetype oldMid = n - prefix - suffix;
    const qsizetype newMid = m - prefix - suffix;

    auto rotated = [&](bool lastToFirst) {
        // Middles of different sizes are not rotations, and neither is one row replaced by
        // another.
        if (oldMid != newMid || oldMid < 2)
            return false;
        for (qsizetype i = 0; i < oldMid; ++i) {
            // Last to first: new middle row i comes from old (i-1) mod size, so [D,B,C] is matched
            // and row 3 moves to row 1. First to last reads from old (i+1) mod size.
            const qsizetype from = lastToFirst ? prefix + (i + oldMid - 1) % oldMid : prefix + (i + 1) % oldMid;
            if (!sameRow(m_rows.at(from), rows.at(prefix + i)))
                return false;
        }
        return true;
    };

    if (oldMid == 0 && newMid > 0) {
        // Each branch swaps between begin and end, so views still see the old rows and old entries
        // during the begin call, before swap can free them.
        beginInsertRows(QModelIndex(), int(prefix), int(prefix + newMid - 1));
        m_rows = std::move(rows);
        swap();
        endInsertRows();
    } else if (newMid == 0 && oldMid > 0) {
        beginRemoveRows(QModelIndex(), int(prefix), int(prefix + oldMid - 1));
        m_rows = std::move(rows);
        swap();
        endRemoveRows();
    } else if (rotated(true)) {
        const int from = int(prefix + oldMid - 1);
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), int(prefix));
        m_rows = std::move(rows);
        swap();
        endMoveRows();
    } else if (rotated(false)) {
        // Qt's destination is counted in the list before the move, so prefix + oldMid lands the
        // row at the end of the middle.
        beginMoveRows(QModelIndex(), int(prefix), int(prefix), QModelIndex(), int(prefix + oldMid));
        m_rows = std::move(rows);
        swap();
        endMoveRows();
    } else if (oldMid > 0 || newMid > 0) {
        beginResetModel();
        m_rows = std::move(rows);
        swap();
        endResetModel();
        // A reset already refreshes every row, so dataChanged is skipped.
        return;
    } else {
        m_rows = std::move(rows);
        swap();
    }
    // Kept rows may carry changed content, so every row is marked changed.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void ConversationListModel::syncAccount(const QString &accountId)
{
    const int position = m_merged ? int(m_accountOrder.indexOf(accountId)) : 0;
    QList<Row> fresh;
    // Entries live behind shared pointers, so the raw pointers in fresh stay valid when swap moves
    // the Mirror into m_mirrors.
    auto next = std::make_shared<Mirror>(mirror(accountId, position, fresh));

    // The other accounts' rows stay; this account's fresh rows merge in.
    QList<Row> rows;
    rows.reserve(m_rows.size() + fresh.size());
    qsizetype f = 0;
    // This account's old rows are dropped. Each fresh row goes in ahead of the first kept row it
    // sorts before, and the rest are appended.
    for (const Row &row : std::as_const(m_rows)) {
        if (row.entry->accountId == accountId)
            continue;
        while (f < fresh.size() && before(fresh.at(f).key, row.key))
            rows.append(fresh.at(f++));
        rows.append(row);
    }
    while (f < fresh.size())
        rows.append(fresh.at(f++));

    // Replacing the old Mirror frees its entries, which is done only after m_rows stops pointing
    // at them.
    replaceRows(std::move(rows), [this, accountId, next] { m_mirrors.insert(accountId, std::move(*next)); });
}

// ---- following the store ---------------------------------------------------------------

void ConversationListModel::onTouched(const QString &accountId, qsizetype fromRow, qsizetype toRow)
{
    if (!m_store || !inScope(accountId)) {
        // The account is marked even here, although an out-of-scope change would be ignored
        // anyway.
        m_touched = accountId;
        return;
    }
    const auto mirror = m_mirrors.find(accountId);
    const QList<Conversation> &list = m_store->conversations(accountId);
    // m_touched is left unset, so the store's following list-change signal resyncs the whole
    // account.
    if (mirror == m_mirrors.end() || mirror->byCid.size() != list.size() || toRow < 0 || toRow >= list.size())
        return; // the list's own change signal compares the whole account
    const auto found = mirror->byCid.find(list.at(toRow).cid);
    if (found == mirror->byCid.end())
        return;
    Entry *e = found->get();

    const Key oldKey = e->key;
    const int oldRow = e->shown ? findRow(oldKey, e) : -1;
    // A shown entry whose row cannot be found means the copy is out of step, so the change is left
    // to the list-change signal.
    if (e->shown && oldRow < 0)
        return;
    e->conv = list.at(toRow);
    // A conversation moved to the front takes a stamp above all others (top 5 gives 6), so it
    // sorts first within its account; otherwise it keeps its stamp.
    if (toRow == 0 && fromRow != 0)
        e->key.stamp = ++mirror->top;
    const Key key = keyOf(*e, mirror->position);
    const bool shown = ChatListRules::passes(e->conv, m_onlyUnread, m_query);
    e->key = key;
    e->shown = shown;
    // The store's next list-change signal for this account is already applied here.
    m_touched = accountId;

    if (oldRow >= 0 && shown) {
        const int at = insertionRow(key); // in the rows as they are, the old row included
        // Landing just before or just after itself means no neighbour passes it, so only the row's
        // key changes.
        if (at == oldRow || at == oldRow + 1) {
            m_rows[oldRow].key = key;
        } else {
            beginMoveRows(QModelIndex(), oldRow, oldRow, QModelIndex(), at);
            m_rows.remove(oldRow);
            // For oldRow 2 and at 5, Qt is told destination 5, and after the removal the row is
            // inserted at 4.
            m_rows.insert(at > oldRow ? at - 1 : at, Row{key, e});
            endMoveRows();
        }
        // Continuing the example, the row ends at 4. When at is oldRow + 1, the row stayed at
        // oldRow.
        const int row = at > oldRow + 1 ? at - 1 : (at == oldRow + 1 ? oldRow : at);
        Q_EMIT dataChanged(index(row), index(row));
    } else if (oldRow >= 0) {
        beginRemoveRows(QModelIndex(), oldRow, oldRow);
        m_rows.remove(oldRow);
        endRemoveRows();
    } else if (shown) {
        // The entry has no row here, so the insertion point is searched without it.
        const int at = insertionRow(key);
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(at, Row{key, e});
        endInsertRows();
    }
}

void ConversationListModel::onConversationsChanged(const QString &accountId)
{
    // An empty id stands for every account, which is handled by a reset.
    if (accountId.isEmpty()) {
        rebuild();
        return;
    }
    // The mark is cleared in both branches, so it covers only the next signal.
    if (m_touched == accountId) {
        m_touched.clear();
        return;
    }
    m_touched.clear();
    if (m_store && inScope(accountId))
        syncAccount(accountId);
}

void ConversationListModel::onAccountsChanged()
{
    // The account order only matters in merged mode, where it sets the scope and the key
    // positions; a rebuild happens only when the ids or their order differ.
    if (!m_store || !m_merged)
        return;
    QStringList order;
    order.reserve(m_store->accounts().size());
    for (const ChatAccount &a : m_store->accounts())
        order.append(a.accountId);
    if (order != m_accountOrder)
        rebuild();
}

#include "moc_ConversationListModel.cpp"
