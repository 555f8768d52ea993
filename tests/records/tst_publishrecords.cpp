/*
 * Tests how the publishing records are read from JSON: Material, ScheduledRule, BatchProgress, the
 * two log items and CategoryCandidate. Reader tables map a field name to a lambda that turns one
 * member or accessor of a parsed record into a QVariant. Each `_data` slot pairs a JSON snippet
 * with a reader name and an expected value, and the matching slot passes the record type and table
 * to RECORD_CHECK_FIELD. The other slots check objects directly: the strict cache round trip of
 * scheduled rules, the kept raw object, interval text, batch progress, log items and category
 * candidate fields.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/Publish.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Builds the table once, as a function-local static, and returns it by reference. Keys are the
// field names the material rows use. hasSpecs and videoCount read derived accessors rather than
// stored members, so rows test what those accessors compute from the JSON.
const RecordTest::Fields<Material> &materialReaders()
{
    static const RecordTest::Fields<Material> f{
        {"quantity", [](const Material &m) { return QVariant(m.quantity); }},
        {"condition", [](const Material &m) { return QVariant(m.condition); }},
        {"deliveryMethod", [](const Material &m) { return QVariant(m.deliveryMethod); }},
        {"shippingMethod", [](const Material &m) { return QVariant(m.shippingMethod); }},
        {"images", [](const Material &m) { return QVariant(m.images); }},
        {"categoryPath", [](const Material &m) { return QVariant(m.categoryPath); }},
        {"hasSpecs", [](const Material &m) { return QVariant(m.hasSpecs()); }},
        {"videoCount", [](const Material &m) { return QVariant(m.videoCount()); }},
        {"price", [](const Material &m) { return QVariant(m.price); }},
    };
    return f;
}

// Scheduled-rule readers. "label" reads runStatusLabel() instead of the stored status. The two
// list members are flattened to QStringList, so a row can write its expectation as plain text.
const RecordTest::Fields<ScheduledRule> &publishRuleReaders()
{
    static const RecordTest::Fields<ScheduledRule> f{
        {"intervalSeconds", [](const ScheduledRule &r) { return QVariant(r.intervalSeconds); }},
        {"materialIntervalSeconds", [](const ScheduledRule &r) { return QVariant(r.materialIntervalSeconds); }},
        {"enabled", [](const ScheduledRule &r) { return QVariant(r.enabled); }},
        {"runStatus", [](const ScheduledRule &r) { return QVariant(r.runStatus); }},
        {"label", [](const ScheduledRule &r) { return QVariant(r.runStatusLabel()); }},
        {"accountIds", [](const ScheduledRule &r) { return QVariant(r.accountIds); }},
        {"materialIds", [](const ScheduledRule &r) {
             // Each id is turned into decimal text. For example, the row "materials mixed" expects
             // {"1","0","2"} for the input [1,"x",2.7], which shows that the parser stored 1, 0
             // and 2.
             QStringList out;
             for (qint64 id : r.materialIds)
                 out.append(QString::number(id));
             return QVariant(out);
         }},
        {"windows", [](const ScheduledRule &r) {
             QStringList out;
             // Each window becomes start and end joined by '-'. {"start":"08:00","end":9} reads as
             // "08:00-9", so a numeric end has already been turned into text by the parser.
             for (const auto &w : r.timeWindows)
                 out.append(w.start + u'-' + w.end);
             return QVariant(out);
         }},
    };
    return f;
}

// A rule with every JSON key filled in, including mixed-type account and material ids. The cache
// test uses it as the fully populated entry next to a default rule.
ScheduledRule sampleRule()
{
    return ScheduledRule::fromJson(RecordTest::object(R"({"id":3,"name":"早班","account_ids":["a",1],
        "material_ids":[5,"6"],"interval_seconds":3600,"material_interval_seconds":30,"publish_limit":10,
        "published_count":2,"enabled":true,"random_ai_image":1,"next_run_at":"2024-05-01 10:00:00",
        "run_status":"running","time_windows":[{"start":"08:00","end":"12:00"}],"daily_count":4,
        "daily_done":1})"));
}

} // namespace

// The publishing records: materials, scheduled rules, logs, batch progress and
// recommended categories.
class TestPublishRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // quantity falls back to 1 when it is missing, zero, negative or -1e30, and the text "5" is
    // read as 5. condition, delivery and shipping get defaults when they are empty, null or
    // missing. A non-array images value gives an empty list; inside an array, empty strings and
    // null are dropped and the number 7 is kept as "7". One non-object entry empties the whole
    // category path, while an object without a name gives "". Only a non-empty specifications
    // array sets hasSpecs. Price text with a leading space reads as 0.0.
    void material_data()
    {
        RECORD_FIELD_COLUMNS();
        QTest::newRow("quantity missing") << QByteArray(R"({})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity zero") << QByteArray(R"({"quantity":0})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity negative") << QByteArray(R"({"quantity":-3})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("quantity text") << QByteArray(R"({"quantity":"5"})") << "quantity" << QVariant(qint64(5));
        QTest::newRow("quantity huge") << QByteArray(R"({"quantity":-1e30})") << "quantity" << QVariant(qint64(1));
        QTest::newRow("condition empty") << QByteArray(R"({"condition":""})") << "condition" << QVariant("全新");
        QTest::newRow("delivery null") << QByteArray(R"({"delivery_method":null})") << "deliveryMethod" << QVariant("express");
        QTest::newRow("shipping missing") << QByteArray(R"({})") << "shippingMethod" << QVariant("free");
        QTest::newRow("images mixed") << QByteArray(R"({"images":["a.jpg","",7,null]})") << "images" << QVariant(QStringList{"a.jpg", "7"});
        QTest::newRow("images text") << QByteArray(R"({"images":"a.jpg"})") << "images" << QVariant(QStringList());
        QTest::newRow("path names") << QByteArray(R"({"platform_category_path":[{"name":"A"},{}]})") << "categoryPath" << QVariant(QStringList{"A", ""});
        QTest::newRow("path with text") << QByteArray(R"({"platform_category_path":[{"name":"A"},"B"]})") << "categoryPath" << QVariant(QStringList());
        QTest::newRow("specs empty") << QByteArray(R"({"specifications":[]})") << "hasSpecs" << QVariant(false);
        QTest::newRow("specs object") << QByteArray(R"({"specifications":{"a":1}})") << "hasSpecs" << QVariant(false);
        QTest::newRow("specs text") << QByteArray(R"({"specifications":"x"})") << "hasSpecs" << QVariant(false);
        QTest::newRow("specs one") << QByteArray(R"({"specifications":[{}]})") << "hasSpecs" << QVariant(true);
        QTest::newRow("videos object") << QByteArray(R"({"videos":{"a":1}})") << "videoCount" << QVariant(qint64(0));
        QTest::newRow("videos two") << QByteArray(R"({"videos":[1,2]})") << "videoCount" << QVariant(qint64(2));
        QTest::newRow("price text") << QByteArray(R"({"price":"12.5"})") << "price" << QVariant(12.5);
        QTest::newRow("price blank text") << QByteArray(R"({"price":" 12"})") << "price" << QVariant(0.0);
    }
    // Runs the check for the row's field against the material reader table.
    void material() { RECORD_CHECK_FIELD(Material, materialReaders()); }

    // Keys with no member (support_pickup, material_category_id) still survive: raw must equal the
    // whole input object.
    void materialKeepsRaw()
    {
        const QJsonObject o = RecordTest::object(R"({"id":1,"support_pickup":true,"material_category_id":4})");
        QCOMPARE(Material::fromJson(o).raw, o);
    }

    // interval_seconds has a floor of 60: 30 is raised to 60, and both a missing value and 1e30
    // give 60, while 3600 is kept. material_interval_seconds has no floor, so 30 stays. enabled
    // defaults to true and also stays true for the text "false"; only 0 turns it off. An empty
    // run_status becomes "idle". Labels match lowercase statuses only, so "RUNNING" reads like the
    // empty status. A null account id becomes "". A non-object window entry empties the list.
    void scheduledRule_data()
    {
        RECORD_FIELD_COLUMNS();
        QTest::newRow("interval raised") << QByteArray(R"({"interval_seconds":30})") << "intervalSeconds" << QVariant(qint64(60));
        QTest::newRow("interval missing") << QByteArray(R"({})") << "intervalSeconds" << QVariant(qint64(60));
        QTest::newRow("interval kept") << QByteArray(R"({"interval_seconds":3600})") << "intervalSeconds" << QVariant(qint64(3600));
        QTest::newRow("interval huge") << QByteArray(R"({"interval_seconds":1e30})") << "intervalSeconds" << QVariant(qint64(60));
        QTest::newRow("material interval not raised") << QByteArray(R"({"material_interval_seconds":30})") << "materialIntervalSeconds" << QVariant(qint64(30));
        QTest::newRow("enabled missing") << QByteArray(R"({})") << "enabled" << QVariant(true);
        QTest::newRow("enabled text false") << QByteArray(R"({"enabled":"false"})") << "enabled" << QVariant(true);
        QTest::newRow("enabled 0") << QByteArray(R"({"enabled":0})") << "enabled" << QVariant(false);
        QTest::newRow("status empty") << QByteArray(R"({"run_status":""})") << "runStatus" << QVariant("idle");
        QTest::newRow("status empty label") << QByteArray(R"({"run_status":""})") << "label" << QVariant("空闲");
        QTest::newRow("status capitals") << QByteArray(R"({"run_status":"RUNNING"})") << "label" << QVariant("空闲");
        QTest::newRow("status queued") << QByteArray(R"({"run_status":"queued"})") << "label" << QVariant("排队中");
        QTest::newRow("status failed") << QByteArray(R"({"run_status":"failed"})") << "label" << QVariant("上次失败");
        QTest::newRow("accounts mixed") << QByteArray(R"({"account_ids":[1,"2",null]})") << "accountIds" << QVariant(QStringList{"1", "2", ""});
        QTest::newRow("materials mixed") << QByteArray(R"({"material_ids":[1,"x",2.7]})") << "materialIds" << QVariant(QStringList{"1", "0", "2"});
        QTest::newRow("windows") << QByteArray(R"({"time_windows":[{"start":"08:00","end":9}]})") << "windows" << QVariant(QStringList{"08:00-9"});
        QTest::newRow("windows with text") << QByteArray(R"({"time_windows":[{"start":"08:00"},"x"]})") << "windows" << QVariant(QStringList());
    }
    // Runs the check for the row's field against the scheduled-rule reader table.
    void scheduledRule() { RECORD_CHECK_FIELD(ScheduledRule, publishRuleReaders()); }

    // The expected text uses the largest unit that divides the seconds exactly. 90000 is not a
    // whole number of days but is 25 hours; 5400 is 90 minutes; 90 is 90 seconds. Zero divides by
    // a day, so it reads in days.
    void formatInterval_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("day") << qint64(86400) << "每 1 天";
        QTest::newRow("25 hours") << qint64(90000) << "每 25 小时";
        QTest::newRow("90 minutes") << qint64(5400) << "每 90 分钟";
        QTest::newRow("90 seconds") << qint64(90) << "每 90 秒";
        QTest::newRow("one minute") << qint64(60) << "每 1 分钟";
        QTest::newRow("zero") << qint64(0) << "每 0 天";
    }
    // Compares formatInterval's text for each row.
    void formatInterval()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ScheduledRule::formatInterval(seconds), text);
    }

    // The cache form must round-trip both the full sample and a default rule to equal values.
    // Reading it back is strict, unlike fromJson: any missing key, a numeric field given as text,
    // a fractional id, a non-integer material id, or a window without an end makes fromCacheJson
    // fail.
    void scheduledRuleCache()
    {
        const QList<ScheduledRule> rules{sampleRule(), ScheduledRule::fromJson({})};
        QCOMPARE(ScheduledRule::decodeCache(ScheduledRule::encodeCache(rules)), rules);

        const QJsonObject full = rules.first().toCacheJson();
        // Adding or dropping a cached field changes this count, and the removal loop below then
        // covers the new key.
        QCOMPARE(full.size(), 19);
        // Removes one key at a time, so every field is shown to be required. The failing key is
        // printed as the message.
        for (const QString &key : full.keys()) {
            QJsonObject broken = full;
            broken.remove(key);
            QVERIFY2(!ScheduledRule::fromCacheJson(broken), qPrintable(key));
        }
        // One rule without dailyDone fails the whole cached list.
        QJsonArray list{full, full};
        // Only the second entry is broken; decodeCache still fails for the whole list rather than
        // skipping that rule.
        QJsonObject second = full;
        second.remove(QLatin1StringView("dailyDone"));
        list.replace(1, second);
        QVERIFY(!ScheduledRule::decodeCache(QJsonDocument(list).toJson()));

        QJsonObject lenientType = full;
        lenientType.insert(QLatin1StringView("intervalSeconds"), QStringLiteral("3600"));
        QVERIFY(!ScheduledRule::fromCacheJson(lenientType));
        QJsonObject fraction = full;
        fraction.insert(QLatin1StringView("id"), 3.5);
        QVERIFY(!ScheduledRule::fromCacheJson(fraction));
        QJsonObject badId = full;
        badId.insert(QLatin1StringView("materialIds"), QJsonArray{1, QStringLiteral("2")});
        QVERIFY(!ScheduledRule::fromCacheJson(badId));
        QJsonObject badWindow = full;
        badWindow.insert(QLatin1StringView("timeWindows"), QJsonArray{QJsonObject{{"start", "08:00"}}});
        QVERIFY(!ScheduledRule::fromCacheJson(badWindow));
    }

    // total given as text "3" is accepted, and finished as 1 counts as true. One non-object entry
    // (7) among account_statuses leaves accounts empty, even though the other entry is a valid
    // object. The second parse maps success and sync_message onto each account.
    void batchProgress()
    {
        const BatchProgress bad = BatchProgress::fromJson(RecordTest::object(
            R"({"total":"3","finished":1,"account_statuses":[{"account_id":"a"},7]})"));
        QCOMPARE(bad.total, 3);
        QVERIFY(bad.finished);
        QVERIFY(bad.accounts.isEmpty());
        const BatchProgress good = BatchProgress::fromJson(RecordTest::object(
            R"({"account_statuses":[{"account_id":"a","success":2,"sync_message":"ok"}]})"));
        QCOMPARE(good.accounts.size(), 1);
        QCOMPARE(good.accounts.first().success, 2);
        QCOMPARE(good.accounts.first().syncMessage, QStringLiteral("ok"));
    }

    // The publish log reads the id from the text "8" and keeps the numeric price as the text
    // "12.5". error_message and resolved_address_text land in error and address. The generation
    // log maps generation_type and result_summary to type and summary.
    void logs()
    {
        const PublishLogItem p = PublishLogItem::fromJson(RecordTest::object(
            R"({"id":"8","price":12.5,"error_message":"e","resolved_address_text":"杭州"})"));
        QCOMPARE(p.id, 8);
        QCOMPARE(p.price, QStringLiteral("12.5"));
        QCOMPARE(p.error, QStringLiteral("e"));
        QCOMPARE(p.address, QStringLiteral("杭州"));
        const GenerationLogItem g = GenerationLogItem::fromJson(RecordTest::object(
            R"({"generation_type":"image","channel_name":"c","model_name":"m","result_summary":"s"})"));
        QCOMPARE(g.type, QStringLiteral("image"));
        QCOMPARE(g.summary, QStringLiteral("s"));
    }

    // score keeps the raw number, while category_confidence is clamped to 0..1: 1.7 gives 1.0 and
    // -0.2 gives 0.0. An absent score leaves score empty and adds no confidence key. null gives a
    // present score of 0, and the text "0.5" is parsed.
    void categoryCandidate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasScore");
        QTest::addColumn<double>("score");
        QTest::addColumn<QVariant>("confidence"); // invalid: key absent
        QTest::newRow("above one") << QByteArray(R"({"cat_id":"1","score":1.7})") << true << 1.7 << QVariant(1.0);
        QTest::newRow("below zero") << QByteArray(R"({"cat_id":"1","score":-0.2})") << true << -0.2 << QVariant(0.0);
        QTest::newRow("absent") << QByteArray(R"({"cat_id":"1"})") << false << 0.0 << QVariant();
        QTest::newRow("null") << QByteArray(R"({"cat_id":"1","score":null})") << true << 0.0 << QVariant(0.0);
        QTest::newRow("text") << QByteArray(R"({"cat_id":"1","score":"0.5"})") << true << 0.5 << QVariant(0.5);
    }
    // Checks that score is present exactly when the row says so, and compares its value only in
    // that case.
    void categoryCandidate()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasScore);
        QFETCH(double, score);
        QFETCH(QVariant, confidence);
        const CategoryCandidate c = CategoryCandidate::fromJson(RecordTest::object(json));
        QCOMPARE(c.score.has_value(), hasScore);
        if (hasScore)
            QCOMPARE(*c.score, score);
        // The confidence key must exist exactly when the row's expected QVariant is valid, so the
        // absent case is checked too.
        QCOMPARE(c.fields.contains(u"category_confidence"), confidence.isValid());
        if (confidence.isValid())
            QCOMPARE(c.fields.value(u"category_confidence").toDouble(), confidence.toDouble());
    }

    // A candidate without cat_id still gets a non-empty id, and two such candidates get different
    // ids. platform_category_id is then an empty string. The numeric leaf_id 5 is stored as "5",
    // and the path names come from the objects in order. fields holds exactly 8 keys, so adding a
    // key changes this test. A numeric cat_id 77 becomes the id "77".
    void categoryCandidateFields()
    {
        const CategoryCandidate a = CategoryCandidate::fromJson(RecordTest::object(
            R"({"cat_name":"耳机","path":[{"name":"数码","id":1},{"name":"耳机"}],"leaf_id":5})"));
        const CategoryCandidate b = CategoryCandidate::fromJson({});
        QVERIFY(!a.id.isEmpty());
        QVERIFY(a.id != b.id);
        QCOMPARE(a.fields.value(u"platform_category_id"), QJsonValue(QString()));
        QCOMPARE(a.fields.value(u"platform_category_name"), QJsonValue(QStringLiteral("耳机")));
        QCOMPARE(a.fields.value(u"platform_leaf_id"), QJsonValue(QStringLiteral("5")));
        QCOMPARE(a.fields.value(u"category_source"), QJsonValue(QStringLiteral("recommendation")));
        QCOMPARE(a.fields.value(u"platform_category_path").toArray().size(), 2);
        QCOMPARE(a.path, (QStringList{QStringLiteral("数码"), QStringLiteral("耳机")}));
        QCOMPARE(a.fields.size(), 8);
        QCOMPARE(CategoryCandidate::fromJson(RecordTest::object(R"({"cat_id":77})")).id, QStringLiteral("77"));
    }
};

VELMORA_TEST(TestPublishRecords)
#include "tst_publishrecords.moc"
