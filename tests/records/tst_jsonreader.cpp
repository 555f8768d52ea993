/*
 * Checks that the one-pass byte reader behind APIClient::decode and the fromJsonBytes page
 * builders gives exactly what parsing into a QJsonDocument and calling fromJson gives, for order
 * pages, chat message pages, single scalars and socket frames. Shared row tables put one tricky
 * value into many fields of a record. compareBoth decodes each reply both ways and demands the
 * same variant alternative, with equal pages or identical error text. It also checks whether
 * fromJsonBytes accepted the bytes against the row's `taken` flag. Further slots drive JsonReader
 * directly to pin down its failure latch and its text comparison.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/ChatSocket.h"
#include "Core/Services/OrderServices.h"
#include "Models/Chat.h"
#include "Models/JsonReader.h"
#include "Models/Lenient.h"
#include "Models/Order.h"

#include <QJsonDocument>
#include <QTest>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

// What the client made of a reply before it read replies straight from their
// bytes: the parsed document through fromJson, or the decoding error.
template<class T>
std::variant<T, QString> parsedForm(const QByteArray &bytes)
{
    // The error out-parameter is the only way to tell a syntax error from a valid document. Its
    // text and offset end up in the message that compareBoth compares character for character with
    // the thrown one.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A syntax error reports Qt's error text plus the byte offset. A document that parses but is
    // an array or scalar gets its own message, so the two kinds of failure stay apart in the
    // comparison.
    if (error.error != QJsonParseError::NoError)
        return u"数据解析失败："_s + error.errorString() + u"（位置 "_s + QString::number(error.offset) + u"）"_s;
    if (!doc.isObject())
        return u"数据解析失败：应为 JSON 对象"_s;
    // Only a top-level object reaches the record builder.
    return T::fromJson(doc.object());
}

// Turns a thrown APIError into the same string alternative parsedForm uses for its errors, so
// compareBoth can compare both results by index and then by content.
template<class T>
std::variant<T, QString> decoded(const QByteArray &bytes)
{
    try {
        return APIClient::decode<T>(bytes);
    } catch (const APIError &e) {
        return e.message;
    }
}

// Puts the row's record first and a plain second record after it. A value the reader measured
// wrongly would then damage the following record or the total_pages key, and the page comparison
// would catch it.
QByteArray orderPage(const QByteArray &order)
{
    return R"({"total":3,"data":[)" + order + R"(,{"order_id":"2"}],"total_pages":1})";
}

QByteArray messagePage(const QByteArray &message)
{
    // The messages list is followed by hasMore and nextCursor, so reading the row's value must
    // leave the reader correctly placed for the envelope fields after it.
    return R"({"success":true,"data":{"messages":[)" + message + R"(],"hasMore":true,"nextCursor":17}})";
}

// Rows that both page decoders see, each inside an order and inside a chat
// message. `taken`: whether the one-pass reader takes the bytes itself
// rather than leaving them to the parsed form.
void trickyRows()
{
    // orderField, messageField and scalars fetch these columns by name and type through QFETCH.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("taken");
    const auto row = [](const char *name, const QByteArray &field, bool taken) {
        QTest::newRow(name) << field << taken;
    };
    row("plain", R"("v")", true);
    row("empty text", R"("")", true);
    // Covers all eight short escapes JSON defines.
    row("escapes", "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", true);
    row("unicode escape", R"("\u4e70\u5BB6")", true);
    row("surrogate pair", R"("\ud83d\ude00")", true);
    // Unpaired surrogates are still taken, so the reader must produce whatever QJsonDocument makes
    // of them, character for character.
    row("lone high surrogate", R"("x\ud83dy")", true);
    row("lone low surrogate", R"("\ude00")", true);
    row("nul escape", R"("a\u0000b")", true);
    row("raw utf-8", "\"\xe4\xb9\xb0\xe5\xae\xb6 \xf0\x9f\x98\x80\"", true);
    row("raw control character", "\"a\tb\"", true);
    row("utf-8 and escape", "\"\xe4\xb9\xb0\\n\xf0\x9f\x98\x80\"", true);
    row("integer", "42", true);
    row("fraction", "42.9", true);
    row("negative fraction", "-42.9", true);
    row("exponent", "1e3", true);
    row("exponent upper sign", "1E+2", true);
    row("negative exponent", "15e-1", true);
    row("minus zero", "-0", true);
    row("minus zero fraction", "-0.0", true);
    row("whole fraction", "12.000", true);
    // Values at and just past the 64-bit integer edges are taken. The reader's scalar must then
    // convert through the lenient helpers exactly as the parsed double does.
    row("int64 max", "9223372036854775807", true);
    row("int64 min", "-9223372036854775808", true);
    row("beyond int64", "9223372036854775808", true);
    row("twenty digits", "99999999999999999999", true);
    row("huge", "1e300", true);
    row("tiny", "1e-300", true);
    row("true", "true", true);
    row("false", "false", true);
    row("null", "null", true);
    row("object", R"({"a":[1,{"b":null}],"c":"d"})", true);
    row("array", R"([1,"2",[3]])", true);
    row("text list", R"(["x","y"])", true);
    row("blanks", " \t\r\n\"v\" \n", true);
    // Left to the parsed form, which takes or refuses them itself.
    row("unknown escape", R"("\a")", false);
    // These number forms fall outside what the reader takes: exponents beyond the double range,
    // results that vanish or turn subnormal, and any syntax JSON forbids.
    row("too large", "1e400", false);
    row("underflow", "1e-400", false);
    row("subnormal", "5e-324", false);
    row("leading plus", "+1", false);
    row("bare fraction", ".5", false);
    row("trailing point", "1.", false);
    row("leading zero", "01", false);
    row("lone minus", "-", false);
    row("bad word", "nul", false);
    row("true with tail", "truex", false);
    // Bad, overlong, surrogate-coding or cut UTF-8 sequences are left to the parsed form to judge.
    row("invalid utf-8", "\"\xff\"", false);
    row("overlong utf-8", "\"\xc0\xaf\"", false);
    row("utf-8 surrogate", "\"\xed\xa0\x80\"", false);
    row("cut utf-8", "\"\xe4\xb9\"", false);
    row("short unicode escape", R"("\u12")", false);
    row("bad hex escape", R"("\u12g4")", false);
    row("unterminated", "\"abc", false);
    row("trailing comma", R"([1,2,])", false);
    row("missing value", ",", false);
    // Seventy nested arrays: the row expects the reader to decline this depth.
    row("deep nesting", QByteArray(70, '[') + QByteArray(70, ']'), false);
}

// skipped is compared as well, so both paths must agree on how many records they passed over, not
// only on the ones they kept.
bool samePage(const API::OrderPage &a, const API::OrderPage &b)
{
    return a.data == b.data && a.total == b.total && a.totalPages == b.totalPages && a.skipped == b.skipped;
}

bool samePage(const ChatCursorPage<ChatMessage> &a, const ChatCursorPage<ChatMessage> &b)
{
    // Every field of a cursor page takes part, including success and message from the envelope.
    return a.items == b.items && a.hasMore == b.hasMore && a.nextCursor == b.nextCursor
        && a.success == b.success && a.message == b.message;
}

template<class T>
void compareBoth(const QByteArray &bytes, bool taken, bool fast)
{
    // The parsed form is the reference. The byte decoder must match it whether it succeeds or
    // fails.
    const std::variant<T, QString> expected = parsedForm<T>(bytes);
    const std::variant<T, QString> actual = decoded<T>(bytes);
    // A different alternative (one path failing, the other not) fails here before any content is
    // compared.
    QCOMPARE(actual.index(), expected.index());
    if (expected.index() == 1)
        QCOMPARE(std::get<1>(actual), std::get<1>(expected));
    else
        QVERIFY2(samePage(std::get<0>(actual), std::get<0>(expected)), bytes.constData());
    // fast comes from the caller's fromJsonBytes call on the same bytes. It is checked last, so a
    // decoding mismatch is reported before any disagreement about which path took the reply.
    QCOMPARE(fast, taken);
}

} // namespace

// The one-pass reader of large replies: whatever it takes it reads exactly as
// QJsonDocument and the record builders do, and whatever it leaves still
// decodes (or fails) as before.
class TestJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderField_data() { trickyRows(); }
    void orderField()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, taken);
        // Every field of an order, and an unknown key, with the same value.
        for (const char *key : {"order_id", "quantity", "amount", "is_bargain", "placed_at", "status",
                                "delivery_method", "unknown_key"}) {
            // buyer_id follows the tricky value. A value whose end the reader misjudged would
            // corrupt that key and change the page.
            const QByteArray bytes = orderPage("{\"" + QByteArray(key) + "\":" + field + ",\"buyer_id\":\"b\"}");
            compareBoth<API::OrderPage>(bytes, taken, API::OrderPage::fromJsonBytes(bytes).has_value());
        }
    }

    void messageField_data() { trickyRows(); }
    void messageField()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, taken);
        // Known message keys of every kind, plus an unknown one, so the value is read both as a
        // field and as something skipped.
        for (const char *key : {"messageId", "type", "isSelf", "time", "readStatus", "images", "card", "other"}) {
            // The trailing text key plays the same role as buyer_id in orders: it shows the reader
            // stopped exactly at the value's end.
            const QByteArray bytes = messagePage("{\"" + QByteArray(key) + "\":" + field + ",\"text\":\"t\"}");
            compareBoth<ChatCursorPage<ChatMessage>>(
                bytes, taken, ChatCursorPage<ChatMessage>::fromJsonBytes(bytes).has_value());
        }
        // The same value inside a card and in a picture list.
        for (const char *key : {"desc", "compact", "kind"}) {
            // Card members are read one level deeper, inside the message's card object.
            const QByteArray bytes = messagePage("{\"card\":{\"" + QByteArray(key) + "\":" + field + "}}");
            compareBoth<ChatCursorPage<ChatMessage>>(
                bytes, taken, ChatCursorPage<ChatMessage>::fromJsonBytes(bytes).has_value());
        }
        // The value comes after a plain text element, so it is read as a later list element rather
        // than the first.
        const QByteArray list = messagePage("{\"images\":[\"a\"," + field + "]}");
        compareBoth<ChatCursorPage<ChatMessage>>(list, taken,
                                                 ChatCursorPage<ChatMessage>::fromJsonBytes(list).has_value());
    }

    // Whole replies whose shape matters: duplicate keys (the parsed form
    // keeps the last; the reader leaves them to it), odd envelopes and
    // malformed documents, which must fail with the very same message.
    void pages_data()
    {
        QTest::addColumn<QByteArray>("orders");
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<bool>("taken");
        // Each row carries one order reply and one message reply that share the expected `taken`
        // flag.
        const auto row = [](const char *name, const QByteArray &orders, const QByteArray &messages, bool taken) {
            QTest::newRow(name) << orders << messages << taken;
        };
        row("empty object", "{}", "{}", true);
        row("blanks around", " \n{} \t", "\r\n{ }\n", true);
        row("empty lists", R"({"data":[],"total":0})", R"({"data":{"messages":[],"conversations":[]}})", true);
        // Non-object elements in a record list are taken; both paths must skip or count them
        // alike.
        row("not objects in the list", R"({"data":[1,{"order_id":"a"},"x",null,[]]})",
            R"({"data":{"messages":[{"messageId":"a"},3]}})", true);
        // A conversations value that is not a list does not hide the messages list beside it.
        row("bad conversations fall to messages", R"({"data":"x"})",
            R"({"data":{"conversations":"x","messages":[{"messageId":"a"}]}})", true);
        row("conversations win", R"({"data":{}})",
            R"({"data":{"conversations":[{"messageId":"c"}],"messages":[{"messageId":"a"}]}})", true);
        row("data not an object", R"({"data":null,"total":"7"})", R"({"data":[1],"success":false,"message":"m"})",
            true);
        row("counts as text and fraction", R"({"total":"12","total_pages":2.9})",
            R"({"data":{"hasMore":1,"nextCursor":"25"}})", true);
        row("counts of other kinds", R"({"total":{},"total_pages":[1]})",
            R"({"success":"false","data":{"hasMore":"yes","nextCursor":1e300}})", true);
        row("nested unknown fields", R"({"meta":{"a":[{"b":{"c":[1,2,{"d":"\u00e9"}]}}]},"data":[{"x":{"y":[1]}}]})",
            R"({"meta":[{"a":{}}],"data":{"extra":{"messages":[1]},"messages":[{"card":{"x":{"y":1}},"z":[[]]}]}})",
            true);
        // Repeated keys that no builder reads are still taken. Only duplicates of keys the
        // builders use are left to the parsed form.
        row("unknown keys twice", R"({"x":1,"x":2,"data":[{"y":1,"y":2}]})",
            R"({"x":1,"x":2,"data":{"messages":[{"y":1,"y":2}]}})", true);
        row("non-ascii keys", "{\"d\xc3\xa4ta\":1,\"data\":[{\"\xe4\xb9\xb0\":2}]}",
            "{\"d\xc3\xa4ta\":1,\"data\":{\"messages\":[{\"\xe4\xb9\xb0\":2}]}}", true);
        row("duplicate top key", R"({"data":[{"order_id":"a"}],"data":[]})",
            R"({"data":{"messages":[{"messageId":"a"}]},"data":{}})", false);
        row("duplicate record key", R"({"data":[{"order_id":"a","order_id":"b"}]})",
            R"({"data":{"messages":[{"type":"image","type":null}]}})", false);
        row("duplicate card", R"({"data":[{"status":"paid","status":7}]})",
            R"({"data":{"messages":[{"card":{"desc":"d"},"card":1}]}})", false);
        row("duplicate inner key", R"({"data":[{"is_rated":true,"is_rated":false}]})",
            R"({"data":{"messages":[{"card":{"kind":"item","kind":"x"}}]}})", false);
        // A known key spelled with an escape is left to the parsed form, even though it unescapes
        // to a name the builder reads.
        row("escaped key", R"({"d\u0061ta":[{"order_id":"a"}]})",
            R"({"data":{"messages":[{"message\u0049d":"a"}]}})", false);
        // These envelopes are all handed back: a leading byte order mark, a non-object top level,
        // trailing bytes, and every kind of broken syntax. The thrown message must equal
        // parsedForm's.
        row("byte order mark", "\xef\xbb\xbf{\"total\":1}", "\xef\xbb\xbf{\"data\":{}}", false);
        row("top-level array", "[]", "[{}]", false);
        row("garbage at end", R"({"total":1}x)", R"({"data":{}} {})", false);
        row("unterminated object", R"({"total":1)", R"({"data":{"messages":[)", false);
        row("missing colon", R"({"total" 1})", R"({"data" {}})", false);
        row("trailing comma", R"({"total":1,})", R"({"data":{},})", false);
        row("bad number", R"({"total":01})", R"({"data":{"nextCursor":-}})", false);
        row("cut in a text", "{\"data\":[{\"order_id\":\"a", "{\"message\":\"a", false);
        row("empty", "", "", false);
        row("scalar", "42", "\"x\"", false);
    }
    void pages()
    {
        QFETCH(QByteArray, orders);
        QFETCH(QByteArray, messages);
        QFETCH(bool, taken);
        // Each row checks both page types with one fetch.
        compareBoth<API::OrderPage>(orders, taken, API::OrderPage::fromJsonBytes(orders).has_value());
        compareBoth<ChatCursorPage<ChatMessage>>(messages, taken,
                                                 ChatCursorPage<ChatMessage>::fromJsonBytes(messages).has_value());
    }

    // The readers' answers for one value, compared with a parsed value's.
    void scalars_data() { trickyRows(); }
    void scalars()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, taken);
        // Wrapping the value in an array lets the reader's element loop carry a lone scalar, and
        // lets it report trailing-comma or stray-comma rows as failures.
        const QByteArray bytes = "[" + field + "]";
        JsonReader reader(bytes);
        QVERIFY(reader.enterArray());
        JsonScalar v;
        // Only the first element is kept. Any further elements are skipped, so the loop ends on
        // the closing bracket and finish can judge the whole text.
        if (reader.nextElement())
            v = reader.value();
        while (reader.nextElement())
            reader.skip();
        // finish reports whether the reader took the bytes, and that must match the row.
        QCOMPARE(reader.finish(), taken);
        if (!taken)
            return;
        // Rows the reader declines have no scalar to compare, so the method returns before this
        // point.
        const QJsonValue parsed = RecordTest::value(field);
        // Each conversion is tried with two different defaults, so both must fall back to the
        // default in exactly the same cases, not just agree on one value.
        QCOMPARE(v.type(), parsed.type());
        QCOMPARE(Lenient::str(v), Lenient::str(parsed));
        QCOMPARE(Lenient::str(v, u"d"_s), Lenient::str(parsed, u"d"_s));
        QCOMPARE(Lenient::integer(v, -5), Lenient::integer(parsed, -5));
        QCOMPARE(Lenient::boolean(v, true), Lenient::boolean(parsed, true));
        QCOMPARE(Lenient::boolean(v, false), Lenient::boolean(parsed, false));
        QCOMPARE(v.toInteger(-5), parsed.toInteger(-5));
        QCOMPARE(v.toDouble(-5), parsed.toDouble(-5));
        QCOMPARE(v.toString(), parsed.toString());
    }

    void readerGivesUpForGood()
    {
        JsonReader reader(R"({"a":1,"b":2})");
        QVERIFY(reader.enterObject());
        QLatin1StringView key;
        QVERIFY(reader.nextKey(key));
        QCOMPARE(key, "a"_L1);
        // After fail the reader behaves as if at the end of the input, even mid-object over
        // well-formed bytes: no next key, an Undefined peek, an undefined value, and finish
        // returning false.
        reader.fail();
        QVERIFY(reader.failed());
        QVERIFY(!reader.nextKey(key));
        QCOMPARE(reader.peek(), QJsonValue::Undefined);
        QVERIFY(reader.value().isUndefined());
        QVERIFY(!reader.finish());
    }

    void textEquals()
    {
        JsonReader reader(R"(["new_message","new\u005fmessage","new","x"])");
        QVERIFY(reader.enterArray());
        QVERIFY(reader.nextElement());
        // The second element spells the same text with an escape. textEquals must compare the
        // unescaped characters, not the raw bytes.
        QVERIFY(reader.value().textEquals("new_message"_L1));
        QVERIFY(reader.nextElement());
        QVERIFY(reader.value().textEquals("new_message"_L1));
        QVERIFY(reader.nextElement());
        // A prefix of the wanted text does not count as equal.
        QVERIFY(!reader.value().textEquals("new_message"_L1));
        QVERIFY(reader.nextElement());
        // A non-empty text never equals the empty text.
        QVERIFY(!reader.value().textEquals(""_L1));
        // The last nextElement hits the closing bracket, and finish then confirms the whole array
        // was well formed.
        QVERIFY(!reader.nextElement());
        QVERIFY(reader.finish());
    }

    // The socket's frames: a new message read in one pass is the same push
    // the parsed frame gives; every other frame is decided as before.
    void socketFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("delivered");
        // delivered is whether ChatSocket::decode returns a push at all.
        const auto row = [](const char *name, const QByteArray &frame, bool delivered) {
            QTest::newRow(name) << frame << delivered;
        };
        row("new message", R"({"event":"new_message","cid":"c1","message":{"messageId":"m","text":"hi\n\u4f60"}})", true);
        row("keys in another order", R"({"message":{"type":"image","images":["a"]},"cid":"c1","event":"new_message"})", true);
        row("escaped event", "{\"event\":\"new\\u005fmessage\",\"cid\":\"c\\\"1\",\"message\":{}}", true);
        row("extra keys", R"({"event":"new_message","x":[1,{"y":2}],"cid":"c","message":{"card":{"kind":"item"}}})", true);
        row("other event", R"({"event":"status","cid":"c1","message":{}})", false);
        row("number cid", R"({"event":"new_message","cid":7,"message":{}})", false);
        row("message not object", R"({"event":"new_message","cid":"c","message":"x"})", false);
        row("no message", R"({"event":"new_message","cid":"c"})", false);
        // The event key is repeated and the last one is new_message, so the frame is delivered,
        // matching the parsed object that keeps the last value.
        row("duplicate event", R"({"event":"other","event":"new_message","cid":"c","message":{}})", true);
        // The pushed message must equal the last of the repeated message objects, as the parsed
        // object sees it.
        row("duplicate message", R"({"event":"new_message","cid":"c","message":{"text":"a"},"message":{"text":"b"}})", true);
        // A frame cut short is dropped even though its event and cid are already readable.
        row("malformed", R"({"event":"new_message","cid":"c","message":{})", false);
        row("array", R"([{"event":"new_message"}])", false);
    }
    void socketFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, delivered);
        // Only frames with a text cid, a new_message event and an object message produce a push in
        // these rows.
        const std::optional<ChatSocket::Push> push = ChatSocket::decode(frame);
        QCOMPARE(push.has_value(), delivered);
        if (!push)
            return;
        // The reference values come from the parsed frame, and the message is rebuilt there
        // through ChatMessage::fromJson.
        const QJsonObject parsed = RecordTest::object(frame);
        QCOMPARE(push->cid, parsed.value("cid"_L1).toString());
        QVERIFY(push->message == ChatMessage::fromJson(parsed.value("message"_L1).toObject()));
    }
};

// Registers the class with the suite's registry. The moc include supplies the Q_OBJECT code this
// source-only class needs.
VELMORA_TEST(TestJsonReader)
#include "tst_jsonreader.moc"
