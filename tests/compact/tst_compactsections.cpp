/*
 * Builds each list-and-detail section through CompactSections and resizes its CompactHost across
 * the two-pane threshold, checking that the query, the scroll offset and the chosen record survive
 * each switch. A CompactSectionProbe, filled per section by compactProbeFor, hides where each
 * layout keeps its list, search box, scroll bar and selection, so one data-driven slot runs the
 * same steps for orders, card keys, items, cards, materials and agents. A record opened from the
 * single column shows either as a page pushed on a StackHost or as a sheet, and the probe's
 * recordShown and back cover both. Other slots check the threshold function, the compact card-key
 * list's copy button and reload gestures, two small widgets, and screenshots at narrow width.
 * initTestCase signs into the demo server, connects the fake card-key system and adds agents
 * before the other slots run.
 */
#include "EndpointHarness.h"
#include "FakeCardKeySystem.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/Services/AgentServices.h"
#include "Core/Services/AuthServices.h"
#include "Models/Agent.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Models/ShopItem.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/AgentsPage.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeyRow.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Publishing/PublishLogsView.h"
#include "Models/MaterialCategory.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsPage.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/SearchField.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageListView.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/Appearance.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/StackHost.h"
#include "Core/AppRouter.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// switchesBothWays waits for the scroll bar maximum to exceed 40 at this height, so the lists must
// overflow a window this short.
constexpr int kCompactTestHeight = 360;
// At or above CompactHost::kTwoPaneWidth, which thresholdIsOneNumber confirms by asking compactFor
// about this width.
constexpr int kWideTestWidth = 1000;
// Below the threshold, so the host shows the single column at this width.
constexpr int kNarrowTestWidth = 520;

// What the test reads and does in one section, whichever layout is shown.
struct CompactSectionProbe
{
    // Counts the records in the model both layouts read, so it gives the same number whichever
    // layout is shown.
    std::function<int()> rows;
    // For cards, materials and agents this chooses the box by isCompact at call time, so callers
    // call it again after each resize instead of keeping the pointer.
    std::function<SearchBoxBase *()> search;
    // Chosen at call time like search, for the same reason.
    std::function<QScrollBar *()> bar;
    // Chooses row `row` in the two panes; the chosen record's identity.
    std::function<void(int row)> chooseWide;
    // Empty when nothing is chosen; the managed lists read this from the screen's mode.
    std::function<QString()> chosen;
    // The identity of a row.
    std::function<QString(int row)> idOf;
    // Clicks row `row` of the single column.
    std::function<void(int row)> clickCompact;
    // Whether the record opened from the single column is up, and going back.
    std::function<bool()> recordShown;
    // Each section closes its record its own way (title bar button, Esc on the page, Alt+Left, Esc
    // on the sheet); afterwards recordShown must turn false.
    std::function<void()> back;
    // The record the single column's list marks as open (the narrow pages of
    // the managed lists); unset where the column has no such mark.
    std::function<QString()> markedCompact;
};

// The managed records carry numeric ids; as strings they compare with the QString identities the
// probe returns for orders, keys and items.
QString compactId(qint64 id)
{
    return QString::number(id);
}

