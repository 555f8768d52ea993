/*
 * Reads chat accounts, conversations, messages and reply envelopes from server JSON, and derives
 * display values such as titles and read marks. Messages have two readers that must agree.
 * fromJson walks a parsed QJsonObject, while read pulls the same keys straight from a JsonReader.
 * Both pass plain fields to setChatMessageField and card fields to setChatCardField, and handle
 * only the picture, video and card values their own way. Key tables are indexed by field enums, so
 * each table and its enum must list the same keys in the same order. Times go through chatTimeMs,
 * so values in seconds and in milliseconds compare alike.
 */
#include "Models/Chat.h"

#include "Models/JsonReader.h"
#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QDateTime>
#include <QJsonArray>

#include <iterator>

namespace {

// 1,700,000,000 is under this limit, so it is read as seconds and becomes 1,700,000,000,000 ms. A
// value already in milliseconds, such as 1,700,000,000,000, lies above it and is kept.
constexpr qint64 SecondsLimit = 100'000'000'000; // up to here a time is in seconds
// 600,000 ms is ten minutes.
constexpr qint64 UnreadWindowMs = 600'000;      // an own message reads unread this long

// The words many messages repeat, shared among them.
const QString kChatMessageTypes[] = {QStringLiteral("text"), QStringLiteral("image"), QStringLiteral("video"),
                                 QStringLiteral("card"), QStringLiteral("system")};
// The card kind is passed to RecordJson::shareKnown with this array, as the type and platform are
// with theirs.
const QString kChatCardKinds[] = {QStringLiteral("item"), QStringLiteral("sticker")};
const QString kChatPlatforms[] = {QStringLiteral("android"), QStringLiteral("ios"), QStringLiteral("pc"),
                              QStringLiteral("web")};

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
        // One non-text element empties the whole result: ["a", 1] gives no entries, not ["a"].
        if (!e.isString())
            return {};
        out.append(e.toString());
    }
    return out;
}

} // namespace

qint64 chatTimeMs(qint64 time)
{
    // Zero and negative values both mean no time.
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
    a.accountId = str(o.value(Key("account_id")));
    a.displayName = str(o.value(Key("display_name")));
    a.remark = str(o.value(Key("remark")));
    a.connected = boolean(o.value(Key("connected")), false);
    a.status = str(o.value(Key("status")));
    // An empty or missing status reads as "active", the field's default.
    if (a.status.isEmpty())
        a.status = QStringLiteral("active");
    a.disableReason = str(o.value(Key("disable_reason")));
    const QJsonValue live = o.value(Key("live_online"));
    // The value is left empty when the key is absent, so "the server did not say" stays distinct
    // from false. A present value is read with true as Lenient::boolean's fallback.
    if (!live.isUndefined())
        a.liveOnline = boolean(live, true);
    a.liveDownSeconds = integer(o.value(Key("live_down_seconds")), 0);
    a.liveReason = str(o.value(Key("live_reason")));
    return a;
}

size_t qHash(const ChatAccount &a, size_t seed)
{
    // Presence and value of liveOnline are hashed separately, so an empty value and false hash
    // apart, as operator== tells them apart.
    return qHashMulti(seed, a.accountId, a.displayName, a.remark, a.connected, a.status,
                      a.disableReason, a.liveOnline.has_value(), a.liveOnline.value_or(false),
                      a.liveDownSeconds, a.liveReason);
}

// Conversation

Conversation Conversation::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    Conversation c;
    // These are the camelCase keys toJson writes, so a cached conversation reads back through this
    // same method.
    c.cid = str(o.value(Key("cid")));
    c.otherUserId = str(o.value(Key("otherUserId")));
    c.otherUserName = str(o.value(Key("otherUserName")));
    c.otherUserAvatar = str(o.value(Key("otherUserAvatar")));
    c.itemTitle = str(o.value(Key("itemTitle")));
    c.itemId = str(o.value(Key("itemId")));
    c.itemImage = str(o.value(Key("itemImage")));
    c.lastMessageSummary = str(o.value(Key("lastMessageSummary")));
    c.lastMessageTime = integer(o.value(Key("lastMessageTime")), 0);
    c.joinTime = integer(o.value(Key("joinTime")), 0);
    c.unreadCount = integer(o.value(Key("unreadCount")), 0);
    c.orderStatus = str(o.value(Key("orderStatus")));
    c.orderStatusLabel = str(o.value(Key("orderStatusLabel")));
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

