/*
 * Checks how ImagePack, ImagePackItem and MaterialCategory read their fields from JSON whose
 * values may be numbers, numeric text, fractions, null or the wrong type, and how their equality
 * and hashing behave. Each case parses a literal through recordObject and compares the decoded
 * fields. The data-driven cases give one JSON text and its expected values per row. The rows show
 * ids read from text or truncated from fractions, unreadable numbers falling back to 0, and prompt
 * ids kept only when positive.
 */
#include "TestRegistry.h"

#include "Models/ImagePack.h"
#include "Models/MaterialCategory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A malformed literal or a non-object top level gives an empty QJsonObject, which the records then
// read as all defaults.
QJsonObject recordObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The folder and image records as the server's loosely typed answers give them.
class TestImagePackRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjects()
    {
        // An empty object must give zero ids and counts, empty text and lists, and no prompt id.
        const ImagePack pack = ImagePack::fromJson({});
        QCOMPARE(pack.id, 0);
        QVERIFY(pack.name.isEmpty());
        QVERIFY(pack.coverURL.isEmpty());
        QVERIFY(pack.previews.isEmpty());
        QCOMPARE(pack.imageCount, 0);
        const ImagePackItem item = ImagePackItem::fromJson({});
        QCOMPARE(item.id, 0);
        QVERIFY(item.thumbURL.isEmpty());
        QVERIFY(!item.promptId.has_value());
        QCOMPARE(item.usedCount, 0);
    }

    void packFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("images");
        QTest::addColumn<QStringList>("previews");
        // Numeric text is read as the id, and a number given as the name becomes its text, so 7
        // gives "7".
        QTest::newRow("text id") << QByteArray(R"({"id":"42","name":7})") << qint64(42) << u"7"_s << qint64(0)
                                 << QStringList();
        // 42.9 truncates to 42 rather than rounding to 43, and numeric text works for the image
        // count too.
        QTest::newRow("fraction id") << QByteArray(R"({"id":42.9,"image_count":"12"})") << qint64(42) << QString()
                                     << qint64(12) << QStringList();
        // Text that is not wholly a number, such as "4x", gives 0 and not a partial parse of 4.
        QTest::newRow("bad id") << QByteArray(R"({"id":"4x","image_count":"x"})") << qint64(0) << QString()
                                << qint64(0) << QStringList();
        // Of the four previews, the empty string and null are dropped and the number 3 becomes
        // "3", leaving two entries.
        QTest::newRow("previews") << QByteArray(R"({"previews":["a.png","",null,3]})") << qint64(0) << QString()
                                  << qint64(0) << QStringList{u"a.png"_s, u"3"_s};
        // A previews value that is not an array, whether a string or an object, yields an empty
        // list.
        QTest::newRow("previews not a list") << QByteArray(R"({"previews":"a.png"})") << qint64(0) << QString()
                                             << qint64(0) << QStringList();
        QTest::newRow("previews object") << QByteArray(R"({"previews":{"a":"b"}})") << qint64(0) << QString()
                                         << qint64(0) << QStringList();
    }
    void packFields()
    {
        QFETCH(QByteArray, json);
        const ImagePack pack = ImagePack::fromJson(recordObject(json));
        QTEST(pack.id, "id");
        QTEST(pack.name, "name");
        QTEST(pack.imageCount, "images");
        QTEST(pack.previews, "previews");
    }

    void itemFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("prompt"); // -1: absent
        // A non-empty thumb_url wins; the next two rows show image_url used when thumb_url is
        // empty or missing.
        QTest::newRow("thumb given") << QByteArray(R"({"id":"42","image_url":"/a.png","thumb_url":"/t.png"})")
                                     << qint64(42) << u"/t.png"_s << QString() << qint64(-1);
        QTest::newRow("thumb empty") << QByteArray(R"({"id":42.9,"image_url":"/a.png","thumb_url":""})")
                                     << qint64(42) << u"/a.png"_s << QString() << qint64(-1);
        QTest::newRow("thumb missing") << QByteArray(R"({"id":"4x","image_url":"/a.png","original_name":7})")
                                       << qint64(0) << u"/a.png"_s << u"7"_s << qint64(-1);
        // Zero, negative and null prompt ids all count as absent; only positive values are kept,
        // from text like "12" or truncated from numbers like 7.5 to 7.
        QTest::newRow("prompt 0") << QByteArray(R"({"prompt_id":0})") << qint64(0) << QString() << QString()
                                  << qint64(-1);
        QTest::newRow("prompt negative") << QByteArray(R"({"prompt_id":-1})") << qint64(0) << QString() << QString()
                                         << qint64(-1);
        QTest::newRow("prompt null") << QByteArray(R"({"prompt_id":null})") << qint64(0) << QString() << QString()
                                     << qint64(-1);
        QTest::newRow("prompt text") << QByteArray(R"({"prompt_id":"12"})") << qint64(0) << QString() << QString()
                                     << qint64(12);
        QTest::newRow("prompt number") << QByteArray(R"({"prompt_id":7.5})") << qint64(0) << QString() << QString()
                                       << qint64(7);
    }
    void itemFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, prompt);
        const ImagePackItem item = ImagePackItem::fromJson(recordObject(json));
        QTEST(item.id, "id");
        QTEST(item.thumbURL, "thumb");
        QTEST(item.name, "name");
        // An absent prompt id reads as -1 here, matching the column's marker.
        QCOMPARE(item.promptId.value_or(-1), prompt);
    }

    void itemNumbers()
    {
        // Every count and size accepts numeric text as well as numbers, and 1024.7 truncates to
        // 1024.
        const ImagePackItem item = ImagePackItem::fromJson(recordObject(
            R"({"pack_id":"3","file_size":1024.7,"width":"640","height":480,"used_count":"2"})"));
        QCOMPARE(item.packId, 3);
        QCOMPARE(item.fileSize, 1024);
        QCOMPARE(item.width, 640);
        QCOMPARE(item.height, 480);
        QCOMPARE(item.usedCount, 2);
    }

    void categoryIdList()
    {
        const MaterialCategory c = MaterialCategory::fromJson(
            recordObject(R"({"image_pack_ids":[3,"5",0,-1,"x",3],"agent_ids":null})"));
        QCOMPARE(c.imagePackIds, (QList<qint64>{3, 5, 3}));
        QVERIFY(c.agentIds.isEmpty());
    }

    void inequality_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray(R"({"id":1,"used_count":2,"prompt_id":3})")
                              << QByteArray(R"({"id":1,"used_count":2,"prompt_id":3})") << true;
        QTest::newRow("used count") << QByteArray(R"({"id":1,"used_count":2})") << QByteArray(R"({"id":1,"used_count":3})")
                                    << false;
        QTest::newRow("prompt presence") << QByteArray(R"({"id":1})") << QByteArray(R"({"id":1,"prompt_id":5})")
                                         << false;
        QTest::newRow("prompt value") << QByteArray(R"({"id":1,"prompt_id":4})") << QByteArray(R"({"id":1,"prompt_id":5})")
                                      << false;
        QTest::newRow("name") << QByteArray(R"({"id":1,"original_name":"a"})")
                              << QByteArray(R"({"id":1,"original_name":"b"})") << false;
    }
    void inequality()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const ImagePackItem x = ImagePackItem::fromJson(recordObject(a));
        const ImagePackItem y = ImagePackItem::fromJson(recordObject(b));
        // The rows show that used count, prompt presence, prompt value and name each take part in
        // equality.
        QCOMPARE(x == y, equal);
        // Equal records must also hash alike, which hashed containers keyed by item depend on.
        if (equal)
            QCOMPARE(qHash(x), qHash(y));
    }

    void packInequality()
    {
        // A copy is changed one field at a time, first a preview entry and then materialCount, to
        // show each field takes part in ImagePack equality.
        const ImagePack a = ImagePack::fromJson(recordObject(R"({"id":1,"previews":["a"]})"));
        ImagePack b = a;
        QVERIFY(a == b);
        b.previews.append(u"b"_s);
        QVERIFY(!(a == b));
        b = a;
        b.materialCount = 1;
        QVERIFY(!(a == b));
    }
};

VELMORA_TEST(TestImagePackRecords)
#include "tst_imagepackrecords.moc"