// Scrolls first because the visualRect of an off-screen row lies outside the viewport and a click
// there would miss the row.
void compactClickRow(QAbstractItemView *list, int row)
{
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

// A null sheet counts as not shown, so recordShown is false before any sheet has opened.
bool compactSheetShown(QWidget *sheet)
{
    return sheet && sheet->isVisible();
}

// Esc on the sheet's own window, as the operator presses it.
void compactCloseSheet(QWidget *sheet)
{
    // On failure QVERIFY returns only from this helper, so the calling slot fails later at its own
    // QTRY check.
    QVERIFY(sheet);
    // Activates the sheet so the Esc sent to its window handle reaches it as a user's key press
    // would.
    QApplication::setActiveWindow(sheet);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
}

// Null when the compact side is not a StackHost; the back lambdas dereference it without checking.
StackHost *compactStackOf(CompactHost *host)
{
    return qobject_cast<StackHost *>(host->compact());
}

// A record is up when the router's path holds exactly one entry and the current page is not the
// stack's first page (the list). With only the list shown the current page is the first, so false;
// with one record pushed, true. A null stack gives false.
bool compactStackShowsRecord(CompactHost *host)
{
    StackHost *stack = compactStackOf(host);
    return stack && stack->router()->path().size() == 1 && stack->currentPage() != stack->pages().first();
}

// Only the current section's members are set; for any other section every function stays empty and
// calling one throws std::bad_function_call. markedCompact is set only for cards and agents.
CompactSectionProbe compactProbeFor(Section section, CompactHost *host)
{
    CompactSectionProbe p;
    // Each lambda captures raw pointers found now, so the probe must be built after the host is
    // made and used only while the host lives.
    switch (section.value()) {
    case Section::orders: {
        // Orders and card keys find their screen among the host's children; the other sections
        // cast host->wide().
        auto *screen = host->findChild<OrdersScreen *>();
        p.rows = [screen] { return screen->listModel()->rowCount(); };
        p.search = [screen] { return screen->searchBox(); };
        p.bar = [screen] { return screen->list()->verticalScrollBar(); };
        p.idOf = [screen](int row) { return screen->listModel()->order(row).orderId; };
        p.chooseWide = [screen](int row) { screen->select(screen->listModel()->order(row).orderId); };
        p.chosen = [screen] { return screen->selectedOrderId(); };
        p.clickCompact = [screen](int row) {
            OrderListView *list = screen->list();
            // Clicks by rowRect without scrolling, so the row must already be on screen;
            // switchesBothWays resets the bar to 0 before clicking row 3.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        };
        // Both the stack's shape and an OrderPage are required; either alone does not count as the
        // record being up.
        p.recordShown = [host] { return compactStackShowsRecord(host) && host->findChild<OrderPage *>(); };
        // The order page's own back button.
        p.back = [host] {
            auto *page = host->findChild<OrderPage *>();
            QVERIFY(page);
            // Clicks the page's own title-bar button, and checks it is visible first, so this path
            // tests the button rather than a key.
            QToolButton *back = page->findChild<TitleBar *>()->backButton();
            QVERIFY(back && back->isVisible());
            back->click();
        };
        break;
    }
    case Section::cardKeys: {
        auto *screen = host->findChild<CardKeysScreen *>();
        p.rows = [screen] { return screen->list()->listModel()->rowCount(); };
        p.search = [screen] { return screen->list()->searchBox(); };
        p.bar = [screen] { return screen->list()->list()->verticalScrollBar(); };
        p.idOf = [screen](int row) { return screen->list()->listModel()->card(row).code; };
        p.chooseWide = [screen](int row) { screen->select(screen->list()->listModel()->card(row)); };
        p.chosen = [screen] { return screen->selected() ? screen->selected()->code : QString(); };
        p.clickCompact = [screen](int row) {
            CardKeyListView *list = screen->list()->list();
            // Scrolls the row into view first, as compactClickRow does, because the click point
            // comes from visualRect.
            list->scrollTo(list->model()->index(row, 0));
            // Left of the copy button and the chevron.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center() - QPoint(60, 0));
        };
        p.recordShown = [host] { return compactStackShowsRecord(host) && host->findChild<CardKeyDetailView *>(); };
        // The card-key record goes back on Esc sent to the stack's current page.
        p.back = [host] { QTest::keyClick(compactStackOf(host)->currentPage(), Qt::Key_Escape); };
        break;
    }
    case Section::items: {
        // The column serves both layouts, so rows, search and scroll bar are the same objects wide
        // or narrow.
        auto *screen = qobject_cast<ItemsScreen *>(host->wide());
        ItemsColumn *column = screen->column();
        p.rows = [column] { return column->listModel()->rowCount(); };
        p.search = [column] { return column->searchBox(); };
        p.bar = [column] { return column->list()->verticalScrollBar(); };
        p.idOf = [column](int row) { return column->listModel()->item(row).id(); };
        p.chooseWide = [screen, column](int row) { screen->select(column->listModel()->item(row)); };
        p.chosen = [screen] { return screen->selected() ? screen->selected()->id() : QString(); };
        p.clickCompact = [column](int row) { compactClickRow(column->list(), row); };
        // Only the stack's shape is checked here; no widget type is required.
        p.recordShown = [host] { return compactStackShowsRecord(host); };
        // Alt+Left on the current page is this section's back gesture.
        p.back = [host] { QTest::keyClick(compactStackOf(host)->currentPage(), Qt::Key_Left, Qt::AltModifier); };
        break;
    }
    case Section::cards: {
        auto *screen = qobject_cast<CardsScreen *>(host->wide());
        // The wide CardsScreen and the compact CardsPage each have their own search box and list;
        // the lambdas pick one by isCompact at call time.
        auto *page = host->findChild<CardsPage *>();
        p.rows = [screen] { return int(screen->viewModel()->cards().size()); };
        p.search = [host, screen, page]() -> SearchBoxBase * {
            // The static_cast gives both branches of the conditional one pointer type, since the
            // two boxes have different types.
            return host->isCompact() ? static_cast<SearchBoxBase *>(page->searchBox()) : screen->frame()->searchBox();
        };
        p.bar = [host, screen, page] {
            return host->isCompact() ? page->listScrollBar() : screen->list()->verticalScrollBar();
        };
        p.idOf = [screen](int row) { return compactId(screen->viewModel()->cards().at(row).id); };
        // Choosing sets the screen to edit mode for the card's id, and chosen reads that id back,
        // empty when the mode is none.
        p.chooseWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->cards().at(row).id)); };
        p.chosen = [screen] { return screen->mode().isNone() ? QString() : compactId(screen->mode().id); };
        p.clickCompact = [page](int row) { compactClickRow(page->list(), row); };
        // Records in this section open as a sheet, not a pushed page.
        p.recordShown = [page] { return compactSheetShown(page->shownSheet()); };
        p.back = [page] { compactCloseSheet(page->shownSheet()); };
        p.markedCompact = [screen, page] {
            // The mark is the compact list's current index; a row of -1 (no current index) gives
            // an empty string.
            const int row = page->list()->currentIndex().row();
            return row >= 0 ? compactId(screen->viewModel()->cards().at(row).id) : QString();
        };
        break;
    }
    case Section::materials: {
        auto *screen = qobject_cast<MaterialsScreen *>(host->wide());
        auto *page = host->findChild<MaterialsPage *>();
        // Built like the cards probe but without markedCompact, so switchesBothWays skips the mark
        // checks here.
        p.rows = [screen] { return int(screen->viewModel()->items().size()); };
        p.search = [host, screen, page]() -> SearchBoxBase * {
            return host->isCompact() ? static_cast<SearchBoxBase *>(page->searchField()) : screen->frame()->searchBox();
        };
        p.bar = [host, screen, page] {
            return host->isCompact() ? page->list()->verticalScrollBar() : screen->list()->verticalScrollBar();
        };
        p.idOf = [screen](int row) { return compactId(screen->viewModel()->items().at(row).id); };
        p.chooseWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->items().at(row).id)); };
        p.chosen = [screen] { return screen->mode().isNone() ? QString() : compactId(screen->mode().id); };
        p.clickCompact = [page](int row) { compactClickRow(page->list(), row); };
        p.recordShown = [page] { return compactSheetShown(page->shownSheet()); };
        p.back = [page] { compactCloseSheet(page->shownSheet()); };
        break;
    }
    case Section::agents: {
        auto *screen = qobject_cast<AgentsScreen *>(host->wide());
        auto *page = host->findChild<AgentsPage *>();
        p.rows = [screen] { return int(screen->viewModel()->agents().size()); };
        p.search = [host, screen, page]() -> SearchBoxBase * {
            return host->isCompact() ? static_cast<SearchBoxBase *>(page->searchBox()) : screen->frame()->searchBox();
        };
        p.bar = [host, screen, page] {
            // The wide list is reached through the frame and cast to QAbstractScrollArea to get
            // its bar.
            auto *area = qobject_cast<QAbstractScrollArea *>(screen->frame()->list());
            return host->isCompact() ? page->listScrollBar() : area->verticalScrollBar();
        };
        p.idOf = [screen](int row) { return compactId(screen->viewModel()->agents().at(row).id); };
        p.chooseWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->agents().at(row).id)); };
        p.chosen = [screen] { return screen->mode().isNone() ? QString() : compactId(screen->mode().id); };
        p.clickCompact = [page](int row) {
            // The compact agents list is AgentRow widgets in a QScrollArea, not an item view, so
            // the row is brought into view with ensureWidgetVisible and clicked 40 px from its
            // left at mid-height.
            AgentRow *shown = page->rows().at(row);
            auto *area = page->findChild<QScrollArea *>();
            area->ensureWidgetVisible(shown);
            QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(40, shown->height() / 2));
        };
        p.recordShown = [page] { return compactSheetShown(page->shownSheet()); };
        p.back = [page] { compactCloseSheet(page->shownSheet()); };
        p.markedCompact = [page] {
            // The first selected row gives the mark; with none selected the result is an empty
            // string.
            for (AgentRow *row : page->rows())
                if (row->isSelected())
                    return compactId(row->agent().id);
            return QString();
        };
        break;
    }
    // Sections without a list and a detail get an empty probe.
    default:
        break;
    }
    // Returned by value; the captured pointers still point into the host.
    return p;
}

} // namespace

