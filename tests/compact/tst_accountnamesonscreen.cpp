/*
 * Checks, against a signed-in endpoint harness, that an account with a remark goes by that remark
 * on each screen that names it, with its id in a tooltip. initTestCase signs in, loads the chat
 * accounts into a shared ChatStore and requires the named account to be present. Each screen test
 * then calls s.select() and builds its widget through CompactSections or directly. namedShopRow
 * finds the first row whose account id matches, namesShowLabel looks for a visible QLabel with the
 * exact text, and most tests end by saving a screenshot through captureLooks.
 */
#include "EndpointHarness.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "Core/AccountNames.h"
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/Services/AuthServices.h"
#include "Core/Services/ChatServices.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Orders/OrderDetailModel.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Models/ShopItem.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemOpsSection.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderItemCard.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Publishing/PublishLogCard.h"
#include "UI/Publishing/PublishLogsView.h"
#include "UI/RiskLogs/RiskLogRow.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/StackHost.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// The demo's main account: remark "主店", shop name "小鹿二手店".
const QString kNamedShopId = u"demo-shop-1"_s;
const QString kNamedShopName = u"主店"_s;
// The tooltip text expected wherever the name is shown.
const QString kNamedShopHint = u"账号 ID：demo-shop-1"_s;

// The first of `count` rows whose account is the named shop, or -1.
int namedShopRow(int count, const std::function<QString(int)> &accountOf)
{
    for (int i = 0; i < count; ++i) {
        if (accountOf(i) == kNamedShopId)
            return i;
    }
    return -1;
}

// isVisibleTo(root) accepts a label that is shown within root even when root itself is not on
// screen; hidden labels with the same text do not count.
bool namesShowLabel(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    }
    return false;
}

} // namespace

// One seller account goes by one name on every screen that names it, against
// the demo data: the chat, the order row and the order's detail, the item
// pushed in the narrow window and the publish log, the id on hover.
class TestAccountNamesOnScreen : public QObject
{
    Q_OBJECT

