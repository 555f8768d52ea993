/*
 * Checks how shop items, delivery-block rules and simple item references read loose JSON, and how
 * ShopItem and BlockRule write JSON back out. The field slots use the same pattern as the chat
 * records: a static table maps each key to a lambda reading one field, and each data row gives
 * JSON bytes, a key and an expected value. Further slots cover ShopItem identity, equality and
 * hashing. They also cover its strict cache format, which rejects a missing key or a wrong type,
 * unlike the lenient fromJson. The last of them cover the BlockRule payload and the setters that
 * write into its config.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/BlockRule.h"
#include "Models/ShopItem.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The sku count is wrapped as qint64 so it matches the qint64 QVariants in the rows. specText
// reads only the first sku, and "no sku" marks an empty list.
const RecordTest::Fields<ShopItem> &itemReaders()
{
    static const RecordTest::Fields<ShopItem> f{
        {"id", [](const ShopItem &i) { return QVariant(i.id()); }},
        {"title", [](const ShopItem &i) { return QVariant(i.title); }},
        {"detail", [](const ShopItem &i) { return QVariant(i.detail); }},
        {"price", [](const ShopItem &i) { return QVariant(i.price); }},
        {"hasCard", [](const ShopItem &i) { return QVariant(i.hasCard); }},
        {"skuCount", [](const ShopItem &i) { return QVariant(qint64(i.skus.size())); }},
        {"specText", [](const ShopItem &i) {
             return i.skus.isEmpty() ? QVariant(QStringLiteral("no sku")) : QVariant(i.skus.first().specText);
         }},
    };
    return f;
}

const RecordTest::Fields<BlockRule> &ruleReaders()
{
    // threshold, minCount and sameItemOnly read through methods that consult the rule's config,
    // not stored fields.
    static const RecordTest::Fields<BlockRule> f{
        {"name", [](const BlockRule &r) { return QVariant(r.name); }},
        {"enabled", [](const BlockRule &r) { return QVariant(r.enabled); }},
        {"priority", [](const BlockRule &r) { return QVariant(r.priority); }},
        {"excluded", [](const BlockRule &r) { return QVariant(r.excluded); }},
        {"threshold", [](const BlockRule &r) { return QVariant(r.threshold()); }},
        {"minCount", [](const BlockRule &r) { return QVariant(r.minCount()); }},
        {"sameItemOnly", [](const BlockRule &r) { return QVariant(r.sameItemOnly()); }},
        {"reason", [](const BlockRule &r) { return QVariant(r.reason); }},
    };
    return f;
}

const RecordTest::Fields<SimpleItem> &simpleReaders()
{
    static const RecordTest::Fields<SimpleItem> f{
        {"id", [](const SimpleItem &i) { return QVariant(i.id); }},
        {"title", [](const SimpleItem &i) { return QVariant(i.title); }},
        {"price", [](const SimpleItem &i) { return QVariant(i.price); }},
    };
    return f;
}

} // namespace

// Marketplace items, delivery-block rules and item references.
class TestItemRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shopItem_data()
    {
        RECORD_FIELD_COLUMNS();
        // id() joins cookie_id and item_id with "|". With both missing it is just "|", and the
        // number 12 becomes the text "12".
        QTest::newRow("empty id") << QByteArray(R"({})") << "id" << QVariant("|");
        QTest::newRow("id") << QByteArray(R"({"cookie_id":12,"item_id":"345"})") << "id" << QVariant("12|345");
        // An empty item_title falls through to title; with neither present the title is empty.
        QTest::newRow("title fallback") << QByteArray(R"({"item_title":"","title":"T"})") << "title" << QVariant("T");
        QTest::newRow("title none") << QByteArray(R"({})") << "title" << QVariant("");
        // Detail tries item_description, then desc, then item_detail, skipping empty strings.
        QTest::newRow("detail fallback") << QByteArray(R"({"item_description":"","desc":"D","item_detail":"X"})") << "detail" << QVariant("D");
        QTest::newRow("detail last") << QByteArray(R"({"item_detail":"X"})") << "detail" << QVariant("X");
        QTest::newRow("price fallback number") << QByteArray(R"({"price":9.9})") << "price" << QVariant("9.9");
        // A zero item_price is kept over price, so presence decides here, unlike the empty strings
        // that fall through above.
        QTest::newRow("price zero stays") << QByteArray(R"({"item_price":0,"price":5})") << "price" << QVariant("0");
        // Only numbers count as flags: the text "true" is false and any nonzero number such as 2
        // is true.
        QTest::newRow("flag text true") << QByteArray(R"({"has_card":"true"})") << "hasCard" << QVariant(false);
        QTest::newRow("flag 2") << QByteArray(R"({"has_card":2})") << "hasCard" << QVariant(true);
        // One non-object entry empties the whole sku list.
        QTest::newRow("sku list with text") << QByteArray(R"({"item_sku_list":[{"sku_id":1},{"sku_id":2},"x"]})") << "skuCount" << QVariant(qint64(0));
        QTest::newRow("sku list") << QByteArray(R"({"item_sku_list":[{"sku_id":1},{"sku_id":2}]})") << "skuCount" << QVariant(qint64(2));
        // Each spec is written as name:value and the specs are joined with " / "; a missing name
        // leaves just ":Red".
        QTest::newRow("spec text") << QByteArray(R"({"item_sku_list":[{"specs":[{"name":"Colour","value":"Red"},{"name":"Size","value":"L"}]}]})") << "specText" << QVariant("Colour:Red / Size:L");
        QTest::newRow("spec without name") << QByteArray(R"({"item_sku_list":[{"specs":[{"value":"Red"}]}]})") << "specText" << QVariant(":Red");
        // A non-object spec entry makes the whole spec text empty.
        QTest::newRow("specs with text") << QByteArray(R"({"item_sku_list":[{"specs":[{"name":"a","value":"b"},1]}]})") << "specText" << QVariant("");
    }
    void shopItem() { RECORD_CHECK_FIELD(ShopItem, itemReaders()); }

    // id() depends only on cookie and item id, while equality also compares price; once the prices
    // match, the hashes must agree too.
    void shopItemIdentityAndEquality()
    {
        const ShopItem a = ShopItem::fromJson(RecordTest::object(R"({"cookie_id":"1","item_id":"2","item_price":"5"})"));
        ShopItem b = ShopItem::fromJson(RecordTest::object(R"({"cookie_id":"1","item_id":"2","item_price":"6"})"));
        QCOMPARE(a.id(), b.id());
        QVERIFY(a != b);
        b.price = a.price;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
    }

    void shopItemCache()
    {
        const ShopItem item = ShopItem::fromJson(RecordTest::object(R"({"cookie_id":"1","item_id":"2","item_title":"耳机",
            "item_price":9.9,"item_quantity":3,"is_seller_item":true,"has_ai_prompt":1,"updated_at":"2024-05-01 10:00:00",
            "item_sku_list":[{"sku_id":"s1","price":"1","quantity":"2","specs":[{"name":"颜色","value":"红"}]}]})"));
        // A default item from empty JSON is included so the cache must round-trip blank fields as
        // well.
        const QList<ShopItem> list{item, ShopItem::fromJson({})};
        QCOMPARE(ShopItem::decodeCache(ShopItem::encodeCache(list)), list);

        const QJsonObject full = item.toCacheJson();
        // Every cache key is required: the loop drops each key in turn, expects fromCacheJson to
        // refuse, and names the key on failure.
        for (const QString &key : full.keys()) {
            QJsonObject broken = full;
            broken.remove(key);
            QVERIFY2(!ShopItem::fromCacheJson(broken), qPrintable(key));
        }
        // The same strictness holds inside each sku entry.
        QJsonObject badSku = full;
        QJsonArray skus = full.value(u"skus").toArray();
        QJsonObject sku = skus.at(0).toObject();
        sku.remove(QLatin1StringView("specText"));
        skus.replace(0, sku);
        badSku.insert(QLatin1StringView("skus"), skus);
        QVERIFY(!ShopItem::fromCacheJson(badSku));
        QJsonObject wrongType = full;
        // hasCard must be a JSON bool in the cache; the number 1, accepted by fromJson, is refused
        // here.
        wrongType.insert(QLatin1StringView("hasCard"), 1);
        QVERIFY(!ShopItem::fromCacheJson(wrongType));
        // decodeCache needs a top-level array of valid items, so an object or an array holding a
        // number is refused.
        QVERIFY(!ShopItem::decodeCache("{}"));
        QVERIFY(!ShopItem::decodeCache("[1]"));
    }

    void blockRule_data()
    {
        RECORD_FIELD_COLUMNS();
        // name comes from rule_name only when it is a string; otherwise rule_code is used.
        QTest::newRow("name falls to code") << QByteArray(R"({"rule_code":"buyer_has_order"})") << "name" << QVariant("buyer_has_order");
        QTest::newRow("name number falls to code") << QByteArray(R"({"rule_code":"c","rule_name":5})") << "name" << QVariant("c");
        // A threshold in config wins over default_config. The config value must be a whole JSON
        // number, so the text "5" and 1e30 both give 0.
        QTest::newRow("default config") << QByteArray(R"({"config":{},"default_config":{"threshold":0}})") << "threshold" << QVariant(qint64(0));
        QTest::newRow("config wins") << QByteArray(R"({"config":{"threshold":3},"default_config":{"threshold":0}})") << "threshold" << QVariant(qint64(3));
        QTest::newRow("threshold text") << QByteArray(R"({"config":{"threshold":"5"}})") << "threshold" << QVariant(qint64(0));
        QTest::newRow("threshold huge") << QByteArray(R"({"config":{"threshold":1e30}})") << "threshold" << QVariant(qint64(0));
        // Without config, minCount defaults to 1 and sameItemOnly to false; the number 1 counts as
        // true.
        QTest::newRow("min count default") << QByteArray(R"({})") << "minCount" << QVariant(qint64(1));
        QTest::newRow("same item default") << QByteArray(R"({})") << "sameItemOnly" << QVariant(false);
        QTest::newRow("same item 1") << QByteArray(R"({"config":{"same_item_only":1}})") << "sameItemOnly" << QVariant(true);
        QTest::newRow("enabled 2") << QByteArray(R"({"enabled":2})") << "enabled" << QVariant(true);
        QTest::newRow("enabled text") << QByteArray(R"({"enabled":"true"})") << "enabled" << QVariant(false);
        // priority takes only whole numbers, so text and 2.5 give 0.
        QTest::newRow("priority text") << QByteArray(R"({"priority":"5"})") << "priority" << QVariant(qint64(0));
        QTest::newRow("priority fraction") << QByteArray(R"({"priority":2.5})") << "priority" << QVariant(qint64(0));
        QTest::newRow("priority whole") << QByteArray(R"({"priority":20})") << "priority" << QVariant(qint64(20));
        // Excluded ids accept numbers and strings mixed, turning both into text; a non-array gives
        // an empty list.
        QTest::newRow("excluded mixed") << QByteArray(R"({"excluded_item_ids":[123,"456"]})") << "excluded" << QVariant(QStringList{"123", "456"});
        QTest::newRow("excluded not list") << QByteArray(R"({"excluded_item_ids":"123"})") << "excluded" << QVariant(QStringList());
        QTest::newRow("reason number") << QByteArray(R"({"block_reason":5})") << "reason" << QVariant("");
    }
    void blockRule() { RECORD_CHECK_FIELD(BlockRule, ruleReaders()); }

    void blockRulePayload()
    {
        // The rule starts disabled but with a reason, both close flags and an excluded id set, to
        // show what payload() hides while disabled.
        BlockRule off = BlockRule::fromJson(RecordTest::object(
            R"({"rule_code":"x","enabled":false,"priority":7,"block_reason":"r","auto_close_order":true,
                "only_card_after_close":true,"excluded_item_ids":["1"],"config":{"k":[1,{"a":null}]}})"));
        const QJsonObject p = off.payload();
        // payload() writes eight keys and never rule_name or default_config. While disabled, it
        // nulls the reason, forces both close flags false and empties the exclusions. priority and
        // config pass through unchanged.
        QCOMPARE(p.size(), 8);
        QVERIFY(p.value(u"block_reason").isNull());
        QCOMPARE(p.value(u"auto_close_order"), QJsonValue(false));
        QCOMPARE(p.value(u"only_card_after_close"), QJsonValue(false));
        QCOMPARE(p.value(u"excluded_item_ids"), QJsonValue(QJsonArray()));
        QCOMPARE(p.value(u"priority").toInteger(), 7);
        QCOMPARE(p.value(u"config").toObject(), off.config);
        QVERIFY(!p.contains(u"rule_name") && !p.contains(u"default_config"));

        BlockRule on = off;
        on.enabled = true;
        on.reason = QStringLiteral(" \n  ");
        on.autoClose = false;
        // A whitespace-only reason is still sent as null even when enabled.
        QVERIFY(on.payload().value(u"block_reason").isNull());
        // only_card_after_close follows autoClose: it stays false here and becomes true once
        // autoClose is set below.
        QCOMPARE(on.payload().value(u"only_card_after_close"), QJsonValue(false));
        QCOMPARE(on.payload().value(u"excluded_item_ids"), QJsonValue(QJsonArray{QStringLiteral("1")}));
        on.reason = QStringLiteral("  不发货\n原因 ");
        // The reason is trimmed at both ends, but the inner newline is kept.
        QCOMPARE(on.payload().value(u"block_reason").toString(), QStringLiteral("不发货\n原因"));
        on.autoClose = true;
        QCOMPARE(on.payload().value(u"only_card_after_close"), QJsonValue(true));

        BlockRule empty;
        // A default rule sends config as null rather than an empty object.
        QVERIFY(empty.payload().value(u"config").isNull());
        // The setters write into config: after three different setters it holds three keys, and a
        // later setter leaves the threshold at 5.
        empty.setThreshold(5);
        QCOMPARE(empty.threshold(), 5);
        QCOMPARE(empty.config.value(u"threshold"), QJsonValue(5));
        empty.setSameItemOnly(true);
        empty.setMinCount(3);
        QCOMPARE(empty.config.size(), 3);
        QCOMPARE(empty.threshold(), 5);
    }

    void simpleItem_data()
    {
        RECORD_FIELD_COLUMNS();
        // A string title wins even when empty; a numeric title is skipped in favour of item_title.
        QTest::newRow("empty title wins") << QByteArray(R"({"title":"","item_title":"X"})") << "title" << QVariant("");
        QTest::newRow("number title skipped") << QByteArray(R"({"title":5,"item_title":"X"})") << "title" << QVariant("X");
        // A present price string wins even when empty. Otherwise a numeric item_price is written
        // as "9.9".
        QTest::newRow("item price number") << QByteArray(R"({"item_price":9.9})") << "price" << QVariant("9.9");
        QTest::newRow("present price wins") << QByteArray(R"({"price":"","item_price":9.9})") << "price" << QVariant("");
        // A numeric item_id becomes text; a missing one gives an empty id.
        QTest::newRow("id number") << QByteArray(R"({"item_id":123})") << "id" << QVariant("123");
        QTest::newRow("id absent") << QByteArray(R"({})") << "id" << QVariant("");
    }
    void simpleItem() { RECORD_CHECK_FIELD(SimpleItem, simpleReaders()); }
};

VELMORA_TEST(TestItemRecords)
#include "tst_itemrecords.moc"
