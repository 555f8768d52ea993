/*
 * Drives the buyer panel's blacklist flag and summary refresh against its chat room. Each
 * coroutine takes a Guard before its first await and checks it afterwards, dropping the answer
 * once the panel or room is gone or the room closed. load clears the flag and then fills it from
 * the query, while toggleBlacklist holds m_busy across its request so only one change runs at a
 * time. refreshSummary hands a fresh summary to the room and the disk cache, and results and
 * failures reach the view through changed and alertChanged.
 */
#include "Features/Chat/BuyerPanelModel.h"

#include "Core/APIError.h"
#include "Core/DiskCache.h"
#include "Core/Services/BlacklistServices.h"
#include "Core/Services/CardStatusServices.h"
#include "Features/Chat/ChatRoomController.h"

using namespace Qt::StringLiterals;

// Both are QPointers, so ok turns false once either object is deleted; a live but closed room
// fails too.
bool BuyerPanelModel::Guard::ok() const { return self && room && room->isOpen(); }

BuyerPanelModel::BuyerPanelModel(ChatRoomController *room, QObject *parent)
    : QObject(parent)
    , m_room(room)
    , m_cancel(CancelToken::make())
{
}

// Cancels the token every request of this panel was given.
BuyerPanelModel::~BuyerPanelModel() { m_cancel.cancel(); }

QString BuyerPanelModel::buyerName() const
{
    if (!m_room)
        return {};
    const Conversation conv = m_room->live();
    // Falls back to the id when the live conversation has no name.
    return conv.otherUserName.isEmpty() ? conv.otherUserId : conv.otherUserName;
}

QString BuyerPanelModel::confirmTitle() const
{
    return m_blacklisted ? u"确认解除黑名单"_s : u"确认加入黑名单"_s;
}

QString BuyerPanelModel::confirmMessage() const
{
    // The verb follows the current state: listed gives 解除, otherwise 加入.
    return u"确认在闲鱼官方"_s + (m_blacklisted ? u"解除"_s : u"加入"_s) + u"黑名单："_s + buyerName() + u"？"_s;
}

QString BuyerPanelModel::confirmButton() const { return m_blacklisted ? u"解除黑名单"_s : u"加入黑名单"_s; }

void BuyerPanelModel::setAlert(const ResultAlert &alert)
{
    m_alert = alert;
    Q_EMIT alertChanged();
}

void BuyerPanelModel::clearAlert()
{
    // Clearing an absent alert emits nothing.
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT alertChanged();
}

QCoro::Task<void> BuyerPanelModel::load()
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // Shows false while the query runs, so no earlier true lingers.
    m_blacklisted = false;
    Q_EMIT changed();
    const QString accountId = m_room->account().accountId;
    const QString cid = m_room->conversation().cid;
    bool listed = false;
    try {
        QCoro::Task<bool> request = API::officialBlacklisted(accountId, cid, m_cancel);
        listed = co_await std::move(request);
    } catch (const APIError &) {
        listed = false; // a failed query counts as not listed
    }
    // If a toggle started meanwhile, its outcome owns the flag and this older answer is dropped.
    if (!g.ok() || m_busy)
        co_return;
    m_blacklisted = listed;
    Q_EMIT changed();
}

QCoro::Task<void> BuyerPanelModel::toggleBlacklist()
{
    const Guard g = guard();
    // m_busy rejects a second toggle until the first has answered.
    if (!g.ok() || m_busy)
        co_return;
    m_busy = true;
    Q_EMIT changed();
    // The state before the request decides both the direction sent (!was) and the alert's title.
    const bool was = m_blacklisted;
    const QString accountId = m_room->account().accountId;
    const QString cid = m_room->conversation().cid;
    std::optional<QString> message;
    std::optional<QString> error;
    try {
        QCoro::Task<QString> request = API::changeOfficialBlacklist(accountId, cid, !was, m_cancel);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        error = e.message;
    }
    if (!g.ok())
        co_return;
    // A returned message means success: the flag flips and the server's text is shown; otherwise
    // the error text, empty when there is none.
    if (message) {
        m_blacklisted = !was;
        setAlert(ResultAlert(was ? u"已解除黑名单"_s : u"已加入黑名单"_s, *message));
    } else {
        setAlert(ResultAlert(u"操作失败"_s, error.value_or(QString())));
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> BuyerPanelModel::refreshSummary()
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    const QString accountId = m_room->account().accountId;
    const QString buyerId = m_room->conversation().otherUserId;
    std::optional<BuyerSummary> summary;
    std::optional<QString> error;
    try {
        QCoro::Task<BuyerSummary> request = API::buyerSummary(accountId, buyerId, true, m_cancel);
        summary = co_await std::move(request);
    } catch (const APIError &e) {
        error = e.message;
    }
    if (!g.ok())
        co_return;
    if (summary) {
        // The summary is shared with the room and then cached under the room's key for this
        // account and buyer.
        m_room->setBuyerSummary(summary);
        DiskCache::write(ChatRoomController::summaryCacheKey(accountId, buyerId), summary->encodeCache());
    } else {
        setAlert(ResultAlert(u"刷新失败"_s, error.value_or(QString())));
    }
}
