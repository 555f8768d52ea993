/*
 * Tests that the settings link cards on an account's detail page push their pages onto the stack
 * the detail stands in, that each page loads for the selected account, and that the page's back
 * control or the host's back control pops the page again. The tests use both an AccountsScreen and
 * a standalone StackHost. init builds a fresh fixture for every test, answers each settings page's
 * GET prefix with an empty success, and fills two accounts. Screen tests reach the detail only
 * through shownWithFirstSelected, which waits for the list and selects the first row. The
 * card-only tests edit the fixture's account JSON and then await the detail model's refresh, so
 * the detail reads the stored values back.
 */
#include "AccountsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppRouter.h"
#include "UI/Accounts/AccountDetailView.h"
#include "UI/Accounts/AccountLinkCard.h"
#include "UI/Look/FormStyle.h"
#include "UI/Accounts/AgreeDeliverView.h"
#include "UI/Accounts/CardOnlyDelayView.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/Accounts/AutoRateView.h"
#include "UI/Accounts/ConfirmReceiptView.h"
#include "UI/Accounts/DefaultReplyView.h"
#include "UI/Accounts/ProxySettingsView.h"
#include "UI/Accounts/RefundCancelView.h"
#include "Features/Accounts/CardOnlyDelayModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormPage.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Clicks the centre of the row's visual rect on the viewport, so the list receives a real mouse
// press and changes its selection as a user click would.
void clickRow(QListView *list, int row)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The detail page's links to the account's settings pages: each pushes its
// page onto the stack the detail stands in, the page's own back pops it, and
// the card-only delay page (linked only while card-only mode is stored as on)
// refreshes the detail after a save.
class TestAccountLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

    // Returns nullptr if no row arrives before qWaitFor's default timeout, so callers QVERIFY the
    // result before using it. Otherwise row 0 is selected, which is acc-01, the account that every
    // load path in the data rows names.
    std::unique_ptr<AccountsScreen> shownWithFirstSelected()
    {
        auto view = std::make_unique<AccountsScreen>();
        view->resize(1100, 720);
        view->show();
        // The list is filled by an asynchronous fetch from the fake server, so the first row may
        // not exist yet right after show().
        if (!QTest::qWaitFor([&] { return view->list()->model()->rowCount() > 0; }))
            return nullptr;
        clickRow(view->list(), 0);
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
        // One shared success body with an empty data object, so every settings page can finish its
        // load whichever account id follows the prefix.
        const auto empty = FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject()}});
        // Each entry is registered with routePrefix, so a path such as "/api/v1/proxy/acc-01" is
        // answered by the "/api/v1/proxy/" entry.
        for (const char *prefix : {"/api/v1/proxy/", "/api/v1/refund-cancel/", "/api/v1/agree-deliver/", "/api/v1/default-replies/",
                                   "/api/v1/confirm-receipt-messages/", "/api/v1/auto-rate/"})
            f->server.routePrefix("GET", QString::fromLatin1(prefix), empty);
        // Two accounts are listed, but these tests only open accounts[0], acc-01.
        f->fill(2);
    }

    void cleanup() { f.reset(); }

    // Each row gives the link card's title, the class name the pushed page must have, the GET path
    // that page must request exactly once, and the detail tab that shows the card. Three cards are
    // on tab 3 and three on tab 4.
    void settingsPagesArePushedAndPopped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("pageClass");
        QTest::addColumn<QString>("loadPath");
        QTest::addColumn<int>("tab");
        QTest::newRow("default reply") << u"默认回复"_s << QByteArray(DefaultReplyView::staticMetaObject.className())
                                       << u"/api/v1/default-replies/acc-01"_s << 3;
        QTest::newRow("receipt") << u"确认收货消息"_s << QByteArray(ConfirmReceiptView::staticMetaObject.className())
                                 << u"/api/v1/confirm-receipt-messages/acc-01"_s << 3;
        QTest::newRow("rating") << u"自动评价"_s << QByteArray(AutoRateView::staticMetaObject.className())
                                << u"/api/v1/auto-rate/acc-01"_s << 3;
        QTest::newRow("proxy") << u"代理设置"_s << QByteArray(ProxySettingsView::staticMetaObject.className())
                               << u"/api/v1/proxy/acc-01"_s << 4;
        QTest::newRow("refund") << u"退款订单注销"_s << QByteArray(RefundCancelView::staticMetaObject.className())
                                << u"/api/v1/refund-cancel/acc-01"_s << 4;
        QTest::newRow("agree") << u"同意后发货"_s << QByteArray(AgreeDeliverView::staticMetaObject.className())
                               << u"/api/v1/agree-deliver/acc-01"_s << 4;
    }

    // Opens the row's tab and clicks its card. It then checks the page's class and load request,
    // and finally that the page's own back button returns to the same detail with the tab
    // unchanged.
    void settingsPagesArePushedAndPopped()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, pageClass);
        QFETCH(QString, loadPath);
        QFETCH(int, tab);
        auto view = shownWithFirstSelected();
        QVERIFY(view);
        AccountDetailView *detail = view->detail();
        // The card is looked up after switching tabs because the test also requires it to be
        // visible before it can be clicked.
        detail->setTab(tab);
        AccountLinkCard *card = detail->linkCard(title);
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QTest::mouseClick(card, Qt::LeftButton);
        // A depth of 2 means the detail plus the one pushed page.
        QCOMPARE(view->stackDepth(), 2);
        auto *page = qobject_cast<FormPage *>(view->topPage());
        QVERIFY(page);
        // The page's class is compared by meta-object name, so one data-driven test can check six
        // page classes through the common FormPage base.
        QCOMPARE(QByteArray(page->metaObject()->className()), pageClass);
        // Built for the account shown.
        QTRY_COMPARE(f->server.requestCount(loadPath), 1);

        // The page's own back control returns to the detail, which kept its tab.
        QVERIFY(page->backButton()->isVisible());
        // The QPointer clears itself when the popped page is destroyed. The final check polls
        // because the destruction may happen after the click returns.
        QPointer<FormPage> gone(page);
        page->backButton()->click();
        QCOMPARE(view->stackDepth(), 1);
        QCOMPARE(view->topPage(), detail);
        QCOMPARE(detail->tab(), tab);
        QTRY_VERIFY(!gone);
    }

    // The card-only link should exist only while the stored account has only_send_card true. When
    // the mode is off, the link is absent, not merely hidden.
    void cardOnlyLinkOnlyWhileTheModeIsStored()
    {
        auto view = shownWithFirstSelected();
        QVERIFY(view);
        AccountDetailView *detail = view->detail();
        detail->setTab(1);
        QVERIFY(!detail->cardOnlyLink());
        QCOMPARE(detail->cardOnlyText(), u"未启用"_s);
        // A draft value changes only the model's unsaved edits, so it must not create the link.
        detail->model()->setDraft(u"onlycard"_s, true);
        QVERIFY(!detail->cardOnlyLink()); // a draft is not stored

        f->accounts[0].insert("only_send_card", true);
        f->accounts[0].insert("only_send_card_delivery_delay_hours", 0);
        // awaitTask blocks until the refresh has re-read the fixture's account, so the next lines
        // see the stored switch.
        awaitTask(detail->model()->refresh());
        AccountLinkCard *link = detail->cardOnlyLink();
        QVERIFY(link);
        QTRY_VERIFY(link->isVisible());
        QCOMPARE(link->title(), u"只发卡券延迟"_s);
        // A stored delay of 0 hours reads as "关闭", the same text that cardOnlyDelayText(0) returns
        // in the screen tests.
        QCOMPARE(link->subtitle(), u"关闭"_s);
        QCOMPARE(link->width(), 480);

        f->accounts[0].insert("only_send_card", false);
        awaitTask(detail->model()->refresh());
        // After the stored switch turns off, the accessor returns null again, so the link is
        // removed and not just hidden.
        QVERIFY(!detail->cardOnlyLink());
        QCOMPARE(detail->cardOnlyText(), u"未启用"_s);
    }

    void savedDelayRefreshesTheDetail()
    {
        f->accounts[0].insert("only_send_card", true);
        f->accounts[0].insert("only_send_card_delivery_delay_hours", 6);
        // The server stores the delay under the account's own key.
        f->putHook = [this](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            // Returning nullopt leaves every other PUT to the fixture's own handling.
            if (!r.rawPath.endsWith(u"/only-send-card-delay"_s))
                return std::nullopt;
            // Copies the request's "hours" into the account JSON, so the detail's refresh after
            // the save reads back the new value, 48.
            f->accounts[0].insert("only_send_card_delivery_delay_hours", r.json().toObject().value("hours"));
            return AccountsFixture::ok();
        };
        auto view = shownWithFirstSelected();
        QVERIFY(view);
        AccountDetailView *detail = view->detail();
        // The spy is attached before the save, so it records accountChanged from the refresh that
        // follows.
        QSignalSpy changed(detail, &AccountDetailView::accountChanged);
        detail->setTab(1);
        QVERIFY(detail->cardOnlyLink());
        QCOMPARE(detail->cardOnlyText(), u"6 小时后自动发货"_s);
        QTest::mouseClick(detail->cardOnlyLink(), Qt::LeftButton);
        QCOMPARE(view->stackDepth(), 2);
        auto *page = qobject_cast<CardOnlyDelayView *>(view->topPage());
        QVERIFY(page);
        // The page starts from the stored delay, 6, that the detail showed as "6 小时后自动发货".
        QCOMPARE(page->model()->hours(), 6);

        // choose(48) only sets the model. The PUT is sent by the save button, and its exact body
        // is checked at the end.
        page->model()->choose(48);
        page->saveButton()->click();
        // Saved: the page pops itself and the detail reads the account back.
        QTRY_COMPARE(view->stackDepth(), 1);
        QTRY_COMPARE(detail->cardOnlyText(), u"48 小时后自动发货"_s);
        // The test requires at least one emission, not exactly one.
        QVERIFY(changed.size() >= 1);
        // puts() records each PUT as its path, a space, and the JSON body.
        QCOMPARE(f->puts().last(), u"/api/v1/cookies/acc-01/only-send-card-delay {\"hours\":48}"_s);
    }

    // A detail pushed for an account onto a stack host pushes its pages onto
    // the same host; the page's back and the host's back both pop it.
    void stackHostShowsAnAccountAndItsPages()
    {
        StackHost host(u"账号"_s, false, 1000, new QWidget);
        host.resize(1000, 700);
        host.show();
        // Pushing an Account value through the host's router builds an AccountDetailView page for
        // that account.
        host.router()->push(QVariant::fromValue(Account::fromJson(f->accounts.first())));
        auto *detail = qobject_cast<AccountDetailView *>(host.currentPage()->content());
        QVERIFY(detail);
        QCOMPARE(detail->model()->account().id, u"acc-01"_s);
        detail->setTab(4);
        QTest::mouseClick(detail->linkCard(u"代理设置"_s), Qt::LeftButton);
        // The router's path holds the detail and the proxy page. The host's page list has one more
        // entry before them, which is why the detail sits at index 1.
        QCOMPARE(host.router()->path().size(), 2);
        QCOMPARE(host.pages().size(), 3);
        auto *page = qobject_cast<ProxySettingsView *>(host.currentPage()->content());
        QVERIFY(page);
        // The detail below stays the same page.
        QCOMPARE(host.pages().at(1)->content(), detail);
        page->backButton()->click();
        QCOMPARE(host.pages().size(), 2);
        QCOMPARE(host.currentPage()->content(), detail);

        QTest::mouseClick(detail->linkCard(u"退款订单注销"_s), Qt::LeftButton);
        QVERIFY(qobject_cast<RefundCancelView *>(host.currentPage()->content()));
        // The host's own back button pops a pushed page just as the page's back control does.
        host.backButton()->click();
        QCOMPARE(host.currentPage()->content(), detail);

        // By keyboard: back from the page, the card that opened it has the
        // keyboard (and its ring) again.
        QApplication::setActiveWindow(&host);
        // Keyboard focus, and the hasFocus checks below, only apply in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        AccountLinkCard *card = detail->linkCard(u"代理设置"_s);
        card->clearFocus();
        // Focus is set with TabFocusReason, because showsFocus at the end checks that the card
        // draws its keyboard focus ring.
        card->setFocus(Qt::TabFocusReason);
        QVERIFY(card->hasFocus());
        // Space activates the focused card, the keyboard form of the click used above.
        QTest::keyClick(card, Qt::Key_Space);
        QTRY_VERIFY(qobject_cast<ProxySettingsView *>(host.currentPage()->content()));
        host.backButton()->click();
        QCOMPARE(host.currentPage()->content(), detail);
        // Polls because focus returns to the card only after the pop has finished.
        QTRY_VERIFY(card->hasFocus());
        QVERIFY(FormStyle::showsFocus(card));
    }
};

VELMORA_TEST(TestAccountLinks)
#include "tst_accountlinks.moc"
