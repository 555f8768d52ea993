/*
 * Tests that the day shown and sent is the server's UTC+8 day, whatever zone the machine is in.
 * init sets TZ to a fixed UTC-10 zone and calls tzset. cleanup puts back the earlier TZ, or unsets
 * it if there was none. ServerDay, the risk-log and overview day texts and the overview filters'
 * zone note are checked against local times in that zone.
 */
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/ServerDay.h"
#include "Features/Overview/OrderOverviewViewModel.h"
#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "UI/Form/FormDateField.h"
#include "UI/Overview/OverviewFilters.h"

#include <QLabel>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

// One day across screens: the server's (UTC+8), whatever the machine's zone,
// and said beside the day where the machine's zone differs.
class TestServerDay : public QObject
{
    Q_OBJECT

    QByteArray m_savedZone;
    // Tells an unset TZ apart from one set to an empty value, which qgetenv alone cannot do.
    bool m_hadZone = false;

    void useZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ, so later local-time conversions use the new zone.
        tzset();
    }

private Q_SLOTS:
    void init()
    {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_savedZone = qgetenv("TZ");
        useZone("Pacific/Honolulu"); // UTC-10 all year
    }
    void cleanup()
    {
        if (m_hadZone)
            qputenv("TZ", m_savedZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // An evening in Honolulu is already the next day on the server: the
    // statistics and the risk-control logs both send that day.
    void oneDayForEveryScreen()
    {
        // A local time, so its offset is the test zone's UTC-10.
        const QDateTime evening(QDate(2025, 3, 15), QTime(20, 0));
        QCOMPARE(evening.offsetFromUtc(), -10 * 3600);
        // 20:00 at UTC-10 is 06:00 UTC the next day, which is 14:00 at UTC+8, so the server's day
        // is one later.
        QCOMPARE(ServerDay::dayOf(evening), QDate(2025, 3, 16));
        QCOMPARE(RiskLogsViewModel::dayText(evening), u"2025-03-16"_s);
        QCOMPARE(OrderOverviewViewModel::customRange(evening, evening), u"20250316|20250316"_s);
        // The morning before is still the 16th there, the night before the 15th.
        QCOMPARE(ServerDay::dayOf(QDateTime(QDate(2025, 3, 15), QTime(9, 0))), QDate(2025, 3, 16));
        QCOMPARE(ServerDay::dayOf(QDateTime(QDate(2025, 3, 15), QTime(5, 0))), QDate(2025, 3, 15));
    }

    void customDaysShowTheServersDayAndItsZone()
    {
        OrderOverviewViewModel vm;
        const QDateTime evening(QDate(2025, 3, 15), QTime(20, 0));
        vm.setCustomStart(evening);
        vm.setCustomEnd(evening);
        vm.setDateType(OrderOverviewViewModel::kCustomDate);
        // The filters are built after the bounds are set, so the start field shows the server's
        // day from the start.
        OverviewFilters filters(&vm);
        QCOMPARE(filters.startField()->shownText(), u"2025-03-16"_s);
        QCOMPARE(vm.periodLabel(), u"2025-03-16 至 2025-03-16"_s);
        QCOMPARE(filters.zoneNote()->text(), u"按北京时间（UTC+8）"_s);
        QVERIFY(!filters.zoneNote()->isHidden());
        // The note is shown as plain text and never read as rich text.
        QCOMPARE(filters.zoneNote()->textFormat(), Qt::PlainText);
        QVERIFY(captureLooks(&filters, u"overview-custom-days-zone"_s, QSize(960, filters.sizeHint().height())));
    }

    void zoneNote_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("note");
        QTest::newRow("Honolulu") << QByteArray("Pacific/Honolulu") << u"按北京时间（UTC+8）"_s;
        QTest::newRow("UTC") << QByteArray("UTC") << u"按北京时间（UTC+8）"_s;
        // Zones already at UTC+8 on that day get no note, so the check compares offsets, not zone
        // names.
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QString();
        QTest::newRow("Singapore, also UTC+8") << QByteArray("Asia/Singapore") << QString();
    }
    void zoneNote()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, note);
        useZone(zone);
        const QDateTime moment(QDate(2025, 7, 1), QTime(12, 0));
        QCOMPARE(ServerDay::zoneNote(moment), note);
        QCOMPARE(ServerDay::differsFromMachine(moment), !note.isEmpty());
    }
};

VELMORA_TEST(TestServerDay)
#include "tst_serverday.moc"
