/*
 * Tests the order records: how Order::fromJson reads loosely typed fields, whether the fast
 * display-time form matches the general one in several time zones, equality and hashing, the
 * detail response envelope, the status label and colour table with its status sets, and the
 * OrderMetric and OrderSummary readers with their combine and status sums. Field cases run through
 * a shared table: each row gives a JSON object, the name of a reader from orderReaders and the
 * expected QVariant, and the record test helpers' check macro applies them. The time-zone test
 * changes the process TZ and the display cache, then restores both.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/NamedColor.h"
#include "Models/Order.h"
#include "Models/OrderSummary.h"
#include "Models/RecordJson.h"

#include "Models/Lenient.h"

#include <ctime>

#include <QTest>

namespace {

// Maps the reader names used in orderFields_data rows to Order accessors. The static table is
// built on first use and then shared by every row.
const RecordTest::Fields<Order> &orderReaders()
{
    static const RecordTest::Fields<Order> f{
        {"quantity", [](const Order &o) { return QVariant(o.quantity); }},
        {"amount", [](const Order &o) { return QVariant(o.amount); }},
        {"isBargain", [](const Order &o) { return QVariant(o.isBargain); }},
        {"placedAt", [](const Order &o) { return QVariant(o.placedAt); }},
        {"buyerNick", [](const Order &o) { return QVariant(o.buyerNick); }},
        {"orderId", [](const Order &o) { return QVariant(o.orderId); }},
    };
    return f;
}

} // namespace

// Orders, their status vocabulary and the order statistics.
class TestOrderRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyOrder()
    {
        // An empty object gives the defaults the field rows fall back to: quantity 1, both flags
        // false, empty texts.
        const Order o = Order::fromJson({});
        QCOMPARE(o.quantity, 1);
        QVERIFY(!o.isBargain && !o.isRated);
        QVERIFY(o.orderId.isEmpty() && o.placedAt.isEmpty() && o.amount.isEmpty());
    }

    void orderFields_data()
    {
        // Declares the JSON, reader-name and expected-value columns that RECORD_CHECK_FIELD reads
        // back.
        RECORD_FIELD_COLUMNS();
        QTest::newRow("quantity text") << QByteArray(R"({"quantity":"3"})") << "quantity" << QVariant(qint64(3));
        // Numeric quantities are cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
        QTest::newRow("quantity fraction") << QByteArray(R"({"quantity":2.9})") << "quantity" << QVariant(qint64(2));
        QTest::newRow("quantity negative fraction") << QByteArray(R"({"quantity":-2.9})") << "quantity" << QVariant(qint64(-2));
        // Text quantities may carry a sign and then digits only. Decimal text, a leading blank,
        // letters, a lone minus or empty text fall back to the default 1.
        QTest::newRow("quantity plus sign") << QByteArray(R"({"quantity":"+7"})") << "quantity" << QVariant(qint64(7));
        QTest::newRow("quantity decimal text") << QByteArray(R"({"quantity":"3.0"})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity leading blank") << QByteArray(R"({"quantity":" 3"})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity letters") << QByteArray(R"({"quantity":"abc"})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity lone minus") << QByteArray(R"({"quantity":"-"})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity empty") << QByteArray(R"({"quantity":""})") << "quantity" << QVariant(qint64(1));
        // Numbers outside the 64-bit range, such as 1e30 or twenty nines, also fall back to 1
        // rather than being clamped.
        QTest::newRow("quantity 1e30") << QByteArray(R"({"quantity":1e30})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity 20 digits") << QByteArray(R"({"quantity":99999999999999999999})") << "quantity" << QVariant(qint64(1));
        // A numeric amount is printed in its shortest form, so 12.0 shows as 12. A text amount is
        // kept exactly, trailing zero included, and a boolean gives empty text.
        QTest::newRow("amount 12") << QByteArray(R"({"amount":12})") << "amount" << QVariant("12");
        QTest::newRow("amount 12.5") << QByteArray(R"({"amount":12.5})") << "amount" << QVariant("12.5");
        QTest::newRow("amount 12.0") << QByteArray(R"({"amount":12.0})") << "amount" << QVariant("12");
        QTest::newRow("amount text kept") << QByteArray(R"({"amount":"12.50"})") << "amount" << QVariant("12.50");
        QTest::newRow("amount bool") << QByteArray(R"({"amount":true})") << "amount" << QVariant("");
        // Any nonzero number counts as a bargain, and so do the word texts Yes and TRUE. The text
        // 2 is not such a word and null is false.
        QTest::newRow("bargain 2") << QByteArray(R"({"is_bargain":2})") << "isBargain" << QVariant(true);
        QTest::newRow("bargain Yes") << QByteArray(R"({"is_bargain":"Yes"})") << "isBargain" << QVariant(true);
        QTest::newRow("bargain TRUE") << QByteArray(R"({"is_bargain":"TRUE"})") << "isBargain" << QVariant(true);
        QTest::newRow("bargain text 2") << QByteArray(R"({"is_bargain":"2"})") << "isBargain" << QVariant(false);
        QTest::newRow("bargain null") << QByteArray(R"({"is_bargain":null})") << "isBargain" << QVariant(false);
        // An empty placed_at falls back to created_at, and the display form drops the seconds.
        QTest::newRow("placed falls to created") << QByteArray(R"({"placed_at":"","created_at":"2024-05-01 10:20:30"})") << "placedAt" << QVariant("2024-05-01 10:20");
        QTest::newRow("placed wins") << QByteArray(R"({"placed_at":"2024-05-02 09:00:00","created_at":"2024-05-01 10:20:30"})") << "placedAt" << QVariant("2024-05-02 09:00");
        // Text that is not a date-time passes through unchanged.
        QTest::newRow("placed no date") << QByteArray(R"({"placed_at":"soon"})") << "placedAt" << QVariant("soon");
        // Only buyer_fish_nick feeds buyerNick. buyer_nick alone leaves it empty.
        QTest::newRow("nick key") << QByteArray(R"({"buyer_nick":"a","buyer_fish_nick":"b"})") << "buyerNick" << QVariant("b");
        QTest::newRow("other nick ignored") << QByteArray(R"({"buyer_nick":"a"})") << "buyerNick" << QVariant("");
        // This sixteen-digit id fits exactly in a double, so its text keeps every digit without an
        // exponent.
        QTest::newRow("order id number") << QByteArray(R"({"order_id":3141592653589793})") << "orderId" << QVariant("3141592653589793");
    }
    void orderFields() { RECORD_CHECK_FIELD(Order, orderReaders()); }

    // The quick display form of order times must match the general one in
    // every zone, also around daylight-saving transitions.
    void displayDateTimeMatchesGeneralForm_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"Asia/Shanghai", "America/New_York", "Australia/Lord_Howe", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void displayDateTimeMatchesGeneralForm()
    {
        QFETCH(QByteArray, zone);
        // Both the old value and whether TZ was set at all are kept, because an empty TZ is not
        // the same as an unset one.
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // tzset makes the C library read the new zone. The display cache is cleared so no hour
        // computed in an earlier zone is reused.
        qputenv("TZ", zone);
        ::tzset();
        RecordJson::resetDisplayDateCache();
        // The texts cover daylight-saving gaps and overlaps, an impossible day, a year below 1000,
        // hour 24, missing seconds, a zone suffix, a fraction, a trailing blank, fullwidth digits,
        // a non-date word and empty text.
        const QStringList texts{
            "2024-05-01 10:20:30", "2024-05-01T10:20:30", "2024-03-10 02:30:00", "2024-03-10 01:59:59",
            "2024-03-10 03:00:00", "2024-11-03 01:30:00", "2024-10-06 02:15:00", "2024-04-07 01:45:00",
            "2024-02-30 10:00:00", "0999-01-01 00:00:00", "2024-05-01 24:00:00", "2024-05-01 10:20",
            "2024-05-01T10:20:30Z", "2024-05-01T10:20:30.5", "2024-05-01 10:20:30 ", "２０２４-05-01 10:20:30",
            "soon", "",
        };
        for (const QString &t : texts)
            QCOMPARE(RecordJson::displayDateTime(t), PJ::dateTimeText(t));
        // The same text again comes from the hour cache.
        for (const QString &t : texts)
            QCOMPARE(RecordJson::displayDateTime(t), PJ::dateTimeText(t));
        // Restores the environment and the cache so later tests see the zone they started with.
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        ::tzset();
        RecordJson::resetDisplayDateCache();
    }

    void orderEquality()
    {
        const Order a = Order::fromJson(RecordTest::object(R"({"order_id":"1","status":"paid"})"));
        // A copy compares equal and hashes alike.
        Order b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.status = QStringLiteral("shipped");
        // Changing status breaks equality, yet id() stays the same, so id() does not depend on
        // status.
        QVERIFY(a != b);
        QCOMPARE(a.id(), b.id());
    }

    void detailResponse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasOrder");
        QTest::newRow("null") << QByteArray(R"({"data":null})") << false;
        QTest::newRow("absent") << QByteArray(R"({})") << false;
        QTest::newRow("text") << QByteArray(R"({"data":"x"})") << false;
        QTest::newRow("object") << QByteArray(R"({"data":{"order_id":"9"}})") << true;
        QTest::newRow("top-level array") << QByteArray(R"([1])") << false;
    }
    void detailResponse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasOrder);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // fromJson takes a QJsonValue. A top-level array is passed as an array to show it yields
        // no order.
        const QJsonValue top = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        // Only an object under data yields an order. null, a missing key, text and a top-level
        // array all leave data empty.
        QCOMPARE(OrderDetailResponse::fromJson(top).data.has_value(), hasOrder);
    }

    void statusMeta_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // An empty code gets a fixed placeholder label. Unknown codes, including upper-case forms
        // and text already in the label language, keep the code as their label and are grey.
        QTest::newRow("empty") << "" << "未知状态" << NamedColor::gray();
        QTest::newRow("closed") << "closed" << "交易关闭" << NamedColor::gray();
        QTest::newRow("upper case") << "PENDING_SHIP" << "PENDING_SHIP" << NamedColor::gray();
        QTest::newRow("chinese") << "待发货" << "待发货" << NamedColor::gray();
        QTest::newRow("paid") << "paid" << "待发货" << NamedColor::blue();
        QTest::newRow("payment") << "pending_payment" << "待付款" << NamedColor::orange();
        QTest::newRow("completed") << "completed" << "交易成功" << NamedColor::green();
        QTest::newRow("refunding") << "refunding" << "退款中" << NamedColor::red();
        QTest::newRow("refunded") << "refunded" << "已退款" << NamedColor::purple();
        QTest::newRow("shipped") << "shipped" << "已发货" << NamedColor::teal();
    }
    void statusMeta()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        const OrderStatus::Meta m = OrderStatus::meta(status);
        QCOMPARE(m.label, label);
        QCOMPARE(m.color, color);
    }

    void statusSets()
    {
        using namespace OrderStatus;
        // The first label text is in both sets and the second only in the cancellable one. None of
        // the five codes in the loop is in either set.
        QVERIFY(shippable().contains(QStringLiteral("待发货")));
        QVERIFY(cancellable().contains(QStringLiteral("待发货")));
        QVERIFY(!shippable().contains(QStringLiteral("待付款")));
        QVERIFY(cancellable().contains(QStringLiteral("待付款")));
        for (const char *s : {"shipped", "completed", "refunding", "refunded", "cancelled"}) {
            QVERIFY(!shippable().contains(QLatin1String(s)));
            QVERIFY(!cancellable().contains(QLatin1String(s)));
        }
        // The set and filter sizes are fixed, so adding or removing a status shows up here.
        QCOMPARE(shippable().size(), 4);
        QCOMPARE(cancellable().size(), 6);
        QCOMPARE(filters().size(), 8);
        // The first filter is the catch-all, with an empty status, and the last one filters
        // cancelled orders.
        QCOMPARE(filters().first().label, QStringLiteral("全部"));
        QVERIFY(filters().first().status.isEmpty());
        QCOMPARE(filters().last().status, QStringLiteral("cancelled"));
    }

    void metric_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("amount");
        // Counts and amounts are read alike from numbers or from text.
        QTest::newRow("texts") << QByteArray(R"({"m":{"count":"7","amount":"19.9"}})") << qint64(7) << 19.9;
        QTest::newRow("numbers") << QByteArray(R"({"m":{"count":7,"amount":19.9}})") << qint64(7) << 19.9;
        // A count must be a whole number in range. A fraction (as number or text), a trailing
        // blank or 1e30 gives 0, while signed text such as -4 or +12 is accepted.
        QTest::newRow("fraction count") << QByteArray(R"({"m":{"count":3.5}})") << qint64(0) << 0.0;
        QTest::newRow("fraction text") << QByteArray(R"({"m":{"count":"3.5"}})") << qint64(0) << 0.0;
        QTest::newRow("trailing blank") << QByteArray(R"({"m":{"count":"12 "}})") << qint64(0) << 0.0;
        QTest::newRow("minus text") << QByteArray(R"({"m":{"count":"-4"}})") << qint64(-4) << 0.0;
        QTest::newRow("plus text") << QByteArray(R"({"m":{"count":"+12"}})") << qint64(12) << 0.0;
        QTest::newRow("huge count") << QByteArray(R"({"m":{"count":1e30}})") << qint64(0) << 0.0;
        QTest::newRow("amount letters") << QByteArray(R"({"m":{"amount":"abc"}})") << qint64(0) << 0.0;
        // Only the decimal form: no word or hexadecimal number turns a total into NaN.
        QTest::newRow("amount nan") << QByteArray(R"({"m":{"amount":"nan"}})") << qint64(0) << 0.0;
        QTest::newRow("amount NaN signed") << QByteArray(R"({"m":{"amount":"-NaN"}})") << qint64(0) << 0.0;
        QTest::newRow("amount inf") << QByteArray(R"({"m":{"amount":"inf"}})") << qint64(0) << 0.0;
        QTest::newRow("amount infinity") << QByteArray(R"({"m":{"amount":"-Infinity"}})") << qint64(0) << 0.0;
        QTest::newRow("amount hex") << QByteArray(R"({"m":{"amount":"0x1p3"}})") << qint64(0) << 0.0;
        // Text beyond the double range gives 0, not infinity.
        QTest::newRow("amount beyond double") << QByteArray(R"({"m":{"amount":"1e999"}})") << qint64(0) << 0.0;
        // Decimal forms with an exponent, a bare leading point or a trailing point, optionally
        // signed, are accepted: -1.5e2 gives -150 and +3. gives 3.
        QTest::newRow("amount exponent") << QByteArray(R"({"m":{"amount":"-1.5e2"}})") << qint64(0) << -150.0;
        QTest::newRow("amount bare fraction") << QByteArray(R"({"m":{"amount":".5"}})") << qint64(0) << 0.5;
        QTest::newRow("amount trailing point") << QByteArray(R"({"m":{"amount":"+3."}})") << qint64(0) << 3.0;
        // A leading blank makes the amount text unreadable, so it gives 0.
        QTest::newRow("amount blank") << QByteArray(R"({"m":{"amount":" 3"}})") << qint64(0) << 0.0;
        // A value that is not an object gives an all-zero metric.
        QTest::newRow("plain number") << QByteArray(R"({"m":5})") << qint64(0) << 0.0;
        QTest::newRow("null") << QByteArray(R"({"m":null})") << qint64(0) << 0.0;
    }
    void metric()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, count);
        QFETCH(double, amount);
        // The raw value under m is passed, so rows with null or a plain number reach fromJson as
        // they are.
        const OrderMetric m = OrderMetric::fromJson(RecordTest::object(json).value(u"m"));
        QCOMPARE(m.count, count);
        QCOMPARE(m.amount, amount);
    }

    void summary()
    {
        // A null status entry is still kept as an all-zero metric, so statuses has two entries.
        // The plain number 5 for total also gives a zero metric.
        const OrderSummary s = OrderSummary::fromJson(RecordTest::object(
            R"({"start":"2024-05-01","total":5,"statuses":{"paid":null,"refunded":{"count":1,"amount":3}}})"));
        QCOMPARE(s.start, QStringLiteral("2024-05-01"));
        QVERIFY(s.end.isEmpty());
        QCOMPARE(s.total, OrderMetric{});
        QCOMPARE(s.statuses.size(), 2);
        QCOMPARE(s.statuses.value(QStringLiteral("paid")), OrderMetric{});
        // statuses given as a list instead of an object gives an empty map.
        QVERIFY(OrderSummary::fromJson(RecordTest::object(R"({"statuses":[1]})")).statuses.isEmpty());
    }

    void combine()
    {
        // Combining nothing gives a default summary.
        QCOMPARE(OrderSummary::combine({}), OrderSummary{});
        OrderSummary a;
        a.end = QStringLiteral("e1");
        a.statuses.insert(QStringLiteral("paid"), {2, 10});
        OrderSummary b;
        b.start = QStringLiteral("s2");
        b.end = QStringLiteral("e2");
        b.statuses.insert(QStringLiteral("paid"), {1, 5});
        b.statuses.insert(QStringLiteral("refunded"), {1, 3});
        // The metrics of shared statuses add up: paid becomes 2+1=3 with 10+5=15. refunded,
        // present only in b, is copied as it is.
        const OrderSummary c = OrderSummary::combine({a, b});
        // start comes from b, because a has none. end comes from the later summary.
        QCOMPARE(c.start, QStringLiteral("s2"));
        QCOMPARE(c.end, QStringLiteral("e2"));
        QCOMPARE(c.statuses.value(QStringLiteral("paid")), (OrderMetric{3, 15}));
        QCOMPARE(c.statuses.value(QStringLiteral("refunded")), (OrderMetric{1, 3}));

        OrderSummary d;
        d.end = QStringLiteral("e3");
        // When no input has a start it stays empty, and end again comes from the later summary.
        const OrderSummary e = OrderSummary::combine({a, d});
        QVERIFY(e.start.isEmpty());
        QCOMPARE(e.end, QStringLiteral("e3"));

        // Counts beyond the 64-bit range saturate instead of wrapping.
        OrderSummary big;
        big.total = {std::numeric_limits<qint64>::max(), 1};
        // The maximum plus the maximum stays at the maximum.
        QCOMPARE(OrderSummary::combine({big, big}).total.count, std::numeric_limits<qint64>::max());
    }

    void statusSums()
    {
        OrderSummary s;
        s.statuses.insert(QStringLiteral("pending"), {2, 4.5});
        // Summing codes adds only those present, so the absent pending_ship adds nothing.
        QCOMPARE(s.status({QStringLiteral("pending_ship"), QStringLiteral("pending")}), (OrderMetric{2, 4.5}));
        // A code listed twice is counted twice: 2+2=4 and 4.5+4.5=9.
        QCOMPARE(s.status({QStringLiteral("pending"), QStringLiteral("pending")}), (OrderMetric{4, 9}));
        // An empty list of codes gives an all-zero metric.
        QCOMPARE(s.status({}), OrderMetric{});
        OrderSummary t;
        t.statuses.insert(QStringLiteral("b"), {1, 1});
        t.statuses.insert(QStringLiteral("a"), {2, 2});
        OrderSummary u;
        u.statuses.insert(QStringLiteral("a"), {2, 2});
        u.statuses.insert(QStringLiteral("b"), {1, 1});
        // Two summaries with the same statuses inserted in a different order compare equal.
        QCOMPARE(t, u);
    }
};

// Registers the class with the suite's registry. The moc include supplies the Q_OBJECT code for
// this source-only class.
VELMORA_TEST(TestOrderRecords)
#include "tst_orderrecords.moc"