namespace {

// In byte order, as a parsed object holds its keys.
enum ChatMessageField {
    // Each enum value is the index of its key in kChatMessageKeys and is what the key walkers hand
    // back as the field. A key added to one list must go in the same position in the other.
    MsgCard, MsgClientIp, MsgClientPlatform, MsgClientRegion, MsgClientVersion, MsgImages, MsgIsSelf,
    MsgMessageId, MsgReadStatus, MsgSenderId, MsgSenderName, MsgText, MsgTime, MsgType, MsgVideos
};
constexpr Key kChatMessageKeys[] = {
    Key("card"), Key("clientIp"), Key("clientPlatform"), Key("clientRegion"), Key("clientVersion"),
    Key("images"), Key("isSelf"), Key("messageId"), Key("readStatus"), Key("senderId"),
    Key("senderName"), Key("text"), Key("time"), Key("type"), Key("videos"),
};
// The same rule holds for kChatCardKeys: ChatCardKindField sits where "kind" does.
enum ChatCardField { ChatCardButton, ChatCardCompact, ChatCardDesc, ChatCardImage, ChatCardKindField, ChatCardTag };
constexpr Key kChatCardKeys[] = {
    Key("button"), Key("compact"), Key("desc"), Key("image"), Key("kind"), Key("tag"),
};

// The plain fields of a message from a value of a parsed document or of the
// reader; the card and the picture and video lists are read by each path.
template<class V>
void setChatMessageField(ChatMessage &m, qsizetype field, const V &v)
{
    switch (field) {
    case MsgMessageId: m.messageId = Lenient::str(v); break;
    case MsgSenderId: m.senderId = Lenient::str(v); break;
    case MsgSenderName: m.senderName = Lenient::str(v); break;
    case MsgIsSelf: m.isSelf = Lenient::boolean(v, false); break;
    case MsgType:
        // The current type, "text" by default, is the fallback, so a type that cannot be read
        // keeps that value.
        m.type = Lenient::str(v, m.type);
        RecordJson::shareKnown(m.type, kChatMessageTypes);
        break;
    case MsgText: m.text = Lenient::str(v); break;
    case MsgTime: m.time = Lenient::integer(v, 0); break;
    case MsgClientPlatform:
        m.clientPlatform = Lenient::str(v);
        RecordJson::shareKnown(m.clientPlatform, kChatPlatforms);
        break;
    case MsgClientVersion: m.clientVersion = Lenient::str(v); break;
    case MsgClientIp: m.clientIp = Lenient::str(v); break;
    case MsgClientRegion: m.clientRegion = Lenient::str(v); break;
    case MsgReadStatus: m.readStatus = Lenient::integer(v, 0); break;
    // Pictures, videos and the card are read by the callers, so those fields reach here only to be
    // ignored.
    default: break;
    }
}

template<class V>
void setChatCardField(ChatMessage &m, qsizetype field, const V &v)
{
    // Both callers take their indexes from kChatCardKeys, and each index there has a case.
    switch (field) {
    case ChatCardDesc: m.cardDesc = Lenient::str(v); break;
    case ChatCardButton: m.cardButton = Lenient::str(v); break;
    case ChatCardCompact: m.cardCompact = Lenient::boolean(v, false); break;
    case ChatCardKindField:
        m.cardKind = Lenient::str(v);
        RecordJson::shareKnown(m.cardKind, kChatCardKinds);
        break;
    case ChatCardImage: m.cardImage = Lenient::str(v); break;
    case ChatCardTag: m.cardTag = Lenient::str(v); break;
    }
}

// strictTextList read from the reader.
QStringList readChatTextList(JsonReader &reader)
{
    // A non-array value is skipped so the reader moves past it, and the result is the empty list,
    // as strictTextList gives.
    if (reader.peek() != QJsonValue::Array) {
        reader.skip();
        return {};
    }
    reader.enterArray();
    QStringList out;
    bool allTexts = true;
    // After a non-text element the loop goes on skipping each remaining element, so the reader
    // still ends past the whole array.
    while (reader.nextElement()) {
        if (allTexts && reader.peek() == QJsonValue::String) {
            out.append(reader.value().toString());
        } else {
            allTexts = false;
            reader.skip();
        }
    }
    return allTexts ? out : QStringList();
}

} // namespace

