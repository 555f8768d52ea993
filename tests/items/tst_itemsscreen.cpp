/*
 * Drives the items screen widgets end to end against the fake HTTP server in a per-test Fixture,
 * checking both the requests the UI sends and what it shows in reply. Each test gets a fresh
 * Fixture from init and routes the account and list endpoints through ItemsServer. It then builds
 * an ItemsScreen through open, or builds a page or dialog directly, and waits with QTRY_* for the
 * first list request and the end of loading. Rows are chosen through the screen's select, which
 * places an ItemDetailView in the detail pane. Item edits are checked in the server's recorded
 * requests and through the shared ShopItemEvents signals.
 */
#include "UI/Pages/CompactHost.h"
#include "ItemsServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/SettingsRoute.h"
#include "Features/Items/ItemDetailModel.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Items/ShopItemEvents.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Items/ItemDefaultReplyView.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemFilterLabel.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemOpsSection.h"
#include "UI/Items/ItemReplySection.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsEmptyView.h"
#include "UI/Items/ItemsPage.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/StackHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Flattens menu entries into strings a test can compare: a divider becomes an em dash, and a
// checked entry gets a check mark appended, so a checked "全部账号" reads "全部账号✓".
QStringList itemsScreenMenuTitles(const QList<FormMenuItem> &items)
{
    QStringList out;
    for (const FormMenuItem &item : items) {
        if (item.kind == FormMenuItem::Kind::Divider)
            out.append(u"—"_s);
        else
            out.append(item.title + (item.checked ? u"✓"_s : QString()));
    }
    return out;
}

// Runs the first Action entry whose title matches exactly. A tri-state entry's title shows its
// current state, so callers pass the title shown now, not the state they want next.
void itemsScreenChoose(ItemsColumn *column, const QString &title)
{
    for (const FormMenuItem &item : column->menuItems()) {
        if (item.kind == FormMenuItem::Kind::Action && item.title == title) {
            item.run();
            return;
        }
    }
    // QFAIL returns from this helper only, so the calling test keeps running after the failure is
    // recorded.
    QFAIL(qPrintable(u"no menu entry "_s + title));
}

} // namespace

