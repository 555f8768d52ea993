// The server side of the linked items editor: the initial load, the search
// pages, linking every match, and the save.
#include "Features/Cards/CardLinkedItemsModel.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/CancelToken.h"
#include "Core/Services/AccountServices.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Reduces an optional account to its optional id. Filters are then compared and sent by id only,
// and no account gives no id.
std::optional<QString> accountIdOf(const std::optional<Account> &account)
{
    return account ? std::optional<QString>(account->id) : std::nullopt;
}

} // namespace

QCoro::Task<void> CardLinkedItemsModel::start()
{
    // The guard turns null if the model is destroyed while a request is pending. It is checked
    // after each await, before any member is touched.
    QPointer<CardLinkedItemsModel> self(this);
    co_await loadInitial();
    // A read-only model stops after the linked ids: it loads no account chips and runs no search.
    if (!self || m_readonly)
        co_return;
    QList<Account> accounts;
    try {
        // Asks for the first page only, with up to `kAccountChips` accounts and an empty keyword.
        QCoro::Task<Page<Account>> request = API::accounts(1, kAccountChips, QString());
        accounts = (co_await std::move(request)).data;
    } catch (const APIError &) {
        // no chips but "全部账号"; nothing to say
    }
    if (!self)
        co_return;
    // This is assigned even when the request failed, which leaves the chip list empty.
    m_accounts = accounts;
    Q_EMIT changed();
    co_await reload();
}

QCoro::Task<void> CardLinkedItemsModel::loadInitial()
{
    QPointer<CardLinkedItemsModel> self(this);
    // A retry first clears the previous error, so the view leaves the error state while the new
    // requests run.
    m_initialError.reset();
    Q_EMIT changed();
    // Both requests run at once; the details are dropped when the ids fail.
    const CancelToken detailsCancel = CancelToken::make();
    // Both tasks are created before either is awaited. The details task is still awaited after
    // being cancelled, so it has finished before this coroutine goes on.
    QCoro::Task<QStringList> idsRequest = API::cardItemIds(m_cardId);
    QCoro::Task<QList<API::PickItem>> detailsRequest = API::itemsByCard(m_cardId, detailsCancel);
    std::optional<QStringList> ids;
    QString failure;
    try {
        ids = co_await std::move(idsRequest);
    } catch (const APIError &e) {
        failure = e.message;
    }
    QList<API::PickItem> details;
    if (!ids)
        detailsCancel.cancel();
    try {
        details = co_await std::move(detailsRequest);
    } catch (const APIError &) {
        // without details the linked ids show as orphans
    }
    if (!self)
        co_return;
    // When the ids fail, `m_initialReady` stays false. `canSave()` and `canSelectAll()` then stay
    // false too, and the details just fetched are not kept.
    if (!ids) {
        m_initialError = u"加载已关联商品失败："_s + failure;
        Q_EMIT changed();
        co_return;
    }
    // A reset is used because the selection and the known details change every linked row at once.
    // The state line is cleared inside the reset, and `syncStateLine()` inserts it again
    // afterwards with its own signal.
    beginResetModel();
    m_selection.load(*ids);
    for (const API::PickItem &item : std::as_const(details))
        m_known.insert(item.id, item);
    rebuildUnlinked();
    m_stateLine.reset();
    m_stateText.clear();
    // This is set before `endResetModel()`, so the headers' counts and the empty line's text
    // appear in the first rows the view reads after the reset.
    m_initialReady = true;
    endResetModel();
    syncStateLine();
    Q_EMIT changed();
}

QCoro::Task<void> CardLinkedItemsModel::reload()
{
    const Query query{m_keyword, accountIdOf(m_accountFilter)};
    // The search key joins the keyword and the account id with U+001F. For example, keyword "tea"
    // with no account gives "tea" followed by U+001F. The returned generation identifies this
    // search to `fetch`.
    const int gen = m_load.beginFirst(query.keyword + QChar(0x1f) + query.accountId.value_or(QString()), query);
    m_page = 1;
    co_await fetch(gen, true);
}

