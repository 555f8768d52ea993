/*
 * Captures screenshots in light and dark of the card-key screen with a detail and the batch bar,
 * the issuing sheet's form, result and empty-code error, the order pane's card-key tab and the
 * buyer panel's section. init starts the fixture with demo data, points both detail factories at
 * CardKeyDetailView and routes the buyer card-status and send-message calls. cleanup resets the
 * fixture and clears both factories, because the factories are static and would otherwise carry
 * into other tests. Each block in shots is scoped, so its widgets are destroyed before the next
 * block begins.
 */
#include "CardKeysFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/Chat/BuyerCardModel.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Chat/BuyerCardSection.h"
#include "UI/Orders/OrderCardKeysTab.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the local time moved by secs, in the "yyyy-MM-dd HH:mm:ss" form the replies use, so
// expiry stays relative to the run: 86400 * 28 is 28 days ahead.
QString issueShotTime(qint64 secs)
{
    return QDateTime::currentDateTime().addSecs(secs).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// The buyer panel's background under the section, as the panel draws it.
class IssueShotPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget with the palette's Base colour, so each capture has the panel
    // background in both themes.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
    }
};

} // namespace

// Screenshots of the card-key screen with a detail and the batch bar, the
// issuing sheet's result, the order pane's tab and the buyer panel's
// section, light and dark (QT_SCALE_FACTOR=2 for the doubled scale).
class TestCardKeyIssueShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Demo data supplies the list rows that shots waits for.
        f->cardKeys.installDemoAndConnect();
        // The factories are static setters, so both screens build CardKeyDetailView until cleanup
        // clears them.
        CardKeysScreen::setDetailFactory(
            [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
        OrderCardKeysTab::setDetailFactory(
            [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
        // Any buyer id under this prefix gets one order with two cards: a used one expiring 28
        // days ahead and an unredeemed one with no expiry.
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"data", QJsonObject{{"configured", true},
                                 {"orders", QJsonArray{QJsonObject{
                                     {"order_no", "4010011"},
                                     {"cards", QJsonArray{QJsonObject{{"code", "VPN-0011-1234"}, {"status", "used"},
                                                                      {"status_text", "已使用"},
                                                                      {"expires_at", issueShotTime(86400 * 28)}},
                                                          QJsonObject{{"code", "DEMO-4010011"}, {"status", "unredeemed"},
                                                                      {"status_text", "未兑换"}}}}}}}}}}));
        // The issuing send succeeds, so the sheet can reach the Sent state.
        f->seller.route("POST", "/api/v1/chat-new/send-message/acc1",
                        FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup()
    {
        f.reset();
        // Clearing after the fixture reset leaves no factory pointing at this test's lambdas.
        CardKeysScreen::setDetailFactory({});
        OrderCardKeysTab::setDetailFactory({});
    }

    void shots_data()
    {
        // One row per theme; every capture in shots is taken once light and once dark.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        {
            CardKeysScreen screen;
            screen.resize(1180, 720);
            ScreenTest::settle(&screen);
            // Wait until the demo rows have loaded before clicking.
            QTRY_VERIFY(screen.list()->listModel()->rowCount() > 5);
            screen.list()->clickRow(0);
            QVERIFY(screen.detail());
            QVERIFY(!captureCardKeysThemed(&screen, u"cardkeys-screen-detail"_s, dark, QSize(1180, 720)).isEmpty());
            // Select mode shows the batch bar and hides the generate button.
            QTest::mouseClick(screen.selectButton(), Qt::LeftButton);
            QVERIFY(screen.list()->batchBar()->isVisible());
            QVERIFY(screen.generateButton()->isHidden());
            // Three rows are selected so the bar has a selection to show.
            for (int row : {0, 2, 3})
                screen.list()->clickRow(row);
            QVERIFY(!captureCardKeysThemed(&screen, u"cardkeys-batch-bar"_s, dark, QSize(1180, 720)).isEmpty());
        }
        {
            f->cardKeys.routeExternal("POST", "/cards/generate", FakeServer::Response::json(QJsonObject{
                {"success", true}, {"items", QJsonArray{"QVX-8K2M-4N7P", "QVX-9D1R-6T3W", "QVX-2C5V-8B4X"}}}));
            // A chat-target model issues one key and sends it to this buyer.
            auto *model = new CardKeyGenerateModel(ChatCardTarget{u"acc1"_s, u"c1"_s, u"buyer_1002"_s, u"买家"_s});
            CardKeyGenerateView sheet(model);
            sheet.resize(CardKeyGenerateView::kIdeal);
            ScreenTest::settle(&sheet);
            QTRY_VERIFY(sheet.showsForm());
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkeys-issue-form"_s, dark, CardKeyGenerateView::kIdeal).isEmpty());
            model->generate();
            // Wait for the send through the succeeding route; the sent text uses the target's
            // buyer name.
            QTRY_COMPARE(model->sendState(), CardKeyGenerateModel::SendState::Sent);
            QCOMPARE(model->sendText(), u"已发给「买家」"_s);
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkeys-issue-result"_s, dark, CardKeyGenerateView::kIdeal).isEmpty());
        }
        {
            // The card-key system answers with an empty first code: an
            // error on the sheet, no spinner waiting for a send.
            f->cardKeys.routeExternal("POST", "/cards/generate", FakeServer::Response::json(QJsonObject{
                {"success", true}, {"items", QJsonArray{"", "QVX-9D1R-6T3W"}}}));
            auto *model = new CardKeyGenerateModel(ChatCardTarget{u"acc1"_s, u"c1"_s, u"buyer_1002"_s, u"买家"_s});
            CardKeyGenerateView sheet(model);
            sheet.resize(CardKeyGenerateView::kIdeal);
            ScreenTest::settle(&sheet);
            QTRY_VERIFY(sheet.showsForm());
            // Clearing recorded requests makes the zero-send count below cover this block only.
            f->seller.clearRequests();
            model->generate();
            // An empty first code stops issuing with kNoCodeToSend, and no send is attempted.
            QTRY_COMPARE(model->error().value_or(QString()), CardKeyGenerateModel::kNoCodeToSend);
            QVERIFY(!model->generating());
            QVERIFY(model->result().isEmpty());
            QCOMPARE(f->seller.requestsTo("POST", "/api/v1/chat-new/send-message/acc1").size(), 0);
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkeys-issue-empty-code"_s, dark, CardKeyGenerateView::kIdeal).isEmpty());
        }
        {
            OrderCardKeysProvider::Args args;
            args.accountId = u"acc1"_s;
            args.buyerId = u"buyer_1002"_s;
            args.currentOrderNo = u"4010011"_s;
            OrderCardKeysTab tab(args);
            tab.resize(1000, 640);
            ScreenTest::settle(&tab);
            // Wait until the tab has loaded and shows its detail state.
            QTRY_COMPARE(tab.detailState(), u"detail"_s);
            QCOMPARE(tab.headings(), (QStringList{u"本订单"_s, u"手动发卡"_s}));
            QVERIFY(!captureCardKeysThemed(&tab, u"orders-cardkeys-tab"_s, dark, QSize(1000, 640)).isEmpty());
        }
        {
            IssueShotPanel panel;
            auto *column = new QVBoxLayout(&panel);
            column->setContentsMargins(16, 16, 16, 16);
            // The model is parented to the panel and dies with it.
            auto *model = new BuyerCardModel(&panel);
            model->setBuyer(u"acc1"_s, u"buyer_1002"_s);
            auto *section = new BuyerCardSection(model, {}, &panel);
            column->addWidget(section);
            column->addStretch(1);
            panel.resize(300, 300);
            ScreenTest::settle(&panel);
            // reset is awaited, and the rows are then polled with QTRY until the section shows the
            // fixture's buyer data.
            awaitTask(model->reset());
            QTRY_COMPARE(section->rowText(u"卡密"_s), u"VK-HAND-1002-0001"_s);
            QTRY_VERIFY(section->rowText(u"到期"_s).startsWith(u"3天5小时"_s));
            QCOMPARE(section->rowText(u"状态"_s), u"使用中 在线"_s);
            QVERIFY(!captureCardKeysThemed(&panel, u"chat-buyer-card-section"_s, dark, QSize(300, 300)).isEmpty());
        }
    }
};

// Registers the class with the test registry.
VELMORA_TEST(TestCardKeyIssueShots)
#include "tst_cardkeyissueshots.moc"
