/*
 * Drives an OrderDetailPane for order 4001 against a fake HTTP server and checks what appears on
 * screen: the spinner, empty and order states, header actions, tags and facts, tab contents, the
 * failure banner, the confirm-then-busy flow, refresh, opening a chat, the pluggable card-keys tab
 * and the narrow layout. Each test gets a fresh fixture in init, and cleanup destroys the pane
 * before the fixture, so the server's recorded requests belong to one test only. Tests route
 * responses first and then call open, which shows the pane and waits for its model to stop
 * loading. Delayed responses keep busy or loading states up long enough to assert them. Static
 * hooks such as the card-keys factory and the toast delay outlive a pane, so cleanup restores
 * them.
 */
#include "OrderServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/ToastCenter.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Orders/OrderContactButton.h"
#include "UI/Orders/OrderDeliveryTab.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderFailBanner.h"
#include "UI/Orders/OrderFieldRow.h"
#include "UI/Orders/OrderGridLayout.h"
#include "UI/Orders/OrderHeader.h"
#include "UI/Orders/OrderIconButton.h"
#include "UI/Orders/OrderInfoTab.h"
#include "UI/Orders/OrderSection.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Marks the last section with a trailing "!", so one comparison checks both the order and which
// section closes the list, e.g. {"发货", "卡密状态!"}.
QStringList sectionTitles(const QList<OrderSection *> &sections)
{
    QStringList out;
    for (const OrderSection *s : sections)
        out.append(s->title() + (s->isLast() ? u"!"_s : QString()));
    return out;
}

// Collects tag texts in order so a whole tag row is compared as one QStringList.
QStringList tagTexts(const QList<Tag *> &tags)
{
    QStringList out;
    for (const Tag *t : tags)
        out.append(t->text());
    return out;
}

QString fieldValue(QWidget *root, const QString &label)
{
    for (const OrderFieldRow *row : root->findChildren<OrderFieldRow *>()) {
        if (row->field().label == label)
            return row->valueLabel()->text() + (row->copyButton() ? u"+copy"_s : QString());
    }
    return u"<none>"_s;
}

// Clicks the centre of tab i's rectangle rather than setting the selection, so the pane reacts
// through the same path as a user click. The model's tab may update later, which is why callers
// follow with QTRY_COMPARE.
void clickTab(FormTabs *tabs, int i) { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center()); }

} // namespace

// The order detail pane on screen, fed by the fake server.
class TestOrderPage : public QObject
{
    Q_OBJECT

private:
    // Fixture owning the fake server. It is reset after view in cleanup.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<OrderDetailPane> view;

    // cardManager defaults to an empty function and is handed to the pane's constructor;
    // cardManagerCallbackTakesTheCardTab passes one to take over the fourth tab.
    void open(std::function<void()> cardManager = {})
    {
        view = std::make_unique<OrderDetailPane>(u"4001"_s, std::move(cardManager));
        view->resize(760, 760);
        view->show();
        // The pane sends nothing until shown (see firstFrameIsTheSpinner), so show must come
        // before this wait. Afterwards every test starts from a settled order, empty or failed
        // state.
        QTRY_VERIFY(!view->model()->loading());
    }

private Q_SLOTS:
    void init()
    {
        // QVERIFY aborts the test at once if the fixture cannot start.
        QVERIFY(startFixture(f));
        // A long hide delay keeps a toast raised by a click alive until copyButtonCopiesTheValue
        // reads it.
        ToastCenter::shared().setHideDelayMs(60000);
    }
    void cleanup()
    {
        // Destroy the pane while the fixture it was built against still exists.
        view.reset();
        f.reset();
        // Clears the factory set by the card-keys tests; headerTabsAndBanner expects three tabs
        // when none is registered.
        OrderCardKeysProvider::setFactory({});
        // Restores the class default so the long delay from init does not leak past this test.
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
    }

