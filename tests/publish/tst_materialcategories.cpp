/*
 * Tests how MaterialCategory is read from loosely typed JSON, the category-list and assign calls
 * against the fake server of a PublishFixture, and the MaterialCategoryChips row. init() gives
 * each test a started fixture, and cleanup() destroys it with its routes. The API tests route a
 * canned reply, await the call through awaitTask, and then check the decoded result, the request
 * body the server recorded, or the message of the APIError thrown. The chip tests build chips from
 * categories and check titles, flags, values and the picked signal.
 */
#include "EndpointHarness.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Core/APIError.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "UI/Look/MaterialCategoryChips.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The material-category record, its two endpoints and the chip row.
class TestMaterialCategories : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // Turns a braced list into QList<qint64>, so data rows can write ids({3, 5, 3}) where a typed
    // column value is needed.
    static QList<qint64> ids(std::initializer_list<qint64> list) { return QList<qint64>(list); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // Missing fields read as 0 or empty. An id given as the string "42" reads as 42, 42.9 is cut
    // to 42, and "4x" gives 0. A numeric name such as 7 becomes "7", and a count of "3" becomes 3.
    void record_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("packs");
        QTest::addColumn<QList<qint64>>("agents");
        QTest::addColumn<qint64>("count");
        QTest::newRow("empty") << QByteArray("{}") << qint64(0) << QString() << QList<qint64>() << QList<qint64>()
                               << qint64(0);
        QTest::newRow("text id") << QByteArray(R"({"id":"42","name":7,"material_count":"3"})") << qint64(42)
                                 << u"7"_s << QList<qint64>() << QList<qint64>() << qint64(3);
        QTest::newRow("fraction id") << QByteArray(R"({"id":42.9})") << qint64(42) << QString() << QList<qint64>()
                                     << QList<qint64>() << qint64(0);
        QTest::newRow("bad id") << QByteArray(R"({"id":"4x"})") << qint64(0) << QString() << QList<qint64>()
                                << QList<qint64>() << qint64(0);
        // Id lists keep positive integers and numeric strings, drop 0, -1 and non-numbers, and
        // keep duplicates in order, so [3,"5",0,-1,"x",3] becomes {3,5,3}. A null list reads as
        // empty.
        QTest::newRow("id lists") << QByteArray(R"({"image_pack_ids":[3,"5",0,-1,"x",3],"agent_ids":null})")
                                  << qint64(0) << QString() << ids({3, 5, 3}) << QList<qint64>() << qint64(0);
        // A string in place of an array reads as an empty list, while the other field's real array
        // is still read.
        QTest::newRow("not a list") << QByteArray(R"({"image_pack_ids":"3","agent_ids":[1]})") << qint64(0)
                                    << QString() << QList<qint64>() << ids({1}) << qint64(0);
    }
    void record()
    {
        QFETCH(QByteArray, json);
        const MaterialCategory c = MaterialCategory::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(c.id, "id");
        QTEST(c.name, "name");
        QTEST(c.imagePackIds, "packs");
        QTEST(c.agentIds, "agents");
        QTEST(c.materialCount, "count");
    }

    void categoriesAreListed()
    {
        // uncategorized arrives as the string "4" and is still read as the number 4.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"success", true},
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 2}, {"name", "热销"}},
                                                                     QJsonObject{{"id", 5}, {"name", "书籍"}}}},
                                                 {"uncategorized", "4"}}}}));
        const API::MaterialCategoryList answer = awaitTask(API::materialCategories());
        QCOMPARE(answer.list.size(), 2);
        QCOMPARE(answer.list.at(1).name, u"书籍"_s);
        QCOMPARE(answer.uncategorized, 4);
    }

    // A plain refusal gets the fallback 加载分类失败. A success of 0 also counts as a refusal, and then
    // the server's message is used. A top-level array fails to parse. Messages are checked with
    // startsWith, so detail may follow the fixed text.
    void categoryFailures_data()
    {
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeServer::Response::json(QJsonObject{{"success", false}})
                                 << u"加载分类失败"_s;
        QTest::newRow("refused with 0") << FakeServer::Response::json(QJsonObject{{"success", 0}, {"message", "无权限"}})
                                        << u"无权限"_s;
        QTest::newRow("array") << FakeServer::Response::json(QJsonArray{}) << u"数据解析失败"_s;
    }
    void categoryFailures()
    {
        QFETCH(FakeServer::Response, reply);
        QFETCH(QString, message);
        f->server.route("GET", "/api/v1/material-categories", reply);
        try {
            awaitTask(API::materialCategories());
            // Reached only when the call returns without throwing, which fails the test.
            QFAIL("no error");
        } catch (const APIError &e) {
            QVERIFY2(e.message.startsWith(message), qPrintable(e.message));
        }
    }

    void oddListsReadAsEmpty()
    {
        // The reply has no success field and is still accepted. Its list, which mixes an object
        // with a bare number, yields no categories, and a missing uncategorized count reads as 0.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}}, 3}}}}}));
        const API::MaterialCategoryList answer = awaitTask(API::materialCategories());
        QVERIFY(answer.list.isEmpty());
        QCOMPARE(answer.uncategorized, 0);
    }

    void assignSendsIdsAndReadsTheCount()
    {
        // The call's result is the assigned count from data in the reply.
        f->server.route("POST", "/api/v1/material-categories/assign",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"assigned", 2}}}}));
        QCOMPARE(awaitTask(API::assignMaterialCategory({7, 9}, 3)), 2);
        // The last recorded request shows the body: material_ids as a JSON array and category_id
        // as a number.
        const QJsonObject body = f->server.requestsTo("POST", "/api/v1/material-categories/assign").last().json().toObject();
        QCOMPARE(body.value("material_ids").toArray(), (QJsonArray{7, 9}));
        QCOMPARE(body.value("category_id").toInteger(), 3);
        // With no data in a successful reply, the assigned count reads as 0 rather than throwing.
        f->server.route("POST", "/api/v1/material-categories/assign",
                        FakeServer::Response::json(QJsonObject{{"success", true}}));
        QCOMPARE(awaitTask(API::assignMaterialCategory({7}, 3)), 0);
    }

    void assignFailures()
    {
        // An empty server message is not used, so the fixed text 归类失败 is shown.
        f->server.route("POST", "/api/v1/material-categories/assign",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}}));
        try {
            awaitTask(API::assignMaterialCategory({7}, 3));
            QFAIL("no error");
        } catch (const APIError &e) {
            QCOMPARE(e.message, u"归类失败"_s);
        }
        // A 200 reply whose body is not JSON still throws, and its message starts with the
        // parse-failure text.
        f->server.route("POST", "/api/v1/material-categories/assign", FakeServer::Response::text("ok", 200));
        try {
            awaitTask(API::assignMaterialCategory({7}, 3));
            QFAIL("no error");
        } catch (const APIError &e) {
            QVERIFY2(e.message.startsWith(u"数据解析失败"_s), qPrintable(e.message));
        }
    }

    // The chip row.

    void chipsWithoutUncategorized()
    {
        // With an uncategorized count of 0, no 未分类 chip appears. Titles are the name, a space and
        // the material count, which defaults to 0, and the 全部 chip at index 0 starts selected.
        MaterialCategoryChips chips;
        MaterialCategory a;
        a.id = 4;
        a.name = u"A"_s;
        chips.setCategories({a}, 0);
        QStringList titles;
        for (const MaterialCategoryChips::Chip &c : chips.chips())
            titles << c.title;
        QCOMPARE(titles, (QStringList{u"全部"_s, u"A 0"_s}));
        QCOMPARE(chips.selectedIndex(), 0);
    }

    void chipsWithUncategorized()
    {
        MaterialCategoryChips chips;
        MaterialCategory a;
        a.id = 4;
        a.name = u"热销"_s;
        a.materialCount = 12;
        // A non-zero uncategorized count adds a warned 未分类 chip at index 1 with value -1, which
        // pushes the categories to index 2 onward.
        chips.setCategories({a}, 3);
        QCOMPARE(chips.chips().size(), 3);
        QCOMPARE(chips.chips().at(1).title, u"未分类 3"_s);
        QVERIFY(chips.chips().at(1).warn);
        QCOMPARE(chips.chips().at(1).value, std::optional<qint64>(-1));
        QCOMPARE(chips.chips().at(2).title, u"热销 12"_s);
        QSignalSpy picked(&chips, &MaterialCategoryChips::picked);
        chips.show();
        // The click goes to the strip at the centre of chip 1's rectangle, so it is the
        // hit-testing that picks the chip.
        QTest::mouseClick(chips.strip(), Qt::LeftButton, {}, chips.chipRect(1).center());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<std::optional<qint64>>(), std::optional<qint64>(-1));
        QCOMPARE(chips.selectedIndex(), 1);
        chips.press(1); // the chosen chip again: the same value again
        QCOMPARE(picked.size(), 2);
        QCOMPARE(chips.selection(), std::optional<qint64>(-1));
        // Pressing the 全部 chip clears the selection to nullopt instead of choosing an id.
        chips.press(0);
        QCOMPARE(chips.selection(), std::nullopt);
    }

    void unknownSelectionMarksNoChip()
    {
        MaterialCategoryChips chips;
        chips.setCategories({}, 0);
        // Selecting a value that no visible chip holds, whether the hidden -1 or an unknown id
        // such as 99, leaves no chip marked (index -1) and does not fall back to 全部.
        chips.setSelection(qint64(-1)); // the uncategorized chip is hidden
        QCOMPARE(chips.selectedIndex(), -1);
        chips.setSelection(qint64(99));
        QCOMPARE(chips.selectedIndex(), -1);
    }
};

VELMORA_TEST(TestMaterialCategories)
#include "tst_materialcategories.moc"
