/*
 * Tests the display rules of a conversation row through ConversationRow's static helpers, with
 * nothing shown on screen. They cover the relative time text against a given now, the reading of
 * times as seconds or milliseconds by chatTimeMs, and the name and summary lines. They also cover
 * when the unread pill shows and its capped text, and when an order-status tag shows and in which
 * colour. Each data-driven check pairs a _data table with a test that fills a bare Conversation
 * and compares the helper's result.
 */
#include "Models/NamedColor.h"
#include "UI/Chat/ConversationRow.h"
#include "UI/Look/UnreadPill.h"

#include "TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A QDateTime built from a date and a time is local time, so "yesterday" follows the local
// calendar.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

class TestConversationRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relativeTime_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime noon = local(2026, 3, 11, 12, 0);
        // A zero or negative time gives empty text.
        QTest::newRow("no time") << qint64(0) << noon << u""_s;
        QTest::newRow("negative") << qint64(-5) << noon << u""_s;
        // A time 30 s ahead gets the same text as one 59 s ago.
        QTest::newRow("30 s in the future") << noon.addSecs(30).toMSecsSinceEpoch() << noon << u"刚刚"_s;
        QTest::newRow("59 s ago") << noon.addSecs(-59).toMSecsSinceEpoch() << noon << u"刚刚"_s;
        QTest::newRow("5 minutes") << noon.addSecs(-300).toMSecsSinceEpoch() << noon << u"5分钟前"_s;
        QTest::newRow("3 hours, today") << noon.addSecs(-3 * 3600).toMSecsSinceEpoch() << noon << u"3小时前"_s;
        // 23:30 seen at 00:10 is 40 minutes and shows in minutes across midnight; seen at 02:00 it
        // is two and a half hours and shows the yesterday text instead of hours.
        QTest::newRow("23:30 yesterday at 00:10") << local(2026, 3, 10, 23, 30).toMSecsSinceEpoch()
                                                  << local(2026, 3, 11, 0, 10) << u"40分钟前"_s;
        QTest::newRow("23:30 yesterday at 02:00") << local(2026, 3, 10, 23, 30).toMSecsSinceEpoch()
                                                  << local(2026, 3, 11, 2, 0) << u"昨天"_s;
        QTest::newRow("this year") << local(2026, 1, 5, 9, 0).toMSecsSinceEpoch() << noon << u"1月5日"_s;
        QTest::newRow("an earlier year") << local(2024, 12, 31, 9, 0).toMSecsSinceEpoch() << noon << u"2024/12/31"_s;
        // The same moment as seconds since the epoch must still read as 10 minutes ago.
        QTest::newRow("seconds are read as seconds")
            << noon.addSecs(-600).toSecsSinceEpoch() << noon << u"10分钟前"_s;
    }
    void relativeTime()
    {
        QFETCH(qint64, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        Conversation c;
        c.lastMessageTime = time;
        QCOMPARE(ConversationRow::timeText(c, now), text);
    }

    void timeUnits()
    {
        // 1,700,000,000,000 is milliseconds; 1,700,000,000 and exactly
        // 100,000,000,000 are seconds.
        QCOMPARE(chatTimeMs(1'700'000'000'000), 1'700'000'000'000);
        // Seconds are multiplied by 1000: 1,700,000,000 becomes 1,700,000,000,000, and the
        // boundary value 100,000,000,000 is scaled as well.
        QCOMPARE(chatTimeMs(1'700'000'000), 1'700'000'000'000);
        QCOMPARE(chatTimeMs(100'000'000'000), 100'000'000'000'000);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("buyerId");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<bool>("line3");
        QTest::newRow("all") << u"小明"_s << u"b1"_s << u"在吗"_s << u"键盘"_s << u"小明"_s << u"在吗"_s << true;
        QTest::newRow("no name: the buyer id") << u""_s << u"b1"_s << u"在吗"_s << u""_s << u"b1"_s << u"在吗"_s << false;
        QTest::newRow("no summary: the item on line 2")
            << u"小明"_s << u"b1"_s << u""_s << u"键盘"_s << u"小明"_s << u"键盘"_s << false;
        QTest::newRow("neither") << u"小明"_s << u"b1"_s << u""_s << u""_s << u"小明"_s << u""_s << false;
    }
    void lines()
    {
        QFETCH(QString, name);
        QFETCH(QString, buyerId);
        QFETCH(QString, summary);
        QFETCH(QString, item);
        QFETCH(QString, shownName);
        QFETCH(QString, line2);
        QFETCH(bool, line3);
        Conversation c;
        c.otherUserName = name;
        c.otherUserId = buyerId;
        c.lastMessageSummary = summary;
        c.itemTitle = item;
        QCOMPARE(ConversationRow::nameText(c), shownName);
        QCOMPARE(ConversationRow::summaryText(c), line2);
        QCOMPARE(ConversationRow::hasItemLine(c), line3);
    }

    void pill_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << false << u""_s;
        QTest::newRow("-1") << qint64(-1) << false << u""_s;
        // The pill shows for a count above zero, and its text caps at "99+" from 100.
        QTest::newRow("1") << qint64(1) << true << u"1"_s;
        QTest::newRow("99") << qint64(99) << true << u"99"_s;
        QTest::newRow("100") << qint64(100) << true << u"99+"_s;
    }
    void pill()
    {
        QFETCH(qint64, unread);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        Conversation c;
        c.unreadCount = unread;
        QCOMPARE(ConversationRow::hasPill(c), shown);
        // The pill text is checked only for counts that show a pill.
        if (shown)
            QCOMPARE(UnreadPill::text(int(unread)), text);
    }

    void statusTag()
    {
        Conversation c;
        c.orderStatus = u"pending_payment"_s;
        QVERIFY(!ConversationRow::hasTag(c)); // no label, no tag
        c.orderStatusLabel = u"某状态"_s;
        // A label with an unknown status still shows a tag, coloured gray.
        c.orderStatus = u"no-such-status"_s;
        QVERIFY(ConversationRow::hasTag(c));
        QCOMPARE(ConversationRow::tagColorOf(c), NamedColor::gray());
    }
};

VELMORA_TEST(TestConversationRow)
#include "tst_conversationrow.moc"
