// ChatStore: conversation lists (pages, cache pre-fill, pacing) and buyers'
// names and avatars.
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ChatServices.h"

#include "Core/ChatTiming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// ---- the list with its index -------------------------------------------------------

void ChatStore::ConvList::assign(QList<Conversation> list)
{
    // Rebuilds the list from a fresh first page. Rows get stamps counting down from the page size,
    // so stamps strictly decrease down the list and rowOf can binary-search them. For example,
    // three rows get 3, 2 and 1, with top 3 and bottom 1.
    items.clear();
    stamps.clear();
    stampOf.clear();
    items.reserve(list.size());
    stamps.reserve(list.size());
    stampOf.reserve(list.size());
    top = list.size();
    unread = 0;
    qint64 stamp = top;
    for (Conversation &c : list) {
        if (stampOf.contains(c.cid))
            continue; // one row per conversation
        stampOf.insert(c.cid, stamp);
        stamps.append(stamp--);
        unread += c.unreadCount;
        items.append(std::move(c));
    }
    // stamp has gone one past the last stamp handed out, so bottom is the lowest stamp in use; an
    // empty page leaves bottom at 1 with top 0.
    bottom = stamp + 1;
}

// Adds a further page below the current rows, each new conversation taking the next stamp under
// bottom so the descending order holds; stamps may reach zero and go negative. Conversations
// already listed keep their row and are not counted again in unread.
void ChatStore::ConvList::append(const QList<Conversation> &more)
{
    for (const Conversation &c : more) {
        if (stampOf.contains(c.cid))
            continue;
        --bottom;
        stampOf.insert(c.cid, bottom);
        stamps.append(bottom);
        unread += c.unreadCount;
        items.append(c);
    }
}

// Maps a cid to its row in O(log n). The hash gives the stamp, and lower_bound with std::greater
// searches the descending stamps. It returns -1 for an unknown cid, or when that stamp is not
// found in stamps.
qsizetype ChatStore::ConvList::rowOf(const QString &cid) const
{
    const auto found = stampOf.constFind(cid);
    if (found == stampOf.cend())
        return -1;
    const auto it = std::lower_bound(stamps.cbegin(), stamps.cend(), *found, std::greater<qint64>());
    return (it != stamps.cend() && *it == *found) ? qsizetype(it - stamps.cbegin()) : -1;
}

// Moves row to the top and gives it a stamp above every other, keeping stamps descending. Example:
// stamps 5, 4, 3 with top 5 and row 2 moving; the rotation gives 3, 5, 4, then the front becomes
// 6. A negative row does nothing, and row must be below the list size.
void ChatStore::ConvList::moveToFront(qsizetype row)
{
    if (row > 0) {
        std::rotate(items.begin(), items.begin() + row, items.begin() + row + 1);
        std::rotate(stamps.begin(), stamps.begin() + row, stamps.begin() + row + 1);
    }
    // A front row that already holds top keeps its stamp, so moving the same row again does not
    // drive top up.
    if (row >= 0 && stamps.first() != top) {
        stamps.first() = ++top;
        stampOf.insert(items.first().cid, top);
    }
}

// ---- loading ---------------------------------------------------------------------------

QString ChatStore::loadKey(const QString &accountId, bool more)
{
    // Keys the in-flight set and the last-load times, so an account's first page and next pages
    // are tracked apart.
    return accountId + u'|' + (more ? u"true"_s : u"false"_s);
}

bool ChatStore::isNumeric(const QString &name)
{
    // An empty name counts as numeric here, since all_of is true over no characters.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isNumber(); });
}

// Turns a rate-limit message into a wait in seconds: the larger of pause and the figure the text
// gives between 约 and 秒, never above kPauseMax. With pause 10, a text naming 30 waits 30 if
// kPauseMax allows it, and a text naming 5 still waits 10.
double ChatStore::waitFromText(const QString &text, double pause)
{
    static const QRegularExpression pattern(u"约 (\\d+) 秒"_s);
    double wait = pause;
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        bool ok = false;
        const double named = match.captured(1).toDouble(&ok);
        // A figure too large to read still means "as long as we ever wait".
        wait = std::max(wait, ok && std::isfinite(named) ? named : ChatTiming::kPauseMax.count());
    }
    return std::min(wait, ChatTiming::kPauseMax.count());
}

void ChatStore::prefillFromCache(const QString &accountId)
{
    // Shows the first page saved by an earlier successful load while the network load runs. A
    // missing, unparsable or non-array cache leaves the store as it is, and non-object entries are
    // skipped.
    const std::optional<QByteArray> bytes = DiskCache::read(cacheKey(accountId));
    if (!bytes)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isArray())
        return;
    QList<Conversation> list;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            list.append(Conversation::fromJson(v.toObject()));
    if (!list.isEmpty())
        setConversations(accountId, std::move(list));
}

