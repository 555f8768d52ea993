/*
 * Keeps one filtered, paged item list. The filter setters only store values and emit changed.
 * start may first show the disk copy of the first page; reload and loadMore both run fetch, which
 * asks the server with the filters captured when the generation began. ListLoad tracks
 * generations, loading, error and copy state. fetch drops answers of older generations and writes
 * each first page to disk under its cache key. Every row change is framed by a signal before and
 * one after, so a list model can follow. The cancel token is cancelled when the model is
 * destroyed.
 */
#include "Features/Items/ItemsViewModel.h"

#include "Core/APIError.h"
#include "Core/DiskCache.h"
#include "Core/Services/ShopItemServices.h"

#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Spaces of every width and tabs; line breaks are not blanks here.
bool isItemsSearchBlank(QChar c)
{
    // Separator_Space covers every space width, no-break spaces included; a line break is a
    // control character, so a search holding one is not blank.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString itemsTriKeyPart(std::optional<bool> value)
{
    // "-" marks a filter that is not set, distinct from "true" and "false".
    if (!value)
        return u"-"_s;
    return *value ? u"true"_s : u"false"_s;
}

} // namespace

ItemsViewModel::ItemsViewModel(QObject *parent)
    : QObject(parent)
    , m_cancel(CancelToken::make())
    , m_load(ListLoad::Source::SellerServer, [this] { reload(); }, this)
{
}

ItemsViewModel::~ItemsViewModel()
{
    // Cancels the requests that were passed this token; fetch's QPointer check covers any
    // coroutine that resumes afterwards.
    m_cancel.cancel();
}

