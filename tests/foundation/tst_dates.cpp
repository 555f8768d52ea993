/*
 * Checks three PJ date helpers against fixed inputs. parseDate turns a server date string into an
 * optional instant. dateTimeText gives a local string to the minute. dateText words a date against
 * a "now" that the caller passes in. Each helper has a _data slot that lists rows and a slot that
 * QTest runs once per row. initTestCase pins the process time zone before any row runs, and
 * cleanupTestCase restores the previous setting, so every expected local value depends on that
 * order.
 */
#include "TestRegistry.h"

#include "Models/Lenient.h"

#include <QTest>

#include <ctime>

namespace {

// Reads the fields as UTC. ms defaults to 0, so rows without a fraction compare to a whole second.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Reads the same fields in the process's local zone, which initTestCase fixes at eight hours ahead
// of UTC.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

// The server's date forms and the two date texts. The local zone is set to a
// fixed eight hours east of UTC, so local and UTC readings differ visibly.
class TestDates : public QObject
{
    Q_OBJECT

    QByteArray m_savedTz;
    // Tells an unset TZ apart from one set to empty, since qgetenv returns an empty array in both
    // cases. cleanupTestCase unsets or restores TZ by this flag.
    bool m_hadTz = false;

private Q_SLOTS:
    void initTestCase()
    {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        // POSIX TZ strings invert the sign, so CST-8 means eight hours ahead of UTC. 08:00 local
        // is 00:00 UTC, as the check below proves before any row relies on it.
        qputenv("TZ", "CST-8");
        // tzset makes the C library reread TZ; without it, local conversions could keep the zone
        // read at start-up.
        tzset();
        QCOMPARE(local(2024, 5, 1, 8, 0, 0).toUTC(), utc(2024, 5, 1, 0, 0, 0));
    }

    void cleanupTestCase()
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date

        QTest::newRow("Z") << "2024-05-01T08:30:00Z" << utc(2024, 5, 1, 8, 30, 0);
        QTest::newRow("Z with fraction") << "2024-05-01T08:30:00.123Z" << utc(2024, 5, 1, 8, 30, 0, 123);
        // Past three digits only the milliseconds are kept: .123456 yields 123 ms.
        QTest::newRow("Z with six-digit fraction") << "2024-05-01T08:30:00.123456Z" << utc(2024, 5, 1, 8, 30, 0, 123);
        QTest::newRow("+08:00") << "2024-05-01T08:30:00+08:00" << utc(2024, 5, 1, 0, 30, 0);
        QTest::newRow("+08:00 with fraction") << "2024-05-01T08:30:00.5+08:00" << utc(2024, 5, 1, 0, 30, 0, 500);
        // A negative offset is added back: 08:30 at -02:30 is 11:00 UTC.
        QTest::newRow("-02:30") << "2024-05-01T08:30:00-02:30" << utc(2024, 5, 1, 11, 0, 0);
        QTest::newRow("blank form, local") << "2024-05-01 08:30:00" << local(2024, 5, 1, 8, 30, 0);
        QTest::newRow("T form, local") << "2024-05-01T08:30:00" << local(2024, 5, 1, 8, 30, 0);
        QTest::newRow("T form with fraction, local") << "2024-05-01T08:30:00.123456" << local(2024, 5, 1, 8, 30, 0, 123);
        QTest::newRow("leap day") << "2024-02-29 23:59:59" << local(2024, 2, 29, 23, 59, 59);