QCoro::Task<void> CardLinkedItemsModel::loadMore()
{
    // `mayAskNext` is told whether the server has more pages. For example, it is told yes on page
    // 2 of 3 and no on page 3 of 3.
    if (!m_load.mayAskNext(m_page < m_totalPages))
        co_return;
    // The page number goes up before the request. `fetch` takes it back on failure, so the next
    // `loadMore` asks for the same page again.
    ++m_page;
    co_await fetch(m_load.beginNext(), false);
}

QCoro::Task<void> CardLinkedItemsModel::fetch(int gen, bool replace)
{
    QPointer<CardLinkedItemsModel> self(this);
    m_loadingList = true;
    syncStateLine();
    Q_EMIT changed();
    // The query stored when the search began is used, not the current `m_keyword`. Text typed
    // since then does not change the pages of this search.
    const Query asked = m_load.askedParams<Query>();
    std::optional<API::PickItemPage> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<API::PickItemPage> request = API::searchItems(asked.keyword, asked.accountId, m_page, kPageSize);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(gen))
        co_return; // the current search owns the loading flag
    if (answer) {
        if (replace)
            m_load.firstLanded();
        else
            m_load.nextLanded();
        addResults(answer->items, replace);
        // A server total of 0 becomes 1, so `loadMore` on page 1 finds no further page to ask for.
        m_totalPages = std::max<qint64>(1, answer->totalPages);
    } else {
        if (!replace)
            --m_page;
        // Items found for another search never stand as this one's.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            addResults({}, true);
            m_totalPages = 1;
        }
    }
    // The loading flag is cleared before the state line is synced. `wantedStateLine` can then
    // choose Failed or Empty instead of Loading.
    m_loadingList = false;
    syncStateLine();
    touchHeaders();
    // A retry of its own while the server is away stays quiet.
    if (failure && !failure->cancelled && !m_load.startedByRetry())
        raise(u"加载商品失败"_s, failure->message, ResultAlert::Outcome::Failed);
}

void CardLinkedItemsModel::select(const std::optional<Account> &account)
{
    // Choosing the filter already in use does nothing, not even a new search. The reload task is
    // started without being awaited.
    if (accountIdOf(m_accountFilter) == accountIdOf(account))
        return;
    m_accountFilter = account;
    Q_EMIT changed();
    reload();
}

QCoro::Task<void> CardLinkedItemsModel::selectAllMatching()
{
    QPointer<CardLinkedItemsModel> self(this);
    m_busyAll = true;
    Q_EMIT changed();
    // Every match of the search whose rows show, not of a text still being typed.
    const Query shown = m_load.rowsParams<Query>();
    std::optional<QList<API::PickItem>> items;
    QString failure;
    try {
        QCoro::Task<QList<API::PickItem>> request = API::allSelectableItems(shown.keyword, shown.accountId);
        items = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    m_busyAll = false;
    // On failure, nothing is linked and the selection stays as it was.
    if (!items) {
        raise(u"全选失败"_s, failure, ResultAlert::Outcome::Failed);
        co_return;
    }
    linkAll(*items);
}

void CardLinkedItemsModel::linkAll(const QList<API::PickItem> &items)
{
    // A reset is used because the selection can grow by many ids at once. Details already known
    // are kept, and the given item fills in only ids with no details yet.
    beginResetModel();
    m_known.reserve(m_known.size() + items.size());
    for (const API::PickItem &item : items) {
        if (!m_known.contains(item.id))
            m_known.insert(item.id, item);
        m_selection.append(item.id);
    }
    rebuildUnlinked();
    m_stateLine.reset();
    m_stateText.clear();
    endResetModel();
    syncStateLine();
    Q_EMIT changed();
}

QCoro::Task<void> CardLinkedItemsModel::save()
{
    // This refuses a second save while one is in flight, a read-only model, and a save before the
    // linked ids have loaded.
    if (!canSave())
        co_return;
    QPointer<CardLinkedItemsModel> self(this);
    m_saving = true;
    Q_EMIT changed();
    // The ids are copied before the await, so the count in the success message is the number of
    // ids actually sent.
    const QStringList ids = m_selection.ids();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::saveCardItems(m_cardId, ids);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure)
        raise(u"保存失败"_s, *failure, ResultAlert::Outcome::Failed);
    else
        raise(u"已保存"_s, u"关联商品保存成功（共 %1 个）"_s.arg(ids.size()), ResultAlert::Outcome::Saved);
}
