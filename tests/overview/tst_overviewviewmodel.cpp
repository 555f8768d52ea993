/*
 * Tests how OrderOverviewViewModel loads order statistics, using a fixture started fresh in init
 * and a model made after it. Each test routes the account list and the per-account summary
 * endpoint through OverviewServer helpers. Answers are often held behind gates, so the test can
 * open them one at a time and watch what was sent and what the client received. A load coroutine
 * is started and driven with QTRY checks on arrivals and finished answers. It is then awaited with
 * awaitTask before the model's figures, error, note and loading flag are compared.
 */
#include "OverviewServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/ServerDay.h"
#include "Features/Overview/OrderOverviewViewModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Collects the account key of each per-account row in the model's own row order, so a comparison
// checks both which accounts made it into the figures and their order.
QList<qint64> perAccountKeys(const OrderOverviewViewModel &vm)
{
    QList<qint64> keys;
    for (const AccountSummary &row : vm.perAccount())
        keys.append(row.account.pk);
    return keys;
}

// Builds an Account with only its key, id and remark set, enough for chooseAccount to pick that
// account.
Account overviewAccount(qint64 pk, const QString &id, const QString &remark = {})
{
    Account a;
    a.pk = pk;
    a.id = id;
    a.remark = remark;
    return a;
}

} // namespace

// The period statistics' loading against the fake server: batches of four,
// partial and total failures, the period and range sent, and loads that
// overlap, are refused or outlive their model.
class TestOverviewViewModel : public QObject
{
    Q_OBJECT

private:
    // Both are recreated for every test function; the model is made after the fixture and
    // destroyed before it.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<OrderOverviewViewModel> vm;

    // JSON bodies of every POST to the summary path, in the order the server recorded them.
    QList<QJsonObject> summaryBodies() const { return requestBodies(f->server, u"POST"_s, OverviewServer::kSummary); }
    // Summary answers the client has received so far.
    int summariesFinished() const
    {
        int n = 0;
        // Counts only probe entries for the summary path, so the account-list answer never adds to
        // the count.
        for (const TimeoutProbe::Entry &e : f->probe->entries())
            n += e.path == OverviewServer::kSummary ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void init()
    {
        // If the fixture fails to start, QVERIFY returns from init before the model is made.
        QVERIFY(startFixture(f));
        vm = std::make_unique<OrderOverviewViewModel>();
    }
    void cleanup()
    {
        // The model goes first, so any request it still has open ends while the fixture's server
        // exists.
        vm.reset();
        f.reset();
    }

    // The defaults before any load: the "today" period, no selection, no figures or messages, and
    // both custom bounds on the current day.
    void startsEmpty()
    {
        QVERIFY(vm->accounts().isEmpty());
        QVERIFY(!vm->selected());
        QCOMPARE(vm->dateType(), u"today"_s);
        QVERIFY(!vm->summary());
        QVERIFY(vm->perAccount().isEmpty());
        QVERIFY(!vm->loading());
        QVERIFY(!vm->error());
        QVERIFY(!vm->partialNote());
        QCOMPARE(vm->customStart().date(), QDate::currentDate());
        QCOMPARE(vm->customEnd().date(), QDate::currentDate());
    }

    // Nine accounts go out as 4, 4 and 1: never more than four in flight, and
    // a batch only after every answer of the one before.
    void nineTargetsRunInBatchesOfFour()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(9));
        // hold makes the script keep each summary answer until the gate of that account is opened.
        auto script = OverviewServer::serveSummaries(f->server);
        script->hold = true;
        QStringList events; // A<pk> on arrival at the server, F when the client has an answer
        // Replaces the summary handler so that every arrival is also logged in events; each answer
        // waits on the gate for its own key.
        f->server.route(u"POST"_s, OverviewServer::kSummary, [script, &events](const FakeServer::Request &r) {
            const qint64 pk = r.json().toObject().value(u"account_id"_s).toInteger();
            script->arrived.append(pk);
            events.append(u"A%1"_s.arg(pk));
            return OverviewServer::summaryOk(OverviewServer::summaryData(pk, 0, 10)).heldBy(script->gate(pk));
        });
        // Every answer the client receives, logged as it happens.
        QList<QMetaObject::Connection> hooks;
        // Every QNetworkAccessManager under the shared APIClient is hooked, whichever of them
        // sends the summaries.
        for (QNetworkAccessManager *nam : APIClient::shared().findChildren<QNetworkAccessManager *>()) {
            hooks.append(connect(nam, &QNetworkAccessManager::finished, this, [&events](QNetworkReply *reply) {
                if (reply->request().url().path() == OverviewServer::kSummary)
                    events.append(u"F"_s);
            }));
        }

