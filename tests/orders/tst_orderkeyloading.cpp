#include "../cardkeys/CardKeysFixture.h"
#include "OrderServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/Orders/OrderCardKeysTabModel.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/RowButton.h"
#include "UI/Orders/OrderCardKeysTab.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Whether one of the detail's actions (续期, 冻结, 删除) can be pressed.
bool loadingTabActionsLive(const CardKeyDetailView *view)
{
    return (view->renewMenu()->isVisible() && view->renewMenu()->isEnabled())
        || (view->freezeButton()->isVisible() && view->freezeButton()->isEnabled())
        || (view->deleteButton()->isVisible() && view->deleteButton()->isEnabled());
}

// The codes of the key details whose actions can be pressed in `tab`.
QStringList loadingTabLiveDetails(const QWidget *tab)
{
    QStringList out;
    for (const CardKeyDetailView *view : tab->findChildren<CardKeyDetailView *>()) {
        if (loadingTabActionsLive(view))
            out.append(view->model()->card().code);
    }
    return out;
}

} // namespace

// An order's 卡密管理 tab while a key's detail loads: the key being read heads
// the detail side, and no action of the key shown before stays on offer,
// also after another key failed to load.
class TestOrderKeyLoading : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;
    std::shared_ptr<FakeServerGate> gate;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        f->cardKeys.installDemoAndConnect(); // the detail's form and channels
        gate = std::make_shared<FakeServerGate>();
        const QJsonArray groups{OrderServer::keyGroup(u"4001123456"_s, {u"KEY-A-0001"_s, u"BROKEN-B-0002"_s, u"HELD-C-0003"_s})};
        f->seller.routePrefix(u"GET"_s, OrderServer::kBuyerCards, OrderServer::cards(groups));
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        f->cardKeys.routeExternal("GET", "/cards/detail", [this](const FakeServer::Request &r) {
            const QString code = r.queryValue("code");
            if (code.startsWith(u"BROKEN"_s))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "数据库忙"}}, 500);
            FakeServer::Response answer = FakeServer::Response::json(
                QJsonObject{{"success", true}, {"item", FakeCardKeySystem::card(code, "unredeemed")}});
            if (code.startsWith(u"HELD"_s))
                answer.heldBy(gate);
            return answer;
        });
        OrderCardKeysTab::setDetailFactory(
            [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
    }
    void cleanup()
    {
        OrderCardKeysTab::setDetailFactory({});
        gate.reset();
        f.reset();
    }

    // Key A shown, key B fails, key C picked and held by the card-key
    // system: C's code heads the side and none of A's actions is live; when
    // C lands, its own are.
    void pickedKeyHeadsThePaneWhileItLoads()
    {
        OrderCardKeysProvider::Args args;
        args.accountId = u"acc1"_s;
        args.buyerId = u"b77"_s;
        args.currentOrderNo = u"4001123456"_s;
        args.listWidth = 208;
        OrderCardKeysTab tab(args);
        tab.resize(900, 560);
        tab.show();
        QTRY_COMPARE(tab.detailState(), u"detail"_s);
        QCOMPARE(tab.model()->selectedCode().value_or(QString()), u"KEY-A-0001"_s);
        QTRY_COMPARE(loadingTabLiveDetails(&tab), QStringList{u"KEY-A-0001"_s});

        QTest::mouseClick(tab.rows().at(1), Qt::LeftButton);
        QTRY_COMPARE(tab.detailState(), u"failed"_s);
        QCOMPARE(tab.detailMessage(), u"数据库忙"_s);
        QCOMPARE(loadingTabLiveDetails(&tab), QStringList());
        QVERIFY(captureLooks(&tab, u"order-cardkeys-failed"_s));

        QTest::mouseClick(tab.rows().at(2), Qt::LeftButton);
        QTRY_COMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), 3);
        QCOMPARE(tab.detailState(), u"spinner"_s);
        QCOMPARE(tab.loadingCode(), u"HELD-C-0003"_s);
        auto *heading = tab.findChild<QLabel *>(u"orderCardLoadingCode"_s);
        QVERIFY(heading && heading->isVisible());
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        QCOMPARE(loadingTabLiveDetails(&tab), QStringList());
        QVERIFY(!tab.model()->card());
        QVERIFY(captureLooks(&tab, u"order-cardkeys-loading"_s));

        gate->open();
        QTRY_COMPARE(tab.detailState(), u"detail"_s);
        QTRY_COMPARE(loadingTabLiveDetails(&tab), QStringList{u"HELD-C-0003"_s});
        QCOMPARE(tab.loadingCode(), QString());
    }

    // The first key of the tab loads under its own code too.
    void firstKeyLoadsUnderItsCode()
    {
        const QJsonArray held{OrderServer::keyGroup(u"4001123456"_s, {u"HELD-FIRST"_s})};
        f->seller.routePrefix(u"GET"_s, OrderServer::kBuyerCards, OrderServer::cards(held));
        OrderCardKeysProvider::Args args;
        args.accountId = u"acc1"_s;
        args.buyerId = u"b77"_s;
        args.currentOrderNo = u"4001123456"_s;
        OrderCardKeysTab tab(args);
        tab.resize(900, 560);
        tab.show();
        QTRY_COMPARE(tab.loadingCode(), u"HELD-FIRST"_s);
        QCOMPARE(tab.detailState(), u"spinner"_s);
        gate->open();
        QTRY_COMPARE(loadingTabLiveDetails(&tab), QStringList{u"HELD-FIRST"_s});
    }
};

VELMORA_TEST(TestOrderKeyLoading)
#include "tst_orderkeyloading.moc"