ChatMessage ChatMessage::fromJson(const QJsonObject &o)
{
    ChatMessage m;
    RecordJson::visitKeys(o, kChatMessageKeys, [&](qsizetype field, QJsonValueConstRef v) {
        switch (field) {
        case MsgImages: m.images = strictTextList(v); break;
        case MsgVideos: m.videos = strictTextList(v); break;
        case MsgCard:
            // A card that is not an object leaves every card field at its default.
            if (v.isObject()) {
                const QJsonObject c = v.toObject();
                // Every card key is set, present or not, with whatever c.value returns for it.
                for (qsizetype i = 0; i < qsizetype(std::size(kChatCardKeys)); ++i)
                    setChatCardField(m, i, c.value(kChatCardKeys[i]));
            }
            break;
        default: setChatMessageField(m, field, v); break;
        }
    });
    return m;
}

ChatMessage ChatMessage::read(JsonReader &reader)
{
    ChatMessage m;
    // Mirrors fromJson case by case. A change to one path needs the same change in the other, or
    // the two readers give different records for the same reply.
    RecordJson::readKeys(reader, kChatMessageKeys, [&](qsizetype field, JsonReader &in) {
        switch (field) {
        case MsgImages: m.images = readChatTextList(in); break;
        case MsgVideos: m.videos = readChatTextList(in); break;
        case MsgCard:
            if (in.peek() == QJsonValue::Object) {
                // A card key it lacks keeps its default, as in the parsed form.
                RecordJson::readKeys(in, kChatCardKeys, [&](qsizetype cardField, JsonReader &card) {
                    setChatCardField(m, cardField, card.value());
                });
            } else {
                // A non-object card is skipped so the reader passes over it, just as fromJson
                // ignores it.
                in.skip();
            }
            break;
        default: setChatMessageField(m, field, in.value()); break;
        }
    });
    return m;
}

ChatMessage ChatMessage::local(const QString &localId, const QString &text,
                               const QStringList &images)
{
    ChatMessage m;
    m.messageId = localId;
    m.isSelf = true;
    // Any picture makes it an image message, even when there is text as well.
    m.type = images.isEmpty() ? QStringLiteral("text") : QStringLiteral("image");
    m.text = text;
    m.images = images;
    // Stamped in milliseconds, which chatTimeMs keeps unchanged because the value lies above
    // SecondsLimit.
    m.time = chatNowMs();
    return m;
}

qint64 ChatMessage::shownReadStatus(qint64 nowMs) const
{
    // Other people's messages and failed sends show no mark.
    if (!isSelf || failed)
        return 0;
    // A read state from the server wins over the local guesses below.
    if (readStatus != 0)
        return readStatus;
    // A local copy whose id starts with "local-" always shows unread.
    if (messageId.startsWith(QLatin1StringView("local-")))
        return 1;
    // A time in seconds is made milliseconds first, so a second-based own
    // message is not taken for one sent in January 1970.
    const qint64 sentMs = chatTimeMs(time);
    if (sentMs == 0)
        return 0;
    // Own messages younger than ten minutes show unread and older ones no mark: a message sent
    // 300,000 ms ago gives 1, one sent 700,000 ms ago gives 0.
    return nowMs - sentMs < UnreadWindowMs ? 1 : 0;
}

size_t qHash(const ChatMessage &m, size_t seed)
{
    // The hash is taken in two calls, the first result seeding the second. Together they cover
    // every field operator== compares, including failed.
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
    // A missing success counts as true, the fallback passed to Lenient::boolean.
    env.success = Lenient::boolean(reply.value(Key("success")), true);
    env.message = Lenient::str(reply.value(Key("message")));
    const QJsonValue data = reply.value(Key("data"));
    // A "data" value that is not an object leaves hasData false, and fromJson then returns the
    // page with no items.
    if (!data.isObject())
        return env;
    const QJsonObject d = data.toObject();
    env.hasData = true;
    // These are kept as raw values; ChatCursorPage::fromJson later decodes them into records,
    // conversations first.
    env.conversations = d.value(Key("conversations"));
    env.messages = d.value(Key("messages"));
    env.hasMore = Lenient::boolean(d.value(Key("hasMore")), false);
    // -1 marks an absent or unreadable cursor; only 0 and above become nextCursor.
    const qint64 cursor = Lenient::integer(d.value(Key("nextCursor")), -1);
    if (cursor >= 0)
        env.nextCursor = cursor;
    return env;
}

} // namespace ChatPageDetail