    void firstFrameIsTheSpinner()
    {
        OrderServer::serve(f->server);
        // Constructed but never shown: the state must already be the spinner and the server must
        // have seen no request.
        view = std::make_unique<OrderDetailPane>(u"4001"_s);
        QCOMPARE(view->state(), u"spinner"_s);
        QCOMPARE(f->server.requests().size(), 0); // nothing is sent before it is shown
    }

    void failedFirstLoadShowsTheEmptyViewUnderTheAlert()
    {
        // A 404 carrying a detail message makes the first load fail.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s,
                        FakeServer::Response::json(QJsonObject{{u"detail"_s, u"订单不存在"_s}}, 404));
        open();
        QCOMPARE(view->state(), u"empty"_s);
        QCOMPARE(static_cast<OrderEmptyView *>(view->emptyView())->title(), u"订单不存在或加载失败"_s);
        // The alert appears after the failed load settles, hence the retrying check.
        QTRY_VERIFY(view->alertBox());
        QCOMPARE(view->alertBox()->text(), u"加载失败"_s);
        // Accepting the alert box must clear the model's alert.
        view->alertBox()->accept();
        QTRY_VERIFY(!view->model()->alert());
    }

    void noOrderIsTheEmptyViewWithoutAlert()
    {
        // A successful reply with no order data gives the empty view but, unlike the 404 case,
        // raises no alert.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        open();
        QCOMPARE(view->state(), u"empty"_s);
        QVERIFY(!view->alertBox());
    }

    void headerTabsAndBanner()
    {
        // The default fixture order: waiting to ship, with a failure reason, so the banner shows.
        OrderServer::serve(f->server);
        open();
        QCOMPARE(view->state(), u"order"_s);
        OrderHeader *header = view->header();
        QCOMPARE(header->titleLabel()->text(), u"AirPods Pro 二代 全新未拆"_s);
        QCOMPARE(header->actionTitles(), QStringList({u"手动发货"_s, u"无物流发货"_s, u"重发卡密"_s, u"取消订单"_s}));
        // The first action is styled primary and the last, cancel, is styled danger.
        QVERIFY(header->actionButtons().first()->isPrimary());
        QVERIFY(header->actionButtons().last()->isDanger());
        QCOMPARE(tagTexts(header->tags()), QStringList({u"待发货"_s, u"小刀"_s, u"已评价"_s}));
        QCOMPARE(header->factText(u"实际支付"_s), u"¥12.5"_s);
        QCOMPARE(header->factText(u"下单时间"_s), u"2024-05-01 10:20"_s);
        QCOMPARE(header->factText(u"发货方式"_s), u"自动发货"_s);
        QCOMPARE(view->tabs()->titles(), QStringList({u"订单信息"_s, u"商品信息"_s, u"发货与卡密"_s}));
        QVERIFY(view->failBanner());
        QCOMPARE(view->failBanner()->reasonLabel()->text(), u"库存不足，请补货后重发"_s);

        // Tab 0 is selected after loading, and its content must be an OrderInfoTab.
        auto *info = qobject_cast<OrderInfoTab *>(view->tabContent());
        QVERIFY(info);
        QCOMPARE(sectionTitles(info->sections()), QStringList({u"买家与店铺"_s, u"收货信息"_s, u"订单信息!"_s}));
        QCOMPARE(fieldValue(info, u"卖家账号"_s), u"主号"_s);
        // The buyer nickname row is copyable, while the seller account row has no copy button.
        QCOMPARE(fieldValue(info, u"买家昵称"_s), u"小明+copy"_s);
        QCOMPARE(fieldValue(info, u"规格"_s), u"颜色:白色"_s);

        clickTab(view->tabs(), 1);
        QTRY_COMPARE(view->model()->tab(), 1);
        QCOMPARE(fieldValue(view->tabContent(), u"商品标题"_s), u"AirPods Pro 二代 全新未拆+copy"_s);
        QVERIFY(view->failBanner()); // above every tab but the card keys
        clickTab(view->tabs(), 2);
        QTRY_COMPARE(view->model()->tab(), 2);
        // The third tab's content is an OrderDeliveryTab whose sections end with the card-status
        // section.
        auto *delivery = qobject_cast<OrderDeliveryTab *>(view->tabContent());
        QVERIFY(delivery);
        QCOMPARE(sectionTitles(delivery->sections()), QStringList({u"发货"_s, u"卡密状态!"_s}));
        QCOMPARE(delivery->contentLabel()->text(), u"兑换码：A1B2-C3D4"_s);
        // Each card key contributes one tag; a disabled key that was used shows both facts joined
        // by " · ".
        QCOMPARE(tagTexts(delivery->cardTags()), QStringList({u"已使用"_s, u"未兑换"_s, u"已禁用 · 曾使用"_s}));
        QCOMPARE(delivery->timeLines(),
                 QStringList({u"使用时间 2024-05-02 09:00"_s, u"使用时间 2024-05-01 12:00"_s}));
    }

    void outsideTextIsPlain()
    {
        QJsonObject o = OrderServer::order();
        // Markup is injected into three server-supplied fields to check that none is rendered as
        // rich text.
        o.insert(u"buyer_fish_nick"_s, u"<a href=\"x\">点我</a>"_s);
        o.insert(u"delivery_fail_reason"_s, u"<b>失败</b>"_s);
        o.insert(u"receiver_address"_s, u"<img src=x>"_s);
        OrderServer::serve(f->server, o);
        open();
        // Any label whose text contains '<' must be plain text, so links, bold and images stay
        // literal instead of being interpreted.
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (label->text().contains(u'<'))
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        // The banner keeps the server text verbatim, tags included.
        QCOMPARE(view->failBanner()->reasonLabel()->text(), u"<b>失败</b>"_s);
        QCOMPARE(fieldValue(view->tabContent(), u"买家昵称"_s), u"<a href=\"x\">点我</a>+copy"_s);
    }

    void noLogisticsOrderHasNoCardSection()
    {
        // With the no-logistics delivery content and an empty failure reason, no banner is shown
        // and no card section is expected.
        QJsonObject o = with(OrderServer::order(), u"delivery_content"_s, u"无物流发货"_s);
        o.insert(u"delivery_fail_reason"_s, QString());
        OrderServer::serve(f->server, o);
        open();
        QVERIFY(!view->failBanner());
        clickTab(view->tabs(), 2);
        QTRY_COMPARE(view->model()->tab(), 2);
        auto *delivery = qobject_cast<OrderDeliveryTab *>(view->tabContent());
        QCOMPARE(sectionTitles(delivery->sections()), QStringList({u"发货!"_s}));
        QCOMPARE(delivery->contentLabel()->text(), u"无物流发货"_s);
        // No card-status request may be sent for an order delivered without logistics.
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kOrderCards + u"4001"_s).size(), 0);
    }

    void copyButtonCopiesTheValue()
    {
        OrderServer::serve(f->server);
        open();
        // An unrelated toast goes up first, so the check below proves the copy replaced it instead
        // of finding a leftover.
        ToastCenter::shared().show(u"别的"_s);
        // The order number's copy button is located by object name inside the header.
        auto *number = view->header()->findChild<OrderIconButton *>(u"orderCopyButton"_s);
        QVERIFY(number);
        QTest::mouseClick(number, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"4001"_s);
        QCOMPARE(ToastCenter::shared().message().value_or(QString()), u"已复制"_s);
    }

    void confirmThenRunUnderTheBusyCard()
    {
        OrderServer::serve(f->server);
        FakeServer::Response slow = OrderServer::ok({{u"message"_s, u"订单已取消"_s}});
        // The 400 ms delay on the cancel reply keeps the busy state up long enough to observe.
        slow.after(400);
        f->server.route(u"POST"_s, u"/api/v1/orders/cancel"_s, slow);
        open();
        FormButton *cancel = view->header()->actionButtons().last();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(view->confirmBox());
        QCOMPARE(view->confirmBox()->text(), u"取消订单"_s);
        // The question asked ends with the order number followed by a full-width question mark.
        QVERIFY(view->confirmBox()->informativeText().endsWith(u"4001？"_s));
        QCOMPARE(ConfirmDialog::destructiveButton(view->confirmBox())->text(), u"取消订单"_s);
        // "取消" sends nothing.
        ConfirmDialog::cancelButton(view->confirmBox())->click();
        QTRY_VERIFY(!view->confirmBox());
        QVERIFY(!view->model()->confirm());
        // Dismissing the dialog sent no cancel request.
        QCOMPARE(f->server.requestsTo(u"POST"_s, u"/api/v1/orders/cancel"_s).size(), 0);

        // Second round: the cancel is confirmed this time.
        QTest::mouseClick(view->header()->actionButtons().last(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmBox());
        ConfirmDialog::destructiveButton(view->confirmBox())->click();
        // Once confirmed, the model turns busy while the delayed reply is pending, and the busy
        // card covers the pane.
        QTRY_VERIFY(view->model()->busy());
        QVERIFY(view->busyCard()->isVisible());
        QVERIFY(!view->header()->isEnabled()); // the whole pane is disabled
        QTRY_VERIFY(!view->model()->busy());
        QVERIFY(!view->busyCard()->isVisible());
        // After the reply, an alert reports success with the server's message as its informative
        // text.
        QTRY_VERIFY(view->alertBox());
        QCOMPARE(view->alertBox()->text(), u"操作成功"_s);
        QCOMPARE(view->alertBox()->informativeText(), u"订单已取消"_s);
    }

    void refreshKeepsTheOrderUnderASpinner()
    {
        OrderServer::serve(f->server);
        open();
        // The detail route is replaced only after the first load, so only the refresh reply is
        // slow.
        FakeServer::Response slow = OrderServer::detail(OrderServer::order());
        slow.after(400);
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, slow);
        QTest::mouseClick(view->header()->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(view->model()->loading());
        // While refreshing, the order stays on screen; only the header's refresh button is
        // disabled and its spinner shown.
        QCOMPARE(view->state(), u"order"_s);
        QVERIFY(!view->header()->refreshButton()->isEnabled());
        QVERIFY(view->header()->refreshSpinner()->isVisible());
        QTRY_VERIFY(!view->model()->loading());
        QVERIFY(view->header()->refreshButton()->isEnabled());
        // The refresh request carries refresh=true in its query, unlike the first load.
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kDetail + u"4001"_s).last().queryValue(u"refresh"_s),
                 u"true"_s);
    }

    void contactButtonOpensTheChat()
    {
        // An empty chat_id means the contact click has to ask the server for a chat first.
        OrderServer::serve(f->server, with(OrderServer::order(), u"chat_id"_s, QString()));
        FakeServer::Response slow = OrderServer::ok({{u"data"_s, QJsonObject{{u"chat_id"_s, u"c9"_s}}}});
        slow.after(300);
        f->server.route(u"POST"_s, u"/api/v1/orders/4001/chat"_s, slow);
        QString opened;
        // The opener records the account and chat ids it receives, joined by '|'.
        OrderDetailPane::setChatOpener(
            [&opened](const QString &a, const QString &c, const QString &, const QString &) { opened = a + u'|' + c; });
        open();
        // The hook is cleared right after open, yet the click below still reaches the lambda, so
        // the pane is expected to keep the opener it was built with. Clearing it also keeps a
        // lambda that refers to the local opened away from later tests.
        OrderDetailPane::setChatOpener({});
        auto *info = qobject_cast<OrderInfoTab *>(view->tabContent());
        QTest::mouseClick(info->contactButton(), Qt::LeftButton);
        QTRY_VERIFY(view->model()->openingChat());
        // The tab content is read again after the state change instead of reusing the earlier
        // pointer.
        info = qobject_cast<OrderInfoTab *>(view->tabContent());
        QVERIFY(!info->contactButton()->isEnabled());
        QVERIFY(info->contactButton()->spinner()->isVisible());
        // acc1 is the fixture order's account; c9 comes from the delayed chat reply.
        QTRY_COMPARE(opened, u"acc1|c9"_s);
        QTRY_VERIFY(qobject_cast<OrderInfoTab *>(view->tabContent())->contactButton()->isEnabled());
    }

    void cardKeysTabComesFromTheRegisteredFactory()
    {
        OrderServer::serve(f->server);
        OrderCardKeysProvider::Args seen;
        // The factory records the arguments it was given and returns a labelled QLabel parented to
        // the widget it receives.
        OrderCardKeysProvider::setFactory([&seen](const OrderCardKeysProvider::Args &args, QWidget *parent) {
            seen = args;
            auto *w = new QLabel(u"card keys"_s, parent);
            w->setObjectName(u"fakeCardKeys"_s);
            return w;
        });
        open();
        // Registering a factory adds a fourth tab.
        QCOMPARE(view->tabs()->titles().size(), 4);
        clickTab(view->tabs(), 3);
        QTRY_COMPARE(view->model()->tab(), 3);
        QVERIFY(view->cardKeysTab());
        QVERIFY(view->cardKeysTab()->isVisible());
        QCOMPARE(seen.accountId, u"acc1"_s);
        QCOMPARE(seen.buyerId, u"b77"_s);
        QCOMPARE(seen.currentOrderNo, u"4001"_s);
        QCOMPARE(seen.listWidth, 208);
        // No back callback is supplied when the tab is embedded in the pane.
        QVERIFY(!seen.onBack);
        QVERIFY(!view->failBanner()->isVisible()); // the banner is not over the card keys
    }

    void cardManagerCallbackTakesTheCardTab()
    {
        OrderServer::serve(f->server);
        // A blank widget is enough to make the fourth tab exist.
        OrderCardKeysProvider::setFactory([](const OrderCardKeysProvider::Args &, QWidget *parent) { return new QWidget(parent); });
        int calls = 0;
        open([&calls] { ++calls; });
        clickTab(view->tabs(), 3);
        // With a cardManager callback, clicking the fourth tab calls it once and the selection,
        // model and content all stay on tab 0.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(view->model()->tab(), 0);
        QCOMPARE(view->tabs()->selection(), 0);
        QVERIFY(qobject_cast<OrderInfoTab *>(view->tabContent()));
    }

    void narrowPaneWrapsTheActions()
    {
        OrderServer::serve(f->server);
        open();
        // Shrinking after the load and settling the layout forces the header actions to wrap.
        view->resize(360, 700);
        ScreenTest::settle(view.get());
        const QList<FormButton *> buttons = view->header()->actionButtons();
        // The last action button sits lower than the first, meaning it moved to a second line.
        QVERIFY(buttons.last()->geometry().top() > buttons.first()->geometry().top()); // a second line
        for (FormButton *b : buttons)
            QVERIFY(b->geometry().right() <= b->parentWidget()->width());
        // Two columns need 2 × 260 + 24; below that every grid has one.
        QCOMPARE(OrderGridLayout::columnsFor(543), 1);
        // 2 × 260 + 24 = 544, so 544 is the first width that gives two columns and 543 falls one
        // pixel short.
        QCOMPARE(OrderGridLayout::columnsFor(544), 2);
        QCOMPARE(OrderGridLayout::columnsFor(100), 1);
        // Only grids visible in the pane are checked; at 360 wide each must use a single column.
        for (QWidget *grid : view->findChildren<QWidget *>(u"orderGrid"_s)) {
            if (grid->isVisibleTo(view.get()))
                QCOMPARE(static_cast<OrderGridLayout *>(grid->layout())->columns(), 1);
        }
    }
};

VELMORA_TEST(TestOrderPage)
#include "tst_orderpage.moc"
