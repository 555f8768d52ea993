/*
 * Builds one ListKind record for each paged-list screen under test and adds helpers that read and
 * drive those screens. Each record pairs a server route with an answer builder;
 * ListTestBench::route wraps that builder in ListServe::handler, which supplies the row names of
 * the requested page, the page number and the page count. openScreen then uses make, names and
 * loading to show the screen and wait for its first page. materialPickerKind and agentsPageKind
 * start from another kind's record and replace only the screen callbacks, keeping its route,
 * search key and answer. The free functions at the end collect error texts and retry buttons from
 * a screen's widgets, flush queued events, submit searches and capture the screen in both
 * palettes.
 */
#include "ListKinds.h"

#include "FakeCardKeySystem.h"
#include "ListServe.h"
#include "ListsServers.h"
#include "ScreenTest.h"
#include "TestUtil.h"
#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/ListLoad.h"
#include "Core/ToastCenter.h"
#include "Platform/Appearance.h"
#include "Features/Cards/CardLinkedItemsModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Accounts/AccountsViewModel.h"
#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/SearchBoxBase.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Publishing/PublishLogsView.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/FilterPill.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ListKinds {

// Wraps rows in the reply shape shared by the orders, items and accounts answers: a success flag,
// the rows under "data", the total and the page count. The caller passes the total separately, so
// it does not have to match the number of rows.
QJsonObject envelope(const QJsonArray &data, int pages, int total)
{
    return QJsonObject{{u"success"_s, true}, {u"data"_s, data}, {u"total"_s, total}, {u"total_pages"_s, pages}};
}

ListKind ordersKind(ChatStore *chat)
{
    ListKind k;
    k.path = u"/api/v1/orders"_s;
    k.searchKey = u"search"_s;
    // The page argument is unused here because the order ids are the names themselves. The total
    // is derived from the page count, so it is a whole number of pages: 59 rows make 3 pages,
    // which gives a total of 60.
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray data;
        for (const QString &n : names)
            data.append(QJsonObject{{u"order_id"_s, n}, {u"item_title"_s, n}, {u"status"_s, u"shipped"_s}});
        return envelope(data, pages, pages * 20);
    };
    // The chat pointer is captured when the kind is built, so the kind must be built after the
    // test's ChatStore exists and must not make screens after that store is reset.
    k.make = [chat] { return new OrdersScreen(chat); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Order &o : static_cast<OrdersScreen *>(w)->viewModel()->orders())
            out.append(o.orderId);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<OrdersScreen *>(w)->viewModel()->loading(); };
    // The static_cast is an upcast. It compiles only because list() returns a type derived from
    // QAbstractScrollArea.
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<OrdersScreen *>(w)->list()); };
    return k;
}

ListKind itemsKind()
{
    ListKind k;
    k.path = u"/api/v1/items/paginated"_s;
    k.searchKey = u"keyword"_s;
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray data;
        for (const QString &n : names)
            data.append(QJsonObject{{u"cookie_id"_s, u"acc1"_s}, {u"item_id"_s, n}, {u"item_title"_s, n}});
        return envelope(data, pages, pages * 20);
    };
    k.make = [] { return new ItemsColumn(u"商品"_s); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const ShopItem &i : static_cast<ItemsColumn *>(w)->viewModel()->items())
            out.append(i.title);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<ItemsColumn *>(w)->viewModel()->loading(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<ItemsColumn *>(w)->list()); };
    return k;
}

ListKind cardKeysKind()
{
    ListKind k;
    k.path = u"/cards/list"_s;
    k.searchKey = u"keyword"_s;
    // The card-key API's page size is used so that ListServe slices its rows in the same steps the
    // screen requests. pageOf turns the screen's offset into a page with this size.
    k.pageSize = CardKeyAPI::kPageSize;
    // This flag makes ListTestBench route the list on the card-key system and read its requests
    // there instead of from the seller server.
    k.cardKeys = true;
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray items;
        for (const QString &n : names)
            items.append(FakeCardKeySystem::card(n, u"unredeemed"_s));
        // This reply has no page count. The total is pages times the page size, so the screen can
        // derive the page count itself.
        return QJsonObject{{u"success"_s, true}, {u"items"_s, items}, {u"total"_s, pages * CardKeyAPI::kPageSize}};
    };
    k.make = [] { return new CardKeysView(nullptr, {}, {}); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const CardKey &c : static_cast<CardKeysView *>(w)->viewModel()->items())
            out.append(c.code);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<CardKeysView *>(w)->viewModel()->isLoading(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<CardKeysView *>(w)->list()); };
    return k;
}