        // The task is kept and awaited only at the end, so the load runs on while the test opens
        // gates.
        QCoro::Task<void> load = vm->load();
        QTRY_COMPARE(script->arrived.size(), 4);
        QCOMPARE(script->arrived, (QList<qint64>{1, 2, 3, 4}));
        // All four answers are held, so the client has received none.
        QCOMPARE(summariesFinished(), 0);
        // Answers arrive out of order, one after another.
        int opened = 0;
        for (const qint64 pk : {3, 1, 4, 2}) {
            // Still four after each opening: the fifth request waits until the whole first batch
            // has been answered, not merely one of them.
            QCOMPARE(script->arrived.size(), 4);
            script->gate(pk)->open();
            ++opened;
            // Each answer is received before the next gate opens, so the event log has the answers
            // in exactly this order.
            QTRY_COMPARE(summariesFinished(), opened);
        }
        QTRY_COMPARE(script->arrived.size(), 8);
        QCOMPARE(script->arrived.mid(4), (QList<qint64>{5, 6, 7, 8}));
        for (const qint64 pk : {8, 6, 5, 7})
            script->gate(pk)->open();
        QTRY_COMPARE(script->arrived.size(), 9);
        script->gate(9)->open();
        awaitTask(std::move(load));
        // The hooks capture events, a local, by reference, so they are cut before it goes out of
        // scope.
        for (const QMetaObject::Connection &c : std::as_const(hooks))
            disconnect(c);

        // Never more than four asked and unanswered; the fifth and the ninth
        // only after the four before them were answered.
        int inFlight = 0, maxInFlight = 0, answered = 0;
        QList<int> answeredBeforeArrival;
        // A raises the in-flight count and records how many answers came before that arrival; F
        // lowers it. The first four arrivals record 0, four F's make answered 4, and the next four
        // arrivals record 4.
        for (const QString &e : std::as_const(events)) {
            if (e.startsWith(u'A')) {
                ++inFlight;
                answeredBeforeArrival.append(answered);
            } else {
                --inFlight;
                ++answered;
            }
            maxInFlight = std::max(maxInFlight, inFlight);
        }
        QCOMPARE(maxInFlight, 4);
        QCOMPARE(answeredBeforeArrival, (QList<int>{0, 0, 0, 0, 4, 4, 4, 4, 8}));
        // Rows come out in account order even though the answers came back out of order.
        QCOMPARE(perAccountKeys(*vm), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Each account's count is the first argument given to summaryData, here its key, so the
        // total is 1+2+…+9 = 45.
        QCOMPARE(vm->summary()->total.count, qint64(45));
        QVERIFY(!vm->loading());
        QVERIFY(!vm->error());
        QVERIFY(!vm->partialNote());
        QCOMPARE(f->server.requestsTo(u"GET"_s, OverviewServer::kAccounts).size(), 1);
        // A single request for the first page of up to 100 accounts.
        QCOMPARE(f->server.requestsTo(u"GET"_s, OverviewServer::kAccounts).first().rawQuery,
                 u"page=1&page_size=100"_s);
    }

