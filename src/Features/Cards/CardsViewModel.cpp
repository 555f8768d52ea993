/*
 * Holds the paged card list with a parallel list of stock figures and drives loading through
 * ListLoad, which numbers loads by generation. reload and loadMore both end in fetch, which awaits
 * one page and drops the answer if the object is gone or its generation is stale. It then replaces
 * the rows or appends only unseen ones, bracketing each change with the announce and report
 * signals the list model relies on. setEnabled flips a row at once and rolls back on failure.
 * m_cards and m_remaining stay index-aligned: every change touches both.
 */
#include "Features/Cards/CardsViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/CardServices.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CardsViewModel::CardsViewModel(QObject *parent)
    : QObject(parent)
    , m_load(ListLoad::Source::SellerServer, [this] { reload(); }, this)
{
}

void CardsViewModel::setSearch(const QString &search)
{
    // An equal value emits nothing, and setting a filter does not load by itself.
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void CardsViewModel::setType(const QString &type)
{
    if (m_type == type)
        return;
    m_type = type;
    Q_EMIT changed();
}

int CardsViewModel::indexOf(qint64 id) const
{
    for (qsizetype i = 0, n = m_cards.size(); i < n; ++i) {
        if (m_cards.at(i).id == id)
            return int(i);
    }
    return -1;
}

QCoro::Task<void> CardsViewModel::reload()
{
    // The filters are recorded with the new generation and read back by fetch through askedParams,
    // so a filter changed after reload does not reach later pages of this load.
    const int gen = m_load.beginFirst(queryKey(), Query{m_search, m_type});
    m_page = 1;
    co_await fetch(gen, true);
}

QCoro::Task<void> CardsViewModel::loadMore()
{
    if (!m_load.mayAskNext(m_page < m_totalPages))
        co_return;
    // The page advances before the request; fetch steps it back if the request fails.
    ++m_page;
    co_await fetch(m_load.beginNext(), false);
}

QCoro::Task<void> CardsViewModel::fetch(int gen, bool replace)
{
    // The coroutine may resume after this object is destroyed, so the guard is checked before any
    // member is touched after the await.
    QPointer<CardsViewModel> self(this);
    Q_EMIT changed();
    // The page and filters are captured before suspending, so the request keeps this load's values
    // even if members change meanwhile.
    const int page = m_page;
    const Query asked = m_load.askedParams<Query>();
    std::optional<API::CardPage> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<API::CardPage> request = API::cards(page, asked.search, asked.type, kPageSize);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(gen))
        co_return; // overtaken by a newer load, which owns the loading flag
    if (answer) {
        // Stock figures are counted once per arriving card, in the answer's order.
        QList<qint64> counts;
        counts.reserve(answer->items.size());
        for (const Card &card : std::as_const(answer->items))
            counts.append(card.remaining());
        if (replace) {
            m_load.firstLanded();
            Q_EMIT aboutToReset();
            m_cards = std::move(answer->items);
            m_remaining = std::move(counts);
            Q_EMIT cardsReset();
        } else {
            m_load.nextLanded();
            // A card already listed (the server's pages shifted since) is
            // not listed twice.
            QList<Card> fresh;
            QList<qint64> freshCounts;
            for (qsizetype i = 0; i < answer->items.size(); ++i) {
                const qint64 id = answer->items.at(i).id;
                // A card repeated within the same page is skipped too; e.g. a page [7, 9, 7] with
                // 9 already listed appends a single 7.
                if (indexOf(id) >= 0 || std::any_of(fresh.cbegin(), fresh.cend(), [id](const Card &c) { return c.id == id; }))
                    continue;
                fresh.append(answer->items.at(i));
                // counts is indexed by the position in the answer, which keeps each card paired
                // with its own figure.
                freshCounts.append(counts.at(i));
            }
            // A page made only of listed cards changes no rows and emits no append signals.
            if (!fresh.isEmpty()) {
                Q_EMIT aboutToAppend(int(m_cards.size()), int(fresh.size()));
                m_cards.append(std::move(fresh));
                m_remaining.append(std::move(freshCounts));
                Q_EMIT cardsAppended();
            }
        }
        // At least one page, so the page < totalPages test stays meaningful when the server
        // reports 0.
        m_totalPages = std::max<qint64>(1, answer->totalPages);
    } else {
        if (!replace)
            --m_page; // the same page is asked for again next time
        // ListLoad decides whether the failure clears the rows; when it does, rows, figures and
        // page count go together in one reset.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            Q_EMIT aboutToReset();
            m_cards.clear();
            m_remaining.clear();
            Q_EMIT cardsReset();
            m_totalPages = 1;
        }
    }
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> CardsViewModel::setEnabled(qint64 id, bool on)
{
    const int row = indexOf(id);
    if (row < 0)
        co_return std::nullopt;
    // The prior value is kept for the rollback; no signal is sent when the flag already holds the
    // requested value.
    const bool remembered = m_cards.at(row).enabled;
    if (remembered != on) {
        m_cards[row].enabled = on;
        Q_EMIT cardChanged(row);
    }
    QPointer<CardsViewModel> self(this);
    QJsonObject body;
    body.insert(u"enabled"_s, on);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::saveCard(id, std::move(body));
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // On success, or when the object is gone, the result is returned without touching the list.
    if (!failure || !self)
        co_return failure;
    // The list may have changed meanwhile: restore the card where it is now.
    const int now = indexOf(id);
    if (now >= 0 && m_cards.at(now).enabled != remembered) {
        m_cards[now].enabled = remembered;
        Q_EMIT cardChanged(now);
    }
    co_return failure;
}

int CardsViewModel::removeCards(qint64 id)
{
    int removed = 0;
    // Walks backwards so a removal never shifts rows still to be visited; each removal is
    // announced and reported on its own, so three rows with the id send three pairs.
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i) {
        if (m_cards.at(i).id != id)
            continue;
        Q_EMIT aboutToRemove(int(i));
        m_cards.removeAt(i);
        m_remaining.removeAt(i);
        ++removed;
        Q_EMIT cardRemoved();
    }
    return removed;
}

QCoro::Task<std::optional<QString>> CardsViewModel::deleteCard(qint64 id)
{
    QPointer<CardsViewModel> self(this);
    try {
        QCoro::Task<void> request = API::deleteCard(id);
        co_await std::move(request);
    } catch (const APIError &e) {
        co_return e.message;
    }
    // The deletion succeeded at the server even when the object is gone, so no failure is
    // returned.
    if (!self)
        co_return std::nullopt;
    removeCards(id);
    // The reload task is not awaited; deleteCard returns without waiting for the new first page.
    reload();
    co_return std::nullopt;
}
