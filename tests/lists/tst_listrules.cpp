#include "FakeCardKeySystem.h"
#include "ListServe.h"
#include "ListsServers.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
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
#include "Features/Cards/CardsViewModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/SearchBoxBase.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Publishing/PublishLogsView.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FilterPill.h"
#include "UI/RiskLogs/RiskLogsView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One kind of paged list: its route on the fake server, its screen, and how
// the test reads and drives that screen.
struct ListKind
{
    // The list's route and the query key of its search text.
    QString path;
    QString searchKey;
    int pageSize = 20;
    // Asks further pages as it scrolls (else one answer holds the list).
    bool paged = true;
    // On the card-key system rather than the seller server.
    bool cardKeys = false;
    // Routes of the requests the screen sends beside its list.
    std::function<void(FakeServer &, ListServe &)> besides;
    // The answer of one page: the row names, the page, the page count.
    std::function<QJsonObject(const QStringList &, int, int)> answer;
    // The screen, not shown yet.
    std::function<QWidget *()> make;
    // The names of the rows the screen holds, in order.
    std::function<QStringList(QWidget *)> names;
    std::function<bool(QWidget *)> loading;
    std::function<QAbstractScrollArea *(QWidget *)> list;
    // The error over an empty list where the screen draws it itself (not
    // through the shared overlay), "" when none.
    std::function<QString(QWidget *)> overlayError;
    // Four queries the test asks for, and how the screen is made to ask for
    // one (a search typed and submitted, unless the kind says otherwise).
    QStringList queries{QStringLiteral("新查询"), QStringLiteral("已使用"), QStringLiteral("断网"), QStringLiteral("重连")};
    std::function<void(QWidget *, const QString &)> ask;
};

QJsonObject envelope(const QJsonArray &data, int pages, int total)
{
    return QJsonObject{{u"success"_s, true}, {u"data"_s, data}, {u"total"_s, total}, {u"total_pages"_s, pages}};
}

ListKind ordersKind(ChatStore *chat)
{
    ListKind k;
    k.path = u"/api/v1/orders"_s;
    k.searchKey = u"search"_s;
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray data;
        for (const QString &n : names)
            data.append(QJsonObject{{u"order_id"_s, n}, {u"item_title"_s, n}, {u"status"_s, u"shipped"_s}});
        return envelope(data, pages, pages * 20);
    };
    k.make = [chat] { return new OrdersScreen(chat); };
    k.names = [](QWidget *w) {
        QStringList out;
        for (const Order &o : static_cast<OrdersScreen *>(w)->viewModel()->orders())
            out.append(o.orderId);
        return out;
    };
    k.loading = [](QWidget *w) { return static_cast<OrdersScreen *>(w)->viewModel()->loading(); };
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
    k.pageSize = CardKeyAPI::kPageSize;
    k.cardKeys = true;
    k.answer = [](const QStringList &names, int, int pages) {
        QJsonArray items;
        for (const QString &n : names)
            items.append(FakeCardKeySystem::card(n, u"unredeemed"_s));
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
    k.answer = [](const QStringList &names, int page, int pages) {
        QJsonArray list;
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{u"id"_s, page * 1000 + i}, {u"name"_s, names.at(i)}, {u"type"_s, u"text"_s},
                                    {u"enabled"_s, true}});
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

