/*
 * Drives a NotificationCoalescer through a clock and a sink that the test supplies, so time moves
 * only when the test adds to now and calls flush. Each test starts from a fresh coalescer at one
 * million milliseconds with an empty posted list. Messages go in through add, and what reached the
 * screen is read back from posted, while count, nextDueMs and summarizing show what is still held.
 */
#include "Platform/NotificationCoalescer.h"

#include "TestRegistry.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds a message for account a1 whose key joins the account and conversation id; the posted
// notification carries that key as its thread, and userInfo holds both ids.
NotificationCoalescer::Message coalescerMessage(const QString &cid, const QString &text, const QString &id = {})
{
    NotificationCoalescer::Message m;
    m.key = u"a1|"_s + cid;
    m.messageId = id;
    m.title = u"买家"_s + cid;
    m.text = text;
    m.userInfo = QVariantMap{{u"accountId"_s, u"a1"_s}, {u"cid"_s, cid}};
    return m;
}

} // namespace

// Buyer messages gathered into few notifications, on a clock the test moves
// by hand: one per conversation with its count, at most one change a second,
// a sound every few seconds, a summary for a flood, long texts cut.
class TestNotificationCoalescer : public QObject
{
    Q_OBJECT

    qint64 now = 0;
    QList<LocalNotification> posted;
    std::unique_ptr<NotificationCoalescer> coalescer;

    // Moves the clock forward, then lets the coalescer post whatever has come due by the new time.
    void advance(qint64 ms)
    {
        now += ms;
        coalescer->flush();
    }

private Q_SLOTS:
    void init()
    {
        // A fixed, non-zero start keeps every due time a plain sum: the first held change below is
        // due at 1,001,000.
        now = 1'000'000;
        posted.clear();
        coalescer = std::make_unique<NotificationCoalescer>();
        coalescer->setClock([this] { return now; });
        coalescer->setSink([this](const LocalNotification &n) { posted.append(n); });
    }

    // The clock and sink lambdas capture this, so the coalescer is dropped here and rebuilt by the
    // next init.
    void cleanup() { coalescer.reset(); }

    void oneNotificationPerConversationWithItsCount()
    {
        // The first message of a conversation posts at once, with a sound.
        coalescer->add(coalescerMessage(u"c1"_s, u"在吗"_s, u"m1"_s));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.at(0).id, u"conversation|a1|c1"_s);
        QCOMPARE(posted.at(0).title, u"买家c1"_s);
        QCOMPARE(posted.at(0).body, u"在吗"_s);
        QCOMPARE(posted.at(0).thread, u"a1|c1"_s);
        QCOMPARE(posted.at(0).userInfo.value(u"cid"_s).toString(), u"c1"_s);
        QVERIFY(posted.at(0).sound);

        // Within the second: nothing new on screen, the count goes on.
        for (int i = 2; i <= 50; ++i) {
            now += 10;
            coalescer->add(coalescerMessage(u"c1"_s, u"第%1条"_s.arg(i), u"m%1"_s.arg(i)));
        }
        // Messages 2 to 50 arrive 10 ms apart, the last at 1,000,490; the one held change is due a
        // second after the first post, at 1,001,000.
        QCOMPARE(posted.size(), 1);
        QCOMPARE(coalescer->count(u"a1|c1"_s), 50);
        QCOMPARE(coalescer->nextDueMs(), std::optional<qint64>(1'001'000));
        // The same message again counts once.
        coalescer->add(coalescerMessage(u"c1"_s, u"第50条"_s, u"m50"_s));
        QCOMPARE(coalescer->count(u"a1|c1"_s), 50);

        // 509 ms takes the clock to 1,000,999, one short of the due time; the next millisecond
        // reaches it.
        advance(1'000 - 490 - 1);
        QCOMPARE(posted.size(), 1);
        advance(1);
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(1).id, posted.at(0).id); // replaced in place
        QCOMPARE(posted.at(1).body, u"50 条新消息：第50条"_s);
        QVERIFY(!posted.at(1).sound); // the last sound was a second ago
        QVERIFY(!coalescer->nextDueMs());

        // Read: the count starts again.
        coalescer->reset(u"a1|c1"_s);
        // After reset, the next message for the conversation posts its own text without a count.
        advance(1'000);
        coalescer->add(coalescerMessage(u"c1"_s, u"还在吗"_s, u"m60"_s));
        QCOMPARE(posted.size(), 3);
        QCOMPARE(posted.at(2).body, u"还在吗"_s);
    }

    void soundAtMostEveryFewSeconds()
    {
        QList<bool> sounds;
        // Twelve messages one second apart alternate between c0 and c1, so each conversation gets
        // one every two seconds and every message posts; only the sound is held back, landing at
        // 0, 5 and 10 seconds.
        for (int i = 0; i < 12; ++i) {
            coalescer->add(coalescerMessage(u"c%1"_s.arg(i % 2), u"x"_s));
            coalescer->flush();
            now += 1'000;
        }
        for (const LocalNotification &n : std::as_const(posted))
            sounds << n.sound;
        QCOMPARE(posted.size(), 12);
        const qsizetype withSound = std::count(sounds.cbegin(), sounds.cend(), true);
        // One sound per five seconds over twelve seconds.
        QCOMPARE(withSound, 3);
        QVERIFY(sounds.at(0));
        QVERIFY(!sounds.at(1));
        QVERIFY(sounds.at(5));
        QVERIFY(sounds.at(10));
    }

