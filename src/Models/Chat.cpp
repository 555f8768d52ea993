#include "Models/Chat.h"

#include "Core/Lenient.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

constexpr qint64 SecondsLimit = 100'000'000'000; // up to here a time is in seconds
constexpr qint64 UnreadWindowMs = 600'000;      // an own message reads unread this long

// A list of texts only when every element is a text; else the empty list.
QStringList strictTextList(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    const QJsonArray arr = v.toArray();
    QStringList out;
    out.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isString())
            return {};
        out.append(e.toString());
    }
    return out;
}

} // namespace

qint64 chatTimeMs(qint64 time)
{
    if (time <= 0)
        return 0;
    if (time <= SecondsLimit)
        return time * 1000;
    return time;
}

qint64 chatNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// ChatAccount

QString ChatAccount::title() const
{
    if (!remark.isEmpty())
        return remark;
    if (!displayName.isEmpty())
        return displayName;
    return accountId;
}

ChatAccount ChatAccount::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    ChatAccount a;
    a.accountId = str(o, u"account_id");
    a.displayName = str(o, u"display_name");
    a.remark = str(o, u"remark");
    a.connected = boolean(o, u"connected", false);
    a.status = str(o, u"status");
    if (a.status.isEmpty())
        a.status = QStringLiteral("active");
    a.disableReason = str(o, u"disable_reason");
    const QJsonValue live = o.value(u"live_online");
    if (!live.isUndefined())
        a.liveOnline = boolean(live, true);
    a.liveDownSeconds = int64(o, u"live_down_seconds", 0);
    a.liveReason = str(o, u"live_reason");
    return a;
}

size_t qHash(const ChatAccount &a, size_t seed)
{
    return qHashMulti(seed, a.accountId, a.displayName, a.remark, a.connected, a.status,
                      a.disableReason, a.liveOnline.has_value(), a.liveOnline.value_or(false),
                      a.liveDownSeconds, a.liveReason);
}

// Conversation

Conversation Conversation::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    Conversation c;
    c.cid = str(o, u"cid");
    c.otherUserId = str(o, u"otherUserId");
    c.otherUserName = str(o, u"otherUserName");
    c.otherUserAvatar = str(o, u"otherUserAvatar");
    c.itemTitle = str(o, u"itemTitle");
    c.itemId = str(o, u"itemId");
    c.itemImage = str(o, u"itemImage");
    c.lastMessageSummary = str(o, u"lastMessageSummary");
    c.lastMessageTime = int64(o, u"lastMessageTime", 0);
    c.joinTime = int64(o, u"joinTime", 0);
    c.unreadCount = integer(o, u"unreadCount", 0);
    c.orderStatus = str(o, u"orderStatus");
    c.orderStatusLabel = str(o, u"orderStatusLabel");
    return c;
}

QJsonObject Conversation::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("cid"), cid);
    o.insert(QLatin1StringView("otherUserId"), otherUserId);
    o.insert(QLatin1StringView("otherUserName"), otherUserName);
    o.insert(QLatin1StringView("otherUserAvatar"), otherUserAvatar);
    o.insert(QLatin1StringView("itemTitle"), itemTitle);
    o.insert(QLatin1StringView("itemId"), itemId);
    o.insert(QLatin1StringView("itemImage"), itemImage);
    o.insert(QLatin1StringView("lastMessageSummary"), lastMessageSummary);
    o.insert(QLatin1StringView("lastMessageTime"), lastMessageTime);
    o.insert(QLatin1StringView("joinTime"), joinTime);
    o.insert(QLatin1StringView("unreadCount"), unreadCount);
    o.insert(QLatin1StringView("orderStatus"), orderStatus);
    o.insert(QLatin1StringView("orderStatusLabel"), orderStatusLabel);
    return o;
}

size_t qHash(const Conversation &c, size_t seed)
{
    return qHashMulti(seed, c.cid, c.otherUserId, c.otherUserName, c.otherUserAvatar, c.itemTitle,
                      c.itemId, c.itemImage, c.lastMessageSummary, c.lastMessageTime, c.joinTime,
                      c.unreadCount, c.orderStatus, c.orderStatusLabel);
}

// ChatMessage

ChatMessage ChatMessage::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    ChatMessage m;
    m.messageId = str(o, u"messageId");
    m.senderId = str(o, u"senderId");
    m.senderName = str(o, u"senderName");
    m.isSelf = boolean(o, u"isSelf", false);
    m.type = str(o, u"type", QStringLiteral("text"));
    m.text = str(o, u"text");
    m.images = strictTextList(o.value(u"images"));
    m.videos = strictTextList(o.value(u"videos"));
    m.time = int64(o, u"time", 0);
    const QJsonValue card = o.value(u"card");
    if (card.isObject()) {
        const QJsonObject c = card.toObject();
        m.cardDesc = str(c, u"desc");
        m.cardButton = str(c, u"button");
        m.cardCompact = boolean(c, u"compact", false);
        m.cardKind = str(c, u"kind");
        m.cardImage = str(c, u"image");
        m.cardTag = str(c, u"tag");
    }
    m.clientPlatform = str(o, u"clientPlatform");
    m.clientVersion = str(o, u"clientVersion");
    m.clientIp = str(o, u"clientIp");
    m.clientRegion = str(o, u"clientRegion");
    m.readStatus = integer(o, u"readStatus", 0);
    return m;
}

ChatMessage ChatMessage::local(const QString &localId, const QString &text,
                               const QStringList &images)
{
    ChatMessage m;
    m.messageId = localId;
    m.isSelf = true;
    m.type = images.isEmpty() ? QStringLiteral("text") : QStringLiteral("image");
    m.text = text;
    m.images = images;
    m.time = chatNowMs();
    return m;
}

qint64 ChatMessage::shownReadStatus(qint64 nowMs) const
{
    if (!isSelf || failed)
        return 0;
    if (readStatus != 0)
        return readStatus;
    if (messageId.startsWith(QLatin1StringView("local-")))
        return 1;
    // A time in seconds is made milliseconds first, so a second-based own
    // message is not taken for one sent in January 1970.
    const qint64 sentMs = chatTimeMs(time);
    if (sentMs == 0)
        return 0;
    return nowMs - sentMs < UnreadWindowMs ? 1 : 0;
}

size_t qHash(const ChatMessage &m, size_t seed)
{
    seed = qHashMulti(seed, m.messageId, m.senderId, m.senderName, m.isSelf, m.type, m.text,
                      m.images, m.videos, m.time, m.failed);
    return qHashMulti(seed, m.cardDesc, m.cardButton, m.cardCompact, m.cardKind, m.cardImage,
                      m.cardTag, m.clientPlatform, m.clientVersion, m.clientIp, m.clientRegion,
                      m.readStatus);
}

// ChatCursorPage

namespace ChatPageDetail {

Envelope read(const QJsonObject &reply)
{
    Envelope env;
    env.success = Lenient::boolean(reply, u"success", true);
    env.message = Lenient::str(reply, u"message");
    const QJsonValue data = reply.value(u"data");
    if (!data.isObject())
        return env;
    const QJsonObject d = data.toObject();
    env.hasData = true;
    env.conversations = d.value(u"conversations");
    env.messages = d.value(u"messages");
    env.hasMore = Lenient::boolean(d, u"hasMore", false);
    const qint64 cursor = Lenient::int64(d, u"nextCursor", -1);
    if (cursor >= 0)
        env.nextCursor = cursor;
    return env;
}

} // namespace ChatPageDetail
