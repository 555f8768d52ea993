/*
 * Builds the list of card keys a buyer holds. It merges the seller server's card statuses per
 * order with keys issued by hand, which the card-key system lists under the buyer id, then
 * refreshes the VPN state of a few of those keys. buyerCardGroups fetches the server statuses and
 * searches the first list page of the card-key system. It gathers the keys that are not yet known
 * and whose note names the buyer into one hand-issued group, sorted newest first, and puts that
 * group before or after the server groups by comparing creation times. vpnCandidates picks the
 * codes to read, and enrichVPN reads them together and copies vpnState and vpnStale onto every
 * matching item.
 */
#include "Core/CardKeys/BuyerCardGroups.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/CardKeys/ChatCardTarget.h"
#include "Core/Services/CardStatusServices.h"
#include "Models/CardKey.h"
#include "Models/Lenient.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An empty or unparseable text gives an invalid QDateTime, which both the sort and the placement
// test treat as an unknown time.
QDateTime buyerCardTime(const QString &text)
{
    const std::optional<QDateTime> at = PJ::parseDate(text);
    return at ? *at : QDateTime();
}

} // namespace

namespace API {

// Walks the groups and their cards in order, so earlier orders take the limited slots first.
// Example with limit 2 and cards A (in_use), B (unused), A again, C (used): A is chosen, B is
// skipped for its status, the second A is skipped as a repeat, and C fills the second slot, so A
// and C come back.
QStringList vpnCandidates(const QList<OrderCardStatus> &groups, const std::optional<QSet<QString>> &only, int limit,
                          const QDateTime &now)
{
    QStringList chosen;
    // A zero or negative limit yields no codes, before any status is looked at.
    if (limit <= 0)
        return chosen;
    for (const OrderCardStatus &group : groups) {
        for (const CardStatusItem &item : group.cards) {
            if (item.status != u"in_use"_s && item.status != u"used"_s)
                continue;
            const std::optional<CardStatusItem::Remaining> left = item.remaining(now);
            // An item with no remaining value is kept; only one whose remaining text, measured
            // against now, reports expiry is dropped.
            if (left && left->text == u"已过期"_s)
                continue;
            if (only && !only->contains(item.code))
                continue;
            // chosen never holds more than limit codes, so this linear lookup stays short.
            if (chosen.contains(item.code))
                continue;
            chosen.append(item.code);
            if (chosen.size() >= limit)
                return chosen;
        }
    }
    return chosen;
}

QCoro::Task<QList<OrderCardStatus>> enrichVPN(QList<OrderCardStatus> groups, std::optional<QSet<QString>> only,
                                              int limit)
{
    // Without a card-key configuration nothing is read, and the groups come back unchanged.
    if (!CardKeyConfig::isConfigured())
        co_return groups;
    const QStringList chosen = vpnCandidates(groups, only, limit, QDateTime::currentDateTime());
    if (chosen.isEmpty())
        co_return groups;
    // Every read starts now; the answers are taken as they come.
    std::vector<QCoro::Task<CardKey>> reads;
    reads.reserve(chosen.size());
    for (const QString &code : chosen)
        reads.push_back(CardKeyAPI::detail(code));
    QHash<QString, CardKey> found;
    // Results are collected in chosen order, and reads[i] always belongs to chosen.at(i).
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        try {
            const CardKey card = co_await std::move(reads[size_t(i)]);
            // Keyed by the code that was asked for, not by any code in the reply.
            found.insert(chosen.at(i), card);
        } catch (const APIError &) {
            // That key keeps the state it had.
        }
    }
    // Every item that carries a read code is updated, including the same code repeated in other
    // groups, because each code was read only once.
    for (OrderCardStatus &group : groups) {
        for (CardStatusItem &item : group.cards) {
            const auto it = found.constFind(item.code);
            if (it == found.constEnd())
                continue;
            item.vpnState = it->vpnState;
            item.vpnStale = it->vpnStale;
        }
    }
    co_return groups;
}