    void floodOfConversationsGivesOneSummary_data()
    {
        QTest::addColumn<int>("conversations");
        QTest::addColumn<int>("individual");
        QTest::addColumn<int>("summarised");
        // individual is the number of distinct conversation notifications expected, and summarised
        // the count that the summary text names, 0 for no summary.
        QTest::newRow("a handful: each its own") << NotificationCoalescer::kSummaryAfter
                                                << NotificationCoalescer::kSummaryAfter << 0;
        QTest::newRow("one more: a summary") << NotificationCoalescer::kSummaryAfter + 1
                                            << NotificationCoalescer::kSummaryAfter
                                            << NotificationCoalescer::kSummaryAfter + 1;
        QTest::newRow("a thousand messages in forty") << 40 << NotificationCoalescer::kSummaryAfter << 40;
    }

    void floodOfConversationsGivesOneSummary()
    {
        QFETCH(int, conversations);
        QFETCH(int, individual);
        QFETCH(int, summarised);
        // 1000 messages over one second, spread over the conversations.
        for (int i = 0; i < 1000; ++i) {
            // Every 25th message moves the clock 24 ms, 40 times in all, so the thousand messages
            // span 960 ms.
            if (i % 25 == 0)
                now += 24;
            // i % conversations spreads the messages round-robin; with 40 conversations each gets
            // 25.
            coalescer->add(coalescerMessage(u"c%1"_s.arg(i % conversations), u"消息%1"_s.arg(i), u"m%1"_s.arg(i)));
        }
        // Let every wait run out.
        for (int step = 0; step < 10; ++step)
            advance(1'000);
        QStringList ids;
        int summaries = 0;
        int sounds = 0;
        for (const LocalNotification &n : std::as_const(posted)) {
            // Summary posts share one fixed id; conversation ids repeat when a notification is
            // replaced in place, so duplicates are removed before counting.
            if (n.id == NotificationCoalescer::kSummaryId)
                ++summaries;
            else
                ids << n.id;
            sounds += n.sound ? 1 : 0;
        }
        ids.removeDuplicates();
        QCOMPARE(ids.size(), individual);
        QVERIFY(sounds <= 3);
        // A few posts at most, never one per message.
        QVERIFY2(posted.size() <= individual * 3 + 3, qPrintable(QString::number(posted.size())));
        if (summarised == 0) {
            QCOMPARE(summaries, 0);
            return;
        }
        QVERIFY(summaries >= 1 && summaries <= 2);
        // The summary is accepted as either of the last two posts.
        const LocalNotification &summary = posted.last().id == NotificationCoalescer::kSummaryId
                                               ? posted.last()
                                               : posted.at(posted.size() - 2);
        QCOMPARE(summary.body, NotificationCoalescer::summaryText(summarised));
        QCOMPARE(summary.body, u"%1 个会话有新消息"_s.arg(summarised));
        // Clicking it opens a conversation.
        QVERIFY(!summary.userInfo.value(u"cid"_s).toString().isEmpty());
        QVERIFY(!coalescer->summarizing());

        // After the flood, a message shows per conversation again.
        advance(5'000);
        coalescer->add(coalescerMessage(u"late"_s, u"晚到"_s));
        QCOMPARE(posted.last().id, u"conversation|a1|late"_s);
        QCOMPARE(posted.last().body, u"晚到"_s);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString word(5000, u'啊');
        QTest::newRow("short stays") << u"在吗"_s << u"在吗"_s;
        QTest::newRow("exactly 200") << QString(200, u'x') << QString(200, u'x');
        // 201 characters become the first 200 followed by an ellipsis.
        QTest::newRow("201 is cut") << QString(201, u'x') << QString(200, u'x') + u'…';
        QTest::newRow("a 5000-character word") << word << QString(200, u'啊') + u'…';
        // Emoji are one character each, never split in half.
        QString emoji;
        // Each emoji is two UTF-16 units, so these 150 are 300 units yet stay within the
        // 200-character limit.
        for (int i = 0; i < 150; ++i)
            emoji += u"😀"_s;
        QString emojiCut;
        for (int i = 0; i < 100; ++i)
            emojiCut += u"😀"_s;
        QTest::newRow("emoji count as one") << emoji << emoji;
        // 300 emoji keep their first 200: emoji gives 150, and emojiCut.left(100) takes 100 units,
        // which is 50 emoji, before the ellipsis.
        QTest::newRow("emoji cut whole") << emoji + emoji << emoji + emojiCut.left(100) + u'…';
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NotificationCoalescer::cut(text), expected);
    }

    void bodyCarriesTheCutText()
    {
        // The posted body holds the same 200 characters and ellipsis that cut gives.
        coalescer->add(coalescerMessage(u"c1"_s, QString(300, u'长')));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.at(0).body, QString(200, u'长') + u'…');
    }

    void clearDropsWhatWaits()
    {
        // The first message posts at once and the second is held; clear drops the held one and the
        // count, so two seconds later nothing more posts.
        coalescer->add(coalescerMessage(u"c1"_s, u"a"_s));
        coalescer->add(coalescerMessage(u"c1"_s, u"b"_s));
        QVERIFY(coalescer->nextDueMs());
        coalescer->clear();
        advance(2'000);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(coalescer->count(u"a1|c1"_s), 0);
    }
};

VELMORA_TEST(TestNotificationCoalescer)
#include "tst_notificationcoalescer.moc"