// A text sets the account's notice and nullopt clears it. The signal fires on every set, but not
// when clearing an account that had no notice.
void ChatStore::setNotice(const QString &id, std::optional<QString> text)
{
    if (text)
        m_convNotice.insert(id, *text);
    else if (!m_convNotice.remove(id))
        return;
    Q_EMIT convNoticeChanged();
}

QCoro::Task<void> ChatStore::loadConversations(QString accountId, bool more, bool autoLoad, bool manual, bool retry)
{
    // The gates run in this order. No next page without hasMore, and no second load of the same
    // kind in flight. No next page while a first page runs, and no automatic or next-page load
    // during a rate-limit pause. No automatic first page within kAutoReloadLimit of the last one.
    // A manual first page passes the pause check.
    if (more && !m_hasMore.value(accountId, false))
        co_return;
    const QString key = loadKey(accountId, more);
    if (m_convInFlight.contains(key)) {
        // Refused now, but it runs once more when the load under way ends:
        // that load may have left before what this one was meant to show.
        if (autoLoad && !more)
            m_convAutoAgain.insert(accountId);
        co_return;
    }
    // A next page while the account's first page is on its way would join
    // pages of two snapshots and set the cursor back: it is not asked.
    if (more && m_convInFlight.contains(loadKey(accountId, false)))
        co_return;
    const qint64 now = ChatTiming::nowMs();
    if (autoLoad || more) {
        const auto paused = m_convBackoff.constFind(accountId);
        if (paused != m_convBackoff.cend() && *paused > now)
            co_return;
        if (autoLoad && !more && m_conversations.contains(accountId)) {
            const auto last = m_convLastLoad.constFind(key);
            const qint64 window = ChatTiming::span(ChatTiming::kAutoReloadLimit);
            if (last != m_convLastLoad.cend() && now - *last < window) {
                // Refused now, but the list still catches up once this window ends.
                scheduleWindowReload(accountId, *last + window - now);
                co_return;
            }
        }
    }

    // From here the load is in flight. Every path where the guard still holds ends in finishLoad,
    // which clears this key.
    const Guard g = guard();
    m_convInFlight.insert(key);
    std::optional<qint64> cursor;
    bool refresh = false;
    quint64 epoch = 0;
    if (more) {
        cursor = m_cursors.value(accountId);
        epoch = m_firstPageEpoch.value(accountId);
    } else {
        // A first page bumps the account's epoch, while a next page carries the current one. A
        // result that returns under a different epoch has been superseded.
        epoch = ++m_firstPageEpoch[accountId];
        if (!m_conversations.contains(accountId))
            prefillFromCache(accountId);
        // refresh is asked only for manual or automatic first pages; next pages go by cursor.
        refresh = manual || autoLoad;
    }

    ChatCursorPage<Conversation> page;
    try {
        page = co_await API::conversations(accountId, cursor, refresh, retry);
    } catch (const APIError &e) {
        if (!g.ok())
            co_return;
        if (m_firstPageEpoch.value(accountId) != epoch) {
            // The account left, or a newer first page replaced the list.
            finishLoad(accountId, more);
            co_return;
        }
        const QString &d = e.message;
        // A message containing 频繁 is treated as rate limiting. The pause starts at kPauseMin and
        // doubles with each further refusal up to kPauseMax (min, 2×min, 4×min and so on), and the
        // server's own figure can lengthen it through waitFromText. The pause then holds back
        // automatic and next-page loads, and one retry is scheduled.
        if (d.contains(u"频繁"_s)) {
            const auto previous = m_convPenalty.constFind(accountId);
            const double pause = previous == m_convPenalty.cend()
                                     ? ChatTiming::kPauseMin.count()
                                     : std::min(std::max(ChatTiming::kPauseMin.count(), *previous * 2),
                                                ChatTiming::kPauseMax.count());
            m_convPenalty.insert(accountId, pause);
            const double wait = waitFromText(d, pause);
            m_convBackoff.insert(accountId, ChatTiming::nowMs() + ChatTiming::span(ChatTiming::Seconds(wait)));
            setNotice(accountId, u"闲鱼限制了这个账号的会话列表请求，约 "_s + QString::number(qint64(wait))
                                     + u" 秒后自动重试"_s);
            scheduleConvRetry(accountId, wait);
        } else {
            fail(e);
        }
        finishLoad(accountId, more);
        co_return;
    }
    if (!g.ok())
        co_return;

    // A next page asked before the latest first page belongs to a list that
    // is gone: its cursor no longer fits, so it is dropped. So is any page of
    // an account that left `accounts` meanwhile.
    const bool stale = m_firstPageEpoch.value(accountId) != epoch;
    if (!stale) {
        // unread is read before and after the change, so the totals are recomputed only when this
        // account had or now has unread conversations.
        const bool hadUnread = unread(accountId) > 0;
        ConvList &list = m_conversations[accountId];
        if (more)
            list.append(page.items);
        else
            list.assign(page.items);
        markConversations(accountId);
        if (hadUnread || unread(accountId) > 0)
            markTotals();
        m_cursors.insert(accountId, page.nextCursor);
        m_hasMore.insert(accountId, page.hasMore);
        // A success ends any rate-limit pause, resets the doubling and clears the notice.
        m_convPenalty.remove(accountId);
        m_convBackoff.remove(accountId);
        setNotice(accountId, std::nullopt);
        // Only first pages are cached, so the prefill shows the newest page.
        if (!more) {
            QJsonArray array;
            for (const Conversation &c : std::as_const(page.items))
                array.append(c.toJson());
            DiskCache::write(cacheKey(accountId), QJsonDocument(array).toJson(QJsonDocument::Compact));
        }
        // Names and avatars already known are applied at once. The lookups for missing ones and
        // for the account's own profile are then started without being awaited.
        applyUserInfo(accountId);
        enrichUserInfo(accountId);
        refreshAccountProfile(accountId);
    }
    finishLoad(accountId, more);
}

