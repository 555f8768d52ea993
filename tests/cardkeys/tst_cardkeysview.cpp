/*
 * Tests CardKeysView, the list side of the 卡密 section, and the section's wiring, each against a
 * server started by CardKeysFixture. serveKeys answers /cards/list page by page, thirty keys to a
 * page. Most tests store the fixture's domain and key before building the view, so it loads at
 * once. The tests cover the not-configured panel, the loading, error and empty overlays, search
 * and filter chips, single and multi selection with copy, paging at the bottom, AppEvents
 * announcements, and the VPN refresh loop, which runs only while the window is active and a config
 * is stored.
 */
#include "UI/Pages/CompactHost.h"
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "UI/CardKeys/CardKeyChips.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/RootView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The card-key list screen and the 卡密 section, headless, against the
// stand-in card-key system.
class TestCardKeysView : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // For page p it returns at most 30 keys, starting from number (p-1)*30+1. With count 40, page
    // 1 holds keys 1 to 30 and page 2 holds keys 31 to 40. Both the total and the unredeemed count
    // equal count.
    void serveKeys(int count)
    {
        f->cardKeys.routeExternal("GET", "/cards/list", [count](const FakeServer::Request &r) {
            const int page = r.queryValue("page").toInt();
            return FakeCardKeySystem::page(CardKeysFixture::keys((page - 1) * 30 + 1, std::min(30, count - (page - 1) * 30)),
                                           count, QJsonObject{{"total", count}, {"unredeemed", count}});
        });
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start(false));
        // vpnIntervalMs belongs to the class, so it is reset both here and in cleanup; a test that
        // shortens it would otherwise pass the short interval on.
        CardKeysView::vpnIntervalMs = 30000;
    }
    void cleanup()
    {
        f.reset();
        CardKeysView::vpnIntervalMs = 30000;
    }

    void notConfigured()
    {
        int opened = 0;
        AppRouter router;
        // The second argument is called when the user asks to configure, and this test counts
        // those calls.
        CardKeysView view(&router, [&opened] { ++opened; }, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QVERIFY(!view.showsList());
        QVERIFY(view.notConfiguredPanel()->isVisible());
        const QList<QLabel *> labels = view.notConfiguredPanel()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == u"还没有连接卡密系统"_s; }));
        QTest::mouseClick(view.configureButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // With no config there is no loop, and even after 50 ms no request reaches the server.
        QVERIFY(!view.isVPNLoopRunning());
        QTest::qWait(50);
        QVERIFY(f->cardKeys.requests().isEmpty());
    }

    void showsRows()
    {
        serveKeys(3);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QVERIFY(view.showsList());
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // Rows keep the server's order.
        QCOMPARE(view.listModel()->index(0).data(CardKeyListModel::CodeRole).toString(), u"K-001"_s);
        QCOMPARE(view.overlayText(), QString());
        // Chip 0 is 全部 with the total and chip 1 is 未兑换 with the unredeemed count. Chip 6 is the
        // VPN chip and has no count. Chip 0 starts out active.
        QCOMPARE(view.chips()->chipText(0), u"全部 3"_s);
        QCOMPARE(view.chips()->chipText(1), u"未兑换 3"_s);
        QCOMPARE(view.chips()->chipText(6), u"VPN 在线"_s);
        QVERIFY(view.chips()->isActive(0));
    }

    void neverEmptyTextWhileLoading()
    {
        // The gate holds the response until open(), which keeps the view in its loading state: a
        // spinner and no empty text while the request is out.
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0).heldBy(gate));
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_VERIFY(view.viewModel()->isLoading());
        QVERIFY(view.showsOverlaySpinner());
        QCOMPARE(view.overlayText(), QString());
        gate->open();
        QTRY_COMPARE(view.overlayText(), u"没有符合条件的卡密"_s);
        QVERIFY(!view.showsOverlaySpinner());
    }

    void errorWithRetryAndCheck()
    {
        int calls = 0;
        // The first call fails with 500 and a message holding markup, and the next call returns
        // two keys. overlayText returns the message exactly as sent, tags included.
        f->cardKeys.routeExternal("GET", "/cards/list", [&calls](const FakeServer::Request &) {
            return ++calls == 1 ? FakeServer::Response::json(QJsonObject{{"message", "<b>维护中</b>"}}, 500)
                                : FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), 2);
        });
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        int opened = 0;
        AppRouter router;
        CardKeysView view(&router, [&opened] { ++opened; }, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.overlayText(), u"<b>维护中</b>"_s);
        QVERIFY(view.retryButton()->isVisible());
        // 检查配置 only calls the configure callback. The list loads only after 重试.
        QTest::mouseClick(view.checkConfigButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view.listModel()->rowCount(), 2);
        QCOMPARE(view.overlayText(), QString());
    }

    void searchSendsOnlyOnReturn()
    {
        serveKeys(2);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        // Waits for the first load, so the request counts below start from one.
        QTRY_COMPARE(f->listRequests().size(), 1);
        // Typing alone sends nothing, even after 50 ms.
        QTest::keyClicks(view.searchBox()->lineEdit(), u"vip"_s);
        QTest::qWait(50);
        QCOMPARE(f->listRequests().size(), 1);
        // A chip tap reloads with the typed text.
        QTest::mouseClick(view.chips(), Qt::LeftButton, {}, view.chips()->chipRect(2).center());
        QTRY_COMPARE(f->listRequests().size(), 2);
        QCOMPARE(f->listRequests().at(1).queryValue("keyword"), u"vip"_s);
        QCOMPARE(f->listRequests().at(1).queryValue("status"), u"in_use"_s);
        // Return sends the search, which is the third request.
        QTest::keyClick(view.searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f->listRequests().size(), 3);
        // The clear button empties the text and reloads once.
        QTest::mouseClick(view.searchBox()->clearButton(), Qt::LeftButton);
        QTRY_COMPARE(f->listRequests().size(), 4);
        // Once cleared, the keyword is left out of the query altogether, and the wait that follows
        // shows that no second reload comes.
        QVERIFY(!f->listRequests().at(3).hasQueryItem("keyword"));
        QTest::qWait(50);
        QCOMPARE(f->listRequests().size(), 4);
    }

    void vpnChipTurnsOffTheOthers()
    {
        serveKeys(2);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 2);
        CardKeyChips *chips = view.chips();
        // Chip 3 first, then chip 6: the VPN chip turns off chips 0 to 5. Tapping chip 6 again
        // falls back to chip 0, 全部.
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(3).center());
        QTRY_VERIFY(chips->isActive(3));
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(6).center());
        QTRY_VERIFY(chips->isActive(6));
        for (int i = 0; i < 6; ++i)
            QVERIFY(!chips->isActive(i));
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(6).center());
        QTRY_VERIFY(chips->isActive(0));
        QVERIFY(!chips->isActive(6));
    }

    void multiSelectAndCopy()
    {
        serveKeys(3);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        QStringList picked;
        // The third argument is called for a plain row click and collects the codes of the picked
        // cards.
        CardKeysView view(&router, {}, [&picked](const CardKey &c) { picked.append(c.code); });
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        CardKeyListView *list = view.list();
        // A point 60 pixels left of row 1's centre, reused for each tap on that row.
        const QPoint row1 = list->visualRect(view.listModel()->index(1)).center() - QPoint(60, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
        QCOMPARE(picked, QStringList{u"K-002"_s});
        QVERIFY(view.listModel()->index(1).data(CardKeyListModel::HighlightedRole).toBool());

        // In select mode a click toggles the row in selected() and does not call the pick
        // callback, and the bound row's highlight is hidden. Leaving select mode empties the set
        // and brings the highlight back.
        router.setCardKeySelecting(true);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(view.listModel()->index(2)).center());
        QCOMPARE(picked.size(), 1); // the bound selection is untouched
        QCOMPARE(view.listModel()->selected(), (QSet<QString>{u"K-002"_s, u"K-003"_s}));
        QVERIFY(!view.listModel()->index(1).data(CardKeyListModel::HighlightedRole).toBool());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
        QCOMPARE(view.listModel()->selected(), QSet<QString>{u"K-003"_s});
        router.setCardKeySelecting(false);
        QVERIFY(view.listModel()->selected().isEmpty());
        QVERIFY(view.listModel()->index(1).data(CardKeyListModel::HighlightedRole).toBool());

        // The copy button of row 0, then the menu in multi-select mode.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->copyRectAt(0).center());
        // The copy button copies the code without picking the row, so picked stays at one.
        QCOMPARE(QApplication::clipboard()->text(), u"K-001"_s);
        QCOMPARE(picked.size(), 1);
        router.setCardKeySelecting(true);
        // The test owns the menu that rowMenu returns, hence the unique_ptr. In select mode its
        // first action still copies the code of row 2.
        std::unique_ptr<QMenu> menu(view.rowMenu(2));
        QCOMPARE(menu->actions().at(0)->text(), u"复制卡密"_s);
        menu->actions().at(0)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), u"K-003"_s);
    }

    void loadsMoreAtTheEnd()
    {
        // With 40 keys, page 1 brings 30, and scrolling to the bottom asks for page 2 with the
        // other 10.
        serveKeys(40);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 30);
        view.list()->scrollToBottom();
        QTRY_COMPARE(view.listModel()->rowCount(), 40);
        QCOMPARE(f->listRequests().constLast().queryValue("page"), u"2"_s);
    }

    void announcements()
    {
        serveKeys(3);
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        const int before = int(f->listRequests().size());
        // cardKeyChanged patches the matching row in place from the emitted card and sends no
        // request.
        CardKey changed = view.listModel()->card(1);
        changed.note = u"新的备注"_s;
        Q_EMIT AppEvents::shared().cardKeyChanged(changed);
        QCOMPARE(view.listModel()->card(1).note, u"新的备注"_s);
        QCOMPARE(int(f->listRequests().size()), before);

        // cardKeyRemoved drops the row at once and then reloads, which brings the row back because
        // the server still lists it.
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-002"_s);
        QCOMPARE(view.listModel()->rowCount(), 2);
        QTRY_COMPARE(int(f->listRequests().size()), before + 1); // then a reload
        QTRY_COMPARE(view.listModel()->rowCount(), 3);

        // cardKeysNeedReload sends one more request.
        Q_EMIT AppEvents::shared().cardKeysNeedReload();
        QTRY_COMPARE(int(f->listRequests().size()), before + 2);
    }

    void vpnLoopOnlyWhileActiveAndConfigured()
    {
        // A 60 ms interval lets several refreshes happen within the test's waits.
        CardKeysView::vpnIntervalMs = 60;
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"V-1"_s, u"in_use"_s, {{"vpn_state", "online"}})}, 1));
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(!view.isVPNLoopRunning()); // active but not configured

        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        // refreshConfiguration rereads the stored config. With the window active, this loads the
        // list and starts the loop.
        view.refreshConfiguration();
        QTRY_COMPARE(view.listModel()->rowCount(), 1);
        QVERIFY(view.isVPNLoopRunning());
        const int loaded = int(f->listRequests().size());
        // At least two more requests after the first load show that the loop repeats.
        QTRY_VERIFY(int(f->listRequests().size()) >= loaded + 2); // refreshes keep coming

        // Another window takes the focus: the loop stops.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!view.isVPNLoopRunning());
        const int stopped = int(f->listRequests().size());
        // 200 ms spans several 60 ms intervals, and no request may arrive in that time.
        QTest::qWait(200);
        QCOMPARE(int(f->listRequests().size()), stopped);

        // Back: the first refresh comes one interval later, not at once.
        CardKeysView::vpnIntervalMs = 400;
        // With a 400 ms interval, the unchanged count right after activation shows there was no
        // immediate refresh; the QTRY then waits for the delayed one.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(view.isVPNLoopRunning());
        QCOMPARE(int(f->listRequests().size()), stopped);
        QTRY_VERIFY(int(f->listRequests().size()) > stopped);

        // Cleared: the panel returns and the loop ends.
        CardKeyConfig::clear();
        // Clearing the store and rereading it brings back the panel and stops the loop.
        view.refreshConfiguration();
        QTRY_VERIFY(!view.showsList());
        QTRY_VERIFY(!view.isVPNLoopRunning());
    }

    void theSectionShowsTheScreen()
    {
        // makeScreen for the cardKeys section returns a CompactHost that holds a CardKeysScreen,
        // and the caller owns it.
        std::unique_ptr<QWidget> screen(RootView::makeScreen(Section::cardKeys, nullptr));
        QVERIFY(qobject_cast<CompactHost *>(screen.get()));
        QVERIFY(screen->findChild<CardKeysScreen *>());
    }

    void sectionScreen()
    {
        serveKeys(3);
        CardKeysScreen screen;
        screen.resize(1100, 700);
        ScreenTest::settle(&screen);
        // With no config yet, the list side shows its panel and the right side shows the empty
        // state. The list column is kListWidth wide.
        QVERIFY(screen.showsEmptyState());
        QVERIFY(!screen.list()->showsList());
        QCOMPARE(screen.list()->width(), CardKeysScreen::kListWidth);
        QCOMPARE(screen.settingsButton()->toolTip(), u"卡密系统设置"_s);

        // Configure through the sheet: save reloads the list.
        SheetFrame *sheet = screen.openConfig();
        // openConfig returns the sheet frame, and its page is a CardKeyConfigSheet of size kSize.
        QVERIFY(sheet);
        auto *page = qobject_cast<CardKeyConfigSheet *>(sheet->page());
        QVERIFY(page);
        QCOMPARE(page->size(), CardKeyConfigSheet::kSize);
        page->domainField()->setText(f->cardKeys.domain());
        page->keyField()->setText(f->cardKeys.key());
        // With both fields filled, save is enabled. Saving closes the sheet and loads the list.
        QVERIFY(page->saveButton()->isEnabled());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen.shownSheet());
        QTRY_VERIFY(screen.list()->showsList());
        QTRY_COMPARE(screen.list()->listModel()->rowCount(), 3);

        // Selecting and removing the selected key.
        screen.list()->clickRow(0);
        QCOMPARE(screen.selected()->code, u"K-001"_s);
        // Removing a code that is not selected keeps the selection; removing K-001 clears it.
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-009"_s);
        QVERIFY(screen.selected().has_value());
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-001"_s);
        QVERIFY(!screen.selected().has_value());
        QVERIFY(screen.showsEmptyState());

        // Clear: "还没有连接卡密系统" again.
        sheet = screen.openConfig();
        page = qobject_cast<CardKeyConfigSheet *>(sheet->page());
        // With a config stored, the clear row is shown. confirmClear returns the confirmation box.
        // Its destructive button clears the config, closes the sheet and brings back the
        // not-configured panel.
        QVERIFY(page->clearRow()->isVisibleTo(page));
        QMessageBox *confirm = page->confirmClear();
        QVERIFY(confirm);
        ConfirmDialog::destructiveButton(confirm)->click();
        QTRY_VERIFY(!screen.shownSheet());
        QTRY_VERIFY(!screen.list()->showsList());
        QVERIFY(!CardKeyConfig::isConfigured());
    }
};

VELMORA_TEST(TestCardKeysView)
#include "tst_cardkeysview.moc"