ListKind cardsKind()
{
    ListKind k;
    k.path = u"/api/v1/cards"_s;
    k.searchKey = u"search"_s;
    // The ids are page * 1000 + i, so they stay distinct across pages while a page has fewer than
    // 1000 rows. For example, page 2, row 3 gets id 2003.
    k.answer = [](const QStringList &names, int page, int pages) {
        QJsonArray list;
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{u"id"_s, page * 1000 + i}, {u"name"_s, names.at(i)}, {u"type"_s, u"text"_s},
                                    {u"enabled"_s, true}});
        // This reply carries only the rows and total_pages, with no success flag and no total.
        return QJsonObject{{u"list"_s, list}, {u"total_pages"_s, pages}};
    };
    k.make = [] { return new CardsPage; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Card &c : static_cast<CardsPage *>(w)->viewModel()->cards())
            out.append(c.name);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<CardsPage *>(w)->viewModel()->isLoading(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<CardsPage *>(w)->list()); };
    return k;
}

ListKind materialsKind()
{
    ListKind k;
    k.path = u"/api/v1/product-publish/materials"_s;
    k.searchKey = u"title"_s;
    k.answer = [](const QStringList &names, int page, int pages) {
        QJsonArray list;
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{u"id"_s, page * 1000 + i}, {u"title"_s, names.at(i)}, {u"price"_s, 12},
                                    {u"quantity"_s, 5}});
        // The rows and page count are nested one level deeper, under "data".
        return QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonObject{{u"list"_s, list}, {u"total_pages"_s, pages}}}};
    };
    k.make = [] { return new MaterialsPage; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Material &m : static_cast<MaterialsPage *>(w)->viewModel()->items())
            out.append(m.title);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<MaterialsPage *>(w)->viewModel()->isLoading(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<MaterialsPage *>(w)->list()); };
    return k;
}

// The library in the sheet that picks materials for publishing.
ListKind materialPickerKind()
{
    // Inherits the materials route, search key, page size and answer. Only how the screen is made
    // and read changes.
    ListKind k = materialsKind();
    k.make = [] { return new MaterialPickerView(false, {}); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Material &m : static_cast<MaterialPickerView *>(w)->model()->items())
            out.append(m.title);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<MaterialPickerView *>(w)->model()->isLoading(); };
    k.overlayError = [](QWidget *w) {
        const MaterialPickerView *view = static_cast<MaterialPickerView *>(w);
        // Returns an error text only when the model reports an error and the overlay label is
        // visible within the view. Otherwise it returns an empty string, which callers treat as
        // "no error".
        return view->model()->error() && view->overlayLabel()->isVisibleTo(view) ? view->overlayLabel()->text()
                                                                                 : QString();
    };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<MaterialPickerView *>(w)->list()); };
    return k;
}

