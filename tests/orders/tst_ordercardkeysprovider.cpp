/*
 * Tests an order's card-key tab against two fake servers from CardKeysFixture: the seller route
 * returns whatever is in `groups`, or a 500 while `serverFails` is set, and the card-key system
 * answers a detail lookup according to the code's prefix. Each test fills `groups`, opens a tab
 * with open(), waits for loading to end, then checks headings, codes, the selection and the detail
 * state. Because the route lambdas read the members at each request, a test can change `groups` or
 * `serverFails` mid-test and the next reload sees it. init resets all of this before every test,
 * and cleanup drops the fixture.
 */
#include "../cardkeys/CardKeysFixture.h"
#include "OrderServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Features/Orders/OrderCardKeysTabModel.h"
#include "Models/CardKey.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/CardStatusTags.h"
#include "UI/Look/RowButton.h"
#include "UI/Orders/OrderCardKeysTab.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives local time shifted by the given seconds in the format the card system's created_at uses,
// so tests can order keys by age: -10 is ten seconds ago and is newer than -86400, a day ago.
QString tabTime(qint64 secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

// An order's "卡密管理" tab: the buyer's keys grouped by order, the detail of
// the selected key, a failed query told apart, removal and refresh.
class TestOrderCardKeysProvider : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;
    // Order groups that the seller route returns under data.orders; reassigning it changes what
    // the next list load receives.
    QJsonArray groups;
    // While true, the seller route answers 500 with success false, which the tab must show as a
    // failed query.
    bool serverFails = false;

    // The default current order matches the group numbered "4001123456", so that group is headed
    // 本订单; with no initial code the tab picks its own first key. The tab is a local of each test,
    // so it is destroyed before cleanup resets the fixture.
    std::unique_ptr<OrderCardKeysTab> open(const QString &current = u"4001123456"_s,
                                              std::optional<QString> initial = std::nullopt)
    {
        OrderCardKeysProvider::Args args;
        args.accountId = u"acc1"_s;
        args.buyerId = u"b77"_s;
        args.currentOrderNo = current;
        args.listWidth = 208;
        args.initialCode = initial;
        auto tab = std::make_unique<OrderCardKeysTab>(args);
        tab->resize(760, 520);
        tab->show();
        return tab;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Members persist between test functions, so they are cleared here; otherwise a test would
        // see the groups or the failure left by the previous one.
        groups = {};
        serverFails = false;
        // Prefix route, so any buyer id in the path gets the same answer.
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", [this](const FakeServer::Request &) {
            if (serverFails)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "服务器错误"}}, 500);
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"data", QJsonObject{{"configured", true}, {"orders", groups}}}});
        });
        // An empty list with a total of 0 means no hand-issued keys unless a test reroutes this
        // path.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        // The detail answer depends on the code's prefix: GONE gives 404 "卡密不存在", BROKEN gives 500
        // "数据库忙", and any other code gives an unredeemed card created a day ago.
        f->cardKeys.routeExternal("GET", "/cards/detail", [](const FakeServer::Request &r) {
            const QString code = r.queryValue("code");
            if (code.startsWith(u"GONE"_s))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "卡密不存在"}}, 404);
            if (code.startsWith(u"BROKEN"_s))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "数据库忙"}}, 500);
            return FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"item", FakeCardKeySystem::card(code, "unredeemed", {{"created_at", tabTime(-86400)}})}});
        });
        OrderCardKeysTab::setDetailFactory({});
    }
    void cleanup()
    {
        // notConfiguredLeadsToTheSettings installs an opener that captures its locals by
        // reference; clearing it stops a later test from calling into a finished test's stack.
        OrderCardKeysTab::setConfigOpener({});
        f.reset();
    }

    void headings_data()
    {
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("heading");
        // Another order is headed by its last six digits ("9988123456" gives "…123456"), a shorter
        // number is shown whole, and the hand-issued group keeps its own name.
        QTest::newRow("this order") << u"4001123456"_s << u"4001123456"_s << u"本订单"_s;
        QTest::newRow("hand issued") << u"手动发卡"_s << u"4001"_s << u"手动发卡"_s;
        QTest::newRow("other order") << u"9988123456"_s << u"4001"_s << u"订单 …123456"_s;
        QTest::newRow("short number whole") << u"1234"_s << u"4001"_s << u"订单 …1234"_s;
        QTest::newRow("empty current") << u"77"_s << QString() << u"订单 …77"_s;
    }
    void headings()
    {
        QFETCH(QString, orderNo);
        QFETCH(QString, current);
        QFETCH(QString, heading);
        QCOMPARE(OrderCardKeysTabModel::heading(orderNo, current), heading);
    }

    void currentOrderFirstAndFirstKeySelected()
    {
        // The current order is listed second but must come first; "5000" has no keys and gets no
        // heading, so only two headings appear, and the count reads 3 for the keys in total.
        groups = {OrderServer::keyGroup(u"9988123456"_s, {u"K-OTHER"_s}),
                  OrderServer::keyGroup(u"4001123456"_s, {u"K-THIS"_s, u"K-THIS2"_s}),
                  OrderServer::keyGroup(u"5000"_s, {})};
        auto tab = open();
        QTRY_VERIFY(!tab->model()->loading());
        QCOMPARE(tab->headings(), (QStringList{u"本订单"_s, u"订单 …123456"_s}));
        QCOMPARE(tab->codes(), (QStringList{u"K-THIS"_s, u"K-THIS2"_s, u"K-OTHER"_s}));
        QCOMPARE(tab->countLabel()->text(), u"3"_s);
        QCOMPARE(tab->model()->selectedCode().value_or(QString()), u"K-THIS"_s);
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
        QVERIFY(tab->rows().first()->isSelected());
        // Row 2 is K-OTHER because the current order's two keys fill rows 0 and 1.
        QTest::mouseClick(tab->rows().at(2), Qt::LeftButton);
        QTRY_COMPARE(tab->model()->card() ? tab->model()->card()->code : QString(), u"K-OTHER"_s);
    }

    void handIssuedFirstWhenNewer()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-SRV"_s})};
        // A hand-issued key made ten seconds ago whose note names buyer b77; opening with current
        // "other" leaves no 本订单 group, so the newer hand-issued group leads and its key is
        // selected.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(QJsonArray{FakeCardKeySystem::card(
            "K-HAND", "unredeemed", {{"note", u"买家：小明（b77）"_s}, {"created_at", tabTime(-10)}})}, 1));
        auto tab = open(u"other"_s);
        QTRY_VERIFY(!tab->model()->loading());
        QCOMPARE(tab->headings(), (QStringList{u"手动发卡"_s, u"订单 …123456"_s}));
        QCOMPARE(tab->model()->selectedCode().value_or(QString()), u"K-HAND"_s);
    }

    void noKeysSaysSo()
    {
        auto tab = open();
        QTRY_VERIFY(!tab->model()->loading());
        QCOMPARE(tab->overlayText(), u"这位买家还没有卡密"_s);
        QVERIFY(tab->countLabel()->isHidden());
        QCOMPARE(tab->detailState(), u"empty"_s);
        QVERIFY(!tab->retryButton()->isVisible());
    }

    // A failed server query reads "查询失败" with 重试, and the key shown before
    // does not stay.
    void failedQueryIsToldApart()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-1"_s})};
        auto tab = open();
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
        // Flipped only after the first load succeeded, so the test can show the earlier key is
        // cleared rather than kept.
        serverFails = true;
        QTest::mouseClick(tab->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(tab->overlayText(), u"查询失败"_s);
        QVERIFY(tab->retryButton()->isVisible());
        QVERIFY(tab->codes().isEmpty());
        QVERIFY(!tab->model()->selectedCode());
        QCOMPARE(tab->detailState(), u"empty"_s);
        serverFails = false;
        QTest::mouseClick(tab->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(tab->codes(), QStringList{u"K-1"_s});
        QCOMPARE(tab->overlayText(), QString());
    }

    void failedDetailShowsTheError()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"BROKEN-1"_s})};
        auto tab = open();
        QTRY_COMPARE(tab->detailState(), u"failed"_s);
        QCOMPARE(tab->detailMessage(), u"数据库忙"_s);
        QVERIFY(!tab->configureButton()->isVisible());
    }

    // A code the card-key system does not hold is unknown, not a failed
    // read: the detail says so and its row reads "未知" instead of the
    // server's 未兑换.
    void unknownCodeReadsAsUnknown()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"GONE-1"_s, u"K-2"_s})};
        auto tab = open();
        QTRY_COMPARE(tab->detailState(), u"unknown"_s);
        QCOMPARE(tab->detailMessage(), OrderCardKeysTab::kUnknownText);
        QVERIFY(captureLooks(tab.get(), u"order-cardkeys-unknown"_s));
        QCOMPARE(tab->rows().first()->findChild<CardStatusTags *>()->item().displayLabel(), u"未知"_s);
        QCOMPARE(tab->rows().at(1)->findChild<CardStatusTags *>()->item().displayLabel(), u"未兑换"_s);
        QTest::mouseClick(tab->rows().at(1), Qt::LeftButton);
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
    }

    // Before this machine is connected to the card-key system the detail
    // side says so and leads to the settings; no key is asked for. Once the
    // settings close with a connection, the selected key is read.
    void notConfiguredLeadsToTheSettings()
    {
        CardKeyConfig::clear();
        int opened = 0;
        std::function<void()> closeSettings;
        // Counts openings and keeps the on-closed callback, so the test decides when the settings
        // "close".
        OrderCardKeysTab::setConfigOpener([&](QWidget *, std::function<void()> onClosed) {
            ++opened;
            closeSettings = std::move(onClosed);
        });
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-1"_s})};
        auto tab = open();
        QTRY_VERIFY(!tab->model()->loading());
        QCOMPARE(tab->codes(), QStringList{u"K-1"_s});
        QCOMPARE(tab->detailState(), u"notConfigured"_s);
        QCOMPARE(tab->detailMessage(), OrderCardKeysTab::kNotConfiguredText);
        QVERIFY(tab->configureButton()->isVisible());
        // Without a configuration the tab must not ask the card-key system for any detail.
        QVERIFY(f->cardKeys.externalRequests("GET", "/cards/detail").isEmpty());
        QVERIFY(captureLooks(tab.get(), u"order-cardkeys-not-configured"_s));
        // Its picture is tinted again when the look changes.
        tab->setPalette(Appearance::lightPalette());
        // Compares the empty-state icon under the light and dark palettes to show it is tinted
        // again when the palette changes.
        const QImage lightIcon = tab->emptyIcon()->pixmap().toImage();
        tab->setPalette(Appearance::darkPalette());
        QVERIFY(tab->emptyIcon()->pixmap().toImage() != lightIcon);
        tab->setPalette(Appearance::lightPalette());
        QTest::mouseClick(tab->configureButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The configuration is stored before the callback runs, so the read it triggers finds a
        // connection and makes exactly one detail request.
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        closeSettings();
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
        QCOMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), 1);
    }

    void removedKeyReloadsWithRefresh()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-1"_s, u"K-2"_s})};
        auto tab = open();
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-2"_s})};
        // Clearing the recorded requests makes requests().first() the reload caused by the removal
        // event, which must ask with refresh=true.
        f->seller.clearRequests();
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-1"_s);
        QTRY_COMPARE(tab->codes(), QStringList{u"K-2"_s});
        QCOMPARE(f->seller.requests().first().queryValue("refresh"), u"true"_s);
        QTRY_COMPARE(tab->model()->card() ? tab->model()->card()->code : QString(), u"K-2"_s);
        QCOMPARE(tab->detailState(), u"detail"_s);
    }

    // A refresh that still lists the key keeps it without reading it again;
    // an older answer never replaces a newer one.
    void refreshKeepsTheSelectionAndOlderAnswersAreDropped()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-1"_s})};
        auto tab = open();
        QTRY_COMPARE(tab->detailState(), u"detail"_s);
        const qsizetype reads = f->cardKeys.externalRequests("GET", "/cards/detail").size();
        // A forced reload that still lists K-1 keeps the selection and makes no new detail read.
        awaitTask(tab->model()->loadList(true));
        QCOMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), reads);

        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        // The first call answers with group "OLD" and is held by the gate; every later call
        // answers "NEW" at once.
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", [&calls, gate](const FakeServer::Request &) {
            ++calls;
            FakeServer::Response r = FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"configured", true},
                                     {"orders", QJsonArray{OrderServer::keyGroup(calls == 1 ? u"OLD"_s : u"NEW"_s, {u"K-9"_s})}}}}});
            if (calls == 1)
                r.heldBy(gate);
            return r;
        });
        // The older load is started but not awaited; once the server has received its request, a
        // newer load runs to completion, then the gate releases the older answer, and the groups
        // must still read NEW.
        QCoro::Task<void> older = tab->model()->loadList(true);
        QTRY_COMPARE(calls, 1);
        awaitTask(tab->model()->loadList(true));
        QCOMPARE(tab->model()->groups().first().orderNo, u"NEW"_s);
        gate->open();
        awaitTask(std::move(older));
        QCOMPARE(tab->model()->groups().first().orderNo, u"NEW"_s);
    }

    void initialCodeIsPreselected()
    {
        groups = {OrderServer::keyGroup(u"4001123456"_s, {u"K-1"_s, u"K-2"_s})};
        // An empty current order gives no 本订单 group, and the initial code K-2 is selected instead
        // of the first key, K-1.
        auto tab = open(QString(), u"K-2"_s);
        QTRY_COMPARE(tab->model()->selectedCode().value_or(QString()), u"K-2"_s);
    }
};

VELMORA_TEST(TestOrderCardKeysProvider)
#include "tst_ordercardkeysprovider.moc"
