#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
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
        QVERIFY(s.ok());
        s.server.installDemoData();
        s.select();
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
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
        const API::MaterialPage first = awaitTask(API::materials(1, QString(), 20));
        QCOMPARE(first.items.size(), 20);
        QCOMPARE(first.totalPages, 2);
        QVERIFY(!first.items.first().images.isEmpty());
        const API::MaterialPage found = awaitTask(API::materials(1, u"键盘"_s, 20));
        QVERIFY(!found.items.isEmpty());
        for (const Material &m : found.items)
            QVERIFY(m.title.contains(u"键盘"_s));
    }

    void publishAndDescribe()
    {
        s.select();
        SinglePublishModel m;
        awaitTask(m.start());
        QCOMPARE(m.accountId(), u"demo-shop-1"_s);
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(true));
        const API::MaterialPage page = awaitTask(API::materials(1, QString(), 20));
        m.apply(page.items.first());
        awaitTask(m.publish());
        QVERIFY(m.result());
        QCOMPARE(m.result()->message, u"商品发布成功"_s);
        QVERIFY(m.itemLink().has_value());
        const API::PublishLogPage logs = awaitTask(API::publishLogs(1, QString(), QString()));
        QCOMPARE(logs.items.size(), 1);
        const QString text = awaitTask(API::generateProductDescription(u"耳机"_s, QString(), QString(), QString(),
                                                                       u"全新"_s, u"12"_s, QString()));
        QVERIFY(text.contains(u"耳机"_s));
    }
};

VELMORA_TEST(TestPublishDemo)
#include "tst_publishdemo.moc"
