/*
 * Checks delivery cards, card-key status items and buyer summaries. It covers how each decodes
 * lenient server JSON, a blank card's defaults, counting the data lines left, and the status
 * label. It also checks the remaining-time text and colour, and the buyer summary's cache round
 * trip. Field rows use the shared macro with a reader table, while the other slots set fields
 * directly and compare computed results. Time checks pass a fixed now, so the expected text never
 * depends on the clock.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/Card.h"
#include "Models/CardStatus.h"
#include "Models/NamedColor.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Built once. Each entry exposes one Card member as a QVariant for RECORD_CHECK_FIELD.
const RecordTest::Fields<Card> &cardReaders()
{
    static const RecordTest::Fields<Card> f{
        {"id", [](const Card &c) { return QVariant(c.id); }},
        {"name", [](const Card &c) { return QVariant(c.name); }},
        {"type", [](const Card &c) { return QVariant(c.type); }},
        {"enabled", [](const Card &c) { return QVariant(c.enabled); }},
        {"description", [](const Card &c) { return QVariant(c.description); }},
        {"imageUrls", [](const Card &c) { return QVariant(c.imageUrls); }},
        {"apiMethod", [](const Card &c) { return QVariant(c.apiMethod); }},
        {"apiTimeout", [](const Card &c) { return QVariant(c.apiTimeout); }},
        {"apiHeaders", [](const Card &c) { return QVariant(c.apiHeaders); }},
        {"delaySeconds", [](const Card &c) { return QVariant(c.delaySeconds); }},
    };
    return f;
}

// Layout in which remainingTime writes expiresAt. The special-case test writes the same layout by
// hand.
const QString Fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

// Delivery cards, card-key states and the buyer summary.
class TestCardRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // id is strict. Digit-only text or a whole float is accepted, but a leading space, 4.5,
    // letters or 1e30 give 0. enabled takes numbers only, so text "true" and a missing key both
    // give false. imageUrls drops empty strings, falls back to image_url only when the list is
    // empty, and needs an array.
    void cardFields_data()
    {
        RECORD_FIELD_COLUMNS();
        QTest::newRow("id digits") << QByteArray(R"({"id":"42"})") << "id" << QVariant(qint64(42));
        QTest::newRow("id whole float") << QByteArray(R"({"id":42.0})") << "id" << QVariant(qint64(42));
        QTest::newRow("id leading space") << QByteArray(R"({"id":" 42"})") << "id" << QVariant(qint64(0));
        QTest::newRow("id fraction") << QByteArray(R"({"id":4.5})") << "id" << QVariant(qint64(0));
        QTest::newRow("id text") << QByteArray(R"({"id":"abc"})") << "id" << QVariant(qint64(0));
        QTest::newRow("id huge") << QByteArray(R"({"id":1e30})") << "id" << QVariant(qint64(0));
        QTest::newRow("delay object") << QByteArray(R"({"delay_seconds":{}})") << "delaySeconds" << QVariant(qint64(0));
        QTest::newRow("enabled 2") << QByteArray(R"({"enabled":2})") << "enabled" << QVariant(true);
        QTest::newRow("enabled 0") << QByteArray(R"({"enabled":0})") << "enabled" << QVariant(false);
        QTest::newRow("enabled text true") << QByteArray(R"({"enabled":"true"})") << "enabled" << QVariant(false);
        QTest::newRow("enabled missing") << QByteArray(R"({})") << "enabled" << QVariant(false);
        QTest::newRow("images drop empty") << QByteArray(R"({"image_urls":["","/a.png"]})") << "imageUrls" << QVariant(QStringList{"/a.png"});
        QTest::newRow("images fall to single") << QByteArray(R"({"image_urls":[],"image_url":"/b.png"})") << "imageUrls" << QVariant(QStringList{"/b.png"});
        QTest::newRow("images list wins") << QByteArray(R"({"image_urls":["/a.png"],"image_url":"/b.png"})") << "imageUrls" << QVariant(QStringList{"/a.png"});
        QTest::newRow("images not list") << QByteArray(R"({"image_urls":"/a.png"})") << "imageUrls" << QVariant(QStringList());
        // Without an api_config object the method is GET and the timeout 10. The timeout must be
        // an in-range number, so "30" and -1e300 also give 10. An object under headers reads as
        // empty text.
        QTest::newRow("no api config") << QByteArray(R"({})") << "apiMethod" << QVariant("GET");
        QTest::newRow("no api config timeout") << QByteArray(R"({"api_config":"x"})") << "apiTimeout" << QVariant(qint64(10));
        QTest::newRow("timeout text") << QByteArray(R"({"api_config":{"timeout":"30"}})") << "apiTimeout" << QVariant(qint64(10));
        QTest::newRow("timeout number") << QByteArray(R"({"api_config":{"timeout":30}})") << "apiTimeout" << QVariant(qint64(30));
        QTest::newRow("timeout huge") << QByteArray(R"({"api_config":{"timeout":-1e300}})") << "apiTimeout" << QVariant(qint64(10));
        QTest::newRow("headers object") << QByteArray(R"({"api_config":{"headers":{"a":"b"}}})") << "apiHeaders" << QVariant("");
        // name turns a number into text, but description does not. An unknown type string is kept
        // on the card.
        QTest::newRow("name number") << QByteArray(R"({"name":123})") << "name" << QVariant("123");
        QTest::newRow("description number") << QByteArray(R"({"description":5})") << "description" << QVariant("");
        QTest::newRow("unknown type kept") << QByteArray(R"({"type":"voucher"})") << "type" << QVariant("voucher");
    }
    void cardFields() { RECORD_CHECK_FIELD(Card, cardReaders()); }

    // fromRaw accepts "api" but gives nothing for "Text" or "voucher", even though a card keeps
    // such type text. A blank card is an enabled text card with id 0 and the API defaults GET and
    // 10.
    void cardTypesAndBlank()
    {
        QCOMPARE(CardTypes::fromRaw(QStringLiteral("api")), CardType::Api);
        QVERIFY(!CardTypes::fromRaw(QStringLiteral("Text")));
        QVERIFY(!CardTypes::fromRaw(QStringLiteral("voucher")));
        QCOMPARE(CardTypes::label(CardType::Api), QStringLiteral("API 接口"));
        QCOMPARE(CardTypes::subtitle(CardType::Data), QStringLiteral("逐条取用"));
        const Card blank = Card::blank();
        QCOMPARE(blank.type, QStringLiteral("text"));
        QVERIFY(blank.enabled);
        QCOMPARE(blank.id, 0);
        QCOMPARE(blank.apiMethod, QStringLiteral("GET"));
        QCOMPARE(blank.apiTimeout, 10);
    }

    // Only lines holding non-whitespace count. "a\nb\n\n   \n" gives 2, and a line of ideographic
    // space and tab is blank, so the last row gives 1.
    void remaining_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<qint64>("count");
        QTest::newRow("two filled") << QStringLiteral("a\nb\n\n   \n") << qint64(2);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000\t\nx") << qint64(1);
    }
    void remaining()
    {
        QFETCH(QString, data);
        QFETCH(qint64, count);
        Card c;
        c.dataContent = data;
        QCOMPARE(c.remaining(), count);
    }

    // isDockable takes part in equality. The image list compares in order, so swapping two urls
    // makes the cards unequal.
    void cardEquality()
    {
        const Card a = Card::fromJson(RecordTest::object(R"({"image_urls":["/a","/b"],"is_dockable":true})"));
        Card b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.isDockable = false;
        QVERIFY(a != b);
        Card c = a;
        c.imageUrls = {QStringLiteral("/b"), QStringLiteral("/a")};
        QVERIFY(a != c);
    }

    // An empty item has no remaining time and shows the fixed fallback label. A numeric code reads
    // as text. vpnStale alone changes both equality and the hash.
    void cardStatusItem()
    {
        const CardStatusItem empty = CardStatusItem::fromJson({});
        QVERIFY(empty.code.isEmpty() && empty.vpnState.isEmpty() && !empty.vpnStale);
        QVERIFY(!empty.remaining());
        QCOMPARE(empty.displayLabel(), QStringLiteral("未知"));
        QCOMPARE(CardStatusItem::fromJson(RecordTest::object(R"({"code":42})")).code, QStringLiteral("42"));

        CardStatusItem a;
        a.code = QStringLiteral("k");
        CardStatusItem b = a;
        b.vpnStale = true;
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    // Only the exact lower-case "disabled" adds a used or unused suffix, chosen by whether
    // injectedAt is set. An empty statusText gives the fixed fallback label. Any other status
    // shows statusText alone, or the fallback when it is empty.
    void displayLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("injectedAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("disabled used") << "disabled" << "已禁用" << "2024-05-01 08:00:00" << "已禁用 · 曾使用";
        QTest::newRow("disabled bare") << "disabled" << "" << "" << "未知 · 未使用";
        QTest::newRow("other case") << "Disabled" << "" << "x" << "未知";
        QTest::newRow("used") << "used" << "已使用" << "" << "已使用";
    }
    void displayLabel()
    {
        QFETCH(QString, status);
        QFETCH(QString, statusText);
        QFETCH(QString, injectedAt);
        QFETCH(QString, label);
        CardStatusItem c;
        c.status = status;
        c.statusText = statusText;
        c.injectedAt = injectedAt;
        QCOMPARE(c.displayLabel(), label);
    }

    // At zero or less the item is expired. Under an hour the text shows whole minutes with a
    // minimum of 1, so 30 s reads 1, and 1250 s and 3599 s truncate to 20 and 59. From an hour it
    // shows hours and minutes, and from a day days and hours. The colour is red up to 1200 s and
    // green from 1250 s.
    void remainingTime_data()
    {
        QTest::addColumn<qint64>("offset"); // seconds from now to the expiry
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("one second ago") << qint64(-1) << "已过期" << NamedColor::red();
        QTest::newRow("exactly now") << qint64(0) << "已过期" << NamedColor::red();
        QTest::newRow("30 s") << qint64(30) << "1分钟" << NamedColor::red();
        QTest::newRow("1200 s") << qint64(1200) << "20分钟" << NamedColor::red();
        QTest::newRow("1250 s") << qint64(1250) << "20分钟" << NamedColor::green();
        QTest::newRow("59:59") << qint64(3599) << "59分钟" << NamedColor::green();
        QTest::newRow("one hour") << qint64(3600) << "1小时0分钟" << NamedColor::green();
        QTest::newRow("3700 s") << qint64(3700) << "1小时1分钟" << NamedColor::green();
        QTest::newRow("one day") << qint64(86400) << "1天0小时" << NamedColor::green();
        QTest::newRow("90000 s") << qint64(90000) << "1天1小时" << NamedColor::green();
    }
    // now has no zone and expiresAt is written from it in Fmt, so both sides share one local time
    // and only the offset matters.
    void remainingTime()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const QDateTime now(QDate(2024, 5, 1), QTime(8, 0));
        CardStatusItem c;
        c.expiresAt = now.addSecs(offset).toString(Fmt);
        const auto r = c.remaining(now);
        QVERIFY(r);
        QCOMPARE(r->text, text);
        QCOMPARE(r->color, color);
    }

    // Per the table, a 2099 expiry checked at 2150 reads as the fixed permanent text in green, not
    // as expired. A date with no time part gives no result.
    void remainingSpecialCases()
    {
        CardStatusItem c;
        c.expiresAt = QStringLiteral("2099-01-01 00:00:00");
        const QDateTime later(QDate(2150, 1, 1), QTime(0, 0));
        QCOMPARE(c.remaining(later)->text, QStringLiteral("永久有效"));
        QCOMPARE(c.remaining(later)->color, NamedColor::green());
        c.expiresAt = QStringLiteral("2024-05-01");
        QVERIFY(!c.remaining(QDateTime::currentDateTime()));
    }

    // -1 stands for an absent rateCount. Null or missing leaves it empty and numeric text is read.
    // Letters or 1e30 give 0 but still count as present. total and deal_amount come only from an
    // orders object and accept text there. An orders array, orders text or a top-level total leave
    // both at 0.
    void buyerSummary_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("rateCount"); // -1: absent
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("dealAmount");
        QTest::newRow("no rate") << QByteArray(R"({})") << qint64(-1) << qint64(0) << 0.0;
        QTest::newRow("null rate") << QByteArray(R"({"rate_count":null})") << qint64(-1) << qint64(0) << 0.0;
        QTest::newRow("rate text") << QByteArray(R"({"rate_count":"12"})") << qint64(12) << qint64(0) << 0.0;
        QTest::newRow("rate letters") << QByteArray(R"({"rate_count":"many"})") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("rate huge") << QByteArray(R"({"rate_count":1e30})") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("orders array") << QByteArray(R"({"rate_count":3,"orders":[1]})") << qint64(3) << qint64(0) << 0.0;
        QTest::newRow("orders text") << QByteArray(R"({"orders":"x"})") << qint64(-1) << qint64(0) << 0.0;
        QTest::newRow("total top level") << QByteArray(R"({"total":5})") << qint64(-1) << qint64(0) << 0.0;
        QTest::newRow("nested") << QByteArray(R"({"orders":{"total":"5","deal_amount":"12.5"}})") << qint64(-1) << qint64(5) << 12.5;
    }
    void buyerSummary()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, rateCount);
        QFETCH(qint64, total);
        QFETCH(double, dealAmount);
        const BuyerSummary b = BuyerSummary::fromJson(RecordTest::object(json));
        QCOMPARE(b.rateCount.value_or(-1), rateCount);
        QCOMPARE(b.rateCount.has_value(), rateCount >= 0);
        QCOMPARE(b.total, total);
        QCOMPARE(b.dealAmount, dealAmount);
    }

    // The cache round trips with or without rateCount and omits the key when absent. fromCacheJson
    // is strict: a missing key or a total written as text rejects the whole cache. An explicit
    // null rateCount is read as absent. Text that is not a JSON object is rejected.
    void buyerSummaryCache()
    {
        BuyerSummary b;
        b.rateCount = 9;
        b.rateCached = true;
        b.total = 4;
        b.deal = 3;
        b.refund = 1;
        b.dealAmount = 99.5;
        b.firstOrderAt = QStringLiteral("2024-01-01 10:00:00");
        QCOMPARE(BuyerSummary::decodeCache(b.encodeCache()), b);

        BuyerSummary noRate = b;
        noRate.rateCount.reset();
        QVERIFY(!noRate.toCacheJson().contains(u"rateCount"));
        QCOMPARE(BuyerSummary::decodeCache(noRate.encodeCache()), noRate);

        QJsonObject missing = b.toCacheJson();
        missing.remove(QLatin1StringView("dealAmount"));
        QVERIFY(!BuyerSummary::fromCacheJson(missing));
        QJsonObject wrongType = b.toCacheJson();
        wrongType.insert(QLatin1StringView("total"), QStringLiteral("4"));
        QVERIFY(!BuyerSummary::fromCacheJson(wrongType));
        QJsonObject nullRate = b.toCacheJson();
        nullRate.insert(QLatin1StringView("rateCount"), QJsonValue::Null);
        QCOMPARE(BuyerSummary::fromCacheJson(nullRate)->rateCount, std::nullopt);
        QVERIFY(!BuyerSummary::decodeCache("not json"));
        QVERIFY(!BuyerSummary::decodeCache("[]"));
    }
};

VELMORA_TEST(TestCardRecords)
#include "tst_cardrecords.moc"