// The 商品 section against the fake server: the list, the filter menu and
// what it sends, sync, the chosen item's detail and the changes it makes.
class TestItemsScreen : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test; it owns the fake server that all routes and recorded
    // requests go through.
    std::unique_ptr<Fixture> f;
    // Set only by tests that build an ItemsScreen; cleanup checks it before closing alerts.
    std::unique_ptr<ItemsScreen> view;

    // Every recorded GET to the list path, in arrival order. Tests compare its size before and
    // after an action to count reloads.
    QList<FakeServer::Request> listRequests() const { return f->server.requestsTo(u"GET"_s, ItemsServer::kList); }

    // The default of 25 items is more than one page, since the first page holds 20 rows. Waiting
    // for loading to finish, and not just for the request, lets callers read rows at once.
    void open(int count = 25)
    {
        ItemsServer::serveAccounts(f->server);
        ItemsServer::serve(f->server, ItemsServer::items(count));
        view = std::make_unique<ItemsScreen>();
        view->resize(1200, 800);
        view->show();
        QTRY_VERIFY(!listRequests().isEmpty());
        QTRY_VERIFY(!view->column()->viewModel()->loading());
    }

    // Does not wait: select builds or reuses the detail at once, and the returned view is whatever
    // the pane holds now.
    ItemDetailView *chooseRow(int row)
    {
        view->select(view->column()->listModel()->item(row));
        return view->detail();
    }

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup()
    {
        // Alerts left open by a test are closed while the view that opened them still exists.
        if (view)
            closeAlerts(view.get());
        // The screen is destroyed before the fixture, so it goes away while the fake server it
        // talks to still exists.
        view.reset();
        f.reset();
    }

    // Checks the factories only, with nothing shown. The items section of the root view yields a
    // CompactHost whose wide child is an ItemsScreen, and the items settings route makes an
    // ItemsPage. A ShopItem wrapped in a QVariant makes an ItemDetailView holding an equal item.
    void reachableFromTheRailAndTheStack()
    {
        std::unique_ptr<QWidget> screen(RootView::makeScreen(Section::items, nullptr));
        QVERIFY(qobject_cast<ItemsScreen *>(qobject_cast<CompactHost *>(screen.get())->wide()));
        std::unique_ptr<QWidget> page(StackHost::makePage(QVariant::fromValue(SettingsRoute::items), nullptr));
        QVERIFY(qobject_cast<ItemsPage *>(page.get()));
        ShopItem item = ShopItem::fromJson(ItemsServer::item(1));
        std::unique_ptr<QWidget> detail(StackHost::makePage(QVariant::fromValue(item), nullptr));
        auto *shown = qobject_cast<ItemDetailView *>(detail.get());
        QVERIFY(shown);
        QCOMPARE(shown->model()->item(), item);
    }

    // Covers the narrow layout, an ItemsPage inside a StackHost. Clicking row 1 pushes a detail
    // page that is not embedded and shows its edit button, unlike the embedded detail in
    // choosingShowsTheDetail.
    void itemsPagePushesTheChosenItem()
    {
        ItemsServer::serveAccounts(f->server);
        ItemsServer::serve(f->server, ItemsServer::items(3));
        auto *page = new ItemsPage;
        StackHost host(u"商品"_s, false, 1000, page);
        host.resize(1000, 760);
        host.show();
        QTRY_COMPARE(page->column()->listModel()->rowCount(), 3);
        ItemListView *list = page->column()->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(page->column()->listModel()->index(1)).center());
        // Pushing the page may take an event-loop turn, so the test waits for it.
        QTRY_VERIFY(host.currentPage() && host.currentPage()->findChild<ItemDetailView *>());
        ItemDetailView *detail = host.currentPage()->findChild<ItemDetailView *>();
        QCOMPARE(detail->model()->item().id(), u"acc2|900001"_s);
        QVERIFY(!detail->isEmbedded());
        QTRY_VERIFY(detail->editButton()->isVisible());
    }

    // With 25 items served, the accounts request comes first, then page 1 with a page size of 20,
    // giving 20 rows. With no filter set, the label reads all accounts and is not filled. An empty
    // listState means no overlay, and the pane shows the empty detail.
    void firstShowLoadsAccountsThenTheFirstPage()
    {
        open();
        QCOMPARE(f->server.requests().first().path, ItemsServer::kAccounts);
        QCOMPARE(listRequests().first().rawQuery, u"page=1&page_size=20"_s);
        QCOMPARE(view->column()->list()->model()->rowCount(), 20);
        QCOMPARE(view->column()->width(), ItemsScreen::kColumnWidth);
        QCOMPARE(view->column()->filterLabel()->text(), u"全部账号"_s);
        QVERIFY(!view->column()->filterLabel()->isFilled());
        QCOMPARE(view->column()->listState(), QString());
        QVERIFY(view->emptyDetail() && view->emptyDetail()->isVisible());
        QVERIFY(view->pane()->content() == view->emptyDetail());
    }

    // Zero items puts the column in the "empty" state with its sync hint as the overlay.
    void emptyListSaysSo()
    {
        open(0);
        QCOMPARE(view->column()->listState(), u"empty"_s);
        QCOMPARE(view->column()->overlayText(), u"暂无商品，点右上角同步"_s);
    }

    // A refused first page puts the column in the "error" state, and the server's text is shown as
    // sent, markup included. Once a good answer is routed, retry loads three rows and clears the
    // state.
    void failedFirstPageOffersRetry()
    {
        ItemsServer::serveAccounts(f->server);
        f->server.route(u"GET"_s, ItemsServer::kList, ItemsServer::refused(u"<b>服务器忙</b>"_s));
        view = std::make_unique<ItemsScreen>();
        view->show();
        QTRY_COMPARE(view->column()->listState(), u"error"_s);
        QCOMPARE(view->column()->overlayText(), u"<b>服务器忙</b>"_s);
        ItemsServer::serve(f->server, ItemsServer::items(3));
        view->column()->retryButton()->click();
        QTRY_COMPARE(view->column()->list()->model()->rowCount(), 3);
        QCOMPARE(view->column()->listState(), QString());
    }

    // Hiding and showing the screen after a failed first load fetches exactly once more. When rows
    // already exist, another hide and show asks for nothing.
    void shownAgainAfterAFailedFirstLoadItTriesAgain()
    {
        ItemsServer::serveAccounts(f->server);
        f->server.route(u"GET"_s, ItemsServer::kList, ItemsServer::refused(u"服务器忙"_s));
        view = std::make_unique<ItemsScreen>();
        view->show();
        QTRY_COMPARE(view->column()->listState(), u"error"_s);
        const qsizetype asked = listRequests().size();
        ItemsServer::serve(f->server, ItemsServer::items(3));
        view->hide();
        view->show();
        QTRY_COMPARE(view->column()->list()->model()->rowCount(), 3);
        QCOMPARE(listRequests().size(), asked + 1);
        // Shown again with rows: nothing is fetched.
        view->hide();
        view->show();
        // Gives any fetch that showing would start a chance to be sent before the count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(listRequests().size(), asked + 1);
    }

    // The row's context menu and the detail's copy button both put the plain itemId on the
    // clipboard, not the combined id used for selection.
    void itemIdIsCopiedFromTheRowAndTheDetail()
    {
        open(3);
        ItemListView *list = view->column()->list();
        const ShopItem item = view->column()->listModel()->item(1);
        // The test owns the returned menu and deletes it itself.
        std::unique_ptr<QMenu> menu(list->rowMenu(1));
        QAction *copy = menu->findChild<QAction *>(u"copyItemId"_s);
        QVERIFY(copy);
        QCOMPARE(copy->text(), u"复制商品ID"_s);
        // Clearing the clipboard first means a match can only come from the copy action.
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), item.itemId);

        view->select(view->column()->listModel()->item(2));
        auto *ops = view->detail()->findChild<ItemOpsSection *>();
        QVERIFY(ops);
        QGuiApplication::clipboard()->clear();
        ops->copyIdButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), view->column()->listModel()->item(2).itemId);
    }

    // Checks the menu layout and the polished tri-state cycle. Choosing "不限" moves it to 是 and
    // sends is_polished=true, 是 sends false, and 否 drops the parameter and unfills the label.
    // Choosing an account sends its cookie_id and shows it on the label.
    void filterMenuCyclesAndSends()
    {
        open();
        ItemsColumn *column = view->column();
        QCOMPARE(itemsScreenMenuTitles(column->menuItems()),
                 (QStringList{u"账号"_s, u"全部账号✓"_s, u"主号"_s, u"acc2"_s, u"—"_s, u"筛选"_s, u"已擦亮：不限"_s,
                              u"多规格：不限"_s, u"多数量发货：不限"_s}));
        qsizetype before = listRequests().size();
        itemsScreenChoose(column, u"已擦亮：不限"_s);
        QTRY_COMPARE(listRequests().size(), before + 1);
        // The filter parameters follow the paging parameters in the query, so only the end of the
        // string is compared.
        QVERIFY(listRequests().last().rawQuery.endsWith(u"&is_polished=true"_s));
        QVERIFY(column->filterLabel()->isFilled());
        // One step at a time: a request the next choice cancels may still
        // reach the server after the next one, on a connection of its own.
        itemsScreenChoose(column, u"已擦亮：是"_s);
        QTRY_COMPARE(listRequests().size(), before + 2);
        QVERIFY(listRequests().last().rawQuery.endsWith(u"&is_polished=false"_s));
        itemsScreenChoose(column, u"已擦亮：否"_s);
        QTRY_COMPARE(listRequests().size(), before + 3);
        QVERIFY(!listRequests().last().hasQueryItem(u"is_polished"_s));
        QCOMPARE(itemsScreenMenuTitles(column->menuItems()).at(6), u"已擦亮：不限"_s);
        QVERIFY(!column->filterLabel()->isFilled());
        // The reload after choosing an account runs asynchronously, so the test polls the last
        // request's query.
        itemsScreenChoose(column, u"acc2"_s);
        QTRY_COMPARE(listRequests().last().queryValue(u"cookie_id"_s), u"acc2"_s);
        QCOMPARE(column->filterLabel()->text(), u"acc2"_s);
        QVERIFY(column->filterLabel()->isFilled());
        before = listRequests().size();
        // Choosing the entry that is already current still starts a new reload, so two choices
        // give two requests.
        itemsScreenChoose(column, u"全部账号"_s);
        itemsScreenChoose(column, u"全部账号"_s); // chosen again, still starts over
        QTRY_COMPARE(listRequests().size(), before + 2);
        // An account id the list does not hold is shown as it is.
        column->viewModel()->setAccountId(u"ghost"_s);
        // Any menu choice refreshes the label, which then shows the unknown account id as set.
        itemsScreenChoose(column, u"多规格：不限"_s);
        QCOMPARE(column->filterLabel()->text(), u"ghost"_s);
    }

    // Editing the search alone sends nothing; Ctrl+R on the column reloads, and the new request
    // carries the keyword.
    void searchReloadsOnReturnOnly()
    {
        open();
        const qsizetype before = listRequests().size();
        view->column()->viewModel()->setSearch(u"耳机"_s);
        // Lets queued events run, so a reload started by setSearch would already have been
        // recorded.
        QTest::qWait(0);
        QCOMPARE(listRequests().size(), before);
        QTest::keyClick(view->column(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(listRequests().size(), before + 1);
        QCOMPARE(listRequests().last().queryValue(u"keyword"_s), u"耳机"_s);
    }

    // With no account chosen, sync posts an empty JSON object. The alert then builds its text from
    // total_count 3 and saved_count 1, and the list reloads exactly once. Afterwards syncing is
    // false and the button is enabled again.
    void syncReportsAndReloads()
    {
        open();
        f->server.route(u"POST"_s, ItemsServer::kSync,
                        ItemsServer::ok({{u"total_count"_s, 3}, {u"saved_count"_s, 1}}));
        const qsizetype before = listRequests().size();
        awaitTask(view->column()->sync());
        QCOMPARE(f->server.requestsTo(u"POST"_s, ItemsServer::kSync).last().json().toObject(), QJsonObject());
        QVERIFY(view->column()->alertBox());
        QCOMPARE(view->column()->alertBox()->text(), u"同步完成"_s);
        QCOMPARE(view->column()->alertBox()->informativeText(), u"已获取 3 个商品，入库 1 个"_s);
        QCOMPARE(listRequests().size(), before + 1);
        QVERIFY(!view->column()->viewModel()->syncing());
        QVERIFY(view->column()->syncButton()->isEnabled());
    }

    // With "主号" chosen, the sync body carries cookie_id acc1. A refused sync shows the server's
    // text in the alert and starts no list reload.
    void failedSyncDoesNotReload()
    {
        open();
        itemsScreenChoose(view->column(), u"主号"_s);
        // Choosing the account starts its own reload, which must finish before the baseline count
        // is taken.
        QTRY_VERIFY(!view->column()->viewModel()->loading());
        f->server.route(u"POST"_s, ItemsServer::kSync, ItemsServer::refused(u"账号已掉线"_s));
        const qsizetype before = listRequests().size();
        awaitTask(view->column()->sync());
        QCOMPARE(f->server.requestsTo(u"POST"_s, ItemsServer::kSync).last().json().toObject(),
                 (QJsonObject{{u"cookie_id"_s, u"acc1"_s}}));
        QCOMPARE(view->column()->alertBox()->text(), u"同步失败"_s);
        QCOMPARE(view->column()->alertBox()->informativeText(), u"账号已掉线"_s);
        QCOMPARE(listRequests().size(), before);
        QVERIFY(!view->column()->viewModel()->syncing());
    }

    // Inside the screen the detail is embedded and hides its edit button, and the list marks the
    // item's combined id as selected. Selecting the same item again reuses the existing detail
    // view.
    void choosingShowsTheDetail()
    {
        open();
        ItemDetailView *detail = chooseRow(1);
        QVERIFY(detail);
        QCOMPARE(view->pane()->content(), detail);
        QVERIFY(detail->isEmbedded());
        QVERIFY(!detail->editButton()->isVisible());
        QCOMPARE(view->column()->list()->selectedId(), u"acc2|900001"_s);
        // The same item again keeps its page.
        view->select(view->column()->listModel()->item(1));
        QCOMPARE(view->detail(), detail);
    }

    // Toggling multi-spec sends one PUT with is_multi_spec true and emits one changed event. The
    // list's copy of the item and the detail's copy are both updated.
    void flipSendsTheSwitchAndUpdatesTheRow()
    {
        open();
        const QJsonObject item = ItemsServer::item(1);
        f->server.route(u"PUT"_s, ItemsServer::itemPath(item, u"/multi-spec"_s), ItemsServer::ok());
        ItemDetailView *detail = chooseRow(1);
        detail->showTab(ItemDetailView::OpsTab);
        QSignalSpy changed(&ShopItemEvents::shared(), &ShopItemEvents::changed);
        detail->opsSection()->multiSpecSwitch()->toggle()->click();
        // changed is emitted only after the server answers, so the test polls for it.
        QTRY_COMPARE(changed.size(), 1);
        const QList<FakeServer::Request> puts = f->server.requestsTo(u"PUT"_s, ItemsServer::itemPath(item, u"/multi-spec"_s));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json().toObject(), (QJsonObject{{u"is_multi_spec"_s, true}}));
        QVERIFY(view->column()->viewModel()->items().at(1).isMultiSpec);
        QVERIFY(detail->model()->item().isMultiSpec);
    }

    // The multi-spec PUT is held by a gate and will be refused with an empty message. While it is
    // pending only that switch is disabled, and the multi-quantity switch completes on its own.
    // When the gate opens, the alert appears, only multi-spec goes back to off and is enabled
    // again, and the other change stays.
    void failingFlipRevertsOnlyItself()
    {
        open();
        const QJsonObject item = ItemsServer::item(1);
        // The gate holds the routed response until open is called, which keeps the request in
        // flight.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"PUT"_s, ItemsServer::itemPath(item, u"/multi-spec"_s),
                        ItemsServer::refused(QString()).heldBy(gate));
        f->server.route(u"PUT"_s, ItemsServer::itemPath(item, u"/multi-quantity-delivery"_s), ItemsServer::ok());
        ItemDetailView *detail = chooseRow(1);
        detail->showTab(ItemDetailView::OpsTab);
        ItemOpsSection *ops = detail->opsSection();
        ops->multiSpecSwitch()->toggle()->click();
        QTRY_COMPARE(f->server.requestsTo(u"PUT"_s, ItemsServer::itemPath(item, u"/multi-spec"_s)).size(), 1);
        QVERIFY(!ops->multiSpecSwitch()->isEnabled()); // while its request runs
        ops->multiQuantitySwitch()->toggle()->click();
        QTRY_VERIFY(ops->multiQuantitySwitch()->isEnabled());
        gate->open();
        QTRY_VERIFY(detail->alertBox());
        QCOMPARE(detail->alertBox()->text(), u"操作失败"_s);
        // With an empty server message, the informative text shows the same wording as the title.
        QCOMPARE(detail->alertBox()->informativeText(), u"操作失败"_s);
        QVERIFY(!detail->model()->item().isMultiSpec);
        QVERIFY(!ops->multiSpecSwitch()->isOn());
        QVERIFY(ops->multiSpecSwitch()->isEnabled());
        QVERIFY(detail->model()->item().multiQuantityDelivery); // the other switch's change stays
    }

    // Confirming the local delete sends one DELETE whose body holds the item's cookie_id and
    // item_id, and emits removed once for that item. The screen then clears its selection, shows
    // the empty detail, drops the row and clears the list selection.
    void deletingTheLocalRecordClearsTheSelection()
    {
        open();
        f->server.route(u"DELETE"_s, u"/api/v1/items/delete"_s, ItemsServer::ok());
        ItemDetailView *detail = chooseRow(2);
        const ShopItem chosen = detail->model()->item();
        QSignalSpy removed(&ShopItemEvents::shared(), &ShopItemEvents::removed);
        detail->askConfirm(ItemDetailModel::Confirm::deleteLocal);
        QVERIFY(detail->confirmBox());
        QCOMPARE(detail->confirmBox()->text(), u"只删除本地记录？"_s);
        ConfirmDialog::destructiveButton(detail->confirmBox())->click();
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().value<ShopItem>().id(), chosen.id());
        const QList<FakeServer::Request> deletes = f->server.requestsTo(u"DELETE"_s, u"/api/v1/items/delete"_s);
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().json().toObject(),
                 (QJsonObject{{u"cookie_id"_s, chosen.cookieId}, {u"item_id"_s, chosen.itemId}}));
        QVERIFY(!view->selected());
        QVERIFY(view->emptyDetail());
        QCOMPARE(view->column()->listModel()->rowOf(chosen.id()), -1);
        QCOMPARE(view->column()->list()->selectedId(), QString());
        // After queued events run, the count is checked again to make sure no second removed
        // emission follows.
        QTest::qWait(0);
        QCOMPARE(removed.size(), 1);
    }

    // Cancelling the confirmation closes the box and sends no delete request.
    void cancellingTheConfirmationCallsNothing()
    {
        open();
        ItemDetailView *detail = chooseRow(0);
        detail->askConfirm(ItemDetailModel::Confirm::deleteXianyu);
        ConfirmDialog::cancelButton(detail->confirmBox())->click();
        QTRY_VERIFY(!detail->confirmBox());
        QCOMPARE(f->server.requestsTo(u"POST"_s, u"/api/v1/items/batch-delete-xianyu"_s).size(), 0);
    }

    // Runs the offline action straight through the model. The alert shows the action's message as
    // both title and detail, no changed event is emitted and the busy indicator is off.
    void offlineReportsTheServersText()
    {
        open();
        f->server.route(u"POST"_s, u"/api/v1/items/batch-offline"_s, ItemsServer::ok());
        ItemDetailView *detail = chooseRow(0);
        QSignalSpy changed(&ShopItemEvents::shared(), &ShopItemEvents::changed);
        awaitTask(detail->model()->run(ItemDetailModel::Confirm::offline));
        QTRY_VERIFY(detail->alertBox());
        QCOMPARE(detail->alertBox()->text(), u"已下架"_s);
        QCOMPARE(detail->alertBox()->informativeText(), u"已下架"_s);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!detail->showsBusy());
    }

    // An edit error is cleared by switching tabs, and the reply tab hides the save and cancel
    // buttons. isVisibleTo checks the rows relative to their section, so the result does not
    // depend on which tab is shown.
    void detailTabsAndTexts()
    {
        open();
        ItemDetailView *detail = chooseRow(0);
        QCOMPARE(detail->title(), view->column()->listModel()->item(0).title);
        QCOMPARE(detail->replySection()->replyStatus(), u"已启用"_s);
        QCOMPARE(detail->replySection()->replyLinkText(), u"修改配置"_s);
        QCOMPARE(detail->replySection()->promptStatus(), u"已配置"_s);
        detail->editHandle()->setError(u"表单错误"_s);
        QCOMPARE(detail->error(), u"表单错误"_s);
        detail->showTab(ItemDetailView::ReplyTab);
        QCOMPARE(detail->error(), QString());
        QVERIFY(!detail->saveButton()->isVisible());
        QVERIFY(!detail->cancelButton()->isVisible());
        detail->showTab(ItemDetailView::OpsTab);
        QVERIFY(detail->opsSection()->categoryRow()->isVisible());
        QVERIFY(detail->opsSection()->priceRow()->isVisible());
        // Row 7 of the served data is a local-only item, so the detail builds the local form
        // instead of the seller form.
        ItemDetailView *local = chooseRow(7); // no shop listing, no category
        QVERIFY(local->localForm());
        QVERIFY(!local->sellerForm());
        QVERIFY(!local->opsSection()->priceRow()->isVisibleTo(local->opsSection()));
        QVERIFY(!local->opsSection()->categoryRow()->isVisibleTo(local->opsSection()));
    }

    // Builds the default reply page on its own, without a screen. A failed GET shows the
    // load-failed row and disables save. After retrying with an enabled api-type reply, save is
    // enabled, the switch is on and the api hint is shown.
    void failedReplyLoadThenRetryEnablesSave()
    {
        const ShopItem item = ShopItem::fromJson(ItemsServer::item(1));
        const QString path = ItemsServer::itemPath(ItemsServer::item(1), u"/default-reply"_s);
        f->server.route(u"GET"_s, path, ItemsServer::refused(u"读取失败"_s));
        ItemDefaultReplyView page(item, {});
        page.resize(620, 600);
        page.show();
        QTRY_VERIFY(page.loadFailedRow() && page.loadFailedRow()->isVisible());
        QVERIFY(!page.saveButton()->isEnabled());
        // Closes the alert left by the failed load before the retry, so it does not get in the way
        // of the clicks that follow.
        closeAlerts(&page);
        f->server.route(u"GET"_s, path,
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"reply_type"_s, u"api"_s}, {u"enabled"_s, true}}}}));
        page.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(page.saveButton()->isEnabled());
        QVERIFY(page.enabledSwitch()->isOn());
        QVERIFY(page.typeHint()->isVisible());
        QCOMPARE(page.typeHint()->text(), u"该商品的回复类型是接口，请在网页端调整接口地址。"_s);
    }
};

VELMORA_TEST(TestItemsScreen)
#include "tst_itemsscreen.moc"