    Server s;
    // Created in initTestCase only after sign-in succeeds, and released in cleanupTestCase.
    std::unique_ptr<ChatStore> chat;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        chat = std::make_unique<ChatStore>();
        // The account list is fetched through API::chatAccounts and awaited before the store is
        // filled.
        chat->setAccounts(awaitTask(API::chatAccounts()));
        QVERIFY(chat->account(kNamedShopId));
    }

    void cleanupTestCase() { chat.reset(); }

    void chatNamesTheAccount()
    {
        QCOMPARE(chat->account(kNamedShopId)->title(), kNamedShopName);
        // An account without a remark goes by its shop name in the chat and
        // in every list that knows only the account list.
        const std::optional<ChatAccount> second = chat->account(u"demo-shop-2"_s);
        QVERIFY(second && second->remark.isEmpty());
        Account bare;
        bare.id = u"demo-shop-2"_s;
        // Given an Account that has only an id, AccountNames::of must produce the same title the
        // chat store shows.
        QCOMPARE(AccountNames::of(bare), second->title());
    }

    void orderRowAndDetailNameTheAccount()
    {
        s.select();
        // The unique_ptr owns the host that make returns; the reset further down deletes this host
        // and owns a fresh one.
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::orders), chat.get()));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        host->resize(1100, 640);
        ScreenTest::settle(host);
        auto *screen = host->findChild<OrdersScreen *>();
        QVERIFY(screen);
        // List rows arrive asynchronously, so the test waits up to 10 s for at least three.
        QTRY_VERIFY_WITH_TIMEOUT(screen->listModel()->rowCount() >= 3, 10000);
        const int row = namedShopRow(screen->listModel()->rowCount(),
                                     [screen](int i) { return screen->listModel()->order(i).cookieId; });
        QVERIFY(row >= 0);
        const QModelIndex index = screen->listModel()->index(row);
        QTRY_COMPARE(index.data(OrderListModel::AccountNameRole).toString(), kNamedShopName);

        // The pane beside the list: the seller row by name, the id on hover.
        screen->select(screen->listModel()->order(row).orderId);
        QTRY_VERIFY(screen->detail());
        OrderDetailPane *pane = screen->detail();
        QTRY_COMPARE(pane->model()->accountName(), kNamedShopName);
        QTRY_VERIFY(namesShowLabel(pane, kNamedShopName));
        bool hinted = false;
        // Any child widget whose tooltip contains the hint counts.
        for (QWidget *w : pane->findChildren<QWidget *>())
            hinted = hinted || w->toolTip().contains(kNamedShopHint);
        QVERIFY(hinted);
        QVERIFY(captureLooks(host, u"account-name-order-detail"_s));

        // The narrow window's order page names it the same.
        made.reset(CompactSections::make(Section(Section::orders), chat.get()));
        host = qobject_cast<CompactHost *>(made.get());
        // At 520 px wide, the host must report itself compact.
        host->resize(520, 640);
        ScreenTest::settle(host);
        QVERIFY(host->isCompact());
        screen = host->findChild<OrdersScreen *>();
        QTRY_VERIFY_WITH_TIMEOUT(screen->listModel()->rowCount() > row, 10000);
        // The row index found in the first list is reused, and this compare confirms it still
        // belongs to the named shop after the reload.
        QCOMPARE(screen->listModel()->order(row).cookieId, kNamedShopId);
        OrderListView *list = screen->list();
        // The test waits until the row's centre lies inside the viewport so the click lands on
        // that row.
        QTRY_VERIFY(list->viewport()->rect().contains(list->rowRect(row).center()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        OrderPage *page = nullptr;
        QTRY_VERIFY((page = host->findChild<OrderPage *>()));
        QTRY_COMPARE(page->state(), u"order"_s);
        QTRY_COMPARE(page->merchantName(), kNamedShopName);
        // The card is expanded before its detail texts are read for the merchant entry.
        page->itemCard()->setExpanded(true);
        QVERIFY(page->itemCard()->detailTexts().contains(u"商家="_s + kNamedShopName));
        QVERIFY(captureLooks(host, u"account-name-order-page"_s));
    }

    void pushedItemNamesTheAccount()
    {
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::items), chat.get()));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        host->resize(520, 640);
        ScreenTest::settle(host);
        QVERIFY(host->isCompact());
        // The column is reached through the wide screen even though the host is in compact mode.
        ItemsColumn *column = qobject_cast<ItemsScreen *>(host->wide())->column();
        QTRY_VERIFY_WITH_TIMEOUT(column->listModel()->rowCount() >= 3, 10000);
        const int row = namedShopRow(column->listModel()->rowCount(),
                                     [column](int i) { return column->listModel()->item(i).cookieId; });
        QVERIFY(row >= 0);
        // Emitting itemChosen directly stands in for a click and pushes the item page onto the
        // compact stack.
        Q_EMIT column->itemChosen(column->listModel()->item(row));
        auto *stack = qobject_cast<StackHost *>(host->compact());
        QVERIFY(stack);
        ItemOpsSection *ops = nullptr;
        QTRY_VERIFY((ops = stack->currentPage()->findChild<ItemOpsSection *>()));
        QTRY_COMPARE(ops->accountBox()->path(), kNamedShopName);
        QCOMPARE(ops->accountBox()->toolTip(), kNamedShopHint);
        // The 商品操作 tab, where the account shows.
        auto *detail = stack->currentPage()->findChild<ItemDetailView *>();
        QVERIFY(detail);
        detail->showTab(ItemDetailView::OpsTab);
        // The pushed page has no account list beside it: it asked the server.
        QTRY_COMPARE(detail->model()->accountName(), kNamedShopName);
        ScreenTest::settle(host);
        QVERIFY(captureLooks(host, u"account-name-item-page"_s));
    }

    void publishLogNamesTheAccount()
    {
        s.select();
        PublishLogsView logs;
        logs.resize(720, 560);
        logs.show();
        ScreenTest::settle(&logs);
        // The view builds its own view model, and the rows are read from it by index.
        PublishLogsViewModel *vm = logs.viewModel();
        QTRY_VERIFY_WITH_TIMEOUT(vm->rowCount() >= 3, 10000);
        const int row = namedShopRow(vm->rowCount(), [vm](int i) { return vm->items().at(i).accountId; });
        QVERIFY(row >= 0);
        const QModelIndex index = vm->index(row);
        QTRY_COMPARE(index.data(PublishLogsViewModel::AccountNameRole).toString(), kNamedShopName);

        // The id shows on hover over the name, and only there.
        QListView *list = logs.list();
        // Scrolling and settling first make visualRect match where the card is actually drawn.
        list->scrollTo(index);
        ScreenTest::settle(&logs);
        const PublishLogItem item = vm->items().at(row);
        // accountRect derives, from the card geometry at the row's visual rect, the area where the
        // name is drawn; the tooltip event is sent at its centre in both viewport and global
        // coordinates.
        const QRect name = PublishLogCard::accountRect(
            item, kNamedShopName, PublishLogCard::geometry(item, list->visualRect(index)));
        QVERIFY(!name.isEmpty());
        QHelpEvent over(QEvent::ToolTip, name.center(), list->viewport()->mapToGlobal(name.center()));
        QApplication::sendEvent(list->viewport(), &over);
        QTRY_COMPARE(QToolTip::text(), kNamedShopHint);
        // The tooltip is hidden again before the screenshot is taken.
        QToolTip::hideText();
        QVERIFY(captureLooks(&logs, u"account-name-publish-log"_s));
    }

    void riskLogRowNamesTheAccount()
    {
        API::RiskLogItem item;
        item.accountId = kNamedShopId;
        item.message = u"滑块验证"_s;
        // The row is built on its own, with its name from forId given the id, an empty second
        // argument and the store's accounts.
        RiskLogRow row(item, AccountNames::forId(kNamedShopId, {}, chat->accounts()));
        QLabel *named = nullptr;
        // The last label whose text is the name is kept, and its tooltip must be the id hint.
        for (QLabel *label : row.findChildren<QLabel *>()) {
            if (label->text() == kNamedShopName)
                named = label;
        }
        QVERIFY(named);
        QCOMPARE(named->toolTip(), kNamedShopHint);
    }
};

VELMORA_TEST(TestAccountNamesOnScreen)
#include "tst_accountnamesonscreen.moc"
