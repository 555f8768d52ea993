/*
 * Tests BuyerFacts, functions that turn a buyer's messages and an optional order summary into the
 * short facts shown in the chat header and the buyer panel. Device and network facts come only
 * from the buyer's own messages; the seller's messages are skipped. row(level) returns the facts
 * in a fixed order (device, region, address, rating, orders), and the level caps how many are
 * given. Other tests cover the header and panel order texts, the first-contact time given in
 * seconds or milliseconds, and the seven panel entries with their "--" fallbacks.
 */
#include "Features/Chat/BuyerFacts.h"

#include "TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A shared message carrying only the client fields; self marks the seller's own messages, which
// BuyerFacts skips.
MessageRef message(bool self, const QString &platform, const QString &version = {}, const QString &ip = {},
                   const QString &region = {}, qint64 time = 0)
{
    ChatMessage m;
    m.isSelf = self;
    m.clientPlatform = platform;
    m.clientVersion = version;
    m.clientIp = ip;
    m.clientRegion = region;
    m.time = time;
    return MessageRef(new ChatMessage(m));
}

QStringList texts(const QList<BuyerFacts::Fact> &facts)
{
    QStringList out;
    for (const BuyerFacts::Fact &f : facts)
        out << f.text;
    return out;
}

// rateCount is optional; nullopt means no rating is known, and then no rating fact is given.
BuyerSummary summary(qint64 total, qint64 refund, std::optional<qint64> rate)
{
    BuyerSummary s;
    s.total = total;
    s.refund = refund;
    s.rateCount = rate;
    return s;
}

} // namespace

