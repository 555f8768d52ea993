/*
 * Checks that account records, result pages and device sessions decode the server's loosely typed
 * JSON by fixed rules. Field rows name a field by string, look it up in a reader table, and
 * compare the decoded value as a QVariant. The shared check macro also runs the one-pass reader
 * when the record has one, so each row checks both decoders. Separate slots cover the defaults of
 * an empty object, equality with hashing, page counts, and timestamp parsing.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/Account.h"
#include "Models/DeviceSession.h"

#include <QTest>

namespace {

// Built on first call and kept. Each lambda wraps one Account member in a QVariant for
// RECORD_CHECK_FIELD. A row naming a field with no entry here fails with a message instead of
// calling an empty function.
const RecordTest::Fields<Account> &accountReaders()
{
    static const RecordTest::Fields<Account> f{
        {"pk", [](const Account &a) { return QVariant(a.pk); }},
        {"id", [](const Account &a) { return QVariant(a.id); }},
        {"enabled", [](const Account &a) { return QVariant(a.enabled); }},
        {"remark", [](const Account &a) { return QVariant(a.remark); }},
        {"todayReplyCount", [](const Account &a) { return QVariant(a.todayReplyCount); }},
        {"onlySendCardDelayHours", [](const Account &a) { return QVariant(a.onlySendCardDelayHours); }},
        {"pushEnabled", [](const Account &a) { return QVariant(a.pushEnabled); }},
        {"replyDelaySeconds", [](const Account &a) { return QVariant(a.replyDelaySeconds); }},
    };
    return f;
}

} // namespace

// Seller accounts, pages and device sessions decode leniently from the
// server's loosely typed objects.
class TestAccountRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty object is the all-absent case. Among the flags checked, only pushEnabled defaults
    // to true.
    void emptyAccountHasDefaults()
    {
        const Account a = Account::fromJson({});
        QVERIFY(a.pushEnabled);
        QVERIFY(!a.enabled && !a.online && !a.aiEnabled && !a.confirmBeforeSend);
        QCOMPARE(a.pk, 0);
        QCOMPARE(a.todayReplyCount, 0);
        QVERIFY(a.id.isEmpty() && a.remark.isEmpty());
    }

    // The rows pin the lenient rules. Null counts as absent, so push stays true. Text such as "no"
    // or "YES" and numbers such as 2 read as booleans. 4.9 truncates to 4. An out-of-range 1e30, a
    // 20-digit string or a bool reads as 0 rather than wrapping. Negatives are kept.
    void accountFields_data()
    {
        RECORD_FIELD_COLUMNS();
        QTest::newRow("push off") << QByteArray(R"({"push_enabled":false})") << "pushEnabled" << QVariant(false);
        QTest::newRow("push null is absent") << QByteArray(R"({"push_enabled":null})") << "pushEnabled" << QVariant(true);
        QTest::newRow("push as text no") << QByteArray(R"({"push_enabled":"no"})") << "pushEnabled" << QVariant(false);
        QTest::newRow("id as number") << QByteArray(R"({"id":12345})") << "id" << QVariant("12345");
        QTest::newRow("remark as array") << QByteArray(R"({"remark":[1]})") << "remark" << QVariant("");
        QTest::newRow("count as text") << QByteArray(R"({"today_reply_count":"42"})") << "todayReplyCount" << QVariant(qint64(42));
        QTest::newRow("count fraction") << QByteArray(R"({"today_reply_count":4.9})") << "todayReplyCount" << QVariant(qint64(4));
        QTest::newRow("count huge") << QByteArray(R"({"today_reply_count":1e30})") << "todayReplyCount" << QVariant(qint64(0));
        QTest::newRow("count 20 digits") << QByteArray(R"({"today_reply_count":"99999999999999999999"})") << "todayReplyCount" << QVariant(qint64(0));
        QTest::newRow("count bool") << QByteArray(R"({"today_reply_count":true})") << "todayReplyCount" << QVariant(qint64(0));
        QTest::newRow("enabled as 2") << QByteArray(R"({"enabled":2})") << "enabled" << QVariant(true);
        QTest::newRow("enabled as YES") << QByteArray(R"({"enabled":"YES"})") << "enabled" << QVariant(true);
        // Only only_send_card_delivery_delay_hours feeds this field; the next row shows the
        // shorter key is ignored and leaves 0.
        QTest::newRow("delay key") << QByteArray(R"({"only_send_card_delivery_delay_hours":"6"})") << "onlySendCardDelayHours" << QVariant(qint64(6));
        QTest::newRow("delay other key") << QByteArray(R"({"only_send_card_delay_hours":6})") << "onlySendCardDelayHours" << QVariant(qint64(0));
        QTest::newRow("negative kept") << QByteArray(R"({"reply_delay_seconds":-3})") << "replyDelaySeconds" << QVariant(qint64(-3));
    }
    void accountFields() { RECORD_CHECK_FIELD(Account, accountReaders()); }

    // Equal copies must hash equally. Changing only the count, or only the remark, breaks
    // equality.
    void accountEquality()
    {
        const Account a = Account::fromJson(RecordTest::object(R"({"id":"a1","remark":"x","today_reply_count":1})"));
        Account b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.todayReplyCount = 2;
        QVERIFY(a != b);
        Account c = a;
        c.remark = QStringLiteral("y");
        QVERIFY(a != c);
        QCOMPARE(c.id, a.id);
    }

    // A single non-object element, like the 5 in the first row, discards the whole list, yet total
    // and total_pages are still read. When data is missing, null or an object, the list is empty.
    // total defaults to 0 and totalPages to 1. An out-of-range -1e300 reads as 0.
    void page_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("totalPages");
        QTest::newRow("one bad element empties the list") << QByteArray(R"({"data":[{"id":"a"},5],"total":2,"total_pages":3})") << 0 << qint64(2) << qint64(3);
        QTest::newRow("empty data, no counts") << QByteArray(R"({"data":[]})") << 0 << qint64(0) << qint64(1);
        QTest::newRow("pages as text") << QByteArray(R"({"data":[{"id":"a"},{"id":"b"}],"total_pages":"4"})") << 2 << qint64(0) << qint64(4);
        QTest::newRow("data missing") << QByteArray(R"({"total":7})") << 0 << qint64(7) << qint64(1);
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0 << qint64(0) << qint64(1);
        QTest::newRow("data object") << QByteArray(R"({"data":{"id":"a"}})") << 0 << qint64(0) << qint64(1);
        QTest::newRow("total infinite-ish") << QByteArray(R"({"data":[],"total":-1e300})") << 0 << qint64(0) << qint64(1);
    }
    void page()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(qint64, total);
        QFETCH(qint64, totalPages);
        const Page<Account> p = Page<Account>::fromJson(RecordTest::object(json));
        QCOMPARE(p.data.size(), count);
        QCOMPARE(p.total, total);
        QCOMPARE(p.totalPages, totalPages);
    }

    // Accepted forms are Z, a numeric offset converted to the same UTC instant, or no zone, which
    // is taken as UTC. Fractions are kept to milliseconds, so .123456 gives 123 ms. As the rows
    // record, a three-digit fraction without a zone, a blank separator, a date alone, month 13,
    // empty text and trailing characters give nothing.
    void deviceSessionParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime utc830(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
        QTest::newRow("zulu") << "2024-05-01T08:30:00Z" << utc830;
        QTest::newRow("offset") << "2024-05-01T16:30:00+08:00" << utc830;
        QTest::newRow("zulu fraction") << "2024-05-01T08:30:00.250Z" << utc830.addMSecs(250);
        QTest::newRow("six digits as UTC") << "2024-05-01T08:30:00.123456" << utc830.addMSecs(123);
        QTest::newRow("no zone as UTC") << "2024-05-01T08:30:00" << utc830;
        QTest::newRow("three digits no zone") << "2024-05-01T08:30:00.123" << QDateTime();
        QTest::newRow("blank separator") << "2024-05-01 08:30:00" << QDateTime();
        QTest::newRow("date only") << "2024-05-01" << QDateTime();
        QTest::newRow("bad month") << "2024-13-01T08:30:00Z" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("trailing junk") << "2024-05-01T08:30:00Zx" << QDateTime();
    }
    // An invalid expected value means parse must return nothing. Otherwise the instants are
    // compared in epoch milliseconds, so the +08:00 row matches 08:30 UTC.
    void deviceSessionParse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> got = DeviceSession::parse(text);
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // A numeric sid becomes text. A null or absent device_name takes the fixed placeholder. An
    // unparsable login_at leaves loginAt empty. The text "1" reads as true.
    void deviceSessionDefaults()
    {
        const DeviceSession s = DeviceSession::fromJson(RecordTest::object(
            R"({"sid":7,"device_name":null,"login_at":"soon","last_active_at":"2024-05-01T08:30:00Z","is_current":"1"})"));
        QCOMPARE(s.sid, QStringLiteral("7"));
        QCOMPARE(s.deviceName, QStringLiteral("未知设备"));
        QVERIFY(!s.loginAt);
        QVERIFY(s.lastActiveAt);
        QVERIFY(s.isCurrent);
        QCOMPARE(DeviceSession::fromJson({}).deviceName, QStringLiteral("未知设备"));
    }
};

VELMORA_TEST(TestAccountRecords)
#include "tst_accountrecords.moc"
