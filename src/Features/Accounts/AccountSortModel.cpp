/*
 * Backs the account order sheet by fetching every account into m_items, rearranging it locally and
 * sending the resulting id order to the server. load() fills the list and m_error, and move() and
 * moveRow() reorder it in place, each emitting changed() after a real change. save() sends ids()
 * and, on success, pushes the same order to the current ChatStore and to the saved action given at
 * construction. Both coroutines guard with a QPointer, so a sheet closed mid-request makes them
 * skip any member access.
 */
#include "Features/Accounts/AccountSortModel.h"

#include "Core/AccountNames.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/ChatStore.h"
#include "Core/Services/AccountServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

// The saved action is kept so that save() can copy it before awaiting the request.
AccountSortModel::AccountSortModel(SavedAction onSaved, QObject *parent)
    : QObject(parent)
    , m_onSaved(std::move(onSaved))
{
}

// The ids follow the present row order, which is the order save() sends.
QStringList AccountSortModel::ids() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Account &a : m_items)
        out.append(a.id);
    return out;
}

QString AccountSortModel::title(const Account &account)
{
    return AccountNames::of(account);
}

QCoro::Task<void> AccountSortModel::load()
{
    QPointer<AccountSortModel> self(this);
    // The flag is raised with a changed() so that a reload shows as loading even after an earlier
    // load finished.
    m_loading = true;
    Q_EMIT changed();
    std::optional<QList<Account>> all;
    QString failure;
    try {
        // The sheet's own token: closing it aborts the gathering.
        const CancelToken cancel(this);
        all = co_await API::allAccounts(cancel);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // The model may have been destroyed while the request ran; nothing after this point may touch
    // members then.
    if (!self)
        co_return;
    // On success the list is replaced and any old error cleared; on failure the previous rows stay
    // and only the message is set.
    if (all) {
        m_items = std::move(*all);
        m_error.reset();
    } else {
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

// A linear search finds the row. Example: rows [a,b,c] and move("c", -1) give at=2 and target=1,
// so the swap leaves [a,c,b]; move("a", -1) gives target -1 and changes nothing.
void AccountSortModel::move(const QString &id, int by)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return;
    const qsizetype target = at + by;
    if (target < 0 || target >= m_items.size())
        return;
    m_items.swapItemsAt(at, target);
    Q_EMIT changed();
}

void AccountSortModel::moveRow(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return;
    // QList::move takes the row out and reinserts it, so [a,b,c,d] with moveRow(0, 2) becomes
    // [b,c,a,d].
    m_items.move(from, to);
    Q_EMIT changed();
}

QCoro::Task<void> AccountSortModel::save()
{
    // A second save while one is running is ignored, so the order is sent at most once at a time.
    if (m_saving)
        co_return;
    QPointer<AccountSortModel> self(this);
    m_saving = true;
    Q_EMIT changed();

    // Everything the save needs after the request lives in this frame: the
    // sheet may close meanwhile and the order must still reach the chat
    // state and the list.
    const QStringList ids = this->ids();
    const SavedAction onSaved = m_onSaved;
    std::optional<QString> failure;
    try {
        co_await API::saveAccountOrder(ids);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // A failure is reported only to a model that still exists; the arranged order stays for
    // another try.
    if (failure) {
        if (self) {
            m_error = failure;
            m_saving = false;
            Q_EMIT changed();
        }
        co_return;
    }
    // These run from the copies even when the sheet has closed, so the new order still reaches the
    // chat state and the caller.
    if (ChatStore *store = ChatStore::current())
        store->applyAccountOrder(ids);
    if (onSaved)
        onSaved(ids);
    if (self) {
        m_error.reset();
        m_saving = false;
        Q_EMIT saved(ids);
        Q_EMIT changed();
    }
}
