/*
 * Drives the card-keys tab for one buyer. `loadList` fetches the buyer's keys grouped by order,
 * `choose` picks which key to show, and `select` starts `loadCard` for that key's detail. Two
 * counters, one for the list and one for the card, let only the newest answer of each kind land.
 * Keys the lookup reported as not found are kept in a set, and `shownItem` blanks their status
 * until `configurationChanged` clears it.
 */
#include "Features/Orders/OrderCardKeysTabModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/BuyerCardGroups.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"

#include <QPointer>

using namespace Qt::StringLiterals;

OrderCardKeysTabModel::OrderCardKeysTabModel(QString accountId, QString buyerId, QString currentOrderNo,
                                             std::optional<QString> initialCode, QObject *parent)
    : QObject(parent)
    , m_accountId(std::move(accountId))
    , m_buyerId(std::move(buyerId))
    , m_currentOrderNo(std::move(currentOrderNo))
    , m_initialCode(std::move(initialCode))
{
}

QList<OrderCardStatus> OrderCardKeysTabModel::ordered() const
{
    // Groups of the current order come first and the rest keep their listed order, so the key
    // chosen by default belongs to this order when it has any.
    QList<OrderCardStatus> first;
    QList<OrderCardStatus> rest;
    for (const OrderCardStatus &g : m_groups)
        (g.orderNo == m_currentOrderNo ? first : rest).append(g);
    return first + rest;
}

int OrderCardKeysTabModel::total() const
{
    int n = 0;
    for (const OrderCardStatus &g : m_groups)
        n += int(g.cards.size());
    return n;
}

QString OrderCardKeysTabModel::heading(const QString &orderNo, const QString &currentOrderNo)
{
    if (orderNo == currentOrderNo)
        return u"本订单"_s;
    // The hand-issued group shows its own name; other orders show their last six characters, so
    // "1234567890" reads "订单 …567890".
    if (orderNo == API::kHandIssuedGroup)
        return orderNo;
    return u"订单 …"_s + orderNo.right(6);
}

QString OrderCardKeysTabModel::overlayText() const
{
    if (m_loading)
        return QString();
    // A failure is shown only when no keys are held; otherwise the keys already held stay visible.
    if (m_failed && total() == 0)
        return u"查询失败"_s;
    if (m_configured)
        return total() == 0 ? u"这位买家还没有卡密"_s : QString();
    return u"卡密系统未配置"_s;
}

bool OrderCardKeysTabModel::holds(const QString &code) const
{
    for (const OrderCardStatus &g : m_groups) {
        for (const CardStatusItem &c : g.cards) {
            if (c.code == code)
                return true;
        }
    }
    return false;
}

QCoro::Task<void> OrderCardKeysTabModel::loadList(bool refresh)
{
    const int load = ++m_listLoad;
    m_loading = true;
    Q_EMIT changed();
    QPointer<OrderCardKeysTabModel> self(this);
    QCoro::Task<API::BuyerCardGroups> request = API::buyerCardGroups(m_accountId, m_buyerId, refresh);
    const API::BuyerCardGroups answer = co_await std::move(request);
    if (!self || load != m_listLoad)
        co_return; // a newer load owns the list and the spinner
    // A server failure counts only when the answer brought no orders.
    m_failed = answer.serverFailed && answer.orders.isEmpty();
    // The configured flag and the groups are replaced only when the answer has something. An
    // unconfigured, empty answer clears the groups but keeps the earlier flag.
    if (answer.configured || !answer.orders.isEmpty()) {
        m_configured = answer.configured;
        m_groups = answer.orders;
    } else {
        // Nothing to show: a key selected before is gone with the list.
        m_groups.clear();
    }
    m_loading = false;
    // `choose` runs after the spinner stops, which settles any order change that
    // `setCurrentOrderNo` skipped during the load.
    choose();
    Q_EMIT changed();
}

void OrderCardKeysTabModel::setCurrentOrderNo(const QString &orderNo)
{
    if (orderNo == m_currentOrderNo)
        return;
    m_currentOrderNo = orderNo;
    if (!m_loading)
        choose();
    Q_EMIT changed();
}

void OrderCardKeysTabModel::choose()
{
    // The order of preference is: keep a selection that is still held, then the initial code, then
    // the first key in `ordered()`, otherwise nothing.
    if (m_selected && holds(*m_selected))
        return;
    if (m_initialCode && holds(*m_initialCode)) {
        select(m_initialCode);
        return;
    }
    for (const OrderCardStatus &g : ordered()) {
        if (!g.cards.isEmpty()) {
            select(g.cards.first().code);
            return;
        }
    }
    select(std::nullopt);
}

void OrderCardKeysTabModel::select(const std::optional<QString> &code)
{
    if (code == m_selected)
        return;
    m_selected = code;
    ++m_cardLoad; // an answer for the key before is dropped
    if (m_card && code && m_card->code != *code)
        m_card.reset(); // the key before is not this key's detail
    // Clearing the selection stops the card spinner directly, because no lookup starts.
    if (!code) {
        m_card.reset();
        m_cardLoading = false;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    // `loadCard` is started without being awaited; its own counter drops its answer if another
    // selection follows.
    loadCard(*code);
}

void OrderCardKeysTabModel::keyRemoved()
{
    // The selection is cleared first so that the refreshed list chooses again.
    select(std::nullopt);
    loadList(true);
}

bool OrderCardKeysTabModel::systemConfigured()
{
    return CardKeyConfig::isConfigured();
}

CardStatusItem OrderCardKeysTabModel::shownItem(const CardStatusItem &item) const
{
    // Only keys the lookup reported missing are blanked, and the change is made on a copy, so the
    // stored group is untouched.
    if (!m_unknown.contains(item.code))
        return item;
    CardStatusItem unknown = item;
    unknown.status.clear();
    unknown.statusText.clear(); // reads "未知"
    return unknown;
}

void OrderCardKeysTabModel::configurationChanged()
{
    // Forgets the missing keys, and reloads the detail only when a key is selected but has no
    // detail.
    m_unknown.clear();
    if (m_selected && !m_card)
        loadCard(*m_selected);
    else
        Q_EMIT changed();
}

QCoro::Task<void> OrderCardKeysTabModel::loadCard(QString code)
{
    const int load = ++m_cardLoad;
    m_cardError.reset();
    // An unconfigured system stops here without a request and clears any detail shown.
    if (!systemConfigured()) {
        // Nothing to ask: the detail side leads to the settings instead.
        m_card.reset();
        m_cardLoading = false;
        Q_EMIT changed();
        co_return;
    }
    m_cardLoading = true;
    Q_EMIT changed();
    QPointer<OrderCardKeysTabModel> self(this);
    std::optional<CardKey> card;
    std::optional<QString> error;
    bool missing = false;
    try {
        QCoro::Task<std::optional<CardKey>> request = CardKeyAPI::lookup(code);
        card = co_await std::move(request);
        // A null answer means the key was not found; a thrown error instead keeps the key's status
        // visible.
        missing = !card;
    } catch (const APIError &e) {
        error = e.message;
    }
    if (!self || load != m_cardLoad)
        co_return;
    // Only a completed answer updates the unknown set; an error leaves the set as it was.
    if (missing)
        m_unknown.insert(code);
    else if (card)
        m_unknown.remove(code);
    // After an error the detail is cleared and the message is stored in its place.
    m_card = card;
    m_cardError = error;
    m_cardLoading = false;
    Q_EMIT changed();
}
