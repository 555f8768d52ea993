/*
 * Gathers the cards a buyer holds, grouped by order, and enriches them per code with creation
 * time, product, channel and VPN state. load fetches the groups and then reads up to kLookups keys
 * one by one. A load counter lets a newer load stop an older one's key reads and keeps an older
 * answer from replacing m_orders. m_refreshing counts refresh loads in flight, so overlapping
 * refreshes keep it positive until the last ends. setBuyer only stores the ids; a reset or load
 * fetches for them.
 */
#include "Features/Chat/BuyerCardModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/BuyerCardGroups.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Models/CardKey.h"
#include "Models/Lenient.h"

#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

BuyerCardModel::BuyerCardModel(QObject *parent)
    : QObject(parent)
{
}

void BuyerCardModel::setBuyer(const QString &accountId, const QString &buyerId)
{
    m_accountId = accountId;
    m_buyerId = buyerId;
}

QList<CardStatusItem> BuyerCardModel::allCards() const
{
    QList<CardStatusItem> out;
    // Flattened in group order and, within each group, in card order.
    for (const OrderCardStatus &g : m_orders)
        out.append(g.cards);
    return out;
}

std::optional<CardStatusItem> BuyerCardModel::latestCard(const QList<CardStatusItem> &cards,
                                                         const QHash<QString, QString> &created)
{
    if (cards.isEmpty())
        return std::nullopt;
    // Without any creation times the first card is taken.
    if (created.isEmpty())
        return cards.first();
    qsizetype best = 0;
    std::optional<QDateTime> bestAt;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const auto it = created.constFind(cards.at(i).code);
        const std::optional<QDateTime> at = it == created.constEnd() ? std::nullopt : PJ::parseDate(*it);
        // Only cards with a parsable creation time compete, and a strictly later time wins, so a
        // tie keeps the earlier position; if none parse, card 0 is returned.
        if (at && (!bestAt || *at > *bestAt)) {
            best = i;
            bestAt = at;
        }
    }
    return cards.at(best);
}

QString BuyerCardModel::countHint() const
{
    const qsizetype count = allCards().size();
    // A hint appears only from two cards on; one or none gives an empty string.
    return count >= 2 ? u"这位买家共 "_s + QString::number(count) + u" 张卡密，点「管理」查看全部"_s : QString();
}

QCoro::Task<void> BuyerCardModel::reset()
{
    // Shown cards and creation times are cleared before loading; product and channel names are
    // kept.
    m_orders.clear();
    m_created.clear();
    Q_EMIT changed();
    QCoro::Task<void> task = load(false);
    co_await std::move(task);
}

QCoro::Task<void> BuyerCardModel::load(bool refresh)
{
    // Each call takes a new number, and its answer applies only while that number is still the
    // latest.
    const int load = ++m_load;
    if (refresh) {
        ++m_refreshing;
        Q_EMIT changed();
    }
    QPointer<BuyerCardModel> self(this);
    QCoro::Task<API::BuyerCardGroups> request = API::buyerCardGroups(m_accountId, m_buyerId, refresh);
    const API::BuyerCardGroups answer = co_await std::move(request);
    if (!self)
        co_return;
    // An answer that is not configured, or that belongs to an older load, leaves m_orders as they
    // are.
    if (answer.configured && load == m_load) {
        m_orders = answer.orders;
        Q_EMIT changed();
        // At most kLookups keys are read per load, taken from the front of the flattened list.
        const QList<CardStatusItem> cards = allCards().mid(0, kLookups);
        for (const CardStatusItem &card : cards) {
            // A key is read again while its creation time is unknown, so the
            // newest key can be told even for keys seen before.
            if (m_products.contains(card.code) && m_created.contains(card.code))
                continue;
            try {
                QCoro::Task<CardKey> read = CardKeyAPI::detail(card.code);
                const CardKey key = co_await std::move(read);
                if (!self)
                    co_return;
                // The creation time is stored even without a product name; product and channel are
                // stored together, only when a product name came back.
                m_created.insert(card.code, key.createdAt);
                if (!key.productName.isEmpty()) {
                    m_products.insert(card.code, key.productName);
                    m_channels.insert(card.code, key.channelName);
                }
                Q_EMIT changed();
            } catch (const APIError &) {
                if (!self)
                    co_return;
            }
            if (load != m_load)
                break; // a newer load reads its own keys
        }
    }
    // The refresh counter drops whether or not the answer was applied.
    if (refresh) {
        --m_refreshing;
        Q_EMIT changed();
    }
}

QCoro::Task<void> BuyerCardModel::refreshVPN()
{
    // Only the card latest() returns has its VPN state requested.
    const std::optional<CardStatusItem> shown = latest();
    if (!shown)
        co_return;
    QPointer<BuyerCardModel> self(this);
    // The request works on this copy, so changes to m_orders during the await do not reach it.
    const QList<OrderCardStatus> before = m_orders;
    QCoro::Task<QList<OrderCardStatus>> request =
        API::enrichVPN(before, QSet<QString>{shown->code}, kVPNLimit);
    const QList<OrderCardStatus> fresh = co_await std::move(request);
    if (!self)
        co_return;
    // Only the VPN fields of what was read go into the list held now, which
    // a newer load may have replaced meanwhile.
    QHash<QString, std::pair<QString, bool>> vpn;
    for (const OrderCardStatus &g : fresh) {
        for (const CardStatusItem &c : g.cards) {
            if (c.code == shown->code)
                vpn.insert(c.code, {c.vpnState, c.vpnStale});
        }
    }
    bool changedAny = false;
    // The code may appear in several groups; each match is updated.
    for (OrderCardStatus &g : m_orders) {
        for (CardStatusItem &c : g.cards) {
            const auto it = vpn.constFind(c.code);
            if (it == vpn.constEnd())
                continue;
            if (c.vpnState != it->first || c.vpnStale != it->second) {
                c.vpnState = it->first;
                c.vpnStale = it->second;
                changedAny = true;
            }
        }
    }
    // changed is sent only when some field actually differed.
    if (changedAny)
        Q_EMIT changed();
}