QCoro::Task<BuyerCardGroups> buyerCardGroups(QString accountId, QString buyerId, bool refresh)
{
    // out starts unconfigured with no orders, so after a server failure only hand-issued keys can
    // fill it.
    BuyerCardGroups out;
    try {
        QCoro::Task<CardStatuses> request = cardStatusForBuyer(accountId, buyerId, refresh);
        const CardStatuses answer = co_await std::move(request);
        out.configured = answer.configured;
        out.orders = answer.orders;
    } catch (const APIError &) {
        // serverFailed tells this case apart from a server that answered with no keys. configured
        // can become true again below if hand-issued keys are found.
        out.configured = false;
        out.serverFailed = true;
    }

    // The hand-issued search is skipped without a card-key configuration or with an empty buyer
    // id.
    if (CardKeyConfig::isConfigured() && !buyerId.isEmpty()) {
        std::optional<CardKeyAPI::ListPage> page;
        try {
            // Only the first page of the keyword search is read, so at most one page of keys is
            // considered.
            QCoro::Task<CardKeyAPI::ListPage> search = CardKeyAPI::list(1, buyerId, QString(), QString(), QString());
            page = co_await std::move(search);
        } catch (const APIError &) {
        }
        if (page) {
            // known starts with every server code, so a key the server already delivered is never
            // listed twice.
            QSet<QString> known;
            for (const OrderCardStatus &group : std::as_const(out.orders)) {
                for (const CardStatusItem &item : group.cards)
                    known.insert(item.code);
            }
            QList<CardKey> issued;
            for (const CardKey &card : std::as_const(page->items)) {
                // A keyword match is not enough on its own: noteNamesBuyer must confirm that the
                // note names this buyer.
                if (known.contains(card.code) || !ChatCardTarget::noteNamesBuyer(card.note, buyerId))
                    continue;
                known.insert(card.code); // a code the list repeats is taken once
                issued.append(card);
            }
            if (!issued.isEmpty()) {
                // Newest first; an unreadable time is the distant past.
                std::stable_sort(issued.begin(), issued.end(), [](const CardKey &a, const CardKey &b) {
                    const QDateTime ta = buyerCardTime(a.createdAt);
                    const QDateTime tb = buyerCardTime(b.createdAt);
                    // Valid times sort before invalid ones, and newer times before older ones. Two
                    // invalid times compare equal, so stable_sort keeps their list order. Example:
                    // 10:00, invalid, 12:00 sorts to 12:00, 10:00, invalid.
                    if (!tb.isValid())
                        return ta.isValid();
                    return ta.isValid() && ta > tb;
                });
                OrderCardStatus group;
                group.orderNo = kHandIssuedGroup;
                for (const CardKey &card : std::as_const(issued))
                    group.cards.append(CardStatusItem::fromCard(card));

                // The first card of the first non-empty server group stands for the whole server
                // side in the placement test.
                const CardStatusItem *firstServer = nullptr;
                for (const OrderCardStatus &g : std::as_const(out.orders)) {
                    if (!g.cards.isEmpty()) {
                        // This points into out.orders; it stays valid because out.orders is not
                        // changed until after the detail read below.
                        firstServer = &g.cards.first();
                        break;
                    }
                }
                if (out.orders.isEmpty()) {
                    out.orders.append(group);
                } else if (!firstServer) {
                    out.orders.append(group);
                } else {
                    // The hand-issued group goes first only when both times parse and its newest
                    // key is strictly newer than the server card. A failed read, an unreadable
                    // time or a tie leaves it last.
                    bool first = false;
                    try {
                        QCoro::Task<CardKey> read = CardKeyAPI::detail(firstServer->code);
                        const CardKey serverCard = co_await std::move(read);
                        const QDateTime server = buyerCardTime(serverCard.createdAt);
                        const QDateTime newest = buyerCardTime(issued.first().createdAt);
                        first = server.isValid() && newest.isValid() && newest > server;
                    } catch (const APIError &) {
                    }
                    if (first)
                        out.orders.prepend(group);
                    else
                        out.orders.append(group);
                }
                // Finding hand-issued keys marks the result configured even when the server query
                // failed.
                out.configured = true;
            }
        }
    }

    // The six reads follow the final group order, so the placement above decides which keys get
    // their VPN state refreshed.
    QCoro::Task<QList<OrderCardStatus>> enrich = enrichVPN(out.orders, std::nullopt, 6);
    out.orders = co_await std::move(enrich);
    co_return out;
}

} // namespace API