void ChatStore::finishLoad(const QString &accountId, bool more)
{
    const QString key = loadKey(accountId, more);
    m_convInFlight.remove(key);
    // The time is stored for failed loads too, so the automatic-reload window counts from the end
    // of any load. The queued automatic load runs only for an account that still exists.
    m_convLastLoad.insert(key, ChatTiming::nowMs());
    // An automatic load refused while this one ran gets its turn now (still
    // as an automatic load, so the 20-s limit and a pause hold it back).
    if (!more && m_convAutoAgain.remove(accountId) && account(accountId))
        loadConversations(accountId, false, true);
}

void ChatStore::scheduleConvRetry(const QString &accountId, double seconds)
{
    // At most one retry is pending per account. The generation check drops timers that fire after
    // the store's generation changed, and the reload runs only for an account that is still
    // connected.
    if (m_convRetrying.contains(accountId))
        return;
    m_convRetrying.insert(accountId);
    const quint64 generation = m_generation;
    QTimer::singleShot(ChatTiming::timer(ChatTiming::Seconds(seconds)), this, [this, accountId, generation] {
        if (generation != m_generation)
            return;
        m_convRetrying.remove(accountId);
        const std::optional<ChatAccount> a = account(accountId);
        if (a && a->connected)
            loadConversations(accountId);
    });
}

void ChatStore::scheduleWindowReload(const QString &accountId, qint64 delayMs)
{
    // At most one window reload is pending per account. The extra millisecond lands the timer past
    // the window's edge, and a negative delay is treated as zero.
    if (m_convWindowRetrying.contains(accountId))
        return;
    m_convWindowRetrying.insert(accountId);
    const quint64 generation = m_generation;
    // delayMs is on the store's clock, which already carries the scale.
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(delayMs, 0) + 1), this,
                       [this, accountId, generation] {
                           if (generation != m_generation)
                               return;
                           m_convWindowRetrying.remove(accountId);
                           // Only for an account that is still there.
                           if (!account(accountId))
                               return;
                           // Still an automatic load: a rate-limit pause holds it back.
                           loadConversations(accountId, false, true);
                       });
}

QCoro::Task<void> ChatStore::retryConversations(QString accountId)
{
    // Clearing the pause lets automatic and next-page loads run again right away. The load itself
    // is manual, so it passes the pause check anyway, and it sends the retry flag.
    m_convBackoff.remove(accountId);
    co_await loadConversations(accountId, false, false, true, true);
}

// ---- buyers and the seller's profile ----------------------------------------------------

