/*
 * Tests the accounts screen and its sheets against the fixture's fake server. The tests cover list
 * paging, the empty and failed states, selection kept by id through search and reloads, keyboard
 * selection, the detail page's header, rows, tabs and saves, the pages pushed onto the screen's
 * stack, the sort sheet, and the QR login sheet. init gives every test a fresh fixture. Most tests
 * fill accounts, build the screen with shown(), and then wait with QTRY for the asynchronous list
 * fetch. listHook and putHook replace server answers for a single test, while route and
 * routePrefix answer the detail pages' extra GETs. pageRequests counts list fetches, so a test can
 * tell whether an action reloaded the list.
 */
#include "AccountsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ChatStore.h"
#include "Features/Accounts/AccountsViewModel.h"
#include "Features/Accounts/DeliveryBlockRulesModel.h"
#include "UI/Accounts/AccountDetailHeader.h"
#include "UI/Accounts/AccountDetailView.h"
#include "UI/Accounts/AccountLinkCard.h"
#include "Features/Accounts/AccountListModel.h"
#include "UI/Accounts/AccountNumberDialog.h"
#include "UI/Accounts/AccountSortDelegate.h"
#include "UI/Accounts/AccountSortList.h"
#include "UI/Accounts/AccountSortSheet.h"
#include "UI/Accounts/DeliveryBlockRulesView.h"
#include "UI/Accounts/FaceVerificationView.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/Accounts/QRLoginView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRadios.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Tag.h"
#include "UI/Look/PageContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts GETs to the paginated list endpoint that ask for page_size 20. Tests compare the count
// before and after an action. For example, 45 accounts are fetched as pages of 20, 20 and 5, which
// gives a count of 3.
int pageRequests(const AccountsFixture &f)
{
    int n = 0;
    for (const auto &r : f.server.requestsTo("GET", "/api/v1/cookies/details/paginated")) {
        if (r.queryValue("page_size") == "20"_L1)
            ++n;
    }
    return n;
}

