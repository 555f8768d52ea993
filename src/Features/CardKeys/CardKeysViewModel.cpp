/*
 * Holds the card-key rows and serves them to CardKeyListModel, announcing every change of the rows
 * before making it and reporting it after. Loading goes through m_load: reload starts a generation
 * and fetch applies an answer only while that generation is still current, replacing or appending
 * rows and updating total and counts. The unfiltered first page is also written as the disk copy.
 * m_index maps each code to its first row and is rebuilt or extended after every change of the
 * rows, because rowOf, replace and the list's refreshCode rely on it.
 */
#include "Features/CardKeys/CardKeysViewModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/CardKeys/CardKeyListCopy.h"
#include "Core/DiskCache.h"
#include "Models/Blanks.h"

#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

const QList<CardKeysViewModel::Filter> &CardKeysViewModel::filters()
{
    // The order matters: filterCount maps indexes 0 to 5 to the stats fields in this same order,
    // and the empty status of 全部 means no status filter.
    static const QList<Filter> list = {
        {u"全部"_s, QString()},           {u"未兑换"_s, u"unredeemed"_s}, {u"使用中"_s, u"in_use"_s},
        {u"已使用"_s, u"used"_s},         {u"已冻结"_s, u"disabled"_s},   {u"已过期"_s, u"expired"_s},
    };
    return list;
}

CardKeysViewModel::CardKeysViewModel(QObject *parent)
    : QObject(parent)
    , m_load(ListLoad::Source::CardKeySystem, [this] { reload(); }, this)
{
}

void CardKeysViewModel::setSearch(const QString &search)
{
    // The setters only store and notify; nothing is asked until reload, so a search being typed is
    // not sent on its own.
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void CardKeysViewModel::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void CardKeysViewModel::setVpn(const QString &vpn)
{
    if (m_vpn == vpn)
        return;
    m_vpn = vpn;
    Q_EMIT changed();
}

QString CardKeysViewModel::queryKey() const
{
    // The unit separator keeps the parts apart: search "a" with empty status gives "a", separator,
    // separator, which differs from empty search with status "a".
    return m_search + QChar(0x1f) + m_status + QChar(0x1f) + m_vpn;
}

std::optional<qint64> CardKeysViewModel::filterCount(int index) const
{
    // While no live answer has landed the chips show no count at all rather than 0.
    if (!m_statsKnown)
        return std::nullopt;
    switch (index) {
    case 0: return m_stats.total;
    case 1: return m_stats.unredeemed;
    case 2: return m_stats.inUse;
    case 3: return m_stats.used;
    case 4: return m_stats.disabled;
    case 5: return m_stats.expired;
    // An index outside the six chips reads as 0, not as unknown.
    default: return 0;
    }
}

bool CardKeysViewModel::isFilterActive(int index) const
{
    // No status chip is active while the VPN filter is set, not even 全部 with its empty status.
    return index >= 0 && index < filters().size() && m_vpn.isEmpty() && m_status == filters().at(index).status;
}

QCoro::Task<void> CardKeysViewModel::pickFilter(int index)
{
    if (index < 0 || index >= filters().size())
        co_return;
    setStatus(filters().at(index).status);
    setVpn(QString());
    co_await reload();
}

QCoro::Task<void> CardKeysViewModel::toggleVPNFilter()
{
    // The VPN filter and the status chips exclude each other: toggling VPN clears the status, and
    // pickFilter clears VPN.
    setStatus(QString());
    setVpn(m_vpn == kVPNOnline ? QString() : kVPNOnline);
    co_await reload();
}

std::optional<QString> CardKeysViewModel::cacheKeyFor(const Query &query)
{
    // A search of only spaces counts as no search, so it still uses the disk copy.
    if (!Blanks::trimmed(query.search).isEmpty() || !query.status.isEmpty() || !query.vpn.isEmpty())
        return std::nullopt;
    return CardKeyConfig::listCacheKey(CardKeyConfig::domain());
}

int CardKeysViewModel::rowOf(const QString &code) const
{
    return m_index.value(code, -1);
}

bool CardKeysViewModel::anyVPNState() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const CardKey &c) { return !c.vpnState.isEmpty(); });
}

void CardKeysViewModel::rebuildIndex()
{
    m_index.clear();
    indexFrom(0);
}

void CardKeysViewModel::indexFrom(int first)
{
    m_index.reserve(m_items.size());
    for (qsizetype i = first, n = m_items.size(); i < n; ++i)
        m_index.insert(m_items.at(i).code, m_index.value(m_items.at(i).code, int(i)));
}

QCoro::Task<void> CardKeysViewModel::start()
{
    // The disk copy is used only when no rows are held and no filter is set, and an empty copy is
    // ignored.
    if (m_items.isEmpty()) {
        if (const std::optional<QString> key = cacheKey()) {
            std::optional<QList<CardKey>> rows = CardKeyListCopy::read(*key);
            if (rows && !rows->isEmpty()) {
                // Without a recorded write time the copy is labelled with the current time.
                m_load.showCopy(DiskCache::writtenAt(*key).value_or(QDateTime::currentDateTime()), queryKey(),
                                Query{m_search, m_status, m_vpn});
                Q_EMIT aboutToReset();
                m_items = std::move(*rows);
                rebuildIndex();
                Q_EMIT rowsReset();
            }
        }
    }
    // A reload always follows, so the copy is replaced as soon as the first live page lands.
    co_await reload();
}

QCoro::Task<void> CardKeysViewModel::reload()
{
    // Page goes back to 1 after the generation is raised, so a later loadMore continues from this
    // first page.
    const int gen = m_load.beginFirst(queryKey(), Query{m_search, m_status, m_vpn});
    m_page = 1;
    co_await fetch(gen, true);
}