void ChatStore::applyUserInfo(const QString &accountId)
{
    // Fills rows from m_userInfo, which holds an avatar and a nick per user id. Rows are read
    // through a const view and written only when something changes, so an unchanged QList is not
    // detached.
    const auto it = m_conversations.find(accountId);
    if (it == m_conversations.end() || m_userInfo.isEmpty())
        return;
    bool changedAny = false;
    QList<Conversation> &items = it->items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Conversation &c = std::as_const(items)[i];
        const auto info = m_userInfo.constFind(c.otherUserId);
        if (info == m_userInfo.cend())
            continue;
        const QString &avatar = info->first;
        const QString &nick = info->second;
        const bool setAvatar = c.otherUserAvatar.isEmpty() && !avatar.isEmpty();
        // A name is a placeholder if it is empty, masked or all digits. A masked nick replaces
        // only an empty or numeric name: 12345 gives way to a masked nick, but an existing masked
        // name does not.
        const bool placeholder = c.otherUserName.isEmpty() || isMasked(c.otherUserName) || isNumeric(c.otherUserName);
        const bool setName = placeholder && !nick.isEmpty() && nick != c.otherUserName
                             && !(isMasked(nick) && !isNumeric(c.otherUserName));
        if (!setAvatar && !setName)
            continue;
        Conversation &m = items[i];
        if (setAvatar)
            m.otherUserAvatar = avatar;
        if (setName)
            m.otherUserName = nick;
        changedAny = true;
    }
    if (changedAny)
        markConversations(accountId);
}

QCoro::Task<void> ChatStore::enrichUserInfo(QString accountId)
{
    // Collects users whose row lacks an avatar or has a placeholder name, once per user in this
    // pass, skipping users already asked about for this account.
    const auto it = m_conversations.constFind(accountId);
    if (it == m_conversations.cend())
        co_return;
    QList<API::AvatarQuery> queries;
    QSet<QString> taken;
    for (const Conversation &c : it->items) {
        if (!c.otherUserAvatar.isEmpty() && !c.otherUserName.isEmpty() && !isMasked(c.otherUserName)
            && !isNumeric(c.otherUserName))
            continue;
        if (c.otherUserId.isEmpty() || taken.contains(c.otherUserId)
            || m_queriedUsers.contains(accountId + u'|' + c.otherUserId))
            continue;
        taken.insert(c.otherUserId);
        queries.append(API::AvatarQuery{c.otherUserId, c.cid});
    }
    const Guard g = guard();
    // Asks in batches of three, so seven users make batches of 3, 3 and 1. Users are marked as
    // queried before the request, so a failed batch is skipped and not asked again.
    for (qsizetype start = 0; start < queries.size(); start += 3) {
        const QList<API::AvatarQuery> batch = queries.mid(start, 3);
        for (const API::AvatarQuery &q : batch)
            m_queriedUsers.insert(accountId + u'|' + q.userId);
        QHash<QString, API::ChatProfile> answer;
        try {
            answer = co_await API::avatars(accountId, batch);
        } catch (const APIError &) {
            if (!g.ok())
                co_return;
            continue;
        }
        if (!g.ok())
            co_return;
        // Merges the answers into m_userInfo. An empty avatar keeps the old one. An empty nick, or
        // a masked one when an unmasked old nick exists, keeps the old nick.
        for (auto a = answer.cbegin(); a != answer.cend(); ++a) {
            const std::pair<QString, QString> old = m_userInfo.value(a.key());
            const QString avatar = a->avatar.isEmpty() ? old.first : a->avatar;
            const bool keepOld = a->nick.isEmpty()
                                 || (isMasked(a->nick) && !old.second.isEmpty() && !isMasked(old.second));
            m_userInfo.insert(a.key(), {avatar, keepOld ? old.second : a->nick});
        }
        // Applied after each batch, so rows fill in as the answers arrive.
        applyUserInfo(accountId);
    }
}

QCoro::Task<void> ChatStore::refreshAccountProfile(QString accountId)
{
    // Runs once per account and is marked before the request, so a failure is not retried. It
    // needs at least one conversation because the request uses the first row's cid.
    if (m_queriedAccountProfiles.contains(accountId))
        co_return;
    const auto it = m_conversations.constFind(accountId);
    if (it == m_conversations.cend() || it->items.isEmpty())
        co_return;
    m_queriedAccountProfiles.insert(accountId);
    const Guard g = guard();
    API::ChatProfile profile;
    try {
        profile = co_await API::accountProfile(accountId, it->items.first().cid);
    } catch (const APIError &) {
        co_return;
    }
    if (!g.ok())
        co_return;
    if (!profile.avatar.isEmpty()) {
        QString avatar = profile.avatar;
        if (avatar.startsWith("http://"_L1))
            avatar = u"https://"_s + avatar.mid(7);
        m_accountAvatars.insert(accountId, avatar);
        Q_EMIT accountAvatarsChanged();
    }
    for (ChatAccount &a : m_accounts) {
        if (a.accountId != accountId)
            continue;
        // The account's name is left alone if it has a remark or an unmasked display name. Only a
        // non-empty, unmasked nick replaces it.
        if (!a.remark.isEmpty() || (!a.displayName.isEmpty() && !isMasked(a.displayName)))
            break;
        if (!profile.nick.isEmpty() && !isMasked(profile.nick)) {
            a.displayName = profile.nick;
            markAccounts();
        }
        break;
    }
}