void ItemsViewModel::setSearch(const QString &search)
{
    // Every setter skips an equal value and none starts a load; the screen calls reload.
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void ItemsViewModel::setAccountId(const QString &accountId)
{
    if (m_accountId == accountId)
        return;
    m_accountId = accountId;
    Q_EMIT changed();
}

void ItemsViewModel::setPolished(std::optional<bool> value)
{
    if (m_polished == value)
        return;
    m_polished = value;
    Q_EMIT changed();
}

void ItemsViewModel::setMultiSpec(std::optional<bool> value)
{
    if (m_multiSpec == value)
        return;
    m_multiSpec = value;
    Q_EMIT changed();
}

void ItemsViewModel::setMultiQty(std::optional<bool> value)
{
    if (m_multiQty == value)
        return;
    m_multiQty = value;
    Q_EMIT changed();
}

void ItemsViewModel::setSyncing(bool syncing)
{
    if (m_syncing == syncing)
        return;
    m_syncing = syncing;
    Q_EMIT changed();
}

bool ItemsViewModel::filterActive() const
{
    // The search and the account do not count as filters here.
    return m_polished.has_value() || m_multiSpec.has_value() || m_multiQty.has_value();
}

std::optional<QString> ItemsViewModel::cacheKey() const
{
    return cacheKeyFor(m_search, m_accountId, m_polished, m_multiSpec, m_multiQty);
}

std::optional<QString> ItemsViewModel::cacheKeyFor(const QString &search, const QString &accountId,
                                                   std::optional<bool> polished, std::optional<bool> multiSpec,
                                                   std::optional<bool> multiQty)
{
    // all_of holds for an empty search, so an empty search gets a key. Account "a1" with polished
    // unset, multiSpec true and multiQty false gives "items|a1|-|true|false".
    if (!std::all_of(search.cbegin(), search.cend(), isItemsSearchBlank))
        return std::nullopt;
    return u"items|"_s + accountId + u'|' + itemsTriKeyPart(polished) + u'|' + itemsTriKeyPart(multiSpec) + u'|'
           + itemsTriKeyPart(multiQty);
}

std::optional<bool> ItemsViewModel::nextTri(std::optional<bool> value)
{
    // Unset goes to true, true goes to false, and false goes back to unset.
    if (!value)
        return true;
    if (*value)
        return false;
    return std::nullopt;
}

QString ItemsViewModel::stateWord(std::optional<bool> value)
{
    if (!value)
        return u"不限"_s;
    return *value ? u"是"_s : u"否"_s;
}

QString ItemsViewModel::triTitle(const QString &label, std::optional<bool> value)
{
    // The separator is the fullwidth colon.
    return label + u"："_s + stateWord(value);
}

void ItemsViewModel::setRows(QList<ShopItem> items)
{
    // Announced before the list is swapped, as the row signals require.
    Q_EMIT aboutToReset();
    m_items = std::move(items);
    Q_EMIT itemsReset();
}

QString ItemsViewModel::queryKey() const
{
    // Unlike the cache key, this includes the search, with fields joined by the U+001F unit
    // separator; ListLoad receives it together with the Query.
    const QChar sep(0x1f);
    return m_accountId + sep + m_search + sep + itemsTriKeyPart(m_polished) + sep + itemsTriKeyPart(m_multiSpec)
        + sep + itemsTriKeyPart(m_multiQty);
}

QCoro::Task<void> ItemsViewModel::start()
{
    const QPointer<ItemsViewModel> self(this);
    // The disk copy is only used when no rows are present, so rows already shown are never
    // replaced by it.
    if (m_items.isEmpty()) {
        if (const std::optional<QString> key = cacheKey()) {
            if (const std::optional<QByteArray> bytes = DiskCache::read(*key)) {
                std::optional<QList<ShopItem>> copy = ShopItem::decodeCache(*bytes);
                // A copy that fails to decode, or is empty, is ignored.
                if (copy && !copy->isEmpty()) {
                    // Without a recorded write time, the current time is shown.
                    m_load.showCopy(DiskCache::writtenAt(*key).value_or(QDateTime::currentDateTime()), queryKey(),
                                    Query{m_search, m_accountId, m_polished, m_multiSpec, m_multiQty});
                    setRows(std::move(*copy));
                }
            }
        }
    }
    // Reloads whether or not a copy was shown.
    QCoro::Task<void> task = reload();
    co_await std::move(task);
}

QCoro::Task<void> ItemsViewModel::reload()
{
    // beginFirst records the query for the whole generation; the page count restarts at 1.
    const int gen = m_load.beginFirst(queryKey(), Query{m_search, m_accountId, m_polished, m_multiSpec, m_multiQty});
    m_page = 1;
    QCoro::Task<void> task = fetch(gen, true);
    co_await std::move(task);
}

QCoro::Task<void> ItemsViewModel::loadMore()
{
    // Given whether another page exists; when refused, the page number stays as it is.
    if (!m_load.mayAskNext(m_page < m_totalPages))
        co_return;
    // Incremented before the fetch; a failed fetch steps it back.
    ++m_page;
    QCoro::Task<void> task = fetch(m_load.beginNext(), false);
    co_await std::move(task);
}

QCoro::Task<void> ItemsViewModel::fetch(int gen, bool replace)
{
    const QPointer<ItemsViewModel> self(this);
    // Emitted first, so the loading state ListLoad took on shows at once.
    Q_EMIT changed();
    // Every page of the generation is asked with its first page's filters;
    // the key the answer belongs to is theirs.
    const Query asked = m_load.askedParams<Query>();
    // The key comes from the asked query, not the current fields, so a filter changed during the
    // fetch cannot file the page under the wrong key.
    const std::optional<QString> key =
        cacheKeyFor(asked.search, asked.accountId, asked.polished, asked.multiSpec, asked.multiQty);
    std::optional<API::ShopItemPage> answer;
    std::optional<APIError> failure;
    try {
        // The page number is read when the request is made.
        QCoro::Task<API::ShopItemPage> request = API::shopItems(m_page, asked.accountId, asked.search, asked.polished,
                                                                asked.multiSpec, asked.multiQty, m_cancel);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    // After the await, the model may be gone or a newer generation may have begun; either way this
    // answer is dropped untouched.
    if (!self || !m_load.isCurrent(gen))
        co_return; // overtaken by a newer reload, which owns the loading flag
    if (answer) {
        if (replace) {
            m_load.firstLanded();
            // There is no key while a search is typed, so search results are never written to
            // disk.
            if (key)
                DiskCache::write(*key, ShopItem::encodeCache(answer->items));
            setRows(std::move(answer->items));
        } else {
            m_load.nextLanded();
            if (!answer->items.isEmpty()) {
                // Gives the first new row and the count: with 20 rows and 20 more, (20, 20). An
                // empty page appends nothing.
                Q_EMIT aboutToAppend(int(m_items.size()), int(answer->items.size()));
                m_items.append(std::move(answer->items));
                Q_EMIT itemsAppended();
            }
        }
        // Held at 1 or more: an answer of 0 pages becomes 1, so loadMore's page < totalPages check
        // is false on page 1.
        m_totalPages = std::max<qint64>(1, answer->totalPages);
        m_total = answer->total;
    } else {
        // Kept at 1 or more.
        if (!replace)
            m_page = std::max(1, m_page - 1); // the same page is asked for again next time
        // ListLoad decides from the error and the page kind whether the rows go; if so, the list
        // empties to one page and a total of 0.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            setRows({});
            m_totalPages = 1;
            m_total = 0;
        }
    }
    Q_EMIT changed();
}

void ItemsViewModel::replace(const ShopItem &item)
{
    const QString id = item.id();
    // Stops at the first row with the id; later duplicates are left unchanged.
    for (qsizetype i = 0, n = m_items.size(); i < n; ++i) {
        if (m_items.at(i).id() == id) {
            m_items[i] = item;
            Q_EMIT itemChanged(int(i));
            return;
        }
    }
}

void ItemsViewModel::remove(const ShopItem &item)
{
    const QString id = item.id();
    // Walks backwards so removeAt does not shift rows not yet visited; each match gets its own
    // pair of signals.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i).id() == id) {
            Q_EMIT aboutToRemove(int(i));
            m_items.removeAt(i);
            Q_EMIT itemRemoved();
        }
    }
}

#include "moc_ItemsViewModel.cpp"
