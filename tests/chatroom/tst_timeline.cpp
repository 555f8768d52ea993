/*
 * Tests ChatTimeline's merge rules and its helpers for paging, polling, time marks and read marks,
 * partly through static functions and partly through a live timeline and its MessageListModel.
 * msg() builds a ChatMessage from an id, a time, a side, text and a type, and names() turns a list
 * or a timeline into ids, or "~text" for messages without an id, so whole orderings can be
 * compared as string lists. The merge cases pin down replacement by id and the rule that a self
 * server message replaces a local echo with the same text and type less than 60,000 ms away. They
 * also cover ordering by time with stable ties and the later duplicate winning. A seeded random
 * run checks that merging one message at a time matches merged().
 */
#include "Features/Chat/ChatTimeline.h"
#include "Features/Chat/MessageListModel.h"

#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets only the id, time, side, text and type; the defaults give an incoming text message "t".
ChatMessage msg(const QString &id, qint64 time, bool self = false, const QString &text = u"t"_s,
                const QString &type = u"text"_s)
{
    ChatMessage m;
    m.messageId = id;
    m.time = time;
    m.isSelf = self;
    m.text = text;
    m.type = type;
    return m;
}

// "id" for messages with an id, "~text" for those without.
QStringList names(const QList<ChatMessage> &list)
{
    QStringList out;
    for (const ChatMessage &m : list)
        out << (m.messageId.isEmpty() ? u"~"_s + m.text : m.messageId);
    return out;
}

// Copies each MessageRef from messages() into a list, so the same naming applies to a live
// timeline.
QStringList names(const ChatTimeline &t)
{
    QList<ChatMessage> list;
    for (const MessageRef &r : t.messages())
        list << *r;
    return names(list);
}

