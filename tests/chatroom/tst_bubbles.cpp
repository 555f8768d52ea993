/*
 * Checks how MessageBubble sorts chat messages into kinds (ordinary, notice, status, compact, item
 * card, sticker) and the text it keeps for notices. It also covers the single-token emoji tile,
 * inline emoji replacement and the size of its lookup tables. The last tests build a
 * MessageRowLayout to check time-mark text and units, when a row shows a time mark, and that buyer
 * markup stays literal text. Each *_data slot fills QTest columns that the same-named slot reads
 * with QFETCH.
 */
#include "Features/Chat/MessageBubble.h"
#include "UI/Chat/MessageRowLayout.h"

#include "TestRegistry.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds a text message with id "m" and time 1. Time 1 is the smallest time for which a row shows
// a time mark.
ChatMessage text(const QString &body, bool self = false)
{
    ChatMessage m;
    m.messageId = u"m"_s;
    m.text = body;
    m.isSelf = self;
    m.time = 1;
    return m;
}

using Kind = MessageBubble::Kind;

} // namespace

// Required so Kind can be a QTest column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(MessageBubble::Kind)

class TestBubbles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the buyer's bracketed text becomes a notice. The same text from the operator stays
    // ordinary, and so does a known emoji token from either side.
    void classification_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("notice");

        QTest::newRow("token from the buyer") << text(u"[微笑]"_s) << Kind::Ordinary << QString();
        QTest::newRow("token from the operator") << text(u"[微笑]"_s, true) << Kind::Ordinary << QString();
        QTest::newRow("padded token") << text(u"  [微笑]\n"_s) << Kind::Ordinary << QString();
        QTest::newRow("buyer notice") << text(u"[买家已付款]"_s) << Kind::Notice << u"买家已付款"_s;
        QTest::newRow("operator's bracket text") << text(u"[买家已付款]"_s, true) << Kind::Ordinary << QString();
        // The nine-character inner text is a notice even though no keyword is involved, while the
        // eight-character row below stays ordinary.
        QTest::newRow("long buyer bracket") << text(u"[一二三四五六七八九]"_s) << Kind::Notice << u"一二三四五六七八九"_s;
        QTest::newRow("long operator bracket") << text(u"[一二三四五六七八九]"_s, true) << Kind::Ordinary << QString();
        QTest::newRow("eight characters") << text(u"[一二三四五六七八]"_s) << Kind::Ordinary << QString();
        QTest::newRow("unknown token") << text(u"[图片]"_s) << Kind::Ordinary << QString();
        QTest::newRow("too short") << text(u"[]"_s) << Kind::Ordinary << QString();
        QTest::newRow("empty inside") << text(u"[ ]"_s) << Kind::Ordinary << QString();
        // Malformed brackets (empty, blank, an extra closing bracket, nesting) never make a
        // notice.
        QTest::newRow("bracket inside") << text(u"[a]b]"_s) << Kind::Ordinary << QString();
        QTest::newRow("nested") << text(u"[[微笑]]"_s) << Kind::Ordinary << QString();

        ChatMessage system = text(u"对方已确认收货"_s);
        system.type = u"system"_s;
        QTest::newRow("system text") << system << Kind::Notice << u"对方已确认收货"_s;
        ChatMessage emptyCard = text(QString());
        emptyCard.type = u"card"_s;
        QTest::newRow("card without desc or button") << emptyCard << Kind::Notice << QString();
        ChatMessage bracketCard = text(u"[你已发货]"_s);
        bracketCard.type = u"card"_s;
        QTest::newRow("card notice keeps inner") << bracketCard << Kind::Notice << u"你已发货"_s;
        ChatMessage status = text(u"等待买家付款"_s);
        status.type = u"card"_s;
        status.cardDesc = u"请尽快付款"_s;
        // A card that has a description becomes a status card. Setting cardCompact on the same
        // message turns it into the compact kind.
        QTest::newRow("status card") << status << Kind::StatusCard << QString();
        ChatMessage compact = status;
        compact.cardCompact = true;
        QTest::newRow("compact card") << compact << Kind::CompactCard << QString();
        ChatMessage item = text(u"商品"_s);
        item.type = u"text"_s;
        item.cardKind = u"item"_s;
        // cardKind "item" decides the kind even when the type is "text".
        QTest::newRow("item whatever the type") << item << Kind::ItemCard << QString();
        ChatMessage sticker = text(QString());
        sticker.cardKind = u"sticker"_s;
        sticker.cardImage = u"http://s/1.gif"_s;
        QTest::newRow("sticker") << sticker << Kind::Sticker << QString();
        ChatMessage bareSticker = sticker;
        bareSticker.cardImage.clear();
        // A sticker without an image URL falls back to an ordinary bubble.
        QTest::newRow("sticker without image") << bareSticker << Kind::Ordinary << QString();
        ChatMessage picture = text(u"[买家已付款]"_s);
        picture.images = {u"http://i/1.jpg"_s};
        // Attached images keep a message ordinary even when its text looks like a notice.
        QTest::newRow("picture with bracket text") << picture << Kind::Ordinary << QString();
    }

    void classification()
    {
        QFETCH(ChatMessage, message);
        QFETCH(Kind, kind);
        QFETCH(QString, notice);
        QCOMPARE(MessageBubble::kind(message), kind);
        if (kind == Kind::Notice)
            QCOMPARE(MessageBubble::noticeText(message).value_or(u"<none>"_s), notice);
    }

    void tiles()
    {
        // Surrounding whitespace is trimmed before the token is read. An unknown token still gives
        // a tile, just with no emoji. Attached images, or the operator's bracket text, give no
        // tile.
        const auto smile = MessageBubble::tile(text(u" [微笑]\n"_s));
        QVERIFY(smile);
        QCOMPARE(smile->name, u"微笑"_s);
        QCOMPARE(smile->emoji, std::optional<QString>(u"🙂"_s));
        const auto unknown = MessageBubble::tile(text(u"[图片]"_s));
        QVERIFY(unknown);
        QCOMPARE(unknown->emoji, std::nullopt);
        ChatMessage withPicture = text(u"[微笑]"_s);
        withPicture.images = {u"x"_s};
        QVERIFY(!MessageBubble::tile(withPicture));
        QVERIFY(!MessageBubble::tile(text(u"[买家已付款]"_s, true)));
    }

    void emojiReplacement_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Only the listed spellings are replaced, so "[OK]" and "[ok]" match while "[Ok]" does
        // not. In a nested token the inner one is replaced and the outer brackets stay.
        QTest::newRow("tokens") << u"你好[微笑][OK][ok]"_s << u"你好🙂👌👌"_s;
        QTest::newRow("other case") << u"[Ok]"_s << u"[Ok]"_s;
        QTest::newRow("nested") << u"[[微笑]]"_s << u"[🙂]"_s;
        // The expected output is the heart followed by a variation selector, so the replacement is
        // more than one code point.
        QTest::newRow("heart keeps its selector") << u"[爱心]"_s << u"❤️"_s;
        QTest::newRow("unclosed") << u"[微笑"_s << u"[微笑"_s;
        QTest::newRow("markup stays text") << u"<img src=\"http://x/a.png\">"_s << u"<img src=\"http://x/a.png\">"_s;
    }

    void emojiReplacement()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(MessageBubble::replaceEmoji(in), out);
    }

    void tables()
    {
        // Both tables are pinned by size, so adding or removing an entry means updating these
        // counts.
        QCOMPARE(MessageBubble::emojiMap().size(), 41);
        QCOMPARE(MessageBubble::noticeKeywords().size(), 24);
        QVERIFY(!MessageBubble::isNoticeLike(u"微笑"_s));
        QVERIFY(MessageBubble::isNoticeLike(u"系统提示"_s));
    }

    // A time up to 1e11 is seconds; above it, milliseconds.
    void timeMarkUnits()
    {
        const QLocale zh(QLocale::Chinese, QLocale::China);
        // Exactly 1e11 is read as seconds, and 1e11 + 1 as milliseconds, which pins the boundary
        // on both sides.
        const QDateTime asSeconds = QDateTime::fromSecsSinceEpoch(100'000'000'000);
        QCOMPARE(MessageRowLayout::timeMarkText(100'000'000'000), zh.toString(asSeconds, u"M月d日 HH:mm"_s));
        const QDateTime asMs = QDateTime::fromMSecsSinceEpoch(100'000'000'001);
        QCOMPARE(MessageRowLayout::timeMarkText(100'000'000'001), zh.toString(asMs, u"M月d日 HH:mm"_s));
        const QDateTime now = QDateTime::currentDateTime();
        // A time from today is shown as HH:mm alone. The check is skipped in the first five
        // minutes after midnight.
        if (now.time() > QTime(0, 5))
            QCOMPARE(MessageRowLayout::timeMarkText(now.toMSecsSinceEpoch()), now.toString(u"HH:mm"_s));
    }

    // A row that starts with a time mark shows it only for a time of at
    // least 1: the first row of a list with time 0 or a negative time has none.
    void timeMarkNeedsATime_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-5) << false;
        QTest::newRow("1 (seconds)") << qint64(1) << true;
        QTest::newRow("milliseconds") << qint64(1'700'000'000'000) << true;
    }

    void timeMarkNeedsATime()
    {
        QFETCH(qint64, time);
        QFETCH(bool, shown);
        ChatMessage m = text(u"你好"_s);
        m.time = time;
        MessageRowLayout::Inputs inputs;
        inputs.message = MessageRef::create(m);
        inputs.showTime = true;
        inputs.width = 600;
        // The row gets no parent, and width 600 with showTime set, so only the time-mark rule
        // decides whether a mark piece appears.
        MessageRowLayout row(inputs, nullptr);
        const QString mark = MessageRowLayout::timeMarkText(time);
        const auto &pieces = row.pieces();
        const bool found = std::any_of(pieces.cbegin(), pieces.cend(), [&mark](const MessageRowLayout::Piece &p) {
            // The mark is found by comparing a text piece's text with timeMarkText for the same
            // time.
            return p.kind == MessageRowLayout::Piece::Text && p.text && p.text->text() == mark;
        });
        QCOMPARE(found, shown);
    }

    // Buyer text is laid out as plain text: markup is shown, never read.
    void buyerTextIsPlain()
    {
        MessageRowLayout::Inputs inputs;
        inputs.message = MessageRef::create(text(u"<img src=\"http://127.0.0.1:9/a.png\"><b>x</b>"_s));
        inputs.width = 600;
        MessageRowLayout row(inputs, nullptr);
        // selectableText gives back the raw markup unchanged. waitsForMedia being false shows the
        // img tag was not treated as an image to load.
        QCOMPARE(row.selectableText(), u"<img src=\"http://127.0.0.1:9/a.png\"><b>x</b>"_s);
        QVERIFY(!row.waitsForMedia());
    }
};

VELMORA_TEST(TestBubbles)
#include "tst_bubbles.moc"
