#pragma once

#include "Models/JsonReader.h"
#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Chat times are what the server sends: normally milliseconds since 1970,
// but a value up to 100,000,000,000 is taken as seconds. 0 or less is no time.
// Returns milliseconds, or 0 for no time.
qint64 chatTimeMs(qint64 time);

// The current time in milliseconds since 1970.
qint64 chatNowMs();

// A seller account as the chat sees it, with its live connection state.
struct ChatAccount
{
    QString accountId;
    QString displayName;
    QString remark;
    bool connected = false;
    QString status = QStringLiteral("active"); // "active" or "disabled"
    QString disableReason;
    std::optional<bool> liveOnline; // none when the server does not say
    qint64 liveDownSeconds = 0;
    QString liveReason;

    const QString &id() const { return accountId; }
    // The name every screen shows: the remark, else the display name, else the id.
    QString title() const;

    static ChatAccount fromJson(const QJsonObject &obj);

    friend bool operator==(const ChatAccount &, const ChatAccount &) = default;
};

size_t qHash(const ChatAccount &a, size_t seed = 0);

// One buyer conversation of one seller account.
struct Conversation
{
    QString cid;
    QString otherUserId;
    QString otherUserName;
    QString otherUserAvatar;
    QString itemTitle;
    QString itemId;
    QString itemImage;
    QString lastMessageSummary;
    qint64 lastMessageTime = 0;
    qint64 joinTime = 0;
    qint64 unreadCount = 0;
    QString orderStatus;
    QString orderStatusLabel;

    const QString &id() const { return cid; }

    // Lenient: reads the server's object and our own cache form alike.
    static Conversation fromJson(const QJsonObject &obj);
    // The cache form: all 13 fields under their own names.
    QJsonObject toJson() const;

    friend bool operator==(const Conversation &, const Conversation &) = default;
};

// Only texts and numbers: a row moves in a list as plain memory.
Q_DECLARE_TYPEINFO(Conversation, Q_RELOCATABLE_TYPE);

size_t qHash(const Conversation &c, size_t seed = 0);

// One chat message, with its type, text, pictures, videos, card and read state.
struct ChatMessage
{
    QString messageId;
    QString senderId;
    QString senderName;
    bool isSelf = false;
    QString type = QStringLiteral("text"); // "text", "image", "video", "card", "system", …
    QString text;
    QStringList images;
    QStringList videos;
    qint64 time = 0;
    bool failed = false; // local only: sending this own message failed
    QString cardDesc;
    QString cardButton;
    bool cardCompact = false;
    QString cardKind; // "item", "sticker", …
    QString cardImage;
    QString cardTag;
    QString clientPlatform;
    QString clientVersion;
    QString clientIp;
    QString clientRegion;
    qint64 readStatus = 0; // 0 no read state, 1 unread, 2 read

    const QString &id() const { return messageId; }

    static ChatMessage fromJson(const QJsonObject &obj);
    // The same record from the object that is the reader's next value, read
    // in one pass straight from the bytes (see JsonReader for when it gives up).
    static ChatMessage read(JsonReader &reader);

    // The optimistic copy of an own message shown while it is being sent.
    static ChatMessage local(const QString &localId, const QString &text,
                             const QStringList &images);

    // The read mark to show under the message: 0 none, 2 read, other unread.
    qint64 shownReadStatus(qint64 nowMs) const;
    qint64 shownReadStatus() const { return shownReadStatus(chatNowMs()); }

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

size_t qHash(const ChatMessage &m, size_t seed = 0);

// One page of conversations or messages with the cursor of the next page.
template<class T>
struct ChatCursorPage
{
    QList<T> items;
    bool hasMore = false;
    std::optional<qint64> nextCursor;
    bool success = true;
    QString message;

    // The whole reply object. Items come from "data"."conversations", else
    // from "data"."messages"; a list with one bad element counts as missing.
    static ChatCursorPage fromJson(const QJsonObject &reply);
    // The same page read straight from the reply's bytes, for records that
    // can be read from a JsonReader; none when the reader gives up, and the
    // bytes are then for fromJson over QJsonDocument.
    static std::optional<ChatCursorPage> fromJsonBytes(const QByteArray &bytes)
        requires requires(JsonReader &r) {
            { T::read(r) } -> std::same_as<T>;
        };
};

namespace ChatPageDetail {
struct Envelope
{
    bool success = true;
    QString message;
    bool hasData = false;
    QJsonValue conversations;
    QJsonValue messages;
    bool hasMore = false;
    std::optional<qint64> nextCursor;
};
Envelope read(const QJsonObject &reply);
inline constexpr Key kReplyKeys[] = {Key("data"), Key("message"), Key("success")};
enum ReplyField { ReplyData, ReplyMessage, ReplySuccess };
inline constexpr Key kDataKeys[] = {Key("conversations"), Key("hasMore"), Key("messages"), Key("nextCursor")};
enum DataField { DataConversations, DataHasMore, DataMessages, DataNextCursor };
} // namespace ChatPageDetail

template<class T>
ChatCursorPage<T> ChatCursorPage<T>::fromJson(const QJsonObject &reply)
{
    ChatPageDetail::Envelope env = ChatPageDetail::read(reply);
    ChatCursorPage<T> page;
    page.success = env.success;
    page.message = std::move(env.message);
    if (!env.hasData)
        return page;
    if (std::optional<QList<T>> list = RecordJson::decodeList<T>(env.conversations))
        page.items = std::move(*list);
    else if (std::optional<QList<T>> other = RecordJson::decodeList<T>(env.messages))
        page.items = std::move(*other);
    page.hasMore = env.hasMore;
    page.nextCursor = env.nextCursor;
    return page;
}

template<class T>
std::optional<ChatCursorPage<T>> ChatCursorPage<T>::fromJsonBytes(const QByteArray &bytes)
    requires requires(JsonReader &r) {
        { T::read(r) } -> std::same_as<T>;
    }
{
    using namespace ChatPageDetail;
    JsonReader reader(bytes);
    ChatCursorPage<T> page;
    bool hasData = false;
    std::optional<QList<T>> conversations;
    std::optional<QList<T>> messages;
    bool hasMore = false;
    qint64 cursor = -1;
    RecordJson::readKeys(reader, kReplyKeys, [&](qsizetype field, JsonReader &in) {
        switch (field) {
        case ReplyData:
            if (in.peek() != QJsonValue::Object) {
                in.skip();
                break;
            }
            hasData = true;
            RecordJson::readKeys(in, kDataKeys, [&](qsizetype dataField, JsonReader &d) {
                switch (dataField) {
                case DataConversations: conversations = RecordJson::readList<T>(d); break;
                case DataHasMore: hasMore = Lenient::boolean(d.value(), false); break;
                case DataMessages: messages = RecordJson::readList<T>(d); break;
                case DataNextCursor: cursor = Lenient::integer(d.value(), -1); break;
                }
            });
            break;
        case ReplyMessage: page.message = Lenient::str(in.value()); break;
        case ReplySuccess: page.success = Lenient::boolean(in.value(), true); break;
        }
    });
    if (!reader.finish())
        return std::nullopt;
    if (!hasData)
        return page;
    if (conversations)
        page.items = std::move(*conversations);
    else if (messages)
        page.items = std::move(*messages);
    page.hasMore = hasMore;
    if (cursor >= 0)
        page.nextCursor = cursor;
    return page;
}