    void someAccountsFail()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(5));
        auto script = OverviewServer::serveSummaries(f->server);
        for (qint64 pk = 1; pk <= 5; ++pk)
            script->replies.insert(pk, OverviewServer::summaryOk(OverviewServer::summaryData(pk, 0, 10)));
        // Account 2 gets a failure envelope and account 4 an HTTP 500; both count as failed
        // accounts.
        script->replies.insert(2, OverviewServer::summaryFail(u"账号已过期"_s));
        script->replies.insert(4, FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务器忙"_s}}, 500));
        awaitTask(vm->load());
        // Only the successful accounts have rows, and only their counts make up the total.
        QCOMPARE(perAccountKeys(*vm), (QList<qint64>{1, 3, 5}));
        QCOMPARE(vm->summary()->total.count, qint64(1 + 3 + 5));
        // The note names the accounts that failed, in the accounts' order.
        QCOMPARE(vm->partialNote(), std::optional<QString>(u"有 2 个账号查询失败，汇总不含它们：店2、店4"_s));
        QCOMPARE(vm->failedAccounts().size(), 2);
        // failedAccounts keeps the accounts' order, so index 1 is account 4.
        QCOMPARE(vm->failedAccounts().at(1).pk, qint64(4));
        QVERIFY(!vm->error());
        QVERIFY(!vm->loading());
    }

    // Every account failing: the message that arrived last, whatever the
    // accounts' order.
    void allFailShowsTheLastMessageToArrive_data()
    {
        // messages holds one entry per account, at index key minus 1.
        QTest::addColumn<QStringList>("messages"); // per account 1, 2, 3
        QTest::addColumn<QList<qint64>>("answerOrder");
        QTest::addColumn<QString>("error");
        // Answers arrive as 2, 3, 1, so account 1's message arrives last and becomes the error.
        QTest::newRow("first account answers last") << QStringList{u"甲"_s, u"乙"_s, u"丙"_s}
                                                    << QList<qint64>{2, 3, 1} << u"甲"_s;
        QTest::newRow("middle account answers last") << QStringList{u"甲"_s, u"乙"_s, u"丙"_s}
                                                     << QList<qint64>{3, 1, 2} << u"乙"_s;
        // With every message empty, the error is the model's own fallback text, whatever the
        // answer order.
        QTest::newRow("no messages") << QStringList{QString(), QString(), QString()} << QList<qint64>{1, 2, 3}
                                     << u"获取订单统计失败"_s;
    }
    void allFailShowsTheLastMessageToArrive()
    {
        QFETCH(QStringList, messages);
        QFETCH(QList<qint64>, answerOrder);
        QFETCH(QString, error);
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(3));
        auto script = OverviewServer::serveSummaries(f->server);
        script->hold = true;
        // Every account fails, each with its own message.
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->replies.insert(pk, OverviewServer::summaryFail(messages.at(pk - 1)));
        QCoro::Task<void> load = vm->load();
        QTRY_COMPARE(script->arrived.size(), 3);
        int answered = 0;
        for (const qint64 pk : answerOrder) {
            script->gate(pk)->open();
            ++answered;
            // Waiting for each answer to reach the client before opening the next fixes the
            // arrival order as listed.
            QTRY_COMPARE(summariesFinished(), answered);
        }
        awaitTask(std::move(load));
        QCOMPARE(vm->error(), std::optional<QString>(error));
        // When all accounts fail, only the error is set: no summary, no rows and no partial note.
        QVERIFY(!vm->summary());
        QVERIFY(vm->perAccount().isEmpty());
        QVERIFY(!vm->partialNote());
        QVERIFY(!vm->loading());
    }

    void noTargets_data()
    {
        QTest::addColumn<FakeServer::Response>("accountsReply");
        // The list request failing and an empty list both end with the same error, and neither
        // sends a summary request.
        QTest::newRow("list fails") << FakeServer::Response::json(QJsonObject{{u"detail"_s, u"无权限"_s}}, 500);
        QTest::newRow("empty list") << FakeServer::Response::json(
            QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonArray()}, {u"total"_s, 0}});
    }
    void noTargets()
    {
        QFETCH(FakeServer::Response, accountsReply);
        f->server.route(u"GET"_s, OverviewServer::kAccounts, accountsReply);
        auto script = OverviewServer::serveSummaries(f->server);
        awaitTask(vm->load());
        QCOMPARE(vm->error(), std::optional<QString>(u"暂无账号"_s));
        QVERIFY(!vm->summary());
        QVERIFY(vm->perAccount().isEmpty());
        QVERIFY(!vm->loading());
        // No summary request goes out when there are no accounts.
        QVERIFY(script->arrived.isEmpty());
    }

    void selectedAccountIsQueriedAlone()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(3));
        auto script = OverviewServer::serveSummaries(f->server);
        awaitTask(vm->load());
        QCOMPARE(script->arrived.size(), 3);
        // Selecting the second account, key 2, limits the next load to that account.
        vm->setSelected(vm->accounts().at(1));
        awaitTask(vm->load());
        // The second load sent a request only for key 2, after the first load's three.
        QCOMPARE(script->arrived.mid(3), (QList<qint64>{2}));
        QCOMPARE(perAccountKeys(*vm), (QList<qint64>{2}));
        // The account list is not asked for again.
        QCOMPARE(f->server.requestsTo(u"GET"_s, OverviewServer::kAccounts).size(), 1);
    }

    void periodAndRangeSent_data()
    {
        QTest::addColumn<QString>("dateType");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("range");
        // Days are the server's (UTC+8), whatever the machine's zone.
        const QDateTime start(QDate(2024, 3, 5), QTime(15, 30), ServerDay::zone());
        const QDateTime end(QDate(2024, 4, 1), QTime(8, 0), ServerDay::zone());
        // Non-custom periods send an empty date_range even though custom bounds are set.
        QTest::newRow("today") << u"today"_s << start << end << QString();
        QTest::newRow("recent1d") << u"recent1d"_s << start << end << QString();
        QTest::newRow("recent7d") << u"recent7d"_s << start << end << QString();
        QTest::newRow("recent30d") << u"recent30d"_s << start << end << QString();
        // A custom period sends the start and end days as yyyyMMdd, joined by a bar.
        QTest::newRow("custom") << u"customDate"_s << start << end << u"20240305|20240401"_s;
        // The same day twice, the start's time later than the end's.
        QTest::newRow("custom same day") << u"customDate"_s << start << QDateTime(QDate(2024, 3, 5), QTime(9, 0), ServerDay::zone())
                                         << u"20240305|20240305"_s;
    }
    void periodAndRangeSent()
    {
        QFETCH(QString, dateType);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, range);
        OverviewServer::serveAccounts(f->server, QJsonArray{OverviewServer::account(17, u"acc17"_s)});
        OverviewServer::serveSummaries(f->server);
        vm->setDateType(dateType);
        vm->setCustomStart(start);
        vm->setCustomEnd(end);
        awaitTask(vm->load());
        const QList<QJsonObject> bodies = summaryBodies();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first(), (QJsonObject{{u"account_id"_s, 17}, {u"date_type"_s, dateType}, {u"date_range"_s, range}}));
        // account_id must go out as a JSON number, not a string.
        QVERIFY(bodies.first().value(u"account_id"_s).isDouble());
    }

    // The start day after the end day: only the error changes, nothing is sent.
    void refusedRangeSendsNothingAndKeepsTheFigures()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(2));
        auto script = OverviewServer::serveSummaries(f->server);
        awaitTask(vm->load());
        // Snapshot of the figures from the first load, to show that the refused load keeps them.
        const std::optional<OrderSummary> before = vm->summary();
        const QList<AccountSummary> rows = vm->perAccount();
        QVERIFY(before);
        vm->setDateType(u"customDate"_s);
        vm->setCustomStart(QDateTime(QDate(2024, 3, 6), QTime(0, 0), ServerDay::zone()));
        vm->setCustomEnd(QDateTime(QDate(2024, 3, 5), QTime(23, 59), ServerDay::zone()));
        // The spy is made after the setters, so it counts only what the refused load emits: a
        // single changed.
        QSignalSpy changed(vm.get(), &OrderOverviewViewModel::changed);
        awaitTask(vm->load());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(vm->error(), std::optional<QString>(u"开始日期不能晚于结束日期"_s));
        QCOMPARE(vm->summary(), before);
        QCOMPARE(vm->perAccount(), rows);
        // The refused load does not advance the generation past the first load's.
        QCOMPARE(vm->generation(), qint64(1));
        QVERIFY(!vm->loading());
        // Only the two requests of the first load ever reached the server.
        QCOMPARE(script->arrived.size(), 2);
    }

    // Two loads at once: the first one's answers never reach the figures, and
    // loading ends with the newer one.
    void onlyTheNewestLoadPublishes()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(1));
        auto script = OverviewServer::serveSummaries(f->server);
        // This first load fetches the account list; the later loads here reuse it and only ask for
        // summaries.
        awaitTask(vm->load()); // the account list is in
        auto first = std::make_shared<FakeServerGate>();
        auto second = std::make_shared<FakeServerGate>();
        // The answer for account 1 is replaced before each load, so each load gets its own count
        // and its own gate.
        script->replies.insert(1, OverviewServer::summaryOk(OverviewServer::summaryData(11, 0, 1)).heldBy(first));
        QCoro::Task<void> older = vm->load();
        QTRY_COMPARE(script->arrived.size(), 2);
        script->replies.insert(1, OverviewServer::summaryOk(OverviewServer::summaryData(22, 0, 1)).heldBy(second));
        QCoro::Task<void> newer = vm->load();
        QTRY_COMPARE(script->arrived.size(), 3);
        first->open();
        awaitTask(std::move(older));
        // The older load has finished but the newer one is still held, so loading stays on and the
        // figures are untouched.
        QVERIFY(vm->loading());
        QCOMPARE(vm->summary()->total.count, qint64(1)); // still the very first load's
        second->open();
        awaitTask(std::move(newer));
        QVERIFY(!vm->loading());
        QCOMPARE(vm->summary()->total.count, qint64(22));
        // An older load finishing after the newer one changes nothing either.
        auto late = std::make_shared<FakeServerGate>();
        script->replies.insert(1, OverviewServer::summaryOk(OverviewServer::summaryData(33, 0, 1)).heldBy(late));
        // This load is held, then overtaken by an unheld load that finishes with 44 before the
        // held one is released.
        QCoro::Task<void> stale = vm->load();
        QTRY_COMPARE(script->arrived.size(), 4);
        script->replies.insert(1, OverviewServer::summaryOk(OverviewServer::summaryData(44, 0, 1)));
        awaitTask(vm->load());
        QCOMPARE(vm->summary()->total.count, qint64(44));
        late->open();
        awaitTask(std::move(stale));
        QCOMPARE(vm->summary()->total.count, qint64(44));
        QVERIFY(!vm->loading());
    }

    // The period of a load is the one chosen when it began: a period chosen
    // meanwhile ("自定义" shows its dates without loading) reaches none of its
    // queries, so no query goes out as "customDate" without a range.
    void periodIsReadOncePerLoad_data()
    {
        QTest::addColumn<QString>("chosenMeanwhile");
        QTest::newRow("自定义") << u"customDate"_s;
        QTest::newRow("近7天") << u"recent7d"_s;
    }
    void periodIsReadOncePerLoad()
    {
        QFETCH(QString, chosenMeanwhile);
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(6));
        auto script = OverviewServer::serveSummaries(f->server);
        script->hold = true;
        // The period is changed after the first batch of four has arrived; the remaining two
        // accounts are still asked for "today".
        QCoro::Task<void> load = vm->load();
        QTRY_COMPARE(script->arrived.size(), 4);
        vm->setDateType(chosenMeanwhile);
        for (qint64 pk = 1; pk <= 6; ++pk)
            script->gate(pk)->open();
        awaitTask(std::move(load));
        const QList<QJsonObject> bodies = summaryBodies();
        QCOMPARE(bodies.size(), 6);
        for (const QJsonObject &body : bodies) {
            // All six bodies, including the two sent after the change, carry the period read when
            // the load began.
            QCOMPARE(body.value(u"date_type"_s).toString(), u"today"_s);
            QCOMPARE(body.value(u"date_range"_s).toString(), QString());
        }
        QCOMPARE(vm->perAccount().size(), 6);
    }

    // A load overtaken while it fetched the account list writes nothing: a
    // late failure of that fetch leaves the newer load's accounts and figures.
    void overtakenLoadWritesNothing()
    {
        auto held = std::make_shared<FakeServerGate>();
        int listRequests = 0;
        // The first list request fails but is held back; every later one answers at once with two
        // accounts.
        f->server.route(u"GET"_s, OverviewServer::kAccounts, [held, &listRequests](const FakeServer::Request &) {
            if (++listRequests == 1)
                return FakeServer::Response::json(QJsonObject{{u"detail"_s, u"超时"_s}}, 500).heldBy(held);
            return FakeServer::Response::json(
                QJsonObject{{u"success"_s, true}, {u"data"_s, OverviewServer::accounts(2)}, {u"total"_s, 2}});
        });
        auto script = OverviewServer::serveSummaries(f->server);
        QCoro::Task<void> older = vm->load();
        QTRY_COMPARE(listRequests, 1);
        // A second load runs to the end while the first is still waiting for its account list.
        awaitTask(vm->load());
        QCOMPARE(vm->accounts().size(), 2);
        QCOMPARE(perAccountKeys(*vm), (QList<qint64>{1, 2}));
        QSignalSpy changed(vm.get(), &OrderOverviewViewModel::changed);
        held->open();
        awaitTask(std::move(older));
        // The overtaken load's late failure emits nothing and leaves the accounts, rows and error
        // as they were.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(vm->accounts().size(), 2);
        QCOMPARE(perAccountKeys(*vm), (QList<qint64>{1, 2}));
        QVERIFY(vm->summary());
        QVERIFY(!vm->error());
        QVERIFY(!vm->loading());
        // Only the newer load's two summary requests were sent; the overtaken load never reached
        // the summaries.
        QCOMPARE(script->arrived.size(), 2);
    }

    // The model going away mid-load: its requests are cancelled and the
    // load ends without touching it.
    void loadOutlivingItsModelWritesNothing()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(5));
        auto script = OverviewServer::serveSummaries(f->server);
        script->hold = true;
        QCoro::Task<void> load = vm->load();
        QTRY_COMPARE(script->arrived.size(), 4);
        // The model is destroyed while four requests are held and account 5 has not been asked
        // for.
        vm.reset();
        for (qint64 pk = 1; pk <= 5; ++pk)
            script->gate(pk)->open();
        awaitTask(std::move(load));
        // No fifth request follows, so the next batch never starts without the model.
        QCOMPARE(script->arrived.size(), 4);
    }

    // The filters: a chip reloads even when it is already chosen; "自定义"
    // only shows its dates.
    void chipsReloadCustomDoesNot()
    {
        OverviewServer::serveAccounts(f->server, OverviewServer::accounts(1));
        OverviewServer::serveSummaries(f->server);
        // chooseDateType starts a load by itself, without a task to await, so QTRY waits for it.
        vm->chooseDateType(u"today"_s);
        QTRY_COMPARE(vm->generation(), 1);
        QTRY_VERIFY(!vm->loading());
        vm->chooseDateType(u"today"_s);
        // Choosing the chip already chosen still starts a new load, so the generation moves to 2
        // at once.
        QCOMPARE(vm->generation(), qint64(2));
        QTRY_VERIFY(!vm->loading());
        // The custom choice only sets the period and starts no load.
        vm->chooseDateType(u"customDate"_s);
        QCOMPARE(vm->generation(), qint64(2));
        QCOMPARE(vm->dateType(), u"customDate"_s);
        // Choosing an account starts a load, and that load sends the custom period chosen before
        // it.
        vm->chooseAccount(overviewAccount(1, u"acc1"_s));
        QCOMPARE(vm->generation(), qint64(3));
        QTRY_VERIFY(!vm->loading());
        QCOMPARE(summaryBodies().last().value(u"date_type"_s).toString(), u"customDate"_s);
    }
};

VELMORA_TEST(TestOverviewViewModel)
#include "tst_overviewviewmodel.moc"
