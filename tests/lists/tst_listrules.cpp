#include "FakeCardKeySystem.h"
#include "ListKinds.h"
#include "ListServe.h"
#include "ListsServers.h"
#include "ListTestBench.h"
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

using namespace ListKinds;

// The rules every paged list keeps, checked on each kind of list against the
// fake server: a new query starts at its first row, pages of two queries
// never mix, an error shows whether or not rows are, and a list that failed
// because its server was away reloads once the server answers again.
class TestListRules : public ListTestBench
{
    Q_OBJECT

private:
    FakeServer &serverOf(const ListKind &k) { return k.cardKeys ? static_cast<FakeServer &>(cardKeySystem) : seller; }

    // The rows a list holds after `pages` pages (its one answer when it is
    // not paged).
    static int rowsOf(const ListKind &k, int pages) { return k.paged ? k.pageSize * pages : k.pageSize; }

    // The screen, routed and shown, with its first page of every row in.
    std::unique_ptr<QWidget> open(const ListKind &k)
    {
        route(k);
        return openScreen(k);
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

    // A request of the list's own client that gets an answer (any status).
    void answerAnotherRequest(const ListKind &k) { servers.answerAnotherRequest(k.cardKeys); }

    // A request of the test's own to the list's route for `query`, held by
    // `gate` like the screen's before it: the gate sends what it holds in the
    // order it came, so once this one is answered the screen's was too.
    void awaitOwnAnswerThrough(const ListKind &k, const QString &query, FakeServerGate &gate)
    {
        const qsizetype before = listRequests(k).size();
        QCoro::Task<void> own = ownListRequest(k, query);
        QTRY_VERIFY(listRequests(k).size() > before);
        gate.open();
        try {
            awaitTask(std::move(own));
        } catch (const APIError &) {
            // a refusal is an answer too
        }
        settleEvents();
    }

    static QCoro::Task<void> ownListRequest(ListKind k, QString query)
    {
        if (k.cardKeys) {
            QCoro::Task<CardKeyAPI::ListPage> page = CardKeyAPI::list(1, query, QString(), QString(), QString());
            co_await std::move(page);
            co_return;
        }
        Query asked;
        if (!query.isEmpty())
            asked.insert(k.searchKey, query);
        QCoro::Task<QByteArray> reply = APIClient::shared().send(HTTPMethod::GET, k.path, asked);
        co_await std::move(reply);
    }

    // Every kind; with `pagedOnly` only those that ask further pages, with
    // `searchedOnly` only those whose query is a search text (asked again,
    // the same search loads again).
    void kinds(bool pagedOnly = false, bool searchedOnly = false) { kindRows(!searchedOnly, false, !pagedOnly); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(servers.listen()); }
    void init() { beginListTest(); }
    void cleanup() { endListTest(); }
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

    // The screen goes while its first page is still on the way: the answer,
    // landing later, finds neither the screen nor its model (no crash, no
    // write into either under the sanitizers); a new screen of the kind shows
    // the live rows.
    void closedWhileItsAnswerIsOut_data() { kinds(); }
    void closedWhileItsAnswerIsOut()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        serve.gate = std::make_shared<FakeServerGate>();
        route(k);
        std::unique_ptr<QWidget> screen(k.make());
        screen->resize(900, 640);
        screen->show();
        QTRY_VERIFY(!listRequests(k).isEmpty());
        QVERIFY(k.loading(screen.get()));
        screen.reset();
        awaitOwnAnswerThrough(k, QString(), *serve.gate);

        serve.gate.reset();
        std::unique_ptr<QWidget> again = open(k);
        QCOMPARE(k.names(again.get()).value(0), u"全部-0"_s);
        QCOMPARE(shownErrors(k, again.get()), QStringList());
    }

    // An older query's answer that lands after a newer query's rows: dropped
    // whole, the rows, the loading state and the error included.
    void olderQueryLandingLateIsDropped_data() { kinds(); }
    void olderQueryLandingLateIsDropped()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        std::unique_ptr<QWidget> screen = open(k);
        const QString older = k.queries.at(0);
        const QString newer = k.queries.at(1);
        serve.gate = std::make_shared<FakeServerGate>();
        serve.heldQuery = older;

        qsizetype asked = listRequests(k).size();
        ask(k, screen.get(), older);
        QTRY_VERIFY(listRequests(k).size() > asked);
        asked = listRequests(k).size();
        ask(k, screen.get(), newer);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0).startsWith(newer + u'-'));

        awaitOwnAnswerThrough(k, older, *serve.gate);
        QVERIFY(!k.loading(screen.get()));
        QCOMPARE(k.names(screen.get()).value(0), newer + u"-0"_s);
        for (const QString &name : k.names(screen.get()))
            QVERIFY2(name.startsWith(newer + u'-'), qPrintable(name));
        QCOMPARE(shownErrors(k, screen.get()), QStringList());
    }

    // The same search asked again and refused while its rows show: the rows
    // stay (they are this query's) and the error shows with "重试" beside
    // them, on the lists that load in one answer too.
    void failedReloadOfTheSameQueryKeepsItsRows_data() { kinds(false, true); }
    void failedReloadOfTheSameQueryKeepsItsRows()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        std::unique_ptr<QWidget> screen = open(k);
        const QString query = k.queries.at(0);
        qsizetype asked = listRequests(k).size();
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0) == query + u"-0"_s);
        const QStringList rows = k.names(screen.get());

        serve.mode = ListServe::Mode::Refuse;
        asked = listRequests(k).size();
        ask(k, screen.get(), query);
        QTRY_VERIFY(listRequests(k).size() > asked);
        QTRY_VERIFY(!k.loading(screen.get()));
        QCOMPARE(k.names(screen.get()), rows);
        QTRY_VERIFY2(showsError(k, screen.get(), ListServe::kRefusal), qPrintable(shownErrors(k, screen.get()).join(u'|')));
        QVERIFY(offersRetry(screen.get()));
        captureThemed(screen.get(), u"failed-reload"_s);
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

    // A list on two views (the wide screen and the narrow page that borrows
    // its model, one of them hidden): the gentle retry runs while either is
    // on screen, and waits only while both are hidden.
    void retriesWhileAnyOfItsViewsShows()
    {
        QWidget wide;
        QWidget narrow;
        int reloads = 0;
        ListLoad load(ListLoad::Source::SellerServer, [&] { ++reloads; });
        wide.show();
        load.followShown(&wide);
        load.followShown(&narrow);
        QVERIFY(load.shown());
        APIError away(u"网络错误"_s);
        away.unreachable = true;
        load.beginFirst(u"q"_s);
        load.failed(away, true);
        QVERIFY(load.retryArmed());

        wide.hide();
        QVERIFY(!load.shown());
        QVERIFY(!load.retryArmed());
        narrow.show();
        QTRY_COMPARE(reloads, 1);
        QVERIFY(load.shown());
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
