/*
 * Builds the host for each section that has a list and a detail. A CompactHost holds the wide
 * two-pane screen and a single-column StackHost, plus a carry callback that receives whether the
 * single column is now shown. Orders and card keys move the screen itself between two slots. Items
 * lends the screen's column to a page. Cards, materials and agents keep two views over one view
 * model and copy the search text, scroll position and opened record across. Every host installs a
 * hold so the single column stays while a pushed page holds work.
 */
#include "UI/Shell/CompactSections.h"

#include "Core/AppRouter.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Items/ShopItemEvents.h"
#include "Models/CardKey.h"
#include "Models/ShopItem.h"
#include "UI/AI/AgentsPage.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardTypeChips.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsPage.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/SearchField.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageListView.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractScrollArea>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A holder whose one child fills it.
QWidget *compactSlot(QWidget *content)
{
    // The margins and spacing are zero, so the child fills the holder exactly. A null content
    // gives an empty holder that compactMoveInto fills later.
    auto *holder = new QWidget;
    auto *fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    if (content)
        fill->addWidget(content);
    return holder;
}

void compactMoveInto(QWidget *holder, QWidget *content)
{
    // setParent hides a widget, so the explicit show() is needed after the move.
    content->setParent(holder);
    holder->layout()->addWidget(content);
    content->show();
}

// The single column: the root page under its own title bar, records pushed.
StackHost *compactStack(Section section, QWidget *root)
{
    // The given widget becomes the stack's root page, beneath any pushed records.
    auto *stack = new StackHost(section.title(), false, QWIDGETSIZE_MAX, root);
    stack->setObjectName(QStringLiteral("compactStack"));
    stack->setCompactChrome(true);
    return stack;
}

QScrollBar *compactScrollBar(QWidget *list)
{
    // The list is either a scroll area itself or a container holding one; the first scroll area
    // found inside is used. The result is null when there is neither.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(list))
        return area->verticalScrollBar();
    auto *area = list ? list->findChild<QAbstractScrollArea *>() : nullptr;
    return area ? area->verticalScrollBar() : nullptr;
}

// The search text as the other layout has it, without a search of its own.
void compactCarrySearch(SearchBoxBase *from, SearchBoxBase *to)
{
    // When the text is already equal nothing happens. Otherwise the blocker keeps setText from
    // emitting on the destination box.
    if (!from || !to || from->text() == to->text())
        return;
    const QSignalBlocker quiet(to);
    to->setText(from->text());
}

// Empties the stack (what is left on it holds nothing).
void compactPopAll(StackHost *stack)
{
    // Setting an empty path pops every pushed record back to the root. A router that is already
    // empty is not set again.
    AppRouter *router = stack->router();
    if (!router->isEmpty())
        router->setPath({});
}

template<typename T>
int compactRowOf(const QList<T> &records, qint64 id)
{
    // This is a linear search by id. It returns -1 when the record is absent, and compactMarkRow
    // then leaves the list alone.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).id == id)
            return int(i);
    }
    return -1;
}

void compactMarkRow(QListView *list, int row)
{
    // A row of -1 or a view without a model leaves the current index untouched.
    if (row >= 0 && list->model())
        list->setCurrentIndex(list->model()->index(row, 0));
}

// The single column stays while a page pushed on it holds unsaved edits or
// work under way; every step back looks again whether it may go.
void compactHoldPages(CompactHost *host, StackHost *stack)
{
    // The hold closure can outlive the stack, and a deleted stack counts as holding nothing.
    const QPointer<StackHost> guard(stack);
    host->setHold([guard] { return guard && guard->holdsWork(); });
    // The connection is queued, so recheck runs on a later event-loop turn, after the router has
    // finished applying the path change.
    QObject::connect(stack->router(), &AppRouter::pathChanged, host, &CompactHost::recheck, Qt::QueuedConnection);
}

// A screen that is its own single column (orders, card keys): it moves onto
// the stack, where its list spans the column and a chosen record is pushed;
// back beside the list, the record pushed last is the one chosen, its
// detail built anew (the screen let its pane go when the record was pushed).
template<typename Screen, typename Record>
QWidget *compactScreenHost(Section section, Screen *screen)
{
    // The screen starts in the wide slot. The root slot stays empty until the single column takes
    // the screen.
    QWidget *wideSlot = compactSlot(screen);
    QWidget *rootSlot = compactSlot(nullptr);
    StackHost *stack = compactStack(section, rootSlot);
    auto *host = new CompactHost(wideSlot, stack);
    host->forwardRefreshKey(screen);
    compactHoldPages(host, stack);
    const QPointer<StackHost> guard(stack);
    // The closure copies the screen, slot, stack and guard pointers, so it needs no state of its
    // own.
    host->setCarry([=](bool compact) {
        if (compact) {
            compactMoveInto(rootSlot, screen);
            // While compact, a record the screen chooses is pushed onto the stack instead of
            // opening in its pane. The guard drops pushes once the stack is gone.
            screen->setCompact([guard](const Record &record) {
                if (guard)
                    guard->router()->push(QVariant::fromValue(record));
            });
            return;
        }
        // Pushed pages are popped before the screen moves back. Compact mode is then turned off,
        // so choices open in the screen's pane again.
        compactPopAll(stack);
        compactMoveInto(wideSlot, screen);
        screen->setCompact(nullptr);
    });
    return host;
}