using Messages = QList<ChatMessage>;

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merge_data()
    {
        QTest::addColumn<Messages>("held");
        QTest::addColumn<Messages>("incoming");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same id replaces in place")
            << Messages{msg(u"a"_s, 1), msg(u"b"_s, 2), msg(u"c"_s, 3)}
            << Messages{msg(u"b"_s, 2, false, u"new"_s)} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // A self message whose id starts "local-" is a local echo. A self server message with the
        // same text arriving 59,999 ms later replaces it, while 160,000 - 100,000 = 60,000 ms in
        // the next row is outside the window, so both stay.
        QTest::newRow("echo replaced at 59999 ms")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s)} << Messages{msg(u"s1"_s, 159'999, true, u"hi"_s)}
            << QStringList{u"s1"_s};
        QTest::newRow("echo kept at 60000 ms")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s)} << Messages{msg(u"s1"_s, 160'000, true, u"hi"_s)}
            << QStringList{u"local-1"_s, u"s1"_s};
        // The window works in both directions: s1 is 100,000 - 40,001 = 59,999 ms earlier and
        // still replaces the echo.
        QTest::newRow("echo replaced before it in time")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s)} << Messages{msg(u"s1"_s, 40'001, true, u"hi"_s)}
            << QStringList{u"s1"_s};
        QTest::newRow("echo of another type kept")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s)}
            << Messages{msg(u"s1"_s, 100'000, true, u"hi"_s, u"image"_s)} << QStringList{u"local-1"_s, u"s1"_s};
        // Only the first matching echo, local-1, is replaced; local-2 at 100,500 stays and sorts
        // before s1 at 101,000.
        QTest::newRow("two equal echoes: the first goes")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s), msg(u"local-2"_s, 100'500, true, u"hi"_s)}
            << Messages{msg(u"s1"_s, 101'000, true, u"hi"_s)} << QStringList{u"local-2"_s, u"s1"_s};
        QTest::newRow("buyer message never replaces an echo")
            << Messages{msg(u"local-1"_s, 100'000, true, u"hi"_s)} << Messages{msg(u"b1"_s, 100'000, false, u"hi"_s)}
            << QStringList{u"local-1"_s, u"b1"_s};
        // Messages without an id are matched by time, side and text together.
        QTest::newRow("no id, same time side text: one stays")
            << Messages{msg({}, 5, false, u"x"_s)} << Messages{msg({}, 5, false, u"x"_s)} << QStringList{u"~x"_s};
        QTest::newRow("no id, other text: both stay")
            << Messages{msg({}, 5, false, u"x"_s)} << Messages{msg({}, 5, false, u"y"_s)}
            << QStringList{u"~x"_s, u"~y"_s};
        // Merging nothing still sorts the held list by time and collapses the repeated a.
        QTest::newRow("empty merge sorts and removes duplicates")
            << Messages{msg(u"c"_s, 3), msg(u"a"_s, 1), msg(u"b"_s, 2), msg(u"a"_s, 1, false, u"later"_s)}
            << Messages{} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("equal times keep their order")
            << Messages{msg(u"a"_s, 7), msg(u"b"_s, 7), msg(u"c"_s, 7)} << Messages{msg(u"d"_s, 7)}
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        // The duplicate a is dropped from its first position and kept at its later one, so b now
        // leads.
        QTest::newRow("the later duplicate wins at its own place")
            << Messages{msg(u"a"_s, 7, false, u"first"_s), msg(u"b"_s, 7), msg(u"a"_s, 7, false, u"second"_s)}
            << Messages{} << QStringList{u"b"_s, u"a"_s};
        QTest::newRow("page puts older messages in front")
            << Messages{msg(u"c"_s, 30), msg(u"d"_s, 40)} << Messages{msg(u"a"_s, 10), msg(u"b"_s, 20)}
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    }

    void merge()
    {
        QFETCH(Messages, held);
        QFETCH(Messages, incoming);
        QFETCH(QStringList, expected);
        QCOMPARE(names(ChatTimeline::merged(held, incoming)), expected);
    }

    void laterDuplicateKeepsItsContent()
    {
        // For a repeated id, merged keeps the incoming copy's content.
        const Messages out = ChatTimeline::merged({msg(u"a"_s, 1, false, u"old"_s)}, {msg(u"a"_s, 1, false, u"new"_s)});
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().text, u"new"_s);
        // A read state going from 1 to 2 shows at once.
        ChatMessage unread = msg(u"s"_s, 5, true);
        unread.readStatus = 1;
        ChatMessage read = unread;
        read.readStatus = 2;
        ChatTimeline t;
        t.merge(Messages{unread, msg(u"x"_s, 9)});
        // merge takes either a list or a single message, and the single-message path must also
        // replace in place.
        t.merge(read);
        QCOMPARE(t.at(0).readStatus, 2);
    }

    void equalTimesStableAcrossRepeatedMerges()
    {
        ChatTimeline t;
        t.merge(Messages{msg(u"a"_s, 7), msg(u"b"_s, 7), msg(u"c"_s, 7), msg(u"d"_s, 8)});
        const QStringList first = names(t);
        for (int i = 0; i < 5; ++i) {
            // Re-merging copies of held messages, or an empty list, must not reshuffle the
            // equal-time run a, b, c.
            t.merge(Messages{msg(u"a"_s, 7), msg(u"d"_s, 8)});
            t.merge(Messages{});
            QCOMPARE(names(t), first);
        }
        QCOMPARE(first, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }

    // The one-message path gives what the whole merge gives, on random
    // histories with echoes, anonymous messages and equal times.
    void singleMergeMatchesTheWholeMerge()
    {
        // The fixed seed makes the 200 rounds of 40 steps repeat exactly on every run.
        QRandomGenerator rng(20);
        for (int round = 0; round < 200; ++round) {
            ChatTimeline t;
            Messages reference;
            for (int step = 0; step < 40; ++step) {
                // kind 0 (one in six) makes a local echo, kind 1 a message without an id, and
                // kinds 2 to 5 a message with one of 12 ids. Times fall on 20,000 ms steps from 0
                // to 140,000, so both equal times and the 60,000 ms echo window come up often.
                const int kind = int(rng.bounded(6));
                const qint64 time = qint64(rng.bounded(8)) * 20'000;
                const bool self = rng.bounded(2) == 0;
                const QString text = u"t"_s + QString::number(rng.bounded(3));
                ChatMessage m;
                if (kind == 0)
                    m = msg(u"local-"_s + QString::number(rng.bounded(5)), time, true, text);
                else if (kind == 1)
                    m = msg({}, time, self, text);
                else
                    m = msg(u"id"_s + QString::number(rng.bounded(12)), time, self, text);
                // The reference is rebuilt with merged() at each step and compared with the live
                // timeline after every single merge.
                reference = ChatTimeline::merged(reference, {m});
                t.merge(m);
                QCOMPARE(names(t), names(reference));
            }
        }
    }

    void modelHearsInsertsAndResets()
    {
        ChatTimeline t;
        MessageListModel model(&t);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The first list merge into the empty timeline resets the model. The single merge of b at
        // time 20 then inserts one row at index 1, between a and c, and rowsInserted's second
        // argument is that first row.
        t.merge(Messages{msg(u"a"_s, 10), msg(u"c"_s, 30)});
        QCOMPARE(reset.size(), 1);
        t.merge(msg(u"b"_s, 20));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(1), MessageListModel::MessageRole).value<MessageRef>()->messageId, u"b"_s);
    }

    void paging()
    {
        ChatTimeline t;
        // A fresh timeline is loading and has no cursor. After a page with hasMore and nextCursor
        // 30, cursorFor(true) gives 30 and cursorFor(false) gives none.
        QVERIFY(t.isLoading());
        QCOMPARE(t.cursorFor(true), std::nullopt);
        ChatCursorPage<ChatMessage> page;
        page.items = {msg(u"a"_s, 1)};
        page.hasMore = true;
        page.nextCursor = 30;
        t.applyPage(page);
        QVERIFY(!t.isLoading());
        QVERIFY(t.hasMore());
        QCOMPARE(t.cursorFor(true), std::optional<qint64>(30));
        QCOMPARE(t.cursorFor(false), std::nullopt);
        // A last page with no more data and no cursor clears both hasMore and cursor().
        page.hasMore = false;
        page.nextCursor.reset();
        t.applyPage(page);
        QVERIFY(!t.hasMore());
        QCOMPARE(t.cursor(), std::nullopt);
    }

    void pollQualification_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<bool>("qualifies");
        // Every row uses a fixed now and sets the age by subtraction. Status 1 qualifies under 30
        // minutes (1,740,000 ms does, 1,800,000 ms does not), and status 0 allows 10 minutes for a
        // server id but 30 for a local echo. Failed echoes, status 2, status 3 and buyer messages
        // do not qualify in these rows.
        const qint64 now = 2'000'000'000'000;
        auto own = [&](const QString &id, qint64 ageMs, qint64 read, bool failed = false) {
            ChatMessage m = msg(id, now - ageMs, true);
            m.readStatus = read;
            m.failed = failed;
            return m;
        };
        QTest::newRow("unread, 29 min") << own(u"s"_s, 29 * 60'000, 1) << true;
        QTest::newRow("unread, 30 min") << own(u"s"_s, 30 * 60'000, 1) << false;
        QTest::newRow("no state, server id, 9 min") << own(u"s"_s, 9 * 60'000, 0) << true;
        QTest::newRow("no state, server id, 10 min") << own(u"s"_s, 10 * 60'000, 0) << false;
        QTest::newRow("no state, echo, 29 min") << own(u"local-1"_s, 29 * 60'000, 0) << true;
        QTest::newRow("no state, echo, 30 min") << own(u"local-1"_s, 30 * 60'000, 0) << false;
        QTest::newRow("failed echo") << own(u"local-1"_s, 1000, 0, true) << false;
        QTest::newRow("read") << own(u"s"_s, 1000, 2) << false;
        QTest::newRow("other state") << own(u"s"_s, 1000, 3) << false;
        ChatMessage buyer = own(u"b"_s, 1000, 1);
        buyer.isSelf = false;
        QTest::newRow("buyer") << buyer << false;
    }

    void pollQualification()
    {
        QFETCH(ChatMessage, message);
        QFETCH(bool, qualifies);
        QCOMPARE(ChatTimeline::pollQualifies(message, 2'000'000'000'000), qualifies);
    }

    void pollReadsSecondsAsSeconds()
    {
        // The message time, 2,000,000,000 - 60, is in seconds while now is in milliseconds, and
        // the message only qualifies if it is read as 60,000 ms old. At now + 1,800,000 ms the age
        // becomes 1,860,000 ms, which is past the 30-minute unread limit.
        ChatMessage m = msg(u"s"_s, 2'000'000'000 - 60, true);
        m.readStatus = 1;
        QVERIFY(ChatTimeline::pollQualifies(m, 2'000'000'000'000));
        ChatTimeline t;
        t.merge(m);
        QVERIFY(t.needsPoll(2'000'000'000'000));
        QVERIFY(!t.needsPoll(2'000'000'000'000 + 1'800'000));
    }

    void showTime_data()
    {
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("mark");
        // A mark appears only when the gap exceeds 300,000 ms, so 301,000 - 1,000 = 300,000 gives
        // none. A negative gap gives none, and the extreme pair, whose difference overflows
        // qint64, must still give a mark.
        QTest::newRow("equal") << qint64(1000) << qint64(1000) << false;
        QTest::newRow("300000") << qint64(1000) << qint64(301'000) << false;
        QTest::newRow("300001") << qint64(1000) << qint64(301'001) << true;
        QTest::newRow("negative gap") << qint64(900'000) << qint64(1000) << false;
        QTest::newRow("extremes") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max() << true;
    }

    void showTime()
    {
        QFETCH(qint64, previous);
        QFETCH(qint64, time);
        QFETCH(bool, mark);
        QCOMPARE(ChatTimeline::showTimeBetween(previous, time), mark);
        ChatTimeline t;
        t.merge(Messages{msg(u"a"_s, previous), msg(u"b"_s, time)});
        QVERIFY(t.showTime(0)); // the first row always has one
        // When time < previous, merging sorts b before a, so row 1 no longer holds the pair
        // checked above and is skipped.
        if (time >= previous)
            QCOMPARE(t.showTime(1), mark);
    }

    void readMarks_data()
    {
        QTest::addColumn<bool>("self");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("readStatus");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("mark");
        // For self messages, status 2 shows 已读 while 1 and 3 show 未读. Status 0 shows 未读 for an
        // echo even at an age of one hour and for a server id under 600,000 ms, and shows nothing
        // at 600,000 ms, for a failed echo or for a buyer message.
        QTest::newRow("read") << true << u"s"_s << qint64(2) << qint64(0) << false << u"已读"_s;
        QTest::newRow("unread") << true << u"s"_s << qint64(1) << qint64(0) << false << u"未读"_s;
        QTest::newRow("other state") << true << u"s"_s << qint64(3) << qint64(0) << false << u"未读"_s;
        QTest::newRow("echo") << true << u"local-x"_s << qint64(0) << qint64(3'600'000) << false << u"未读"_s;
        QTest::newRow("fresh") << true << u"s"_s << qint64(0) << qint64(599'999) << false << u"未读"_s;
        QTest::newRow("old") << true << u"s"_s << qint64(0) << qint64(600'000) << false << QString();
        QTest::newRow("failed") << true << u"local-x"_s << qint64(0) << qint64(0) << true << QString();
        QTest::newRow("buyer") << false << u"b"_s << qint64(2) << qint64(0) << false << QString();
    }

    void readMarks()
    {
        QFETCH(bool, self);
        QFETCH(QString, id);
        QFETCH(qint64, readStatus);
        QFETCH(qint64, ageMs);
        QFETCH(bool, failed);
        QFETCH(QString, mark);
        const qint64 now = 2'000'000'000'000;
        ChatMessage m = msg(id, now - ageMs, self);
        m.readStatus = readStatus;
        m.failed = failed;
        // value_or(QString()) turns "no mark" into an empty string, so it can be compared with the
        // empty expected column.
        QCOMPARE(ChatTimeline::readMarkText(m.shownReadStatus(now)).value_or(QString()), mark);
    }
};

VELMORA_TEST(TestTimeline)
#include "tst_timeline.moc"
