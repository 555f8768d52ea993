/*
 * Checks ChatDateText's relative, message-time and chat-list texts and its reading of chat
 * timestamps, always against an explicit "now". initTestCase sets TZ to a zone eight hours east of
 * UTC and calls tzset, so local day boundaries are known. cleanupTestCase restores the earlier TZ,
 * or unsets it if there was none. The local helper builds every row in that zone, so the rows read
 * as wall-clock times.
 */
#include "TestRegistry.h"

#include "Core/ChatDateText.h"

#include <QTest>

#include <ctime>

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    // Seconds and milliseconds default to zero; the date is local time in the zone set by
    // initTestCase.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

// The chat's date texts, with the moment of "now" given. The local zone is
// fixed (eight hours east of UTC) so day boundaries are known.
class TestChatDateText : public QObject
{
    Q_OBJECT

    QByteArray m_savedTz;
    // Kept apart from m_savedTz so cleanup can tell an unset TZ from one set to an empty value.
    bool m_hadTz = false;

private Q_SLOTS:
    void initTestCase()
    {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        // POSIX zone text: named CST, eight hours east of UTC. tzset makes the C library read the
        // new value before any row runs.
        qputenv("TZ", "CST-8");
        tzset();
    }

    void cleanupTestCase()
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void relative_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = local(2024, 5, 10, 12, 0);
        // 59.9 s is still under a minute; 60 s and 119 s both give one minute, so minutes are
        // truncated. 3599 s gives 59 minutes, and 3600 s switches to hours.
        QTest::newRow("59.9 s") << noon.addMSecs(-59900) << noon << "刚刚";
        QTest::newRow("60 s") << noon.addSecs(-60) << noon << "1分钟前";
        QTest::newRow("119 s") << noon.addSecs(-119) << noon << "1分钟前";
        QTest::newRow("3599 s") << noon.addSecs(-3599) << noon << "59分钟前";
        QTest::newRow("3600 s") << noon.addSecs(-3600) << noon << "1小时前";
        // Dates after now, one minute or one year ahead, get the same text as under a minute ago.
        QTest::newRow("a minute ahead") << noon.addSecs(60) << noon << "刚刚";
        QTest::newRow("a year ahead") << noon.addYears(1) << noon << "刚刚";
        // Almost 24 hours apart but on the same calendar day, so the text still counts hours.
        QTest::newRow("23 h 59 min, still today")
            << local(2024, 5, 10, 0, 0, 30) << local(2024, 5, 10, 23, 59, 30) << "23小时前";
        // Only two hours apart, but the date falls on the previous calendar day, so the day
        // decides, not the elapsed time.
        QTest::newRow("yesterday 23:00 at 01:00") << local(2024, 5, 9, 23, 0) << local(2024, 5, 10, 1, 0) << "昨天";
        QTest::newRow("30 h, the day before yesterday")
            << local(2024, 3, 3, 20, 0) << local(2024, 3, 5, 2, 0) << "3月3日";
        QTest::newRow("an earlier year") << local(2023, 12, 31, 8, 5) << noon << "2023/12/31";
        // 09:00 local is 01:00 UTC; converted to UTC it still gives three hours before noon,
        // because only the instant counts.
        QTest::newRow("zone of the date does not matter")
            << local(2024, 5, 10, 9, 0).toUTC() << noon << "3小时前";
    }

    void relative()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(ChatDateText::relativeChatString(date, now), expected);
    }

    void messageTime_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = local(2024, 5, 10, 12, 0);
        // Today shows only the time. Yesterday and tomorrow get the same month-day form as any
        // other day, and an earlier year keeps that form without the year.
        QTest::newRow("today") << local(2024, 5, 10, 9, 5) << noon << "09:05";
        QTest::newRow("today, just after midnight") << local(2024, 5, 10, 0, 1) << noon << "00:01";
        QTest::newRow("yesterday") << local(2024, 5, 9, 22, 15) << noon << "5月9日 22:15";
        QTest::newRow("this year") << local(2024, 3, 4, 22, 15) << noon << "3月4日 22:15";
        QTest::newRow("an earlier year") << local(2023, 12, 31, 8, 5) << noon << "12月31日 08:05";
        QTest::newRow("tomorrow") << local(2024, 5, 11, 7, 0) << noon << "5月11日 07:00";
    }

    void messageTime()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(ChatDateText::messageTimeString(date, now), expected);
    }

    void chatList_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = local(2024, 5, 10, 12, 0);
        QTest::newRow("today") << local(2024, 5, 10, 9, 5) << noon << "09:05";
        QTest::newRow("yesterday") << local(2024, 5, 9, 0, 0) << noon << "昨天";
        QTest::newRow("this year") << local(2024, 3, 5, 10, 0) << noon << "3月5日";
        QTest::newRow("an earlier year") << local(2023, 3, 5, 10, 0) << noon << "2023/3/5";
        // Across the year's end, the previous day still counts as yesterday, but two days back
        // shows the full date, because that date lies in an earlier year.
        QTest::newRow("new year's eve seen on new year's day")
            << local(2023, 12, 31, 23, 0) << local(2024, 1, 1, 0, 30) << "昨天";
        QTest::newRow("two days back over the year's end")
            << local(2023, 12, 30, 23, 0) << local(2024, 1, 1, 0, 30) << "2023/12/30";
    }

    void chatList()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(ChatDateText::chatListString(date, now), expected);
    }

    void chatTimesInSecondsOrMilliseconds()
    {
        // Zero and negative stamps give an invalid date.
        QVERIFY(!ChatDateText::fromChatTime(0).isValid());
        QVERIFY(!ChatDateText::fromChatTime(-5).isValid());
        // 1715313600 seconds is 04:00 UTC on 2024-05-10, which is noon at UTC+8. The
        // thirteen-digit form is read as milliseconds and keeps its 123 ms.
        QCOMPARE(ChatDateText::fromChatTime(1715313600), local(2024, 5, 10, 12, 0));
        QCOMPARE(ChatDateText::fromChatTime(1715313600123), local(2024, 5, 10, 12, 0, 0, 123));
    }
};

VELMORA_TEST(TestChatDateText)
#include "tst_chatdatetext.moc"
