/*
 * Tests the pushed OrderPage widget against the fake server, using the order bench that
 * startOrderBench sets up with the fixture and a ChatStore. open builds a 720×900 page for an
 * order number, shows it and waits until its model stops loading. Tests then read the page's
 * labels, cards and action bar, click pills or trigger menu actions, and check the confirmation
 * and alert boxes, the clipboard, toasts and the requests the server recorded. The chat opener is
 * set on OrderDetailPane rather than on one page, so cleanup clears it after each test.
 */
#include "OrderServer.h"
#include "TestRegistry.h"
#include "OrderTestBench.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderActionBar.h"
#include "UI/Orders/OrderCardKeysCard.h"
#include "UI/Orders/OrderDeliveryCard.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrderHeadline.h"
#include "UI/Orders/OrderItemCard.h"
#include "UI/Orders/OrderPill.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Returns the first pill whose text matches the title exactly, or null. pillTitles may show a
// title with a trailing *, as in the paid-order test, while the lookups here pass the bare text.
OrderPill *barPill(OrderActionBar *bar, const QString &title)
{
    for (OrderPill *p : bar->pills()) {
        if (p->text() == title)
            return p;
    }
    return nullptr;
}

// The same search over the bar's "more" menu; returns null when no action has the title.
QAction *barMenuAction(OrderActionBar *bar, const QString &title)
{
    for (QAction *a : bar->moreMenu()->actions()) {
        if (a->text() == title)
            return a;
    }
    return nullptr;
}

} // namespace

// The pushed order page against the fake server: what it shows per status,
// confirmed actions and their outcomes, and the way to the buyer's chat.
class TestOrderDetailPage : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in each init by startOrderBench together with chat.
    std::unique_ptr<Fixture> f;
    // Owned here and handed to each page as a raw pointer. cleanup resets the page before stopping
    // the bench.
    std::unique_ptr<ChatStore> chat;
    std::unique_ptr<OrderPage> page;

    // Waiting on loading() means the order, or the empty state, is in place before a test reads
    // the page.
    void open(const QString &number = u"4001"_s)
    {
        page = std::make_unique<OrderPage>(number, chat.get());
        page->resize(720, 900);
        page->show();
        QTRY_VERIFY(!page->model()->loading());
    }

