/*
 * Tests Ctrl+R in the main window. The section saved under Navigation::kSectionKey decides which
 * screen RootView shows first and whether that screen has a refresh of its own. The cards and
 * agents hosts must keep one refresh button, with the same tip, that both Ctrl+R and F5 reach in
 * the wide and the compact layout. AccountCommands' conversation refresh must be off exactly while
 * the shown screen refreshes itself. init serves one card, one agent and one material, and cleanup
 * removes the saved section so that each test starts from the default.
 */
#include "ManageFixture.h"
#include "TestRegistry.h"

#include "Core/ChatStore.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Pages/Navigation.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Shell/AccountCommands.h"
#include "UI/Shell/Rail.h"
#include "UI/Shell/RootView.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// Ctrl+R in the main window: the shown screen's refresh where it has one
// (cards, agents, statistics), the conversations everywhere else.
class TestManageRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        f->cards = {ManageFixture::card(1, u"说明"_s)};
        f->agents = {ManageFixture::agent(1, u"数码客服"_s)};
        f->materials = {ManageFixture::material(1, u"耳机"_s)};
        f->serveLists();
    }
    void cleanup()
    {
        QSettings().remove(Navigation::kSectionKey);
        f.reset();
    }

    void screensThatRefresh_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("cards") << u"cards"_s << true;
        QTest::newRow("agents") << u"agents"_s << true;
        QTest::newRow("statistics") << u"overview"_s << true;
        QTest::newRow("card keys") << u"cardKeys"_s << true;
        QTest::newRow("materials") << u"materials"_s << false;
        QTest::newRow("messages") << u"messages"_s << false;
        QTest::newRow("items") << u"items"_s << false;
    }
    void screensThatRefresh()
    {
        QFETCH(QString, section);
        QFETCH(bool, refreshes);
        // The section is saved before RootView is built, because the root reads it to pick its
        // first screen.
        QSettings().setValue(Navigation::kSectionKey, section);
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        QCOMPARE(root.screenRefreshes(), refreshes);
        // A screen has a PageRefreshKey exactly when the root reports that it refreshes; the
        // statistics row uses the "overview" section name.
        QCOMPARE(PageRefreshKey::of(root.screen()) != nullptr, refreshes);
    }

    // One refresh button in both layouts of a section: the same tip, and
    // Ctrl+R and F5 reload in either.
    void refreshButtonSameWhenNarrow_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("path");
        // Each row names the section and the GET path whose count shows a reload.
        QTest::newRow("发货卡片") << int(Section::cards) << u"/api/v1/cards"_s;
        QTest::newRow("AI 客服") << int(Section::agents) << u"/api/v1/ai-knowledge-bases"_s;
    }
    void refreshButtonSameWhenNarrow()
    {
        QFETCH(int, section);
        QFETCH(QString, path);
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::Case(section)), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        // Both layouts exist at once, so the button is taken from the compact page or from the
        // wide screen depending on which layout is in use.
        const auto button = [host] {
            if (host->isCompact()) {
                if (auto *page = host->findChild<CardsPage *>())
                    return page->refreshButton();
                return host->findChild<AgentsPage *>()->refreshButton();
            }
            if (auto *screen = host->findChild<CardsScreen *>())
                return screen->refreshButton();
            return host->findChild<AgentsScreen *>()->refreshButton();
        };
        // Reads the wide screen's view model in both layouts; each key press below waits until it
        // is idle, so every press starts from a finished load.
        const auto loading = [host] {
            if (auto *cards = host->findChild<CardsScreen *>())
                return cards->viewModel()->isLoading();
            return host->findChild<AgentsScreen *>()->viewModel()->isLoading();
        };
        host->resize(1000, 600);
        ScreenTest::settle(host);
        // The host is made the active window so that its shortcuts receive key presses; the first
        // load sends one GET.
        QApplication::setActiveWindow(host);
        QTRY_COMPARE(f->requests(u"GET"_s, path), 1);
        QCOMPARE(button()->toolTip(), u"刷新（Ctrl+R）"_s);
        const QString wideTip = button()->toolTip();

        host->resize(520, 600);
        QTRY_VERIFY(host->isCompact());
        QTRY_VERIFY(button()->isVisible());
        // The compact button shows the same tip as the wide one and uses it as its accessible
        // name.
        QCOMPARE(button()->toolTip(), wideTip);
        QCOMPARE(button()->accessibleName(), wideTip);

        // Both keys in both layouts.
        for (bool narrow : {true, false}) {
            if (!narrow) {
                host->resize(1000, 600);
                QTRY_VERIFY(!host->isCompact());
            }
            for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}) {
                button()->setFocus();
                QTRY_VERIFY(button()->hasFocus());
                QTRY_VERIFY(!loading());
                const int loads = f->requests(u"GET"_s, path);
                QTest::keySequence(button(), key);
                QTRY_COMPARE(f->requests(u"GET"_s, path), loads + 1);
            }
        }
    }

    // The key reaches the page's refresh from anywhere in the window, and
    // the conversations' command is off meanwhile.
    void keyRunsThePageRefresh()
    {
        QSettings().setValue(Navigation::kSectionKey, u"materials"_s);
        ChatStore store;
        AccountCommands commands(&store, {});
        RootView root(&AuthStore::shared(), &store);
        // The conversation command is enabled exactly when the shown screen has no refresh of its
        // own.
        connect(&root, &RootView::screenRefreshChanged, &commands,
                [&commands](bool refreshes) { commands.setConversationRefreshEnabled(!refreshes); });
        commands.setHost(&root);
        root.resize(1300, 800);
        ScreenTest::settle(&root);
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowActive(&root));
        // Materials is shown first and has no refresh of its own, so the conversation command
        // starts enabled.
        QVERIFY(commands.refreshAction()->isEnabled());

        Navigation::shared().show(Section::cards);
        // The section's host holds the screen (and its single column).
        auto *cards = root.screen()->findChild<CardsScreen *>();
        QVERIFY(cards);
        // Cards refresh themselves, so the conversation command turns off as soon as the section
        // is shown.
        QVERIFY(!commands.refreshAction()->isEnabled());
        QTRY_COMPARE(f->requests(u"GET"_s, u"/api/v1/cards"_s), 1);
        QTRY_VERIFY(!cards->viewModel()->isLoading());
        // The keyboard on the rail, outside the page.
        root.rail()->setFocus();
        // Ctrl+R pressed on the rail, outside the cards page, still reaches the cards refresh,
        // which the second GET proves.
        QTest::keyClick(root.rail(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(f->requests(u"GET"_s, u"/api/v1/cards"_s), 2);
        // The accounts changing rebuild the menu; the command stays off.
        commands.rebuild();
        QVERIFY(!commands.refreshAction()->isEnabled());

        Navigation::shared().show(Section::agents);
        QVERIFY(root.screen()->findChild<AgentsScreen *>());
        QTRY_COMPARE(f->requests(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s), 1);
        root.rail()->setFocus();
        QTest::keyClick(root.rail(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(f->requests(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s), 2);

        // The material library leaves Ctrl+R to the conversations.
        Navigation::shared().show(Section::materials);
        QVERIFY(root.screen()->findChild<MaterialsScreen *>());
        QVERIFY(commands.refreshAction()->isEnabled());
        // refreshScreen returns false for materials, and Ctrl+R sends no extra list request.
        QVERIFY(!root.refreshScreen());
        const int lists = f->requests(u"GET"_s, u"/api/v1/product-publish/materials"_s);
        root.rail()->setFocus();
        QTest::keyClick(root.rail(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(f->requests(u"GET"_s, u"/api/v1/product-publish/materials"_s), lists);
        // The commands are detached from the root before it is destroyed at the end of the test.
        commands.setHost(nullptr);
    }
};

VELMORA_TEST(TestManageRefresh)
#include "tst_managerefresh.moc"