QCoro::Task<void> CardKeysViewModel::fetch(int gen, bool replace)
{
    // The object can be deleted while the request is awaited; the pointer is checked before
    // anything is touched again.
    QPointer<CardKeysViewModel> self(this);
    Q_EMIT changed();
    // Every page of the generation is asked with its first page's filters,
    // and its answer is kept as the copy of those filters.
    const Query asked = m_load.askedParams<Query>();
    std::optional<CardKeyAPI::ListPage> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<CardKeyAPI::ListPage> request =
            CardKeyAPI::list(m_page, asked.search, asked.status, QString(), asked.vpn);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(gen))
        co_return; // overtaken by a newer reload, which owns the loading flag
    if (answer) {
        if (replace) {
            m_load.firstLanded();
            Q_EMIT aboutToReset();
            m_items = answer->items;
            rebuildIndex();
            Q_EMIT rowsReset();
        } else {
            m_load.nextLanded();
            if (!answer->items.isEmpty()) {
                const int first = int(m_items.size());
                Q_EMIT aboutToAppend(first, int(answer->items.size()));
                m_items.append(answer->items);
                // Only the appended rows are indexed; rows already held keep their entries.
                indexFrom(first);
                Q_EMIT rowsAppended();
            }
        }
        m_total = answer->total;
        m_stats = answer->stats;
        m_statsKnown = true;
        if (replace) {
            // The write uses the filters asked, not the current ones, so filters changed during
            // the request cannot send this page to the wrong key.
            if (const std::optional<QString> key = cacheKeyFor(asked))
                CardKeyListCopy::write(*key, answer->items);
        }
    } else {
        if (!replace)
            --m_page; // the same page is asked for again next time
        // When the load state decides the rows no longer match, they are cleared with a reset and
        // the total and counts become unknown.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            Q_EMIT aboutToReset();
            m_items.clear();
            rebuildIndex();
            Q_EMIT rowsReset();
            m_total = 0;
            m_statsKnown = false;
        }
    }
    Q_EMIT changed();
}

QCoro::Task<void> CardKeysViewModel::loadMore()
{
    // More rows exist while fewer are held than the last answer's total.
    if (!m_load.mayAskNext(m_items.size() < m_total))
        co_return;
    // The page is raised before fetching; fetch lowers it again if the request fails.
    ++m_page;
    co_await fetch(m_load.beginNext(), false);
}

QCoro::Task<void> CardKeysViewModel::refreshVPN()
{
    // No refresh while a load runs or while the rows are still the disk copy.
    if (m_load.loading() || m_load.copyTime())
        co_return;
    const Query shown = shownQuery();
    if (shown.vpn != kVPNOnline && !anyVPNState())
        co_return;
    QPointer<CardKeysViewModel> self(this);
    // The generation is read, not raised, so a reload started during the refresh makes it stop
    // without changes.
    const int gen = m_load.generation();
    const int last = std::max(m_page, 1);
    QHash<QString, CardKey> fresh;
    // Pages are read one after another and applied only after all landed, so a failure on any page
    // leaves every row as it was.
    for (int page = 1; page <= last; ++page) {
        std::optional<CardKeyAPI::ListPage> answer;
        try {
            QCoro::Task<CardKeyAPI::ListPage> request =
                CardKeyAPI::list(page, shown.search, shown.status, QString(), shown.vpn);
            answer = co_await std::move(request);
        } catch (const APIError &) {
            co_return; // silently: nothing changes
        }
        if (!self || !m_load.isCurrent(gen))
            co_return;
        for (CardKey &card : answer->items) {
            const QString code = card.code;
            // The code is taken before the move; a code on several pages keeps its last page's
            // copy.
            fresh.insert(code, std::move(card));
        }
    }
    if (m_items.isEmpty() || fresh.isEmpty())
        co_return;
    int first = -1;
    int lastChanged = -1;
    for (qsizetype i = 0, n = m_items.size(); i < n; ++i) {
        const auto it = fresh.constFind(m_items.at(i).code);
        // Rows missing from the answer or equal to it are left alone.
        if (it == fresh.constEnd() || *it == m_items.at(i))
            continue;
        m_items[i] = *it;
        if (first < 0)
            first = int(i);
        lastChanged = int(i);
    }
    // One signal spans the first to the last changed row: changes at rows 2 and 9 repaint rows 2
    // to 9.
    if (first >= 0)
        Q_EMIT rowsChanged(first, lastChanged);
}

void CardKeysViewModel::replace(const CardKey &card)
{
    // Only the first row of the code is replaced; a duplicate row further down keeps its old copy.
    const int row = rowOf(card.code);
    if (row < 0)
        return;
    CardKey next = card;
    if (next.vpnState.isEmpty())
        next.copyVPN(m_items.at(row));
    m_items[row] = std::move(next);
    Q_EMIT rowsChanged(row, row);
}

void CardKeysViewModel::remove(const QString &code)
{
    bool removed = false;
    // Walking backwards lets removeAt shift only rows already visited; each removal is announced
    // and reported on its own.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i).code != code)
            continue;
        Q_EMIT aboutToRemove(int(i));
        m_items.removeAt(i);
        removed = true;
        Q_EMIT rowRemoved();
    }
    // Rows after a removed one have moved, so the whole index is rebuilt once at the end.
    if (removed)
        rebuildIndex();
    // The total drops by one even when no loaded row held the code, and never below 0.
    m_total = std::max<qint64>(0, m_total - 1);
    Q_EMIT changed();
}
