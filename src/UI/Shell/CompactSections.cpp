#include "UI/Shell/CompactSections.h"

#include "Core/AppRouter.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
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
    auto *holder = new QWidget;
    auto *fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    if (content)
        fill->addWidget(content);
    return holder;
}

void moveInto(QWidget *holder, QWidget *content)
{
    content->setParent(holder);
    holder->layout()->addWidget(content);
    content->show();
}

// The single column: the root page under its own title bar, records pushed.
StackHost *compactStack(Section section, QWidget *root)
{
    auto *stack = new StackHost(section.title(), false, QWIDGETSIZE_MAX, root);
    stack->setObjectName(QStringLiteral("compactStack"));
    stack->setCompactChrome(true);
    return stack;
}

QScrollBar *scrollBarOf(QWidget *list)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(list))
        return area->verticalScrollBar();
    auto *area = list ? list->findChild<QAbstractScrollArea *>() : nullptr;
    return area ? area->verticalScrollBar() : nullptr;
}

// The search text as the other layout has it, without a search of its own.
void carrySearch(SearchBoxBase *from, SearchBoxBase *to)
{
    if (!from || !to || from->text() == to->text())
        return;
    const QSignalBlocker quiet(to);
    to->setText(from->text());
}

// The record a value on the stack stands for, once the stack is emptied.
QVariant popAll(StackHost *stack)
{
    AppRouter *router = stack->router();
    const QVariant top = router->isEmpty() ? QVariant() : router->path().last();
    if (!router->isEmpty())
        router->setPath({});
    return top;
}

template<typename T>
int rowOf(const QList<T> &records, qint64 id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).id == id)
            return int(i);
    }
    return -1;
}

void markRow(QListView *list, int row)
{
    if (row >= 0 && list->model())
        list->setCurrentIndex(list->model()->index(row, 0));
}

QWidget *ordersHost(Section section, ChatStore *store)
{
    auto *screen = new OrdersScreen(store);
    QWidget *wideSlot = compactSlot(screen);
    QWidget *rootSlot = compactSlot(nullptr);
    StackHost *stack = compactStack(section, rootSlot);
    auto *host = new CompactHost(wideSlot, stack);
    const QPointer<StackHost> guard(stack);
    host->setCarry([=](bool compact) {
        if (compact) {
            moveInto(rootSlot, screen);
            screen->setCompact([guard](const QString &orderId) {
                if (guard)
                    guard->router()->push(QVariant::fromValue(orderId));
            });
            return;
        }
        const QVariant top = popAll(stack);
        moveInto(wideSlot, screen);
        screen->setCompact(nullptr);
        if (top.metaType() == QMetaType::fromType<QString>())
            screen->select(top.toString());
    });
    return host;
}

QWidget *cardKeysHost(Section section)
{
    auto *screen = new CardKeysScreen;
    QWidget *wideSlot = compactSlot(screen);
    QWidget *rootSlot = compactSlot(nullptr);
    StackHost *stack = compactStack(section, rootSlot);
    auto *host = new CompactHost(wideSlot, stack);
    host->forwardRefreshKey(screen);
    const QPointer<StackHost> guard(stack);
    host->setCarry([=](bool compact) {
        if (compact) {
            moveInto(rootSlot, screen);
            screen->setCompact([guard](const CardKey &card) {
                if (guard)
                    guard->router()->push(QVariant::fromValue(card));
            });
            return;
        }
        const QVariant top = popAll(stack);
        moveInto(wideSlot, screen);
        screen->setCompact(nullptr);
        if (top.metaType() == QMetaType::fromType<CardKey>())
            screen->select(top.value<CardKey>());
    });
    return host;
}

QWidget *itemsHost(Section section)
{
    auto *screen = new ItemsScreen;
    auto *page = new ItemsPage(ItemsPage::Borrowing{});
    StackHost *stack = compactStack(section, page);
    auto *host = new CompactHost(screen, stack);
    // The item the single column opened last is the one beside the list.
    auto opened = std::make_shared<std::optional<ShopItem>>();
    const QPointer<CompactHost> self(host);
    QObject::connect(screen->column(), &ItemsColumn::itemChosen, host, [opened, self](const ShopItem &item) {
        if (self && self->isCompact())
            *opened = item;
    });
    host->setCarry([=](bool compact) {
        if (compact) {
            opened->reset();
            page->adopt(screen->lendColumn());
            return;
        }
        popAll(stack);
        page->adopt(nullptr);
        screen->reclaimColumn();
        if (*opened)
            screen->select(**opened);
    });
    return host;
}

QWidget *cardsHost(Section section)
{
    auto *screen = new CardsScreen;
    auto *page = new CardsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    host->keepScroll([screen] { return scrollBarOf(screen->list()); }, [page] { return page->listScrollBar(); });
    auto opened = std::make_shared<std::optional<qint64>>();
    QObject::connect(page, &CardsPage::cardOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        CardsViewModel *vm = screen->viewModel();
        if (compact) {
            opened->reset();
            carrySearch(screen->frame()->searchBox(), page->searchBox());
            if (screen->mode().kind != ManageMode::Kind::None)
                markRow(page->list(), rowOf(vm->cards(), screen->mode().id));
            return;
        }
        carrySearch(page->searchBox(), screen->frame()->searchBox());
        screen->typeChips()->setValue(vm->type());
        if (*opened)
            screen->setMode(ManageMode::edit(**opened));
    });
    return host;
}

QWidget *materialsHost(Section section)
{
    auto *screen = new MaterialsScreen;
    auto *page = new MaterialsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    host->keepScroll([screen] { return scrollBarOf(screen->list()); }, [page] { return scrollBarOf(page->list()); });
    auto opened = std::make_shared<std::optional<qint64>>();
    QObject::connect(page, &MaterialsPage::materialOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        MaterialsViewModel *vm = screen->viewModel();
        if (compact) {
            opened->reset();
            carrySearch(screen->frame()->searchBox(), page->searchField());
            if (screen->mode().kind != ManageMode::Kind::None)
                markRow(page->list(), rowOf(vm->items(), screen->mode().id));
            return;
        }
        carrySearch(page->searchField(), screen->frame()->searchBox());
        if (*opened)
            screen->setMode(ManageMode::edit(**opened));
    });
    return host;
}

QWidget *agentsHost(Section section)
{
    auto *screen = new AgentsScreen;
    auto *page = new AgentsPage(screen->viewModel());
    auto *host = new CompactHost(screen, compactStack(section, page));
    host->forwardRefreshKey(screen);
    host->keepScroll([screen] { return scrollBarOf(screen->frame()->list()); },
                     [page] { return page->listScrollBar(); });
    auto opened = std::make_shared<std::optional<qint64>>();
    QObject::connect(page, &AgentsPage::agentOpened, host, [opened](qint64 id) { *opened = id; });
    host->setCarry([=](bool compact) {
        if (compact) {
            opened->reset();
            carrySearch(screen->frame()->searchBox(), page->searchBox());
            return;
        }
        carrySearch(page->searchBox(), screen->frame()->searchBox());
        if (*opened)
            screen->setMode(ManageMode::edit(**opened));
    });
    return host;
}

} // namespace

QWidget *CompactSections::make(Section section, ChatStore *store)
{
    switch (section.value()) {
    case Section::orders:
        return ordersHost(section, store);
    case Section::cardKeys:
        return cardKeysHost(section);
    case Section::items:
        return itemsHost(section);
    case Section::cards:
        return cardsHost(section);
    case Section::materials:
        return materialsHost(section);
    case Section::agents:
        return agentsHost(section);
    default:
        return nullptr;
    }
}