ListKind publishLogsKind()
{
    ListKind k;
    k.path = u"/api/v1/product-publish/logs"_s;
    // The status filter is sent under "status", so ListServe names the rows after the status, for
    // example "failed-0", "failed-1".
    k.searchKey = u"status"_s;
    k.answer = [](const QStringList &names, int page, int pages) {
        QJsonArray list;
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{u"id"_s, page * 1000 + i}, {u"title"_s, names.at(i)}, {u"status"_s, u"success"_s},
                                    {u"account_id"_s, u"acc1"_s}});
        return QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonObject{{u"list"_s, list}, {u"total_pages"_s, pages}}}};
    };
    k.make = [] { return new PublishLogsView; };
    k.names = [](QWidget *w) {
        QStringList out;
        const PublishLogsViewModel *vm = static_cast<PublishLogsView *>(w)->viewModel();
        for (const PublishLogItem &log : vm->items())
            out.append(log.title);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<PublishLogsView *>(w)->viewModel()->isLoading(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<PublishLogsView *>(w)->list()); };
    // The state pills are its queries.
    k.queries = {u"success"_s, u"failed"_s, u"publishing"_s, u"pending"_s};
    // Finds the label of the filter whose status matches; if several match, the last one wins. It
    // then clicks the first visible button whose text equals that label. QFAIL returns only from
    // this lambda, marking the running test as failed.
    k.ask = [](QWidget *w, const QString &status) {
        QString label;
        for (const PublishLogsViewModel::Filter &f : PublishLogsViewModel::filters()) {
            if (f.status == status)
                label = f.label;
        }
        for (QAbstractButton *pill : w->findChildren<QAbstractButton *>()) {
            if (pill->text() == label && pill->isVisible()) {
                QTest::mouseClick(pill, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no pill for the query");
    };
    return k;
}

ListKind agentsKind()
{
    ListKind k;
    k.path = u"/api/v1/ai-knowledge-bases"_s;
    k.searchKey = u"keyword"_s;
    // Unpaged: with the default 60 rows and a page size of 100, ListServe::pages gives 1, so the
    // single answer holds every row.
    k.pageSize = 100;
    k.paged = false;
    k.answer = [](const QStringList &names, int page, int) {
        QJsonArray items;
        for (int i = 0; i < names.size(); ++i)
            items.append(QJsonObject{{u"id"_s, page * 1000 + i + 1}, {u"name"_s, names.at(i)}, {u"is_active"_s, true}});
        // Here the total is the number of rows in this answer, not a multiple of the page size.
        return QJsonObject{{u"items"_s, items}, {u"total"_s, items.size()}};
    };
    k.make = [] { return new AgentsScreen; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Agent &a : static_cast<AgentsScreen *>(w)->viewModel()->agents())
            out.append(a.name);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<AgentsScreen *>(w)->viewModel()->isLoading(); };
    k.overlayError = [](QWidget *w) {
        const ManageFrame *frame = static_cast<AgentsScreen *>(w)->frame();
        return frame->overlay() == ManageFrame::Overlay::Error ? frame->overlayText() : QString();
    };
    k.list = [](QWidget *w) {
        // Unlike the other kinds, this uses qobject_cast. It yields nullptr if the frame's list is
        // not a QAbstractScrollArea.
        return qobject_cast<QAbstractScrollArea *>(static_cast<AgentsScreen *>(w)->frame()->list());
    };
    return k;
}

// The narrow page of the agents: its own strip over the rows.
ListKind agentsPageKind()
{
    ListKind k = agentsKind();
    k.make = [] { return new AgentsPage; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Agent &a : static_cast<AgentsPage *>(w)->viewModel()->agents())
            out.append(a.name);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<AgentsPage *>(w)->viewModel()->isLoading(); };
    // The error text comes from the page only while its view model reports an error; otherwise the
    // result is empty.
    k.overlayError = [](QWidget *w) {
        const AgentsPage *page = static_cast<AgentsPage *>(w);
        return page->viewModel()->error() ? page->overlayText() : QString();
    };
    // Takes whatever QScrollArea findChild returns from the page's descendants, so this depends on
    // the page having one scroll area that matters.
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(w->findChild<QScrollArea *>()); };
    return k;
}

ListKind accountsKind()
{
    ListKind k;
    k.path = u"/api/v1/cookies/details/paginated"_s;
    // The search text goes out under "account_id", so the rows are named after the typed text.
    k.searchKey = u"account_id"_s;
    k.pageSize = AccountsViewModel::kPageSize;
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray data;
        for (const QString &n : names)
            data.append(QJsonObject{{u"id"_s, n}, {u"enabled"_s, true}});
        return envelope(data, pages, pages * AccountsViewModel::kPageSize);
    };
    k.make = [] { return new AccountsScreen; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Account &a : static_cast<AccountsScreen *>(w)->viewModel()->accounts())
            out.append(a.id);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<AccountsScreen *>(w)->viewModel()->loading(); };
    k.overlayError = [](QWidget *w) {
        const AccountsScreen *screen = static_cast<AccountsScreen *>(w);
        // Shows the state text as an error only while the view model reports one. A state text
        // shown for other reasons, such as an empty list, is not counted.
        return screen->viewModel()->error() ? screen->stateText() : QString();
    };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<AccountsScreen *>(w)->list()); };
    return k;
}