void clickScreenRow(QListView *list, int row)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Returns the first visible QMessageBox under within, or nullptr, so QTRY_VERIFY can poll until
// the alert appears.
QMessageBox *openAlert(QWidget *within)
{
    for (QMessageBox *box : within->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class TestAccountScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

    // Returns as soon as the screen is shown, without waiting for rows, so tests can check the
    // state before the first page arrives.
    std::unique_ptr<AccountsScreen> shown()
    {
        auto view = std::make_unique<AccountsScreen>();
        view->resize(1100, 720);
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
    }

    void cleanup() { f.reset(); }

    // With 45 accounts the row count goes 20, 40, 45. Each scroll waits until the previous fetch
    // has finished, and that scroll is what asks for the next page.
    void listPagesAsItScrolls()
    {
        f->fill(45);
        auto view = shown();
        // Nothing is selected yet, so the detail area shows the placeholder.
        QVERIFY(view->showsPlaceholder());
        QTRY_COMPARE(view->list()->model()->rowCount(), 20);
        QTRY_VERIFY(!view->viewModel()->loading());
        view->list()->scrollToBottom();
        QTRY_COMPARE(view->list()->model()->rowCount(), 40);
        QTRY_VERIFY(!view->viewModel()->loading());
        view->list()->scrollToBottom();
        QTRY_COMPARE(view->list()->model()->rowCount(), 45);
        QTRY_VERIFY(!view->viewModel()->loading());
        view->list()->scrollToBottom();
        // All 45 rows are loaded, so scrolling again starts no fetch and the request count stays
        // at 3.
        QVERIFY(!view->viewModel()->loading()); // the last page: nothing more is asked
        QCOMPARE(pageRequests(*f), 3);
        QVERIFY(view->stateText().isEmpty());
    }

    void emptyServerSaysNoAccounts()
    {
        auto view = shown();
        // No fill, so the first page comes back empty.
        QTRY_COMPARE(view->stateText(), u"暂无账号"_s);
        QVERIFY(!view->showsSpinner());
    }

    void firstLoadFailureOffersRetry()
    {
        f->fill(3);
        // Every list request fails with 503 and a detail message. The state text must show the
        // failure, not the empty-list text.
        f->listHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return FakeServer::Response::json(QJsonObject{{"detail", "维护中"}}, 503);
        };
        auto view = shown();
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!view->stateText().isEmpty());
        QVERIFY(view->stateText() != u"暂无账号"_s);
        QVERIFY(view->retryButton()->isVisible());
        // Clearing the hook lets the retry reach the normal list route.
        f->listHook = {};
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view->list()->model()->rowCount(), 3);
        QVERIFY(view->stateText().isEmpty());

        // With accounts on screen a failed refresh shows nothing.
        f->listHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return FakeServer::Response::json(QJsonObject{{"detail", "维护中"}}, 503);
        };
        view->refreshButton()->click();
        QTRY_VERIFY(view->viewModel()->error().has_value());
        QCOMPARE(view->list()->model()->rowCount(), 3);
        QVERIFY(view->stateText().isEmpty());
    }

    // The selection is an id: searching it away shows the placeholder,
    // clearing the search (two reloads) brings the same page back, and a
    // refresh keeps it.
    void selectionSurvivesSearchAndReloads()
    {
        f->fill(45);
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 20);
        // Row 4 is acc-05, because the fixture numbers its ids from 01.
        clickScreenRow(view->list(), 4);
        QCOMPARE(view->selectedId(), std::optional<QString>(u"acc-05"_s));
        QVERIFY(!view->showsPlaceholder());
        QPointer<AccountDetailView> detail = view->detail();
        QVERIFY(detail);
        QCOMPARE(detail->header()->nameText(), u"acc-05"_s);

        view->refreshButton()->click();
        QTRY_VERIFY(!view->viewModel()->loading());
        // The refresh keeps the same detail object and reselects row 4.
        QCOMPARE(view->detail(), detail.data());
        QVERIFY(view->list()->selectionModel()->isRowSelected(4, {}));

        view->searchBox()->lineEdit()->setFocus();
        // "acc-3" matches acc-30 to acc-39, which is 10 rows. acc-05 is not among them, so the
        // placeholder shows while selectedId still holds acc-05.
        view->searchBox()->setText(u"acc-3"_s);
        QTest::keyClick(view->searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(view->list()->model()->rowCount(), 10);
        QVERIFY(view->showsPlaceholder());
        QCOMPARE(view->selectedId(), std::optional<QString>(u"acc-05"_s));

        const int before = pageRequests(*f);
        view->searchBox()->clearButton()->click();
        QTRY_COMPARE(pageRequests(*f), before + 2);
        // Once acc-05 is back in the first page, the detail is shown for it again.
        QTRY_COMPARE(view->list()->model()->rowCount(), 20);
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!view->showsPlaceholder());
        QCOMPARE(view->detail()->model()->account().id, u"acc-05"_s);
    }

    void keyboardSelects()
    {
        f->fill(5);
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 5);
        clickScreenRow(view->list(), 0);
        // Down from row 0 selects row 1, which is acc-02.
        QTest::keyClick(view->list(), Qt::Key_Down);
        QCOMPARE(view->selectedId(), std::optional<QString>(u"acc-02"_s));
    }

    // What the detail page reads back reaches the row without a list fetch.
    void detailChangesReachTheRow()
    {
        f->fill(3);
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 3);
        clickScreenRow(view->list(), 1);
        AccountDetailView *detail = view->detail();
        const int before = pageRequests(*f);
        // A changed remark enables the header's save button.
        detail->remarkInput()->setText(u"测试店"_s);
        QVERIFY(detail->header()->saveButton()->isEnabled());
        detail->header()->saveButton()->click();
        // The saved remark reaches row 1 of the view model and the row's display text, while the
        // list fetch count does not change.
        QTRY_COMPARE(view->viewModel()->accounts().at(1).remark, u"测试店"_s);
        QCOMPARE(pageRequests(*f), before);
        QCOMPARE(view->list()->model()->index(1, 0).data().toString(), u"测试店"_s);
        // The success alert must be accepted, so it does not stay open after the test.
        QTRY_VERIFY(openAlert(detail));
        QCOMPARE(openAlert(detail)->text(), u"已保存"_s);
        openAlert(detail)->accept();
    }

    void detailHeaderAndBasicRows()
    {
        // The builder makes acc-07 with the given remark. The remark supplies the name and the
        // avatar's first character.
        QJsonObject json = AccountsFixture::account(7, u"测试店"_s);
        json.insert("online", true);
        json.insert("enabled", false);
        json.insert("disable_reason", u"风控停用"_s);
        // An empty owner_username hides the "所属用户" row. It shows again once the owner is "demo".
        json.insert("owner_username", QString());
        AccountDetailView page(Account::fromJson(json));
        page.resize(720, 640);
        page.show();
        QCOMPARE(page.header()->avatarText(), u"测"_s);
        QCOMPARE(page.header()->nameText(), u"测试店"_s);
        QCOMPARE(page.header()->idText(), u"账号 ID：acc-07"_s);
        QCOMPARE(page.header()->onlineTag()->text(), u"在线"_s);
        QVERIFY(page.header()->disabledTag()->isVisible());
        QVERIFY(page.infoRow(u"停用原因"_s)->isVisible());
        QCOMPARE(page.infoRow(u"停用原因"_s)->box()->path(), u"风控停用"_s);
        QVERIFY(!page.infoRow(u"所属用户"_s)->isVisible());
        QCOMPARE(page.infoRow(u"连接状态"_s)->box()->path(), u"在线"_s);
        // Read-only facts read as values, not as fields.
        QVERIFY(page.infoRow(u"账号 ID"_s)->box()->isPlainValue());
        QVERIFY(page.infoRow(u"连接状态"_s)->box()->isPlainValue());

        json.insert("remark", QString());
        json.insert("enabled", true);
        json.insert("owner_username", u"demo"_s);
        AccountDetailView plain(Account::fromJson(json));
        plain.show();
        // With an empty remark, both the name and the avatar fall back to the id, acc-07, so the
        // avatar shows "a".
        QCOMPARE(plain.header()->avatarText(), u"a"_s);
        QCOMPARE(plain.header()->nameText(), u"acc-07"_s);
        QVERIFY(!plain.header()->disabledTag()->isVisible());
        QVERIFY(plain.infoRow(u"所属用户"_s)->isVisible());
    }

    void saveOnlyOnTheFirstTwoTabs()
    {
        f->fill(1);
        AccountDetailView page(Account::fromJson(f->accounts.first()));
        page.show();
        // The header's save button is visible only on tabs 0 and 1.
        for (int tab = 0; tab < 5; ++tab) {
            page.setTab(tab);
            QCOMPARE(page.header()->saveButton()->isVisible(), tab < 2);
        }
        page.setTab(1);
        QVERIFY(!page.header()->saveButton()->isEnabled());
        page.radios(u"polish"_s)->setSelection(true);
        // The test emits selectionChanged itself after setSelection, and only then checks that the
        // draft enables saving.
        Q_EMIT page.radios(u"polish"_s)->selectionChanged(true);
        QVERIFY(page.header()->saveButton()->isEnabled());
        // Switching tabs keeps the draft.
        page.setTab(2);
        page.setTab(1);
        QCOMPARE(page.radios(u"polish"_s)->selection().toBool(), true);
    }

    void cardOnlyRowFollowsTheStoredSwitch()
    {
        f->fill(1);
        AccountDetailView page(Account::fromJson(f->accounts.first()));
        page.show();
        page.setTab(1);
        // While only_send_card is not stored as on, the row reads "未启用" and its hint names the
        // switch to turn on first.
        QCOMPARE(page.cardOnlyText(), u"未启用"_s);
        QCOMPARE(page.cardOnlyHint(), u"需先开启「只发卡券」"_s);
        page.model()->setDraft(u"onlycard"_s, true);
        QCOMPARE(page.cardOnlyText(), u"未启用"_s); // a draft is not stored

        f->accounts[0].insert("only_send_card", true);
        f->accounts[0].insert("only_send_card_delivery_delay_hours", 24);
        awaitTask(page.model()->refresh());
        // Stored on with 24 hours, the row shows the delay and its hint becomes empty.
        QCOMPARE(page.cardOnlyText(), u"24 小时后自动发货"_s);
        QCOMPARE(page.cardOnlyHint(), QString());
        QCOMPARE(AccountDetailView::cardOnlyDelayText(0), u"关闭"_s);
    }

    void deliveryBadge()
    {
        Account a;
        a.id = u"x"_s;
        // linkBadge returns "已命中" only for the "禁止发货设置" title and only while deliveryDisabled is
        // set. Every other title gets an empty badge.
        QCOMPARE(AccountDetailView::linkBadge(u"禁止发货设置"_s, a), QString());
        a.deliveryDisabled = true;
        QCOMPARE(AccountDetailView::linkBadge(u"禁止发货设置"_s, a), u"已命中"_s);
        QCOMPARE(AccountDetailView::linkBadge(u"代理设置"_s, a), QString());
    }

    // "已命中" stands on the block-rules link exactly while delivery is
    // disabled, follows a refresh, and the link opens the rules page with
    // the account's display name.
    void blockRulesLinkAndItsBadge()
    {
        f->fill(2);
        f->accounts[0].insert("remark", u"测试店"_s);
        f->accounts[0].insert("delivery_disabled", true);
        // Routes for the loads of the rules page: the account's rules and the account's items,
        // both empty.
        f->server.route("GET", "/api/v1/cookies/acc-01/delivery-block-rules",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonArray{}}}));
        f->server.route("GET", "/api/v1/items/cookie/acc-01",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"items", QJsonArray{}}}));
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 2);
        clickScreenRow(view->list(), 0);
        AccountDetailView *detail = view->detail();
        detail->setTab(4);
        AccountLinkCard *link = detail->linkCard(u"禁止发货设置"_s);
        QVERIFY(link);
        QCOMPARE(link->subtitle(), u"按规则拦截风险订单"_s);
        QCOMPARE(link->badge(), u"已命中"_s);
        for (AccountLinkCard *other : detail->linkCards()) {
            if (other != link)
                QCOMPARE(other->badge(), QString());
        }

        f->accounts[0].insert("delivery_disabled", false);
        awaitTask(detail->model()->refresh());
        QCOMPARE(link->badge(), QString());
        // The integer 1 counts as set, just as true does.
        f->accounts[0].insert("delivery_disabled", 1);
        awaitTask(detail->model()->refresh());
        QCOMPARE(link->badge(), u"已命中"_s);

        link->click();
        QCOMPARE(view->stackDepth(), 2);
        auto *rules = qobject_cast<DeliveryBlockRulesView *>(view->topPage());
        QVERIFY(rules);
        QCOMPARE(rules->model()->accountId(), u"acc-01"_s);
        QCOMPARE(rules->model()->accountName(), u"测试店"_s);
        QTRY_VERIFY(rules->model()->isLoaded());
        // backAction returns a callable that pops the page it belongs to.
        PageContext::backAction(view->topPage())();
        QCOMPARE(view->stackDepth(), 1);
    }

    void numberDialogSavesTheTypedValue()
    {
        f->fill(1);
        AccountDetailView page(Account::fromJson(f->accounts.first()));
        page.show();
        page.setTab(2);
        // Tab 2 lists numeric settings. Value 0 is the pause duration in minutes, which opens the
        // dialog below.
        QCOMPARE(page.numberValue(0)->text(), u"10 分钟"_s);
        QCOMPARE(page.numberValue(2)->text(), u"立即回复"_s);
        page.numberButton(0)->click();
        auto *dialog = page.findChild<AccountNumberDialog *>();
        QVERIFY(dialog);
        // The dialog starts with the current value, 10, without its unit.
        QCOMPARE(dialog->text(), u"10"_s);
        QCOMPARE(dialog->message(), u"检测到手动发出消息后，自动回复暂停的时间；0 表示不暂停\n范围 0–1440 分钟"_s);
        // The spaces around 45 are ignored. The PUT carries pause_duration 45 as a number.
        dialog->input()->setText(u" 45 "_s);
        dialog->saveButton()->click();
        QTRY_COMPARE(page.numberValue(0)->text(), u"45 分钟"_s);
        QCOMPARE(f->puts(), QStringList{u"/api/v1/cookies/acc-01/pause-duration {\"pause_duration\":45}"_s});
        // After the save, the model holds no open number edit.
        QVERIFY(!page.model()->numberEdit());
    }

    void faceVerificationIsPushedOntoTheAccountStack()
    {
        f->fill(2);
        f->server.routePrefix("GET", "/api/v1/face-verification/",
                              FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonValue()}}));
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 2);
        clickScreenRow(view->list(), 0);
        AccountDetailView *detail = view->detail();
        detail->setTab(4);
        QVERIFY(detail->linkCard(u"人脸验证"_s));
        detail->linkCard(u"人脸验证"_s)->click();
        QCOMPARE(view->stackDepth(), 2);
        QVERIFY(qobject_cast<FaceVerificationView *>(view->topPage()));
        PageContext::backAction(view->topPage())();
        QCOMPARE(view->stackDepth(), 1);
        QCOMPARE(view->topPage(), detail);

        // Another account: a new stack.
        detail->linkCard(u"人脸验证"_s)->click();
        clickScreenRow(view->list(), 1);
        QCOMPARE(view->stackDepth(), 1);
        QCOMPARE(view->detail()->model()->account().id, u"acc-02"_s);
    }

    void sortSheetFromTheList()
    {
        f->fill(3);
        ChatStore store;
        ChatAccount a1, a2, a3;
        a1.accountId = u"acc-01"_s;
        a2.accountId = u"acc-02"_s;
        a3.accountId = u"acc-03"_s;
        // The ChatStore built here is the one the sort sheet's save reorders, as the check after
        // the save shows.
        store.setAccounts({a1, a2, a3});
        auto view = shown();
        QTRY_COMPARE(view->list()->model()->rowCount(), 3);
        // Selecting acc-03 first lets the test check that the selection follows the account after
        // the reorder moves it to the top.
        clickScreenRow(view->list(), 2);
        view->sortButton()->click();
        auto *sheet = view->findChild<AccountSortSheet *>();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->list()->model()->rowCount(), 3);
        QVERIFY(!sheet->showsSpinner());
        QVERIFY(sheet->saveButton()->isEnabled());

        AccountSortList *list = sheet->list();
        const auto rowRect = [&](int row) { return list->visualRect(list->model()->index(row, 0)); };
        // The first row's up and the last row's down do nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, AccountSortDelegate::upRect(rowRect(0)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, AccountSortDelegate::downRect(rowRect(2)).center());
        QCOMPARE(sheet->model()->ids(), (QStringList{u"acc-01"_s, u"acc-02"_s, u"acc-03"_s}));
        // Up on row 2 swaps acc-03 with acc-02, giving 01, 03, 02. Alt+Up on row 1 then moves
        // acc-03 to the top, giving 03, 01, 02.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, AccountSortDelegate::upRect(rowRect(2)).center());
        QCOMPARE(sheet->model()->ids(), (QStringList{u"acc-01"_s, u"acc-03"_s, u"acc-02"_s}));
        // Alt+Up on the current row.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(sheet->model()->ids(), (QStringList{u"acc-03"_s, u"acc-01"_s, u"acc-02"_s}));
        // Where a drag lands.
        QCOMPARE(list->landingRow(0, rowRect(2).bottomLeft() + QPoint(5, -2)), 2);
        QCOMPARE(list->landingRow(2, rowRect(0).topLeft() + QPoint(5, 2)), 0);

        const int before = pageRequests(*f);
        QPointer<AccountSortSheet> guard(sheet);
        sheet->saveButton()->click();
        // A successful save closes and destroys the sheet, which clears the guard.
        QTRY_VERIFY(!guard);
        QCOMPARE(store.accounts().first().accountId, u"acc-03"_s);
        // The save is followed by exactly one list fetch, which returns acc-03 first.
        QTRY_COMPARE(pageRequests(*f), before + 1);
        QTRY_COMPARE(view->viewModel()->accounts().first().id, u"acc-03"_s);
        QCOMPARE(view->selectedId(), std::optional<QString>(u"acc-03"_s));
        QVERIFY(!view->showsPlaceholder());
    }

    // The server's refusal is shown as it wrote it, markup included.
    void sortSheetRefusalStaysOpen_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // With no message the fallback text is shown. Markup is shown literally because the label
        // uses plain text.
        QTest::newRow("no message") << QString() << u"操作失败"_s;
        QTest::newRow("markup") << u"<b>顺序</b>未保存 <a href=\"x\">详情</a>"_s
                                << u"<b>顺序</b>未保存 <a href=\"x\">详情</a>"_s;
    }

    void sortSheetRefusalStaysOpen()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        f->fill(2);
        AccountSortSheet sheet;
        sheet.show();
        QTRY_COMPARE(sheet.list()->model()->rowCount(), 2);
        // Every PUT is refused with this row's message, so the save fails while the sheet stays
        // open with its error label.
        f->putHook = [message](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return AccountsFixture::refused(message);
        };
        sheet.saveButton()->click();
        QTRY_VERIFY(sheet.errorLabel()->isVisible());
        QCOMPARE(sheet.errorLabel()->text(), shown);
        QCOMPARE(sheet.errorLabel()->textFormat(), Qt::PlainText);
        QVERIFY(sheet.isVisible());
        QVERIFY(sheet.saveButton()->isVisible());
    }

    void qrButtonOpensTheLoginSheet()
    {
        // The QR generate call answers with success false. The sheet must still open from the
        // button.
        f->server.route("POST", "/api/v1/qr-login/generate",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", u"演示"_s}}));
        auto view = shown();
        view->qrButton()->click();
        auto *sheet = view->findChild<QRLoginView *>();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        // Closes the sheet before the screen is destroyed at the end of the test.
        sheet->close();
    }
};

VELMORA_TEST(TestAccountScreens)
#include "tst_accountscreens.moc"
