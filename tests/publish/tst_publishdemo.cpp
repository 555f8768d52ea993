/*
 * Runs the service calls and SinglePublishModel against the demo data set behind
 * EndpointHarness::Server, signing in once for the class and calling select() at the start of each
 * test. The counts checked here describe the demo data: 45 materials in pages of 20, two
 * categories, three uncategorized materials and log records in four states.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "Core/Services/OrderServices.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/SinglePublishModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

// The demo data set answers the publishing screens: a shop and an ordinary
// account, a paged material library, publishing and descriptions.
class TestPublishDemo : public QObject
{
    Q_OBJECT

    Server s;

private Q_SLOTS:
    void initTestCase()
    {
        // Sign-in happens once, so every test shares the demo session.
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
    }

    void capability()
    {
        s.select();
        QCOMPARE(awaitTask(API::isFishShop(u"demo-shop-1"_s)), true);
        QCOMPARE(awaitTask(API::isFishShop(u"demo-shop-2"_s)), false);
    }

    void materialsArePaged()
    {
        s.select();
        // 45 materials in pages of 20 give 20, 20 and 5 rows, so 3 pages.
        const API::MaterialPage first = awaitTask(API::materials(1, QString(), 20));
        QCOMPARE(first.items.size(), 20);
        QCOMPARE(first.totalPages, 3);
        QVERIFY(!first.items.first().images.isEmpty());
        const API::MaterialPage found = awaitTask(API::materials(1, u"键盘"_s, 20));
        QVERIFY(!found.items.isEmpty());
        for (const Material &m : found.items)
            QVERIFY(m.title.contains(u"键盘"_s));
    }

    // 45 materials in two categories, three in none.
    void libraryAndCategories()
    {
        s.select();
        const API::MaterialPage second = awaitTask(API::materials(2, QString(), 20));
        QCOMPARE(second.items.size(), 20);
        const API::MaterialPage third = awaitTask(API::materials(3, QString(), 20));
        QCOMPARE(third.items.size(), 5);
        const API::MaterialCategoryList categories = awaitTask(API::materialCategories());
        QCOMPARE(categories.list.size(), 2);
        QCOMPARE(categories.uncategorized, 3);
        // 45 materials less the 3 uncategorized leaves 42 in the two categories.
        QCOMPARE(categories.list.at(0).materialCount + categories.list.at(1).materialCount, 42);
        // Filter -1 asks for uncategorized materials only.
        const API::MaterialPage none = awaitTask(API::materials(1, QString(), 20, qint64(-1)));
        QCOMPARE(none.items.size(), 3);
    }

    // The log holds records in the four states.
    void logsInFourStates()
    {
        s.select();
        QSet<QString> states;
        const API::PublishLogPage page = awaitTask(API::publishLogs(1, QString(), QString()));
        for (const PublishLogItem &item : page.items)
            states.insert(item.status);
        QVERIFY(states.contains(u"success"_s) && states.contains(u"failed"_s) && states.contains(u"publishing"_s)
                && states.contains(u"pending"_s));
    }

    // A batch moves on between two looks and says how far each account got.
    void batchProgresses()
    {
        s.select();
        // Two accounts times three materials make 6 tasks.
        const API::PublishBatchStart started =
            awaitTask(API::publishBatch({u"demo-shop-1"_s, u"demo-shop-2"_s}, {36, 35, 34}));
        QCOMPARE(started.total, 6);
        QVERIFY(!started.batchId.isEmpty());
        const BatchProgress first = awaitTask(API::batchStatus(started.batchId));
        QCOMPARE(first.total, 6);
        QCOMPARE(first.accounts.size(), 2);
        QVERIFY(!first.finished);
        // Polls the status until the success count has grown past the first look, for up to 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(API::batchStatus(started.batchId)).success > first.success, 5000);
    }

    void publishAndDescribe()
    {
        s.select();
        SinglePublishModel m;
        awaitTask(m.start());
        QCOMPARE(m.accountId(), u"demo-shop-1"_s);
        // start picks the first demo account, but its capability arrives later, so the test polls
        // for it.
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(true));
        const API::MaterialPage page = awaitTask(API::materials(1, QString(), 20));
        m.apply(page.items.first());
        awaitTask(m.publish());
        QVERIFY(m.result());
        QCOMPARE(m.result()->message, u"商品发布成功"_s);
        QVERIFY(m.itemLink().has_value());
        const API::PublishLogPage logs = awaitTask(API::publishLogs(1, QString(), QString()));
        // The newest log record is the publish just made.
        QCOMPARE(logs.items.first().title, page.items.first().title);
        QCOMPARE(logs.items.first().status, u"success"_s);
        const QString text = awaitTask(API::generateProductDescription(u"耳机"_s, QString(), QString(), QString(),
                                                                       u"全新"_s, u"12"_s, QString()));
        QVERIFY(text.contains(u"耳机"_s));
    }
};

VELMORA_TEST(TestPublishDemo)
#include "tst_publishdemo.moc"