// Every section with a list and a detail, against the demo data: the host
// shows the two panes while there is room and the single column below the
// threshold, and back; the query, the scroll offset and the chosen record
// go along both ways; a row of the single column opens its record, and
// back returns to the list where it was.
class TestCompactSections : public QObject
{
    Q_OBJECT

    Server s;
    // Serves the card-key section; it listens and connects in initTestCase.
    FakeCardKeySystem cardKeys;

private Q_SLOTS:
    void initTestCase()
    {
        // Every later slot depends on this server being up and signed into the demo.
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        // The fake card-key system must listen before installDemoAndConnect points the application
        // at it.
        QVERIFY(cardKeys.listen());
        cardKeys.installDemoAndConnect();
        // Enough agents for their list to scroll.
        for (int i = 1; i <= 8; ++i) {
            Agent agent;
            agent.name = u"值守客服 %1"_s.arg(i);
            awaitTask(API::saveAgent(agent, true));
        }
    }

    void thresholdIsOneNumber()
    {
        // One below kTwoPaneWidth is compact and kTwoPaneWidth itself is not, so the boundary
        // width belongs to the two panes.
        QVERIFY(CompactHost::compactFor(CompactHost::kTwoPaneWidth - 1));
        QVERIFY(!CompactHost::compactFor(CompactHost::kTwoPaneWidth));
        // The test widths must fall on the intended sides, or every resize below would test
        // nothing.
        QVERIFY(CompactHost::compactFor(kNarrowTestWidth));
        QVERIFY(!CompactHost::compactFor(kWideTestWidth));
        // The sections without a list and a detail keep their one layout.
        for (Section none : {Section(Section::messages), Section(Section::overview), Section(Section::manage)})
            QVERIFY(!std::unique_ptr<QWidget>(CompactSections::make(none, nullptr)));
    }