QWidget *compactItemsHost(Section section)
{
    // The page is built in its borrowing form: it has no column of its own until adopt hands it
    // the screen's column.
    auto *screen = new ItemsScreen;
    auto *page = new ItemsPage(ItemsPage::Borrowing{});
    StackHost *stack = compactStack(section, page);
    auto *host = new CompactHost(screen, stack);
    compactHoldPages(host, stack);
    // The item the single column opened last is the one beside the list, as
    // it is now: its copy follows what was saved meanwhile, and a deleted
    // item is forgotten.
    auto opened = std::make_shared<std::optional<ShopItem>>();
    const QPointer<CompactHost> self(host);
    // The three handlers and the carry share one optional through the shared pointer. Only choices
    // made while compact are recorded, because in the wide layout the screen shows the item
    // itself.
    QObject::connect(screen->column(), &ItemsColumn::itemChosen, host, [opened, self](const ShopItem &item) {
        if (self && self->isCompact())
            *opened = item;
    });
    QObject::connect(&ShopItemEvents::shared(), &ShopItemEvents::changed, host, [opened](const ShopItem &item) {
        if (*opened && (*opened)->id() == item.id())
            *opened = item;
    });
    QObject::connect(screen->column(), &ItemsColumn::itemRemoved, host, [opened](const ShopItem &item) {
        if (*opened && (*opened)->id() == item.id())
            opened->reset();
    });
    host->setCarry([=](bool compact) {
        if (compact) {
            // Entering the single column forgets whatever item was opened in it before.
            opened->reset();
            page->adopt(screen->lendColumn());
            return;
        }
        // The stack is popped and the page releases the column before the screen reclaims it. The
        // screen must hold its column again before showAgain reopens the last item.
        compactPopAll(stack);
        page->adopt(nullptr);
        screen->reclaimColumn();
        if (*opened)
            screen->showAgain(**opened);
    });
    return host;
}

QWidget *compactCardsHost(Section section)
{
    auto *screen = new CardsScreen;
    auto *page = new CardsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    // Both scroll bars are looked up through getters each time, so keepScroll always gets the
    // current bar of each layout.
    host->keepScroll([screen] { return compactScrollBar(screen->list()); }, [page] { return page->listScrollBar(); });
    auto opened = std::make_shared<std::optional<qint64>>();
    // The last card the narrow page opened is handed to followNarrowRecord, together with the
    // page's shown sheet, on the way back.
    QObject::connect(page, &CardsPage::cardOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        CardsViewModel *vm = screen->viewModel();
        if (compact) {
            opened->reset();
            compactCarrySearch(screen->frame()->searchBox(), page->searchBox());
            // A row is marked only when the screen has a mode other than None. The row comes from
            // the mode's id in the shared card list, and -1 marks nothing.
            if (screen->mode().kind != ManageMode::Kind::None)
                compactMarkRow(page->list(), compactRowOf(vm->cards(), screen->mode().id));
            return;
        }
        compactCarrySearch(page->searchBox(), screen->frame()->searchBox());
        // The type chips are set from the view model's type, which both layouts share.
        screen->typeChips()->setValue(vm->type());
        screen->frame()->followNarrowRecord(page->shownSheet(), *opened);
    });
    return host;
}

QWidget *compactMaterialsHost(Section section)
{
    auto *screen = new MaterialsScreen;
    auto *page = new MaterialsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    host->keepScroll([screen] { return compactScrollBar(screen->list()); }, [page] { return compactScrollBar(page->list()); });
    auto opened = std::make_shared<std::optional<qint64>>();
    QObject::connect(page, &MaterialsPage::materialOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        if (compact) {
            opened->reset();
            compactCarrySearch(screen->frame()->searchBox(), page->searchField());
            // Only Edit mode carries over as the opened material; any other mode clears the page's
            // opened material.
            if (screen->mode().kind == ManageMode::Kind::Edit)
                page->setOpenedMaterial(screen->mode().id);
            else
                page->setOpenedMaterial(std::nullopt);
            return;
        }
        compactCarrySearch(page->searchField(), screen->frame()->searchBox());
        screen->frame()->followNarrowRecord(page->shownSheet(), *opened);
    });
    return host;
}

QWidget *compactAgentsHost(Section section)
{
    auto *screen = new AgentsScreen;
    auto *page = new AgentsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    host->keepScroll([screen] { return compactScrollBar(screen->frame()->list()); },
                     [page] { return page->listScrollBar(); });
    auto opened = std::make_shared<std::optional<qint64>>();
    QObject::connect(page, &AgentsPage::agentOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        if (compact) {
            opened->reset();
            compactCarrySearch(screen->frame()->searchBox(), page->searchBox());
            const ManageMode mode = screen->mode();
            // Edit and Prompt carry the agent's id over. Any other mode leaves the page's opened
            // agent as it was.
            if (mode.kind == ManageMode::Kind::Edit || mode.kind == ManageMode::Kind::Prompt)
                page->setOpenedAgent(mode.id);
            return;
        }
        compactCarrySearch(page->searchBox(), screen->frame()->searchBox());
        screen->frame()->followNarrowRecord(page->shownSheet(), *opened);
    });
    return host;
}

} // namespace

// Any section other than these six returns null.
QWidget *CompactSections::make(Section section, ChatStore *store)
{
    switch (section.value()) {
    case Section::orders:
        // The second template argument is the record type the screen hands over, and it is pushed
        // as a QVariant: a QString for orders, a CardKey for card keys.
        return compactScreenHost<OrdersScreen, QString>(section, new OrdersScreen(store));
    case Section::cardKeys:
        return compactScreenHost<CardKeysScreen, CardKey>(section, new CardKeysScreen);
    case Section::items:
        return compactItemsHost(section);
    case Section::cards:
        return compactCardsHost(section);
    case Section::materials:
        return compactMaterialsHost(section);
    case Section::agents:
        return compactAgentsHost(section);
    default:
        return nullptr;
    }
}
