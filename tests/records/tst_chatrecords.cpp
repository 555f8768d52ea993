/*
 * Checks how the chat record types read loose JSON into typed fields and how a few of them behave
 * once built. The field slots share one pattern. A `_data` table gives raw JSON bytes, a reader
 * key and an expected QVariant. A static reader table maps each key to a lambda that pulls one
 * field out of the parsed record. This lets a row name only the field it checks. The other slots
 * build records by hand to check cache round trips, equality and hashing, the shown read status,
 * time scaling and locally created messages.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/Chat.h"
#include "Models/ChatSide.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Built once as a function-local static and returned by reference, so every row of chatAccount
// shares the same table; title reads through the title() method rather than a stored field.
const RecordTest::Fields<ChatAccount> &chatAccountReaders()
{
    static const RecordTest::Fields<ChatAccount> f{
        {"accountId", [](const ChatAccount &a) { return QVariant(a.accountId); }},
        {"status", [](const ChatAccount &a) { return QVariant(a.status); }},
        {"connected", [](const ChatAccount &a) { return QVariant(a.connected); }},
        {"liveOnline", [](const ChatAccount &a) {
             // liveOnline is optional, so an unset value reads as the text "none" to keep it
             // distinct from a stored false.
             return a.liveOnline ? QVariant(*a.liveOnline) : QVariant(QStringLiteral("none"));
         }},
        {"liveDownSeconds", [](const ChatAccount &a) { return QVariant(a.liveDownSeconds); }},
        {"title", [](const ChatAccount &a) { return QVariant(a.title()); }},
    };
    return f;
}

const RecordTest::Fields<Conversation> &conversationReaders()
{
    // Reader table for Conversation fields; the keys here are the JSON keys the rows use, not the
    // record's member names.
    static const RecordTest::Fields<Conversation> f{
        {"cid", [](const Conversation &c) { return QVariant(c.cid); }},
        {"unreadCount", [](const Conversation &c) { return QVariant(c.unreadCount); }},
        {"lastMessageTime", [](const Conversation &c) { return QVariant(c.lastMessageTime); }},
        {"itemTitle", [](const Conversation &c) { return QVariant(c.itemTitle); }},
    };
    return f;
}

const RecordTest::Fields<ChatMessage> &messageReaders()
{
    static const RecordTest::Fields<ChatMessage> f{
        {"type", [](const ChatMessage &m) { return QVariant(m.type); }},
        {"text", [](const ChatMessage &m) { return QVariant(m.text); }},
        {"images", [](const ChatMessage &m) { return QVariant(m.images); }},
        {"videos", [](const ChatMessage &m) { return QVariant(m.videos); }},
        {"time", [](const ChatMessage &m) { return QVariant(m.time); }},
        {"isSelf", [](const ChatMessage &m) { return QVariant(m.isSelf); }},
        {"card", [](const ChatMessage &m) {
             // The six card fields are folded into one list so a single row can check them all at
             // once; cardCompact becomes "compact" or "full" because the list holds only strings.
             return QVariant(QStringList{m.cardDesc, m.cardButton, m.cardKind, m.cardImage, m.cardTag,
                                         m.cardCompact ? "compact" : "full"});
         }},
        {"readStatus", [](const ChatMessage &m) { return QVariant(m.readStatus); }},
    };
    return f;
}

const RecordTest::Fields<QuickPhrase> &phraseReaders()
{
    // Reader table for QuickPhrase, used by quickPhrase below.
    static const RecordTest::Fields<QuickPhrase> f{
        {"category", [](const QuickPhrase &p) { return QVariant(p.category); }},
        {"sortOrder", [](const QuickPhrase &p) { return QVariant(p.sortOrder); }},
        {"title", [](const QuickPhrase &p) { return QVariant(p.title); }},
        {"id", [](const QuickPhrase &p) { return QVariant(p.id); }},
    };
    return f;
}

const RecordTest::Fields<CustomerOrder> &customerOrderReaders()
{
    // Reader table for CustomerOrder, used by customerOrder below.
    static const RecordTest::Fields<CustomerOrder> f{
        {"amount", [](const CustomerOrder &o) { return QVariant(o.amount); }},
        {"placedAt", [](const CustomerOrder &o) { return QVariant(o.placedAt); }},
        {"orderNo", [](const CustomerOrder &o) { return QVariant(o.orderNo); }},
    };
    return f;
}

} // namespace

// The chat records: accounts, conversations, messages, cursor pages and the
// small records beside a chat.
class TestChatRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chatAccount_data()
    {
        RECORD_FIELD_COLUMNS();
        // A missing status and an empty one both read as "active"; any other text is kept as
        // given.
        QTest::newRow("empty status is active") << QByteArray(R"({"status":""})") << "status" << QVariant("active");
        QTest::newRow("status missing") << QByteArray(R"({})") << "status" << QVariant("active");
        QTest::newRow("status disabled") << QByteArray(R"({"status":"disabled"})") << "status" << QVariant("disabled");
        // The rows show that the key's presence, not its value, decides whether liveOnline is set.
        // Missing leaves it unset. Null or an array sets the default true. Only "no" and 0 give
        // false.
        QTest::newRow("live missing is none") << QByteArray(R"({})") << "liveOnline" << QVariant("none");
        QTest::newRow("live null is true") << QByteArray(R"({"live_online":null})") << "liveOnline" << QVariant(true);
        QTest::newRow("live text no") << QByteArray(R"({"live_online":"no"})") << "liveOnline" << QVariant(false);
        QTest::newRow("live zero") << QByteArray(R"({"live_online":0})") << "liveOnline" << QVariant(false);
        QTest::newRow("live array keeps default") << QByteArray(R"({"live_online":[]})") << "liveOnline" << QVariant(true);
        // Numeric text is parsed, so "75" becomes 75.
        QTest::newRow("down seconds text") << QByteArray(R"({"live_down_seconds":"75"})") << "liveDownSeconds" << QVariant(qint64(75));
        // A number too large for qint64 reads as 0 rather than being clamped to the largest value.
        QTest::newRow("down seconds huge") << QByteArray(R"({"live_down_seconds":1e300})") << "liveDownSeconds" << QVariant(qint64(0));
        QTest::newRow("id number") << QByteArray(R"({"account_id":88})") << "accountId" << QVariant("88");
        // Title tries remark, then display_name, then account_id, skipping empty strings. The
        // blank " " remark at the last row is kept, so only emptiness is tested, not whitespace.
        QTest::newRow("title falls to id") << QByteArray(R"({"account_id":"a9","remark":"","display_name":""})") << "title" << QVariant("a9");
        QTest::newRow("title display name") << QByteArray(R"({"account_id":"a9","display_name":"店"})") << "title" << QVariant("店");
        QTest::newRow("title blank remark kept") << QByteArray(R"({"account_id":"a9","remark":" ","display_name":"店"})") << "title" << QVariant(" ");
    }
    void chatAccount() { RECORD_CHECK_FIELD(ChatAccount, chatAccountReaders()); }

    void conversation_data()
    {
        RECORD_FIELD_COLUMNS();
        // unreadCount accepts numeric text and truncates 2.9 to 2. Letters or null give 0.
        QTest::newRow("unread as text") << QByteArray(R"({"unreadCount":"3"})") << "unreadCount" << QVariant(qint64(3));
        QTest::newRow("unread fraction") << QByteArray(R"({"unreadCount":2.9})") << "unreadCount" << QVariant(qint64(2));
        QTest::newRow("unread letters") << QByteArray(R"({"unreadCount":"abc"})") << "unreadCount" << QVariant(qint64(0));
        QTest::newRow("unread null") << QByteArray(R"({"unreadCount":null})") << "unreadCount" << QVariant(qint64(0));
        // Out-of-range values, negative ones included, collapse to 0.
        QTest::newRow("time huge") << QByteArray(R"({"lastMessageTime":-1e30})") << "lastMessageTime" << QVariant(qint64(0));
        // This value is far above 32 bits but inside the exact integer range of a double, so it
        // must survive unchanged.
        QTest::newRow("time exact 64-bit") << QByteArray(R"({"lastMessageTime":1715000000123})") << "lastMessageTime" << QVariant(qint64(1715000000123));
        // A number read into a string field is written as integer text, so 5e3 becomes "5000".
        QTest::newRow("cid number") << QByteArray(R"({"cid":5e3})") << "cid" << QVariant("5000");
        // An object where a string is expected gives an empty string.
        QTest::newRow("title object") << QByteArray(R"({"itemTitle":{"a":1}})") << "itemTitle" << QVariant("");
    }
    void conversation() { RECORD_CHECK_FIELD(Conversation, conversationReaders()); }

    // Runs a fully populated Conversation through toJson, serialised JSON bytes and fromJson, and
    // expects the same record back.
    void conversationCacheRoundTrip()
    {
        Conversation c;
        c.cid = QStringLiteral("c-1");
        c.otherUserId = QStringLiteral("u2");
        c.otherUserName = QStringLiteral("买家");
        c.otherUserAvatar = QStringLiteral("/a.png");
        c.itemTitle = QStringLiteral("耳机");
        c.itemId = QStringLiteral("77");
        c.itemImage = QStringLiteral("/i.png");
        c.lastMessageSummary = QStringLiteral("[图片]");
        c.lastMessageTime = 9007199254740993; // beyond the exact range of a double
        c.joinTime = 1700000000;
        c.unreadCount = 4;
        c.orderStatus = QStringLiteral("paid");
        c.orderStatusLabel = QStringLiteral("待发货");
        const QByteArray bytes = QJsonDocument(c.toJson()).toJson();
        const Conversation back = Conversation::fromJson(QJsonDocument::fromJson(bytes).object());
        // Equality and qHash must both agree after the trip, so every field compared or hashed has
        // to be written by toJson.
        QCOMPARE(back, c);
        QCOMPARE(qHash(back), qHash(c));
        // Pins the key count at 13, matching the thirteen fields assigned above; a field added to
        // toJson changes this number.
        QCOMPARE(c.toJson().size(), 13);
    }

    void message_data()
    {
        RECORD_FIELD_COLUMNS();
        // Type falls back to "text" only when the key is missing or null; an empty string is kept.
        QTest::newRow("type missing") << QByteArray(R"({})") << "type" << QVariant("text");
        QTest::newRow("type empty stays") << QByteArray(R"({"type":""})") << "type" << QVariant("");
        QTest::newRow("type null") << QByteArray(R"({"type":null})") << "type" << QVariant("text");
        // images must be an array of strings. A single string gives an empty list, and the next
        // row shows the bad field does not stop text from being read.
        QTest::newRow("images single string") << QByteArray(R"({"images":"a.png","text":"hi"})") << "images" << QVariant(QStringList());
        QTest::newRow("images keep others") << QByteArray(R"({"images":"a.png","text":"hi"})") << "text" << QVariant("hi");
        // One non-string entry empties the whole list instead of dropping just that entry.
        QTest::newRow("images one number") << QByteArray(R"({"images":["a.png",3]})") << "images" << QVariant(QStringList());
        QTest::newRow("images list") << QByteArray(R"({"images":["a.png","b.png"]})") << "images" << QVariant(QStringList{"a.png", "b.png"});
        QTest::newRow("videos null") << QByteArray(R"({"videos":null})") << "videos" << QVariant(QStringList());
        QTest::newRow("time as text") << QByteArray(R"({"time":"1715000000000"})") << "time" << QVariant(qint64(1715000000000));
        // 9.3e18 is just above the qint64 maximum of about 9.22e18, so it reads as 0.
        QTest::newRow("time out of range") << QByteArray(R"({"time":9.3e18})") << "time" << QVariant(qint64(0));
        // A card that is null or not an object leaves every card field empty and not compact.
        QTest::newRow("card null") << QByteArray(R"({"card":null})") << "card" << QVariant(QStringList{"", "", "", "", "", "full"});
        QTest::newRow("card text") << QByteArray(R"({"card":"x"})") << "card" << QVariant(QStringList{"", "", "", "", "", "full"});
        // Kind is missing so it stays empty. The text "yes" counts as compact, and the number 7
        // becomes the text "7".
        QTest::newRow("card without kind") << QByteArray(R"({"card":{"desc":"d","button":"b","compact":"yes","image":"i","tag":7}})")
                                           << "card" << QVariant(QStringList{"d", "b", "", "i", "7", "compact"});
        QTest::newRow("self as 1") << QByteArray(R"({"isSelf":1})") << "isSelf" << QVariant(true);
        QTest::newRow("read status text") << QByteArray(R"({"readStatus":"2"})") << "readStatus" << QVariant(qint64(2));
    }
    void message() { RECORD_CHECK_FIELD(ChatMessage, messageReaders()); }

    // Rows show the rules of shownReadStatus. Messages not from self, and failed ones, show 0. A
    // nonzero readStatus shows as stored. With readStatus 0, a "local-" copy shows 1, and so does
    // an own message sent 9 minutes before the reference time but not 11. A zero or negative time
    // shows 0.
    void shownReadStatus_data()
    {
        QTest::addColumn<bool>("isSelf");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<qint64>("readStatus");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("expected");
        // Same reference time that shownReadStatus receives below, so the time column is measured
        // against it.
        const qint64 now = 1'715'000'000'000;
        QTest::newRow("buyer message read") << false << false << "m1" << qint64(2) << now << qint64(0);
        QTest::newRow("own failed read") << true << true << "m1" << qint64(2) << now << qint64(0);
        QTest::newRow("own read") << true << false << "m1" << qint64(2) << now << qint64(2);
        // Time 0 would show 0 for a normal id, as in the "no time" row; here the "local-" id alone
        // gives 1.
        QTest::newRow("optimistic copy") << true << false << "local-1" << qint64(0) << qint64(0) << qint64(1);
        QTest::newRow("9 minutes ago") << true << false << "m1" << qint64(0) << now - 9 * 60'000 << qint64(1);
        QTest::newRow("11 minutes ago") << true << false << "m1" << qint64(0) << now - 11 * 60'000 << qint64(0);
        // Dividing by 1000 gives a seconds value below the 100'000'000'000 cut-off of chatTimeMs,
        // so it is scaled back to milliseconds and gives the same result as the millisecond rows.
        QTest::newRow("seconds, 9 minutes ago") << true << false << "m1" << qint64(0) << (now - 9 * 60'000) / 1000 << qint64(1);
        QTest::newRow("seconds, 11 minutes ago") << true << false << "m1" << qint64(0) << (now - 11 * 60'000) / 1000 << qint64(0);
        QTest::newRow("no time") << true << false << "m1" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("negative time") << true << false << "m1" << qint64(0) << qint64(-5) << qint64(0);
    }
    void shownReadStatus()
    {
        QFETCH(bool, isSelf);
        QFETCH(bool, failed);
        QFETCH(QString, messageId);
        QFETCH(qint64, readStatus);
        QFETCH(qint64, time);
        QFETCH(qint64, expected);
        ChatMessage m;
        m.isSelf = isSelf;
        m.failed = failed;
        m.messageId = messageId;
        m.readStatus = readStatus;
        m.time = time;
        QCOMPARE(m.shownReadStatus(1'715'000'000'000), expected);
    }

    // Values up to 100'000'000'000 are taken as seconds and multiplied by 1000, and larger values
    // are taken as milliseconds. For example, 100'000'000'000 becomes 100'000'000'000'000 while
    // 100'000'000'001 stays as it is. Zero and negatives give 0.
    void chatTimes()
    {
        QCOMPARE(chatTimeMs(0), 0);
        QCOMPARE(chatTimeMs(-1), 0);
        QCOMPARE(chatTimeMs(100'000'000'000), 100'000'000'000'000);
        QCOMPARE(chatTimeMs(100'000'000'001), 100'000'000'001);
    }

    // local() builds an outgoing message: it is marked as self, typed "image" when images are
    // given and "text" otherwise, and shown with status 1 through the default reference time.
    void localMessage()
    {
        const ChatMessage withImage = ChatMessage::local(QStringLiteral("local-9"), QString(), {QStringLiteral("/p.png")});
        QCOMPARE(withImage.type, QStringLiteral("image"));
        QVERIFY(withImage.isSelf);
        QCOMPARE(withImage.shownReadStatus(), 1);
        const ChatMessage plain = ChatMessage::local(QStringLiteral("local-10"), QStringLiteral("hi"), {});
        QCOMPARE(plain.type, QStringLiteral("text"));
        // The time is set to a millisecond value above 1.6e12, not left at 0.
        QVERIFY(plain.time > 1'600'000'000'000);
        QVERIFY(plain.cardKind.isEmpty() && !plain.cardCompact && plain.readStatus == 0);
    }

    // Equality covers the failed flag, so a copy that differs only in failed compares unequal.
    void messageEquality()
    {
        ChatMessage a = ChatMessage::fromJson(RecordTest::object(R"({"messageId":"m","text":"x"})"));
        ChatMessage b = a;
        QCOMPARE(a, b);
        b.failed = true;
        QVERIFY(a != b);
    }

    void cursorPage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("hasMore");
        // The cursor column uses -1 for no cursor; cursorPage ties has_value to cursor >= 0, so a
        // real cursor of 0 stays distinct.
        QTest::addColumn<qint64>("cursor"); // -1: none
        QTest::addColumn<bool>("success");
        // With no data, the page is empty and success defaults to true.
        QTest::newRow("no data") << QByteArray(R"({})") << 0 << false << qint64(-1) << true;
        QTest::newRow("data not object") << QByteArray(R"({"data":[1],"success":false})") << 0 << false << qint64(-1) << false;
        // A "messages" array is read when "conversations" is absent or not an array. A nextCursor
        // of 0 is kept as a present cursor.
        QTest::newRow("messages only") << QByteArray(R"({"data":{"messages":[{"messageId":"a"},{"messageId":"b"}],"hasMore":true,"nextCursor":0}})") << 2 << true << qint64(0) << true;
        // One non-object entry empties the whole list rather than giving a partial page.
        QTest::newRow("bad conversation empties") << QByteArray(R"({"data":{"conversations":[{"cid":"a"},3]}})") << 0 << false << qint64(-1) << true;
        QTest::newRow("bad conversations fall to messages") << QByteArray(R"({"data":{"conversations":"x","messages":[{"cid":"a"}]}})") << 1 << false << qint64(-1) << true;
        // -1, null and out-of-range cursors all mean no cursor; numeric text such as "25" is
        // parsed.
        QTest::newRow("cursor -1") << QByteArray(R"({"data":{"conversations":[],"nextCursor":-1}})") << 0 << false << qint64(-1) << true;
        QTest::newRow("cursor null") << QByteArray(R"({"data":{"nextCursor":null}})") << 0 << false << qint64(-1) << true;
        QTest::newRow("cursor text") << QByteArray(R"({"data":{"nextCursor":"25"}})") << 0 << false << qint64(25) << true;
        QTest::newRow("cursor huge") << QByteArray(R"({"data":{"nextCursor":1e300}})") << 0 << false << qint64(-1) << true;
        // success given as the text "false" reads as false.
        QTest::newRow("success text") << QByteArray(R"({"success":"false"})") << 0 << false << qint64(-1) << false;
    }
    void cursorPage()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, items);
        QFETCH(bool, hasMore);
        QFETCH(qint64, cursor);
        QFETCH(bool, success);
        // Parsed as a page of Conversation, so the entries under "messages" in the rows above are
        // read as conversations.
        const auto page = ChatCursorPage<Conversation>::fromJson(RecordTest::object(json));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.hasMore, hasMore);
        QCOMPARE(page.nextCursor.value_or(-1), cursor);
        QCOMPARE(page.nextCursor.has_value(), cursor >= 0);
        QCOMPARE(page.success, success);
    }

    void quickPhrase_data()
    {
        RECORD_FIELD_COLUMNS();
        // Category falls back to "general" when it is empty, null or absent.
        QTest::newRow("category empty") << QByteArray(R"({"category":""})") << "category" << QVariant("general");
        QTest::newRow("category null") << QByteArray(R"({"category":null})") << "category" << QVariant("general");
        QTest::newRow("category absent") << QByteArray(R"({})") << "category" << QVariant("general");
        QTest::newRow("sort order text") << QByteArray(R"({"sort_order":"7"})") << "sortOrder" << QVariant(qint64(7));
        QTest::newRow("title number") << QByteArray(R"({"title":12})") << "title" << QVariant("12");
        // 1e19 exceeds qint64, so id reads as 0.
        QTest::newRow("id too big") << QByteArray(R"({"id":1e19})") << "id" << QVariant(qint64(0));
    }
    void quickPhrase() { RECORD_CHECK_FIELD(QuickPhrase, phraseReaders()); }

    void customerOrder_data()
    {
        RECORD_FIELD_COLUMNS();
        // Amount is written without trailing zeros, so 12 stays "12" and 12.5 stays "12.5".
        QTest::newRow("amount fraction") << QByteArray(R"({"amount":12.5})") << "amount" << QVariant("12.5");
        QTest::newRow("amount whole") << QByteArray(R"({"amount":12})") << "amount" << QVariant("12");
        QTest::newRow("placed empty") << QByteArray(R"({"placed_at":""})") << "placedAt" << QVariant("");
        // The form with "T" and the form with seconds both come out space-separated and cut to
        // minutes; an empty value stays empty.
        QTest::newRow("placed unparsed") << QByteArray(R"({"placed_at":"2024-05-01T08:30"})") << "placedAt" << QVariant("2024-05-01 08:30");
        QTest::newRow("placed local") << QByteArray(R"({"placed_at":"2024-05-01 08:30:00"})") << "placedAt" << QVariant("2024-05-01 08:30");
        // A boolean order_no gives an empty string rather than text.
        QTest::newRow("order no bool") << QByteArray(R"({"order_no":true})") << "orderNo" << QVariant("");
    }
    void customerOrder() { RECORD_CHECK_FIELD(CustomerOrder, customerOrderReaders()); }

    void quickImageAndCategories()
    {
        // QuickImage parses a numeric string id into an integer, and a missing image URL stays
        // empty.
        const QuickImage img = QuickImage::fromJson(RecordTest::object(R"({"id":"4","title":"图"})"));
        QCOMPARE(img.id, 4);
        QCOMPARE(img.title, QStringLiteral("图"));
        QVERIFY(img.imageUrl.isEmpty());

        // builtIn() returns four fixed categories in key order, with negative ids -1 to -4.
        const QList<QuickPhraseCategory> &builtIn = QuickPhraseCategory::builtIn();
        QCOMPARE(builtIn.size(), 4);
        const QStringList keys{"general", "payment", "shipping", "after_sales"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(builtIn.at(i).key, keys.at(i));
            QCOMPARE(builtIn.at(i).id, -(i + 1));
        }
        QCOMPARE(builtIn.at(0).name, QStringLiteral("通用"));
        // A numeric key becomes the text "9", and a null name becomes empty.
        const QuickPhraseCategory c = QuickPhraseCategory::fromJson(RecordTest::object(R"({"id":3,"key":9,"name":null})"));
        QCOMPARE(c.key, QStringLiteral("9"));
        QVERIFY(c.name.isEmpty());
    }
};

VELMORA_TEST(TestChatRecords)
#include "tst_chatrecords.moc"