    // Each row gives a section and a query that matches some of its demo records;
    // shotsAtNarrowWidth reuses these rows and ignores the query.
    void switchesBothWays_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("query");
        QTest::newRow("订单") << int(Section::orders) << u"1000"_s;
        QTest::newRow("卡密") << int(Section::cardKeys) << u"VPN"_s;
        QTest::newRow("商品") << int(Section::items) << u"会员"_s;
        QTest::newRow("发货卡片") << int(Section::cards) << u"卡"_s;
        QTest::newRow("素材库") << int(Section::materials) << u"素材"_s;
        QTest::newRow("AI 客服") << int(Section::agents) << u"客服"_s;
    }

    void switchesBothWays()
    {
        QFETCH(int, section);
        QFETCH(QString, query);
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::Case(section)), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        // The probe is built before the first resize; the managed sections' lambdas pick their
        // layout at each call.
        const CompactSectionProbe p = compactProbeFor(Section(Section::Case(section)), host);
        host->resize(kWideTestWidth, kCompactTestHeight);
        ScreenTest::settle(host);
        QVERIFY(!host->isCompact());
        QVERIFY(host->wide()->isVisible());
        // Rows 1 and 3 are used later, so at least five are awaited, for up to ten seconds while
        // the demo data loads.
        QTRY_VERIFY_WITH_TIMEOUT(p.rows() >= 5, 10000);
        // The maximum must exceed 40 so half of it is a distinct non-zero offset that each switch
        // can be checked against.
        QTRY_VERIFY(p.bar()->maximum() > 40);

        // The two panes: a record chosen, the list scrolled, a query typed.
        p.chooseWide(1);
        const QString chosen = p.idOf(1);
        QCOMPARE(p.chosen(), chosen);
        p.search()->setText(query);
        // With a maximum of 200 the offset is 100, which must come back unchanged after both
        // switches.
        const int offset = p.bar()->maximum() / 2;
        p.bar()->setValue(offset);

        // Narrower than the threshold: the single column, the same list.
        host->resize(kNarrowTestWidth, kCompactTestHeight);
        QTRY_VERIFY(host->isCompact());
        QTRY_VERIFY(host->compact()->isVisible());
        QVERIFY(!host->wide()->isVisible());
        QTRY_VERIFY(p.search()->isVisible());
        QCOMPARE(p.search()->text(), query);
        // QTRY because the offset may be restored only after the new layout has been laid out.
        QTRY_COMPARE(p.bar()->value(), offset);
        QCOMPARE(p.chosen(), chosen);
        // Only cards and agents mark the chosen row in the single column.
        if (p.markedCompact)
            QCOMPARE(p.markedCompact(), chosen);

        // Back to the two panes: everything where it was.
        host->resize(kWideTestWidth, kCompactTestHeight);
        QTRY_VERIFY(!host->isCompact());
        QTRY_VERIFY(host->wide()->isVisible());
        QVERIFY(!host->compact()->isVisible());
        QCOMPARE(p.search()->text(), query);
        QTRY_COMPARE(p.bar()->value(), offset);
        QCOMPARE(p.chosen(), chosen);

        // A row of the single column opens its record; back returns to the
        // list as it was.
        host->resize(kNarrowTestWidth, kCompactTestHeight);
        QTRY_VERIFY(host->isCompact());
        QTRY_COMPARE(p.bar()->value(), offset);
        // Back to the top so the click on row 3 lands on a visible row, since the orders click
        // does not scroll by itself.
        p.bar()->setValue(0);
        const int row = 3;
        const QString opened = p.idOf(row);
        p.clickCompact(row);
        QTRY_VERIFY(p.recordShown());
        if (p.markedCompact)
            QCOMPARE(p.markedCompact(), opened);
        // Read after the record opens, because clickCompact may have scrolled the list; back must
        // keep this offset.
        const int listOffset = p.bar()->value();
        p.back();
        QTRY_VERIFY(!p.recordShown());
        QTRY_VERIFY(p.search()->isVisible());
        QCOMPARE(p.bar()->value(), listOffset);
        QCOMPARE(p.search()->text(), query);

        // The record opened last is the one beside the list once it widens.
        host->resize(kWideTestWidth, kCompactTestHeight);
        QTRY_VERIFY(!host->isCompact());
        // The record opened narrow, not the one chosen wide earlier, must be the one chosen after
        // widening.
        QTRY_COMPARE(p.chosen(), opened);
        closeAlerts(host);
    }

    // The compact card-key list: chevrons, the copy button under the pointer
    // (the row's menu too), and reloads by a pull past the top and the keys.
    void cardKeyListReloadsByPullAndKeys()
    {
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::cardKeys), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        // Taller than the other slots so at least three rows and their buttons are on screen.
        host->resize(kNarrowTestWidth, 640);
        ScreenTest::settle(host);
        // Activated so the F5 and Ctrl+R key clicks below reach the list.
        QApplication::setActiveWindow(host);
        auto *screen = host->findChild<CardKeysScreen *>();
        CardKeysView *view = screen->list();
        QTRY_VERIFY(view->listModel()->rowCount() >= 3);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        CardKeyListView *list = view->list();
        // The compact list draws chevrons on its rows.
        QVERIFY(list->chevrons());
        QVERIFY(view->isCompact());
        // The copy button sits before the chevron and copies.
        const QRect copy = list->copyRectAt(0);
        // The copy button's right edge lies left of the row's right edge minus kChevronRoom, so it
        // never overlaps the chevron.
        QVERIFY(copy.right() < list->visualRect(list->model()->index(0, 0)).right() - CardKeyRow::kChevronRoom);
        QSignalSpy copied(list, &CardKeyListView::copyRequested);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, copy.center());
        // One click on the copy button emits copyRequested exactly once.
        QCOMPARE(copied.size(), 1);
        // The menu is owned here and deleted at the end of the slot; its first action must be the
        // copy action.
        std::unique_ptr<QMenu> menu(view->rowMenu(0));
        QCOMPARE(menu->actions().first()->text(), u"复制卡密"_s);

        // Each reload sends exactly one GET /cards/list to the fake system, so the count measures
        // reloads.
        const auto lists = [this] { return cardKeys.externalRequests(u"GET"_s, u"/cards/list"_s).size(); };
        const qsizetype before = lists();
        // A pull only reloads from the top, so the list is scrolled there first.
        list->verticalScrollBar()->setValue(0);
        const QPoint at = list->viewport()->rect().center();
        // Three upward wheel notches of 120 each push past the top; together they must cause
        // exactly one reload, not three.
        for (int turn = 0; turn < 3; ++turn) {
            QWheelEvent pull(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list->viewport(), &pull);
        }
        QTRY_COMPARE(lists(), before + 1);
        // Waiting for the load to end keeps each reload separate, so each gesture adds exactly one
        // request.
        QTRY_VERIFY(!view->viewModel()->isLoading());
        QTest::keyClick(list, Qt::Key_F5);
        QTRY_COMPARE(lists(), before + 2);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        // Ctrl+R reloads like F5, bringing the count to three above the start.
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(lists(), before + 3);
    }

    void publishLogHasItsTitle()
    {
        // The log view shows its title in its own title bar.
        PublishLogsView logs;
        QCOMPARE(logs.titleBar()->title(), u"发布日志"_s);
    }

    void categoryChipsScrollWithArrows()
    {
        MaterialCategoryChips chips;
        QList<MaterialCategory> categories;
        for (int i = 1; i <= 8; ++i) {
            MaterialCategory c;
            c.id = i;
            c.name = u"分类名称 %1"_s.arg(i);
            categories.append(c);
        }
        chips.setCategories(categories, 2);
        // Eight chips do not fit in 260 px, so maxOffset becomes positive and the right arrow
        // shows.
        chips.resize(260, chips.sizeHint().height());
        ScreenTest::settle(&chips);
        QTRY_VERIFY(chips.maxOffset() > 0);
        QVERIFY(chips.rightArrowVisible());
        QVERIFY(!chips.leftArrowVisible());
        chips.rightArrow()->click();
        // Scrolling right moves the chips left, so the offset turns negative and the left arrow
        // appears.
        QTRY_VERIFY(chips.offset() < 0);
        QTRY_VERIFY(chips.leftArrowVisible());
        // A chip is still picked where it is drawn.
        QSignalSpy picked(&chips, &MaterialCategoryChips::picked);
        // press(1) emits picked once even after the chips have moved.
        chips.press(1);
        QCOMPARE(picked.size(), 1);
    }

    // Each single column and the record it opens at 520 px, light and dark,
    // at scale 1 and 2.
    void shotsAtNarrowWidth_data() { switchesBothWays_data(); }

    void shotsAtNarrowWidth()
    {
        QFETCH(int, section);
        s.select();
        const Section shown{Section::Case(section)};
        std::unique_ptr<QWidget> made(CompactSections::make(shown, nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        const CompactSectionProbe p = compactProbeFor(shown, host);
        // The same width the single column uses in the other slots, with enough height for three
        // rows.
        host->resize(kNarrowTestWidth, 640);
        ScreenTest::settle(host);
        QVERIFY(host->isCompact());
        QTRY_VERIFY_WITH_TIMEOUT(p.rows() >= 3, 10000);
        // File names begin with "compact-" and the section's raw value, e.g.
        // "compact-orders-list".
        const QString name = u"compact-"_s + shown.rawValue();
        // Each widget is captured four times: light and dark, at scale 1 and 2, as base-light,
        // base-light@2x, base-dark and base-dark@2x; the palette is reset afterwards so later
        // captures do not inherit the dark one.
        const auto shoot = [](QWidget *widget, const QString &base) {
            for (const bool dark : {false, true}) {
                widget->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
                for (const qreal scale : {1.0, 2.0}) {
                    const QString file = base + (dark ? u"-dark"_s : u"-light"_s) + (scale > 1 ? u"@2x"_s : QString());
                    QVERIFY(!ScreenTest::captureAt(widget, file, scale).isEmpty());
                }
            }
            widget->setPalette(QPalette());
        };
        shoot(host, name + u"-list"_s);
        p.clickCompact(0);
        QTRY_VERIFY(p.recordShown());
        // The record as it is once loaded.
        if (auto *order = host->findChild<OrderPage *>())
            QTRY_COMPARE(order->state(), u"order"_s);
        if (auto *form = host->findChild<SellerItemEditView *>())
            QTRY_VERIFY(form->state() != u"loading"_s);
        // The host is captured unless a visible sheet holds the record, in which case the sheet
        // itself is captured.
        QWidget *record = host;
        if (auto *sheet = host->findChild<SheetFrame *>(); sheet && sheet->isVisible())
            record = sheet;
        shoot(record, name + u"-record"_s);
        // Closes the record so the slot ends with the list shown again.
        p.back();
        QTRY_VERIFY(!p.recordShown());
        closeAlerts(host);
    }
};

VELMORA_TEST(TestCompactSections)
#include "tst_compactsections.moc"