private Q_SLOTS:
    void init() { QVERIFY(startOrderBench(f, chat)); }
    void cleanup()
    {
        page.reset();
        stopOrderBench(f, chat);
        // The opener lambdas capture test locals by reference, so leaving one set would let a
        // later test call into a finished test's stack.
        OrderDetailPane::setChatOpener({});
    }

    void firstFrameIsTheSpinnerThenTheNotFoundText()
    {
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        page = std::make_unique<OrderPage>(u"4001"_s, chat.get());
        // Right after construction, before show, the page is already in the spinner state.
        QCOMPARE(page->state(), u"spinner"_s);
        page->show();
        QTRY_VERIFY(!page->model()->loading());
        // success true with no order leads to the empty state, with no action bar and no alert.
        QCOMPARE(page->state(), u"empty"_s);
        QCOMPARE(page->emptyLabel()->text(), u"订单不存在或加载失败"_s);
        QVERIFY(!page->actionBar());
        QVERIFY(!page->alertBox());
    }

    void paidOrder()
    {
        OrderServer::serve(f->server);
        open();
        QCOMPARE(page->state(), u"order"_s);
        QCOMPARE(page->headline()->titleLabel()->text(), u"买家已付款，请尽快发货"_s);
        QCOMPARE(page->headline()->subLabel()->text(), u"及时发货可提升买家体验"_s);
        OrderItemCard *card = page->itemCard();
        QCOMPARE(card->titleLabel()->text(), u"AirPods Pro 二代 全新未拆"_s);
        QCOMPARE(card->tagTexts(), QStringList({u"颜色:白色"_s, u"小刀"_s}));
        QCOMPARE(card->priceText(), u"¥12.5"_s);
        QCOMPARE(card->quantityText(), QString());
        QVERIFY(!card->isExpanded());
        QVERIFY(!card->details()->isVisible());
        // The number row opens the details; "复制" there only copies.
        QTest::mouseClick(card->numberRow(), Qt::LeftButton, {}, QPoint(4, card->numberRow()->height() / 2));
        QVERIFY(card->isExpanded());
        QVERIFY(card->details()->isVisible());
        // Each entry is label=value; "+copy" marks a row shown with a copy control.
        QCOMPARE(card->detailTexts(),
                 QStringList({u"商家=主号"_s, u"买家昵称=小明+copy"_s, u"商品ID=item9+copy"_s,
                              u"下单时间=2024-05-01 10:20"_s, u"收货人=张三 138****0000+copy"_s,
                              u"收货地址=浙江省杭州市西湖区文三路 1 号+copy"_s, u"评价=已评价"_s}));
        // The copy control copies and toasts but leaves the details open.
        QTest::mouseClick(card->numberCopy(), Qt::LeftButton);
        QVERIFY(card->isExpanded());
        QCOMPARE(QApplication::clipboard()->text(), u"4001"_s);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"订单号已复制"_s));
        // Delivery: the method's capsule and the failure box.
        QVERIFY(page->deliveryCard());
        QCOMPARE(page->deliveryCard()->methodLabel()->text(), u"自动发货"_s);
        QCOMPARE(page->deliveryCard()->reasonLabel()->text(), u"库存不足，请补货后重发"_s);
        // The failure reason is shown as plain text, so server text is never read as rich text.
        QCOMPARE(page->deliveryCard()->reasonLabel()->textFormat(), Qt::PlainText);
        QVERIFY(page->cardKeysCard());
        QCOMPARE(page->cardKeysCard()->blockTexts().size(), 3);
        // The bar.
        OrderActionBar *bar = page->actionBar();
        // A paid order gets two pills; the rest go into the menu.
        QCOMPARE(bar->pillTitles(), QStringList({u"无物流发货"_s, u"手动发货*"_s}));
        QCOMPARE(bar->menuTitles(), QStringList({u"重发卡密"_s, u"取消订单"_s, u"复制订单号"_s}));
        QCOMPARE(bar->contactButton()->text(), u"联系买家"_s);
        // The details stay open through a reload.
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->model()->loading());
        QVERIFY(page->itemCard()->isExpanded());
    }

    void shippedOrderOffersOneResend()
    {
        // Shipped, with the failure reason emptied, so the delivery card shows no reason label.
        OrderServer::serve(f->server, with(with(OrderServer::order(), u"status"_s, u"shipped"_s), u"delivery_fail_reason"_s,
                                           QString()));
        open();
        QCOMPARE(page->headline()->titleLabel()->text(), u"已发货，待买家确认收货"_s);
        OrderActionBar *bar = page->actionBar();
        QCOMPARE(bar->pillTitles(), QStringList({u"重发卡密*"_s}));
        QCOMPARE(bar->menuTitles(), QStringList({u"复制订单号"_s}));
        QVERIFY(!page->deliveryCard()->reasonLabel());
        QTest::mouseClick(barPill(bar, u"重发卡密"_s), Qt::LeftButton);
        QTRY_VERIFY(page->confirmBox());
        QCOMPARE(page->confirmBox()->text(), u"重发卡密"_s);
        QCOMPARE(page->confirmBox()->informativeText(), u"将重新提取并发送新的卡券内容（会消耗库存）。"_s);
        // Rejecting the box clears the model's pending confirmation without a POST.
        page->confirmBox()->reject();
        QTRY_VERIFY(!page->model()->confirm());
        QCOMPARE(f->server.requestsTo(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s).size(), 0);
    }

    void cancelIsDestructiveAndCopyNeedsNoConfirmation()
    {
        OrderServer::serve(f->server);
        open();
        OrderActionBar *bar = page->actionBar();
        // Copying from the menu acts at once and opens no confirmation.
        barMenuAction(bar, u"复制订单号"_s)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), u"4001"_s);
        QVERIFY(!page->confirmBox());
        barMenuAction(bar, u"取消订单"_s)->trigger();
        QTRY_VERIFY(page->confirmBox());
        // Cancel is the destructive one, and its text names order 4001.
        QCOMPARE(page->model()->confirm()->destructive, true);
        QCOMPARE(page->confirmBox()->informativeText(), u"取消后无法恢复，确认取消订单 4001？"_s);
        page->confirmBox()->reject();
    }

    void confirmedManualDeliveryPostsAndShowsTheOutcome()
    {
        OrderServer::serve(f->server);
        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s,
                        OrderServer::ok({{u"message"_s, u"发货成功"_s}}));
        open();
        QTest::mouseClick(barPill(page->actionBar(), u"手动发货"_s), Qt::LeftButton);
        QTRY_VERIFY(page->confirmBox());
        QCOMPARE(page->confirmBox()->informativeText(), u"将为订单 4001 执行发货。"_s);
        // Accepts the box through ConfirmDialog::destructiveButton.
        ConfirmDialog::destructiveButton(page->confirmBox())->click();
        QTRY_VERIFY(page->alertBox());
        QCOMPARE(page->alertBox()->text(), u"操作成功"_s);
        QCOMPARE(page->alertBox()->informativeText(), u"发货成功"_s);
        const auto posts = f->server.requestsTo(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s);
        QCOMPARE(posts.size(), 1);
        // The body is exactly the order number, with no resend flag.
        QCOMPARE(posts.first().json().toObject(), QJsonObject({{u"order_no"_s, u"4001"_s}}));
        QTRY_VERIFY(!page->model()->busy());
        // The busy card is hidden again once the action and its reload are done.
        QVERIFY(!page->busyCard()->isVisible());
    }

    // A failed action's alert stays up although the reload after it fails
    // too; that failure is a toast.
    void failedActionKeepsItsAlertWhenTheReloadFails()
    {
        OrderServer::serve(f->server);
        open();
        int gets = 0;
        // Installed after the first load, so gets counts only the reload after the action. The 500
        // reply carries a detail field, whose text ends up in the toast.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, [&gets](const FakeServer::Request &) {
            ++gets;
            return FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务器忙"_s}}, 500);
        });
        f->server.route(u"POST"_s, OrderServer::kDetail + u"no-logistics-delivery"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"订单已关闭"_s}}));
        QTest::mouseClick(barPill(page->actionBar(), u"无物流发货"_s), Qt::LeftButton);
        QTRY_VERIFY(page->confirmBox());
        ConfirmDialog::destructiveButton(page->confirmBox())->click();
        QTRY_VERIFY(!page->model()->busy());
        // The failed action still triggers exactly one reload.
        QCOMPARE(gets, 1);
        QVERIFY(page->alertBox());
        QCOMPARE(page->alertBox()->text(), u"操作失败"_s);
        QCOMPARE(page->alertBox()->informativeText(), u"订单已关闭"_s);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"订单刷新失败：服务器忙"_s));
        // The order shown before stays.
        QCOMPARE(page->state(), u"order"_s);
    }

    // Without a chat id the server is asked for one, then the chat opens.
    void contactWithoutChatIdAsksTheServer()
    {
        // Empties chat_id so that contacting the buyer needs the chat POST.
        OrderServer::serve(f->server, with(OrderServer::order(), u"chat_id"_s, QString()));
        f->server.route(u"POST"_s, u"/api/v1/orders/4001/chat"_s,
                        OrderServer::ok({{u"data"_s, QJsonObject{{u"chat_id"_s, u"c9"_s}}}}));
        QString opened;
        // Set before open, so the page created afterwards uses it.
        OrderDetailPane::setChatOpener([&opened](const QString &a, const QString &c, const QString &b,
                                                    const QString &n) { opened = QStringList{a, c, b, n}.join(u'|'); });
        open();
        QTest::mouseClick(page->actionBar()->contactButton(), Qt::LeftButton);
        // The opener receives account, the chat id returned by the server, buyer id and nickname.
        QTRY_COMPARE(opened, u"acc1|c9|b77|小明"_s);
        QCOMPARE(f->server.requestsTo(u"POST"_s, u"/api/v1/orders/4001/chat"_s).size(), 1);
    }

    void contactFailureSaysSo()
    {
        OrderServer::serve(f->server, with(OrderServer::order(), u"chat_id"_s, QString()));
        f->server.route(u"POST"_s, u"/api/v1/orders/4001/chat"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"会话不存在"_s}}));
        bool opened = false;
        OrderDetailPane::setChatOpener(
            [&opened](const QString &, const QString &, const QString &, const QString &) { opened = true; });
        open();
        QTest::mouseClick(page->actionBar()->contactButton(), Qt::LeftButton);
        QTRY_VERIFY(page->alertBox());
        QCOMPARE(page->alertBox()->text(), u"无法打开对话"_s);
        // A refused chat request opens an alert and never calls the opener.
        QVERIFY(!opened);
    }

    void merchantIsTheAccountName()
    {
        OrderServer::serve(f->server);
        ChatAccount account;
        // The ChatStore account has a display name, yet the merchant shown is the remark from the
        // account lookup.
        account.accountId = u"acc1"_s;
        account.displayName = u"小鹿二手店"_s;
        chat->setAccounts({account});
        open();
        // The account's remark names it, as everywhere else; the shop name
        // only stands in for an account without one.
        QTRY_COMPARE(page->merchantName(), u"主号"_s);
        page->itemCard()->setExpanded(true);
        QCOMPARE(page->itemCard()->detailTexts().first(), u"商家=主号"_s);
    }

    void noCardKeysNoCard()
    {
        // With the no-logistics delivery content, there is neither a card-keys card nor a cards
        // request.
        OrderServer::serve(f->server, with(OrderServer::order(), u"delivery_content"_s, u"无物流发货"_s));
        open();
        QVERIFY(!page->cardKeysCard());
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kOrderCards + u"4001"_s).size(), 0);
    }
    // A page closed while it loads goes quietly.
    void closingWhileLoading()
    {
        // The detail request never gets an answer, so the page is still loading when it is
        // destroyed.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, hangingReply());
        page = std::make_unique<OrderPage>(u"4001"_s, chat.get());
        page->show();
        // Waits until the request has really reached the server before destroying the page.
        QTRY_COMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kDetail + u"4001"_s).size(), 1);
        page.reset();
        // The probe's single entry shows that the hanging request ended once the page was gone.
        QTRY_COMPARE(f->probe->entries().size(), 1);
    }
};

VELMORA_TEST(TestOrderDetailPage)
#include "tst_orderdetailpage.moc"