// What the header and the buyer panel say about the buyer.
class TestBuyerFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void device_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("tint");
        // The platform is matched in any case. iOS is green, Android orange and every other
        // platform secondary. Known platforms get fixed display names, and unknown ones are shown
        // as received. A version follows after a space when present.
        QTest::newRow("ios, any case") << u"IoS"_s << u"7.8.1"_s << u"iOS 7.8.1"_s << int(BuyerFacts::Tint::Green);
        QTest::newRow("android, no version") << u"ANDROID"_s << QString() << u"Android"_s
                                             << int(BuyerFacts::Tint::Orange);
        QTest::newRow("web") << u"Web"_s << QString() << u"网页"_s << int(BuyerFacts::Tint::Secondary);
        QTest::newRow("h5") << u"h5"_s << QString() << u"H5"_s << int(BuyerFacts::Tint::Secondary);
        QTest::newRow("pc") << u"pc"_s << u"1.0"_s << u"电脑 1.0"_s << int(BuyerFacts::Tint::Secondary);
        QTest::newRow("unknown, as received") << u"Harmony"_s << u"4"_s << u"Harmony 4"_s
                                              << int(BuyerFacts::Tint::Secondary);
    }

    void device()
    {
        QFETCH(QString, platform);
        QFETCH(QString, version);
        QFETCH(QString, shown);
        QFETCH(int, tint);
        const auto d = BuyerFacts::device({message(false, platform, version)});
        QVERIFY(d);
        QCOMPARE(d->text, shown);
        QCOMPARE(int(d->tint), tint);
    }

    void ownMessagesAreIgnored()
    {
        // The newest buyer message names the device; an older one the address.
        const QList<MessageRef> messages = {
            message(false, {}, {}, u"1.2.3.4"_s, u"浙江 · 杭州"_s),
            message(false, u"ios"_s),
            message(true, u"pc"_s, {}, u"9.9.9.9"_s, u"上海"_s),
        };
        // The seller's pc message, with its own address, is skipped for both device and address.
        QCOMPARE(BuyerFacts::device(messages)->text, u"iOS"_s);
        QCOMPARE(BuyerFacts::networkMessage(messages)->clientIp, u"1.2.3.4"_s);
        // Level 3 with no summary gives device, region and address; the spaces around the dot in
        // the region are dropped.
        QCOMPARE(texts(BuyerFacts::row(3, messages, std::nullopt)),
                 (QStringList{u"iOS"_s, u"浙江·杭州"_s, u"1.2.3.4"_s}));
        // With only the seller's messages, there is neither a device nor an address.
        QVERIFY(!BuyerFacts::device({message(true, u"ios"_s)}));
        QVERIFY(!BuyerFacts::networkMessage({message(true, {}, {}, u"1.1.1.1"_s)}));
    }

    void headerLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("1") << 1 << QStringList{u"Android 7"_s};
        QTest::newRow("2") << 2 << QStringList{u"Android 7"_s, u"广东·深圳"_s};
        QTest::newRow("3") << 3 << QStringList{u"Android 7"_s, u"广东·深圳"_s, u"10.0.0.1"_s};
        QTest::newRow("4") << 4 << QStringList{u"Android 7"_s, u"广东·深圳"_s, u"10.0.0.1"_s, u"评价 12"_s};
        QTest::newRow("5") << 5
                           << QStringList{u"Android 7"_s, u"广东·深圳"_s, u"10.0.0.1"_s, u"评价 12"_s,
                                          u"订单 3（退款 1）"_s};
    }

    void headerLevels()
    {
        QFETCH(int, level);
        QFETCH(QStringList, facts);
        // One Android message with every field, plus a summary of 3 orders, 1 refund and a rating
        // count of 12.
        const QList<MessageRef> messages = {message(false, u"android"_s, u"7"_s, u"10.0.0.1"_s, u"广东 · 深圳"_s)};
        // Each level adds one fact: level 4 adds "评价 12" from the rating count, and level 5 adds
        // the header order text.
        QCOMPARE(texts(BuyerFacts::row(level, messages, summary(3, 1, 12))), facts);
    }

    void orderTexts_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("refund");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("panel");
        // A zero total gives "暂无订单" even with refunds. Refunds appear in parentheses only when
        // nonzero. The header reads "订单 N", the panel "N 单".
        QTest::newRow("none, refunds ignored") << qint64(0) << qint64(2) << u"暂无订单"_s << u"暂无订单"_s;
        QTest::newRow("no refund") << qint64(3) << qint64(0) << u"订单 3"_s << u"3 单"_s;
        QTest::newRow("refunds") << qint64(12) << qint64(3) << u"订单 12（退款 3）"_s << u"12 单（退款 3）"_s;
    }

    void orderTexts()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, refund);
        QFETCH(QString, header);
        QFETCH(QString, panel);
        QCOMPARE(BuyerFacts::headerOrders(summary(total, refund, std::nullopt)), header);
        QCOMPARE(BuyerFacts::panelOrders(summary(total, refund, std::nullopt)), panel);
    }

    void rateCountNeedsItsValue()
    {
        const QList<MessageRef> none;
        // A summary with no rating and no orders gives only the no-orders text; no summary and no
        // messages give nothing.
        QCOMPARE(texts(BuyerFacts::row(5, none, summary(0, 0, std::nullopt))), QStringList{u"暂无订单"_s});
        QCOMPARE(texts(BuyerFacts::row(5, none, std::nullopt)), QStringList{});
    }

    void firstContact_data()
    {
        // A fixed now in mid-2026. Times in that year are shown without the year, and times in any
        // other year, earlier or later, with it. Inputs come in seconds or milliseconds.
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        const QDateTime thisYear(QDate(2026, 3, 5), QTime(9, 7));
        const QDateTime lastYear(QDate(2025, 12, 31), QTime(23, 59));
        const QDateTime nextYear(QDate(2027, 1, 2), QTime(8, 0));
        QTest::addColumn<qint64>("joinTime");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("this year, seconds") << thisYear.toSecsSinceEpoch() << now << u"3月5日 09:07"_s;
        QTest::newRow("this year, milliseconds") << thisYear.toMSecsSinceEpoch() << now << u"3月5日 09:07"_s;
        QTest::newRow("another year") << lastYear.toSecsSinceEpoch() << now << u"2025年12月31日 23:59"_s;
        QTest::newRow("a later year") << nextYear.toMSecsSinceEpoch() << now << u"2027年1月2日 08:00"_s;
        // Zero and negative times give no text.
        QTest::newRow("no time") << qint64(0) << now << QString();
        QTest::newRow("negative") << qint64(-5) << now << QString();
    }

    void firstContact()
    {
        QFETCH(qint64, joinTime);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        const std::optional<QString> shown = BuyerFacts::firstContact(joinTime, now);
        QCOMPARE(shown.value_or(QString()), text);
    }

    void secondsAndMillisecondsBoundary()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // 100,000,000,000 is seconds (a far year); one more is milliseconds (1973).
        QVERIFY(BuyerFacts::firstContact(100'000'000'000, now)->startsWith(u"5138年"_s));
        QVERIFY(BuyerFacts::firstContact(100'000'000'001, now)->startsWith(u"1973年"_s));
    }

    void panelEntries()
    {
        const QDateTime now = QDateTime::currentDateTime();
        Conversation conv;
        // The conversation was last active two minutes before now.
        conv.lastMessageTime = now.addSecs(-120).toMSecsSinceEpoch();
        // Nothing known: every fact but the conversation's activity is "--".
        QList<BuyerFacts::Entry> entries = BuyerFacts::entries(conv, {}, std::nullopt, now);
        QStringList values;
        for (const auto &e : entries)
            values << e.value;
        // Seven entries in fixed order; only the second, the activity, has a value from the
        // conversation alone.
        QCOMPARE(values, (QStringList{u"--"_s, u"2分钟前"_s, u"--"_s, u"--"_s, u"--"_s, u"--"_s, u"--"_s}));

        // An address without a region; the last message's time wins over the
        // conversation's, even when it has none.
        const QList<MessageRef> messages = {message(false, u"ios"_s, u"8"_s, u"5.6.7.8"_s, {}, 0)};
        // The message's time of 0 turns the activity into "--" despite the conversation. The
        // message fills the device and the address, while its empty region stays "--". The summary
        // of 5 orders gives "5 单".
        entries = BuyerFacts::entries(conv, messages, summary(5, 0, std::nullopt), now);
        values.clear();
        for (const auto &e : entries)
            values << e.value;
        QCOMPARE(values, (QStringList{u"--"_s, u"--"_s, u"iOS 8"_s, u"--"_s, u"5.6.7.8"_s, u"--"_s, u"5 单"_s}));
        // The device entry carries the iOS tint.
        QCOMPARE(int(entries.at(2).tint), int(BuyerFacts::Tint::Green));
    }
};

VELMORA_TEST(TestBuyerFacts)
#include "tst_buyerfacts.moc"