ListKind linkedItemsKind()
{
    ListKind k;
    k.path = u"/api/v1/items/paginated"_s;
    k.searchKey = u"keyword"_s;
    k.pageSize = CardLinkedItemsModel::kPageSize;
    // Answers the screen's side requests with empty results. The card id 5 matches the one given
    // to the view below. Because these go through serve.beside, they fail along with the list when
    // the server is switched to Away.
    k.besides = [](FakeServer &server, ListServe &serve) {
        server.route(u"GET"_s, u"/api/v1/cards/5/items"_s,
                     serve.beside(QJsonObject{{u"success"_s, true},
                                              {u"data"_s, QJsonObject{{u"item_ids"_s, QJsonArray()}}}}));
        server.route(u"GET"_s, u"/api/v1/items/by-card/5"_s,
                     serve.beside(QJsonObject{{u"success"_s, true}, {u"list"_s, QJsonArray()}}));
        server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                     serve.beside(QJsonObject{{u"data"_s, QJsonArray()}, {u"total"_s, 0}}));
    };
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray data;
        for (const QString &n : names)
            data.append(QJsonObject{{u"item_id"_s, n}, {u"item_title"_s, n}});
        // This reply has no success flag and no total; only total_pages tells the model when to
        // stop.
        return QJsonObject{{u"data"_s, data}, {u"total_pages"_s, pages}};
    };
    k.make = [] { return new CardLinkedItemsView(5, u"月卡"_s, false); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const API::PickItem &item : static_cast<CardLinkedItemsView *>(w)->model()->results())
            out.append(item.title);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<CardLinkedItemsView *>(w)->model()->isLoadingList(); };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<CardLinkedItemsView *>(w)->list()); };
    // Points searchEditOf at the view's own field, since this view has no shared search box.
    k.searchEdit = [](QWidget *w) { return static_cast<CardLinkedItemsView *>(w)->searchField()->lineEdit(); };
    // Does the same as submitSearch, but on this view's own field: focus it, set the text, press
    // Return.
    k.ask = [](QWidget *w, const QString &text) {
        QLineEdit *edit = static_cast<CardLinkedItemsView *>(w)->searchField()->lineEdit();
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    return k;
}

ListKind riskLogsKind()
{
    ListKind k;
    k.path = u"/api/v1/risk-control-logs"_s;
    k.searchKey = u"processing_status"_s;
    k.pageSize = RiskLogsViewModel::kPageSize;
    k.answer = [](const QStringList &names, int page, int pages) {
        QJsonArray data;
        for (int i = 0; i < names.size(); ++i)
            data.append(QJsonObject{{u"id"_s, QString::number(page * 1000 + i)}, {u"cookie_id"_s, u"acc1"_s},
                                    {u"event_type"_s, u"滑块验证"_s}, {u"event_description"_s, names.at(i)},
                                    {u"processing_status"_s, u"success"_s}});
        // The total is a whole number of pages, so the view derives the page count from it.
        return QJsonObject{{u"data"_s, data}, {u"total"_s, pages * RiskLogsViewModel::kPageSize}};
    };
    k.besides = [](FakeServer &server, ListServe &serve) {
        server.route(u"GET"_s, u"/api/v1/risk-control-logs/today-success-rate"_s,
                     serve.beside(QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonObject{{u"total"_s, 0}}}}));
        server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                     serve.beside(QJsonObject{{u"data"_s, QJsonArray()}, {u"total"_s, 0}}));
    };
    k.make = [] { return new RiskLogsView; };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const API::RiskLogItem &item : static_cast<RiskLogsView *>(w)->viewModel()->items())
            out.append(item.message);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<RiskLogsView *>(w)->viewModel()->loading(); };
    k.overlayError = [](QWidget *w) {
        const RiskLogsView *view = static_cast<RiskLogsView *>(w);
        return view->viewModel()->error() ? view->overlayText() : QString();
    };
    k.list = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(static_cast<RiskLogsView *>(w)->scrollArea()); };
    // Its state pills are its queries.
    k.queries = {u"success"_s, u"failed"_s, u"processing"_s, u"cancelled"_s};
    k.ask = [](QWidget *w, const QString &status) {
        // Maps each status query to its pill label. An unknown status gives an empty label, and
        // then the QVERIFY below fails if no pill has that label.
        static const QHash<QString, QString> labels{
            {u"success"_s, u"成功"_s}, {u"failed"_s, u"失败"_s}, {u"processing"_s, u"处理中"_s}, {u"cancelled"_s, u"已取消"_s}};
        RiskLogsView *view = static_cast<RiskLogsView *>(w);
        FilterPill *pill = view->pill(labels.value(status));
        QVERIFY(pill);
        // The pill already chosen asks nothing: its query again is "重试".
        if (pill->isActive()) {
            // Prefers the retry button on the overlay over the list when it is visible, and
            // otherwise falls back to the banner's retry button.
            FormButton *retry = view->overlayRetry()->isVisible() ? view->overlayRetry()
                                                                  : view->listBanner()->retryButton();
            QVERIFY(retry->isVisible());
            QTest::mouseClick(retry, Qt::LeftButton);
            return;
        }
        // The pills scroll with the entries: brought into view as the
        // operator would, then clicked.
        view->scrollArea()->ensureWidgetVisible(pill);
        QTest::mouseClick(pill, Qt::LeftButton);
    };
    return k;
}

