/*
 * Tests AccountsViewModel's paging, keyword search and in-place update against the fixture's fake
 * list endpoint. reload starts again from page 1 and raises a generation counter; answers that
 * belong to an older generation, failures included, change nothing. loadMore asks for the
 * following page only while more pages remain. Fixture hooks (listHook, listDelayMs, pagesField)
 * shape or delay answers request by request, so that tests can make replies arrive out of order.
 * The ids helper lists the view model's account ids and failure builds an error reply.
 */
#include "AccountsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/Services/AccountServices.h"
#include "Features/Accounts/AccountsViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList ids(const AccountsViewModel &vm)
{
    QStringList out;
    for (const Account &a : vm.accounts())
        out.append(a.id);
    return out;
}

// The status defaults to 500, and the reply carries a detail field so that the view model has an
// error to report.
FakeServer::Response failure(int status = 500)
{
    return FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, status);
}

} // namespace

class TestAccountsViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
    }

    void cleanup() { f.reset(); }

    void pagesOfTwenty()
    {
        // 45 accounts in pages of 20 arrive as 20 + 20 + 5, which is 3 pages.
        f->fill(45);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(vm.totalPages(), 3);
        QVERIFY(!vm.loading());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.accounts().size(), 40);
        awaitTask(vm.loadMore());
        QCOMPARE(vm.accounts().size(), 45);
        QCOMPARE(vm.accounts().last().id, u"acc-45"_s);
        QCOMPARE(vm.page(), 3);

        // The last page: asking for more sends nothing.
        QVERIFY(!vm.canLoadMore());
        // At the last page loadMore sends nothing, so the request count stays at 3 and the third
        // request was for page 3.
        awaitTask(vm.loadMore());
        QCOMPARE(f->listRequests(), 3);
        const auto sent = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        QCOMPARE(sent.at(2).rawQuery, u"page=3&page_size=20"_s);
    }

    void missingPageCountIsOnePage_data()
    {
        QTest::addColumn<int>("field");
        // A total_pages of 0 and a missing total_pages are both expected to count as a single
        // page.
        QTest::newRow("zero") << int(AccountsFixture::PagesField::Zero);
        QTest::newRow("absent") << int(AccountsFixture::PagesField::Absent);
    }

    void missingPageCountIsOnePage()
    {
        QFETCH(int, field);
        f->fill(45);
        f->pagesField = AccountsFixture::PagesField(field);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(vm.totalPages(), 1);
        // With one page counted, loadMore sends no request and the list stays at 20.
        awaitTask(vm.loadMore());
        QCOMPARE(f->listRequests(), 1);
        QCOMPARE(vm.accounts().size(), 20);
    }

    void staleAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("stale answer") << false;
        QTest::newRow("stale failure") << true;
    }

    // Two overlapping reloads: the older one answers first and must touch
    // nothing, `loading` included; only the newer one applies.
    void staleAnswerChangesNothing()
    {
        QFETCH(bool, staleFails);
        f->fill(5);
        int served = 0;
        // The first request gets the hook's answer after 50 ms. Later requests fall through to the
        // fixture's list, which is delayed by 600 ms, so the older reload is answered first.
        f->listHook = [&](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            ++served;
            if (served == 1) {
                if (staleFails)
                    return failure().after(50);
                QJsonObject old = AccountsFixture::account(99);
                // The stale answer claims 7 pages. The test checks below that totalPages is still
                // 1, so that count was not applied.
                return FakeServer::Response::json(QJsonObject{{"data", QJsonArray{old}}, {"total_pages", 7}})
                    .after(50);
            }
            return std::nullopt; // the fixture's list, delayed below
        };
        f->listDelayMs = 600;
        AccountsViewModel vm;
        QCoro::Task<void> older = vm.reload();
        QCoro::Task<void> newer = vm.reload();
        // Each reload raises the generation by one; two calls give 2.
        QCOMPARE(vm.generation(), quint64(2));

        awaitTask(std::move(older));
        // Once the older reload has finished, nothing has changed: loading is still true for the
        // pending newer reload, there are no accounts and no error, and totalPages is at its
        // default of 1.
        QVERIFY(vm.loading());
        QVERIFY(vm.accounts().isEmpty());
        QVERIFY(!vm.error());
        QCOMPARE(vm.totalPages(), 1);

        awaitTask(std::move(newer));
        QVERIFY(!vm.loading());
        QCOMPARE(vm.accounts().size(), 5);
        QVERIFY(!vm.error());
    }

    // A further page answered after a reload began is dropped too.
    void reloadDropsPageInFlight()
    {
        f->fill(45);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        // The delay is set before loadMore so that page 2 is answered late, then reset so that the
        // reload returns at once. removeFirst makes the reload's list start at acc-02, which tells
        // the two answers apart.
        f->listDelayMs = 300;
        QCoro::Task<void> more = vm.loadMore();
        f->listDelayMs = 0;
        f->accounts.removeFirst();
        QCoro::Task<void> again = vm.reload();
        awaitTask(std::move(again));
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(vm.accounts().first().id, u"acc-02"_s);
        awaitTask(std::move(more));
        // The late page 2 is not appended: there are still 20 accounts and the view model stays on
        // page 1.
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(vm.page(), 1);
        QVERIFY(!vm.loading());
    }

    void failedNextPageStepsBack()
    {
        f->fill(45);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        bool failPage2 = true;
        // The hook fails only the first request for page 2, with a 502; every other request goes
        // to the fixture.
        f->listHook = [&](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            if (failPage2 && r.queryValue("page") == "2"_L1) {
                failPage2 = false;
                return failure(502);
            }
            return std::nullopt;
        };
        awaitTask(vm.loadMore());
        // After the failure the page stays at 1, so the next loadMore asks for page 2 again;
        // requests 1 and 2 are both for page 2.
        QCOMPARE(vm.page(), 1);
        QVERIFY(vm.error());
        QCOMPARE(vm.accounts().size(), 20);
        QVERIFY(!vm.loading());

        awaitTask(vm.loadMore());
        QCOMPARE(vm.page(), 2);
        QCOMPARE(vm.accounts().size(), 40);
        QVERIFY(!vm.error());
        const auto sent = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        QCOMPARE(sent.at(1).queryValue("page"), u"2"_s);
        QCOMPARE(sent.at(2).queryValue("page"), u"2"_s);
    }

    void failedReloadKeepsAccounts()
    {
        f->fill(3);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        // Every reload fails here. The earlier accounts stay and an error is set; a later
        // successful reload clears that error.
        f->listHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> { return failure(); };
        awaitTask(vm.reload());
        QCOMPARE(vm.accounts().size(), 3);
        QVERIFY(vm.error());
        f->listHook = {};
        awaitTask(vm.reload());
        QVERIFY(!vm.error());
    }

    // Clearing the search: the empty keyword starts one reload, the clear
    // button's submit another; the earlier answer (slower here) is dropped.
    void clearingSearchReloadsTwiceLaterWins()
    {
        f->fill(45);
        AccountsViewModel vm;
        vm.setKeyword(u"acc-4"_s);
        awaitTask(vm.reload());
        // The keyword travels as account_id; with it, the fixture returns only these six ids out
        // of 45.
        QCOMPARE(ids(vm), (QStringList{u"acc-40"_s, u"acc-41"_s, u"acc-42"_s, u"acc-43"_s,
                                       u"acc-44"_s, u"acc-45"_s}));
        const auto sent = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        QCOMPARE(sent.last().queryValue("account_id"), u"acc-4"_s);

        int served = 0;
        // The probe is answered after 800 ms. The first reload request is answered after 400 ms
        // with a stale account, and the second one comes from the fixture.
        f->listHook = [&](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            if (r.queryValue("account_id") == "probe"_L1)
                return FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}).after(800);
            if (++served == 1) {
                QJsonObject stale = AccountsFixture::account(77);
                return FakeServer::Response::json(QJsonObject{{"data", QJsonArray{stale}}, {"total_pages", 1}})
                    .after(400);
            }
            return std::nullopt;
        };
        const int before = f->listRequests();
        QSignalSpy resets(&vm, &AccountsViewModel::accountsReset);
        // Emptying the keyword starts the first reload, as the request count of before + 3 below
        // shows: two reloads plus the probe.
        vm.setKeyword(QString());     // the emptied box
        QCoro::Task<void> submit = vm.reload(); // the clear button's submit
        awaitTask(std::move(submit));
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(served, 2);
        // A request answered well after the older reload's answer: once it is
        // back, that answer has come and gone.
        awaitTask(API::accounts(1, 1, u"probe"_s));
        QCOMPARE(f->listRequests(), before + 3);
        QVERIFY(!vm.loading());
        QCOMPARE(vm.accounts().size(), 20);
        QCOMPARE(vm.accounts().first().id, u"acc-01"_s);
        // Only one reset is signalled, which means only the newer reload's list was applied.
        QCOMPARE(resets.size(), 1);
        const auto all = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        // Neither reload sends account_id once the keyword is empty.
        QVERIFY(!all.at(before).hasQueryItem(u"account_id"_s));
        QVERIFY(!all.at(before + 1).hasQueryItem(u"account_id"_s));
    }

    void keywordSentAsTyped()
    {
        f->fill(3);
        AccountsViewModel vm;
        vm.setKeyword(u" acc-01 "_s);
        // A non-empty keyword triggers no fetch of its own, and it is later sent without trimming.
        QCOMPARE(f->listRequests(), 0); // typing alone fetches nothing
        awaitTask(vm.reload());
        QCOMPARE(f->server.requests().last().queryValue("account_id"), u" acc-01 "_s);
    }

    void updateReplacesInPlace()
    {
        f->fill(3);
        AccountsViewModel vm;
        awaitTask(vm.reload());
        QSignalSpy updated(&vm, &AccountsViewModel::accountUpdated);
        Account changed = vm.accounts().at(1);
        changed.remark = u"新备注"_s;
        vm.update(changed);
        QCOMPARE(vm.accounts().at(1).remark, u"新备注"_s);
        QCOMPARE(updated.size(), 1);
        // The signal's first argument is the row that was replaced, here 1.
        QCOMPARE(updated.first().first().value<qsizetype>(), qsizetype(1));

        Account stranger = changed;
        stranger.id = u"nobody"_s;
        // An id that is not in the list brings no signal, no insert and no fetch.
        vm.update(stranger);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(vm.accounts().size(), 3);
        QCOMPARE(f->listRequests(), 1);
    }
};

VELMORA_TEST(TestAccountsViewModel)
#include "tst_accountsviewmodel.moc"