        // From here on, rows expect no value. The parser requires seconds and a colon in the
        // offset. The blank-separated form takes no zone and no fraction. Fields must have exact
        // widths, dates must be real calendar days, and no blanks may surround the text.
        QTest::newRow("date only") << "2024-05-01" << QDateTime();
        QTest::newRow("T without seconds") << "2024-05-01T08:30" << QDateTime();
        QTest::newRow("blank without seconds") << "2024-05-01 08:30" << QDateTime();
        QTest::newRow("Z without seconds") << "2024-05-01T08:30Z" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("offset without colon") << "2024-05-01T08:30:00+0800" << QDateTime();
        QTest::newRow("blank form with zone") << "2024-05-01 08:30:00Z" << QDateTime();
        QTest::newRow("blank form with fraction") << "2024-05-01 08:30:00.123" << QDateTime();
        QTest::newRow("month 13") << "2024-13-01 08:30:00" << QDateTime();
        QTest::newRow("30 February") << "2024-02-30 08:30:00" << QDateTime();
        QTest::newRow("29 February 2023") << "2023-02-29 08:30:00" << QDateTime();
        QTest::newRow("hour 24") << "2024-05-01 24:00:00" << QDateTime();
        QTest::newRow("second 60") << "2024-05-01 08:30:60" << QDateTime();
        QTest::newRow("single-digit month") << "2024-5-01 08:30:00" << QDateTime();
        QTest::newRow("leading blank") << " 2024-05-01 08:30:00" << QDateTime();
        QTest::newRow("trailing blank") << "2024-05-01 08:30:00 " << QDateTime();
        QTest::newRow("point without digits") << "2024-05-01T08:30:00." << QDateTime();
        QTest::newRow("point without digits, Z") << "2024-05-01T08:30:00.Z" << QDateTime();
        QTest::newRow("lower-case t") << "2024-05-01t08:30:00" << QDateTime();
        QTest::newRow("words") << "tomorrow" << QDateTime();
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = PJ::parseDate(text);
        // Validity alone decides the invalid rows. For the rest only the instant is compared, so a
        // UTC value and a local value naming the same moment match.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void dateTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no seconds: T replaced") << "2024-05-01T08:30" << "2024-05-01 08:30";
        QTest::newRow("no date at all") << "soon" << "soon";
        // When the text does not parse, only capital T is replaced by a blank: 'TxTt' becomes ' x
        // t', and the lower-case t is kept.
        QTest::newRow("every capital T") << "TxTt" << " x t";
        QTest::newRow("local form") << "2024-05-01 08:30:59" << "2024-05-01 08:30";
        // 20:30 UTC plus eight hours crosses midnight to 04:30 on 2 May. Seconds and fraction are
        // dropped in every parsed row.
        QTest::newRow("UTC in the local zone") << "2024-05-01T20:30:00Z" << "2024-05-02 04:30";
        // 08:30 at +02:00 is 06:30 UTC, which is 14:30 in the pinned zone.
        QTest::newRow("offset in the local zone") << "2024-05-01T08:30:00.250+02:00" << "2024-05-01 14:30";
    }

    void dateTimeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PJ::dateTimeText(text), expected);
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // "Now" is 1 May 2024, 12:00 local time.
        QTest::newRow("earlier today") << "2024-05-01 08:30:00" << "今天 08:30";
        // 00:30 UTC is 08:30 local on 1 May, so it still counts as today.
        QTest::newRow("today from UTC") << "2024-05-01T00:30:00Z" << "今天 08:30";
        QTest::newRow("just after midnight tomorrow") << "2024-05-02 00:00:01" << "明天 00:00";
        QTest::newRow("yesterday late") << "2024-04-30 23:59:59" << "昨天 23:59";
        QTest::newRow("this year") << "2024-03-05 07:05:00" << "3月5日 07:05";
        // Only the day before and the day after get a word. Two days ahead falls back to month and
        // day, and another year adds the year.
        QTest::newRow("two days ahead") << "2024-05-03 10:00:00" << "5月3日 10:00";
        QTest::newRow("another year") << "2023-12-31 22:00:00" << "2023年12月31日 22:00";
        QTest::newRow("next year") << "2025-01-02 09:15:00" << "2025年1月2日 09:15";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unparsed: T replaced") << "2024-05-01T08:30" << "2024-05-01 08:30";
    }

    void dateText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Now is passed in rather than read from the clock, so the rows give the same result on
        // any day.
        QCOMPARE(PJ::dateText(text, local(2024, 5, 1, 12, 0, 0)), expected);
    }
};

VELMORA_TEST(TestDates)
#include "tst_dates.moc"