// Every error text the screen shows: over the list or in the strip above
// its rows.
QStringList shownErrors(const ListKind &k, QWidget *screen)
{
    // Collects errors in a fixed order: the kind's own overlay text, then visible banners, then
    // visible shared overlays. The same text can appear more than once if two of these show it.
    QStringList out;
    if (k.overlayError) {
        if (const QString shown = k.overlayError(screen); !shown.isEmpty())
            out.append(shown);
    }
    // isVisible is false for every child until the screen itself is shown, so this finds nothing
    // on a hidden screen.
    for (ListBanner *banner : screen->findChildren<ListBanner *>()) {
        if (banner->isVisible() && !banner->shownText().isEmpty())
            out.append(banner->shownText());
    }
    for (ListStateOverlay *overlay : screen->findChildren<ListStateOverlay *>()) {
        if (overlay->isVisible() && !overlay->shownText().isEmpty())
            out.append(overlay->shownText());
    }
    return out;
}

bool showsError(const ListKind &k, QWidget *screen, const QString &text)
{
    const QStringList errors = shownErrors(k, screen);
    // Matches by substring, so a shown message that only contains the expected text still counts.
    return std::any_of(errors.cbegin(), errors.cend(), [&](const QString &e) { return e.contains(text); });
}

// A visible "重试" on the screen.
bool offersRetry(QWidget *screen)
{
    // Checks every descendant widget, labels as well as buttons. A widget without a "text"
    // property yields an empty string and never matches.
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (w->isVisible() && w->property("text").toString() == u"重试"_s)
            return true;
    }
    return false;
}

// Lets every event and zero-time timer already queued run (the checks a
// list defers until its layout settled), without waiting for any time.
void settleEvents()
{
    // Runs the queue three times so that events posted by handlers in one pass run in the next
    // pass. sendPostedEvents then delivers whatever is still posted. Nothing here waits for timers
    // with an interval or for replies that arrive later.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

// Types `text` in the screen's search box and submits it with Return.
void submitSearch(QWidget *screen, const QString &text)
{
    SearchBoxBase *box = screen->findChild<SearchBoxBase *>();
    // QVERIFY returns from this function on failure, so the caller keeps running after the test is
    // marked failed.
    QVERIFY(box);
    // Focuses the field before typing, so the Return key event goes to a focused line edit.
    box->lineEdit()->setFocus();
    box->lineEdit()->setText(text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

QLineEdit *searchEditOf(const ListKind &k, QWidget *screen)
{
    // A kind's own field takes precedence over the shared search box.
    if (k.searchEdit)
        return k.searchEdit(screen);
    SearchBoxBase *box = screen->findChild<SearchBoxBase *>();
    // Returns nullptr when the kind names no field and the screen has no SearchBoxBase.
    return box ? box->lineEdit() : nullptr;
}

// Saves the screen in the light and the dark palette as
// "<stem>-<row>-light|dark.png", at a scale of 2.
void captureThemed(QWidget *screen, const QString &stem)
{
    // Captures light first, then dark. The row's data tag is part of the name, so stem "empty" on
    // row "订单" gives "empty-订单-light" and then "empty-订单-dark".
    for (const bool dark : {false, true}) {
        screen->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        ScreenTest::captureAt(screen, stem + u'-' + QString::fromUtf8(QTest::currentDataTag())
                                          + (dark ? u"-dark"_s : u"-light"_s), 2);
    }
    // Restores the light palette, so checks made after the capture see the screen as it was
    // before.
    screen->setPalette(Appearance::lightPalette());
}

} // namespace ListKinds