ListKind publishLogsKind()
{
    ListKind k;
    k.path = u"/api/v1/product-publish/logs"_s;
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
    k.pageSize = 100;
    k.paged = false;
    k.answer = [](const QStringList &names, int page, int) {
        QJsonArray items;
        for (int i = 0; i < names.size(); ++i)
            items.append(QJsonObject{{u"id"_s, page * 1000 + i + 1}, {u"name"_s, names.at(i)}, {u"is_active"_s, true}});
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
        return qobject_cast<QAbstractScrollArea *>(static_cast<AgentsScreen *>(w)->frame()->list());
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
        static const QHash<QString, QString> labels{
            {u"success"_s, u"成功"_s}, {u"failed"_s, u"失败"_s}, {u"processing"_s, u"处理中"_s}, {u"cancelled"_s, u"已取消"_s}};
        RiskLogsView *view = static_cast<RiskLogsView *>(w);
        FilterPill *pill = view->pill(labels.value(status));
        QVERIFY(pill);
        // The pill already chosen asks nothing: its query again is "重试".
        if (pill->isActive()) {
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
    QStringList out;
    if (k.overlayError) {
        if (const QString shown = k.overlayError(screen); !shown.isEmpty())
            out.append(shown);
    }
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
    return std::any_of(errors.cbegin(), errors.cend(), [&](const QString &e) { return e.contains(text); });
}

// A visible "重试" on the screen.
bool offersRetry(QWidget *screen)
{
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
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

// Types `text` in the screen's search box and submits it with Return.
void submitSearch(QWidget *screen, const QString &text)
{
    SearchBoxBase *box = screen->findChild<SearchBoxBase *>();
    QVERIFY(box);
    box->lineEdit()->setFocus();
    box->lineEdit()->setText(text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// Saves the screen in the light and the dark palette as
// "<stem>-<row>-light|dark.png", at a scale of 2.
void captureThemed(QWidget *screen, const QString &stem)
{
    for (const bool dark : {false, true}) {
        screen->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        ScreenTest::captureAt(screen, stem + u'-' + QString::fromUtf8(QTest::currentDataTag())
                                          + (dark ? u"-dark"_s : u"-light"_s), 2);
    }
    screen->setPalette(Appearance::lightPalette());
}

} // namespace

// The rules every paged list keeps, checked on each kind of list against the
// fake server: a new query starts at its first row, pages of two queries
// never mix, an error shows whether or not rows are, and a list that failed
// because its server was away reloads once the server answers again.
class TestListRules : public QObject
{
    Q_OBJECT

private:
    ListsServers servers;
    FakeServer &seller = servers.seller;
    FakeCardKeySystem &cardKeySystem = servers.cardKeySystem;
    std::unique_ptr<ChatStore> chat;
    ListServe serve;

    enum class Kind { Orders, Items, CardKeys, Cards, Materials, PublishLogs, Agents, RiskLogs };

    ListKind kind(Kind k)
    {
        switch (k) {
        case Kind::Orders: return ordersKind(chat.get());
        case Kind::Items: return itemsKind();
        case Kind::CardKeys: return cardKeysKind();
        case Kind::Cards: return cardsKind();
        case Kind::Materials: return materialsKind();
        case Kind::PublishLogs: return publishLogsKind();
        case Kind::Agents: return agentsKind();
        case Kind::RiskLogs: return riskLogsKind();
        }
        return {};
    }

    FakeServer &serverOf(const ListKind &k) { return k.cardKeys ? static_cast<FakeServer &>(cardKeySystem) : seller; }

    QList<FakeServer::Request> listRequests(const ListKind &k)
    {
        return k.cardKeys ? cardKeySystem.externalRequests(u"GET"_s, k.path) : seller.requestsTo(u"GET"_s, k.path);
    }

    void route(const ListKind &k)
    {
        FakeServer::Handler handler = serve.handler(k.searchKey, k.pageSize, k.answer);
        if (k.cardKeys)
            cardKeySystem.routeExternal(u"GET"_s, k.path, handler);
        else
            seller.route(u"GET"_s, k.path, handler);
        if (k.besides)
            k.besides(seller, serve);
    }

    // The rows a list holds after `pages` pages (its one answer when it is
    // not paged).
    static int rowsOf(const ListKind &k, int pages) { return k.paged ? k.pageSize * pages : k.pageSize; }

    // The screen, shown, with its first page of every row in.
    std::unique_ptr<QWidget> open(const ListKind &k)
    {
        route(k);
        std::unique_ptr<QWidget> screen(k.make());
        screen->resize(900, 640);
        screen->show();
        const bool landed = QTest::qWaitFor([&] { return !k.names(screen.get()).isEmpty() && !k.loading(screen.get()); });
        if (!landed)
            qWarning("the first page did not land");
        return screen;
    }

    // Scrolls to the end until at least `rows` rows are in.
    bool scrollDown(const ListKind &k, QWidget *screen, int rows)
    {
        return QTest::qWaitFor([&] {
            QScrollBar *bar = k.list(screen)->verticalScrollBar();
            bar->setValue(bar->maximum());
            return k.names(screen).size() >= rows && !k.loading(screen) && bar->value() > 0;
        });
    }

    // Makes the screen ask for `query`.
    static void ask(const ListKind &k, QWidget *screen, const QString &query)
    {
        if (k.ask)
            k.ask(screen, query);
        else
            submitSearch(screen, query);
    }

    // A request of the list's own client that gets an answer (any status).
    void answerAnotherRequest(const ListKind &k) { servers.answerAnotherRequest(k.cardKeys); }

    // Every kind; with `pagedOnly` only those that ask further pages.
    void kinds(bool pagedOnly = false)
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("订单") << int(Kind::Orders);
        QTest::newRow("商品") << int(Kind::Items);
        QTest::newRow("卡密") << int(Kind::CardKeys);
        QTest::newRow("发货卡片") << int(Kind::Cards);
        QTest::newRow("素材库") << int(Kind::Materials);
        QTest::newRow("发布记录") << int(Kind::PublishLogs);
        QTest::newRow("风控日志") << int(Kind::RiskLogs);
        if (!pagedOnly)
            QTest::newRow("AI 智能体") << int(Kind::Agents);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(servers.listen()); }
    void init()
    {
        servers.beginTest();
        chat = std::make_unique<ChatStore>();
        serve = ListServe();
        seller.clearRoutes();
        seller.clearRequests();
        cardKeySystem.clearRequests();
    }
    void cleanup()
    {
        chat.reset();
        ListsServers::endTest();
    }
    void cleanupTestCase() { ListsServers::endAll(); }

    // Pages down a long list, then a new search: its first page shows from
    // its first row, alone, and the next page is asked only after it landed.
    void newQueryStartsAtTheTop_data() { kinds(); }
    void newQueryStartsAtTheTop()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        serve.total = k.pageSize * 4;
        std::unique_ptr<QWidget> screen = open(k);
        QVERIFY(scrollDown(k, screen.get(), rowsOf(k, 3)));
        QVERIFY(k.list(screen.get())->verticalScrollBar()->value() > 0);

        const qsizetype before = listRequests(k).size();
        const QString query = k.queries.at(0);
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > before);
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0).startsWith(query + u'-'));
        settleEvents();
        QCOMPARE(k.list(screen.get())->verticalScrollBar()->value(), 0);
        QCOMPARE(k.names(screen.get()).first(), query + u"-0"_s);
        // Every row is the new query's; its pages are asked in order.
        for (const QString &name : k.names(screen.get()))
            QVERIFY2(name.startsWith(query + u'-'), qPrintable(name));
        const QList<FakeServer::Request> asked = listRequests(k).mid(before);
        QCOMPARE(ListServe::pageOf(asked.first(), k.pageSize), 1);
        for (const FakeServer::Request &r : asked)
            QCOMPARE(r.queryValue(k.searchKey), query);
    }

    // A new search the server refuses: the old rows go (they are not its
    // result), the error shows with "重试"; scrolling asks no page of the new
    // query; once answered, its rows alone show.
    void failedNewQueryDropsTheOldRows_data() { kinds(); }
    void failedNewQueryDropsTheOldRows()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        serve.total = k.pageSize * 3;
        std::unique_ptr<QWidget> screen = open(k);
        QVERIFY(scrollDown(k, screen.get(), rowsOf(k, 2)));

        serve.mode = ListServe::Mode::Refuse;
        const QString query = k.queries.at(1);
        qsizetype asked = listRequests(k).size();
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()));
        QCOMPARE(k.names(screen.get()), QStringList());
        QTRY_VERIFY2(showsError(k, screen.get(), ListServe::kRefusal), qPrintable(shownErrors(k, screen.get()).join(u'|')));
        QVERIFY(offersRetry(screen.get()));
        captureThemed(screen.get(), u"failed-filter"_s);
        // Nothing pages on from the failed query.
        const qsizetype before = listRequests(k).size();
        k.list(screen.get())->verticalScrollBar()->setValue(k.list(screen.get())->verticalScrollBar()->maximum());
        settleEvents();
        QCOMPARE(listRequests(k).size(), before);

        serve.mode = ListServe::Mode::Answer;
        asked = listRequests(k).size();
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()) && !k.names(screen.get()).isEmpty());
        for (const QString &name : k.names(screen.get()))
            QVERIFY2(name.startsWith(query + u'-'), qPrintable(name));
        QTRY_COMPARE(shownErrors(k, screen.get()), QStringList());
    }

    // A further page that fails while rows show: the rows stay (they are
    // this query's) and the error shows above them with "重试", which asks
    // for that page again.
    void failedNextPageShowsOverTheRows_data() { kinds(true); }
    void failedNextPageShowsOverTheRows()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        serve.total = k.pageSize * 8;
        std::unique_ptr<QWidget> screen = open(k);
        settleEvents(); // a first page that leaves its end in view asks for the next at once
        QTRY_VERIFY(!k.loading(screen.get()));
        const QStringList first = k.names(screen.get());
        serve.mode = ListServe::Mode::Refuse;
        const qsizetype before = listRequests(k).size();
        const bool asked = QTest::qWaitFor([&] {
            QScrollBar *bar = k.list(screen.get())->verticalScrollBar();
            bar->setValue(bar->maximum());
            return listRequests(k).size() > before && !k.loading(screen.get());
        });
        QVERIFY(asked);
        QCOMPARE(k.names(screen.get()), first);
        QTRY_VERIFY2(showsError(k, screen.get(), ListServe::kRefusal), qPrintable(shownErrors(k, screen.get()).join(u'|')));
        QVERIFY(offersRetry(screen.get()));
        captureThemed(screen.get(), u"failed-next-page"_s);
    }

    // The server goes away under a new search: the error shows; the next
    // answer the same client gets (another screen's request) reloads the
    // list with nothing for the operator to do.
    void reloadsWhenTheServerIsBack_data() { kinds(); }
    void reloadsWhenTheServerIsBack()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        std::unique_ptr<QWidget> screen = open(k);

        serve.mode = ListServe::Mode::Away;
        const QString query = k.queries.at(2);
        const qsizetype asked = listRequests(k).size();
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()) && !shownErrors(k, screen.get()).isEmpty());
        QCOMPARE(k.names(screen.get()), QStringList());

        serve.mode = ListServe::Mode::Answer;
        const qsizetype before = listRequests(k).size();
        answerAnotherRequest(k);
        QTRY_VERIFY(listRequests(k).size() > before);
        QTRY_VERIFY(!k.loading(screen.get()) && !k.names(screen.get()).isEmpty());
        QCOMPARE(k.names(screen.get()).first(), query + u"-0"_s);
        QTRY_COMPARE(shownErrors(k, screen.get()), QStringList());
    }

    // The same without any other request: the gentle retry brings it back.
    void retriesOnItsOwnWhileTheServerIsAway()
    {
        const ListKind k = kind(Kind::Orders);
        std::unique_ptr<QWidget> screen = open(k);
        ListLoad::setRetryWaits(std::chrono::milliseconds(50), std::chrono::milliseconds(100));
        serve.mode = ListServe::Mode::Away;
        ask(k, screen.get(), k.queries.at(3));
        QTRY_VERIFY(!k.loading(screen.get()) && !shownErrors(k, screen.get()).isEmpty());
        serve.mode = ListServe::Mode::Answer;
        QTRY_COMPARE(k.names(screen.get()).value(0), k.queries.at(3) + u"-0"_s);
        ListLoad::setRetryWaits(std::chrono::minutes(10), std::chrono::minutes(10));
    }

    // The gentle retry waits while the list's view is hidden; shown again,
    // a list that failed for want of an answer asks at once. Hidden or not,
    // the next answered request of its client brings it back.
    void retriesOnlyWhileShown()
    {
        QWidget view;
        int reloads = 0;
        ListLoad load(ListLoad::Source::SellerServer, [&] { ++reloads; });
        load.followShown(&view);
        QVERIFY(!load.shown());
        APIError away(u"网络错误"_s);
        away.unreachable = true;
        load.beginFirst(u"q"_s);
        load.failed(away, true);
        QVERIFY(load.waitingForServer());
        QVERIFY(!load.retryArmed());

        view.show();
        QTRY_COMPARE(reloads, 1);
        load.beginFirst(u"q"_s);
        load.failed(away, true);
        QVERIFY(load.retryArmed());
        view.hide();
        QVERIFY(!load.retryArmed());
        QVERIFY(load.waitingForServer());
        answerAnotherRequest(kind(Kind::Orders));
        QTRY_COMPARE(reloads, 2);
    }
};

VELMORA_TEST(TestListRules)
#include "tst_listrules.moc"
