/*
 * Tests the store that holds one folder's generation tasks, fetched from the fake server's tasks
 * path. It keeps polling while the list still has unfinished tasks, and it emits imagesChanged
 * when the total of the tasks' done counts moves away from its baseline. Each test scripts that
 * path with one answer per request, in order. It binds the store to a folder, then drives loads,
 * poll ticks, rebinding, unbinding or destruction. Then it checks the requests sent, the stored
 * list and the signal counts. The shared Server is reset before every test, so routes and recorded
 * requests never carry over.
 */
#include "GenFixture.h"
#include "TestRegistry.h"

#include "Features/ImagePacks/PackTasksStore.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;
using namespace std::chrono_literals;

namespace {

// Renders each task as "id:done", joined by commas in the store's order. For example, task 1 with
// 3 done and task 2 with 5 done give "1:3,2:5", so one comparison checks ids, order and counts.
QString storeDone(const PackTasksStore &store)
{
    QStringList out;
    for (const PackGenTask &t : store.tasks())
        out.append(QString::number(t.id) + u':' + QString::number(t.done));
    return out.join(u',');
}

} // namespace

// The folder's task list, its polling chain and the images-changed signal.
class PackTasksStoreTest : public QObject
{
    Q_OBJECT

private:
    // One fake server for the whole class: checked once in initTestCase and reset before each
    // test.
    Server s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }
    void init() { s.reset(); }

    // The four scripted answers give totals of 3+5=8, then 9, then 9, then 5+1=6. Only the changes
    // after the baseline count, so the spy sees two signals. Rebinding to the same folder takes a
    // fresh baseline instead of comparing against 6.
    void callsBackWhenTheSumChanges()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::script({GenFixture::list({task(1, u"succeeded"_s, 3), task(2, u"partial"_s, 5)}),
                                           GenFixture::list({task(1, u"succeeded"_s, 4), task(2, u"partial"_s, 5)}),
                                           GenFixture::list({task(1, u"succeeded"_s, 4), task(2, u"partial"_s, 5)}),
                                           GenFixture::list({task(2, u"partial"_s, 5), task(3, u"failed"_s, 1)})}));
        PackTasksStore store;
        QSignalSpy changed(&store, &PackTasksStore::imagesChanged);
        awaitTask(store.bind(7));
        QCOMPARE(storeDone(store), u"1:3,2:5"_s);
        QCOMPARE(changed.size(), 0); // the first load after a bind sets the baseline (8)
        awaitTask(store.load());
        QCOMPARE(changed.size(), 1); // 8 -> 9
        awaitTask(store.load());
        QCOMPARE(changed.size(), 1); // 9 -> 9
        awaitTask(store.load());
        QCOMPARE(changed.size(), 2); // 9 -> 6: a cleared record counts too
        // The last list holds only a partial and a failed task, and after it no chain is running.
        QVERIFY(!store.isPolling());
        // A new binding starts without a baseline.
        awaitTask(store.bind(7));
        QCOMPARE(changed.size(), 2);
    }

    // With no folder bound, load returns without sending any request.
    void unboundSendsNothing()
    {
        PackTasksStore store;
        awaitTask(store.load());
        QCOMPARE(s.server.requests().size(), 0);
        QVERIFY(!store.isBound());
    }

    // The bind's load and the explicit load feed a single chain rather than two. The 20 ms
    // interval lets QTRY_VERIFY see the chain end within its wait. The totals run 0, 1, 2, 2, 4:
    // the first is the baseline and the repeated 2 emits nothing, so three signals.
    void twoLoadsOneChainThatEndsOnAFinalList()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::script({GenFixture::list({task(1, u"running"_s, 0)}),
                                           GenFixture::list({task(1, u"running"_s, 1)}),
                                           GenFixture::list({task(1, u"running"_s, 2)}),
                                           GenFixture::list({task(1, u"queued"_s, 2)}),
                                           GenFixture::list({task(1, u"succeeded"_s, 4)})}));
        PackTasksStore store;
        store.setPollInterval(20ms);
        QSignalSpy changed(&store, &PackTasksStore::imagesChanged);
        awaitTask(store.bind(7));
        awaitTask(store.load());
        // The running task in the loaded list keeps a poll scheduled after the load.
        QVERIFY(store.isPolling());
        QCOMPARE(store.active().size(), 1);
        QTRY_VERIFY(!store.isPolling());
        QVERIFY(!store.hasPendingTick());
        // 2 loads + 3 polls; the third poll got the final list and ended the chain.
        QCOMPARE(s.server.requestsTo(u"GET"_s, GenFixture::tasksPath(7)).size(), 5);
        QCOMPARE(storeDone(store), u"1:4"_s);
        QCOMPARE(changed.size(), 3); // 0 -> 1 -> 2 -> 2 -> 4
    }

    // The 500 answer sits between a running list and a succeeded one. The chain must survive it
    // and reach the third answer, while the list from the first answer stays in place.
    void failureKeepsTheListAndRetries()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::script({GenFixture::list({task(1, u"running"_s, 1)}),
                                           FakeServer::Response::json(QJsonObject{{"detail", "忙"}}, 500),
                                           GenFixture::list({task(1, u"succeeded"_s, 1)})}));
        PackTasksStore store;
        store.setPollInterval(20ms);
        QSignalSpy tasksChanged(&store, &PackTasksStore::tasksChanged);
        QSignalSpy changed(&store, &PackTasksStore::imagesChanged);
        awaitTask(store.bind(7));
        QCOMPARE(tasksChanged.size(), 2); // emptied, then loaded
        QTRY_VERIFY(!store.isPolling());
        // One request for the bind, the failed poll, then the poll that got the final list.
        QCOMPARE(s.server.requests().size(), 3);
        QCOMPARE(tasksChanged.size(), 3); // the failure changed nothing
        // The done count stays at 1 across all three answers, so the images total never moves.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(store.tasks().first().status, u"succeeded"_s);
    }

    // A first load that fails leaves the list empty, and no poll is scheduled.
    void failedFirstLoadStartsNoChain()
    {
        s.server.route(u"GET"_s, GenFixture::tasksPath(7), FakeServer::Response::json(QJsonObject{}, 500));
        PackTasksStore store;
        awaitTask(store.bind(7));
        QVERIFY(!store.isPolling());
        QVERIFY(store.tasks().isEmpty());
    }

    // Folder 7's answer is held at the gate until folder 8 is bound and loaded. When it finally
    // arrives it must change neither the list, the signal nor the polling state.
    void answerOfAnOldFolderIsDropped()
    {
        using GenFixture::task;
        auto gate = std::make_shared<FakeServerGate>();
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::list({task(1, u"running"_s, 9)}).heldBy(gate));
        s.server.route(u"GET"_s, GenFixture::tasksPath(8), GenFixture::list({task(5, u"succeeded"_s, 2)}));
        PackTasksStore store;
        QSignalSpy changed(&store, &PackTasksStore::imagesChanged);
        QCoro::Task<void> first = store.bind(7);
        // Waiting until the request has reached the server ensures the gate is really holding
        // folder 7's answer before the rebind.
        QTRY_COMPARE(s.server.requestsTo(u"GET"_s, GenFixture::tasksPath(7)).size(), 1);
        awaitTask(store.bind(8));
        QCOMPARE(storeDone(store), u"5:2"_s);
        gate->open();
        awaitTask(std::move(first));
        QCOMPARE(storeDone(store), u"5:2"_s); // folder 7's answer did not land
        QCOMPARE(changed.size(), 0);
        QVERIFY(!store.isPolling()); // nor did its running task start a chain
    }

    // With a 10 s interval, folder 7's running task leaves a tick pending. Binding folder 8
    // empties the list at once and loads folder 8. Folder 7 is then never asked again, and exactly
    // one chain carries on for folder 8.
    void bindKeepsTheOneChain()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7), GenFixture::list({task(1, u"running"_s, 1)}));
        s.server.route(u"GET"_s, GenFixture::tasksPath(8),
                       GenFixture::script({GenFixture::list({task(2, u"running"_s, 3)}),
                                           GenFixture::list({task(2, u"succeeded"_s, 3)})}));
        PackTasksStore store;
        store.setPollInterval(10s);
        awaitTask(store.bind(7));
        QVERIFY(store.hasPendingTick());
        QSignalSpy changed(&store, &PackTasksStore::imagesChanged);
        QCoro::Task<void> second = store.bind(8);
        QVERIFY(store.tasks().isEmpty()); // emptied at once
        awaitTask(std::move(second));
        QVERIFY(store.isPolling());
        // Folder 8's done count is 3 in both of its answers, so its total never changes.
        QCOMPARE(changed.size(), 0);
        // A 10 s tick would outlast QTRY_VERIFY's wait, so the test relies on the shorter interval
        // reaching the chain that is already pending.
        store.setPollInterval(20ms);
        QTRY_VERIFY(!store.isPolling());
        QCOMPARE(storeDone(store), u"2:3"_s);
        QCOMPARE(s.server.requestsTo(u"GET"_s, GenFixture::tasksPath(7)).size(), 1);
    }

    // Unbinding while a poll is scheduled clears tasks and active, and cancels the pending tick.
    // The 150 ms spy wait then proves no further request arrives.
    void unbindEndsTheChain()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7), GenFixture::list({task(1, u"running"_s, 1)}));
        PackTasksStore store;
        store.setPollInterval(20ms);
        awaitTask(store.bind(7));
        QVERIFY(store.isPolling());
        store.unbind();
        QVERIFY(!store.isPolling());
        QVERIFY(!store.hasPendingTick());
        QVERIFY(store.tasks().isEmpty());
        QVERIFY(store.active().isEmpty());
        QSignalSpy requests(&s.server, &FakeServer::requestReceived);
        QVERIFY(!requests.wait(150));
    }

    // The second answer is a poll held at the gate. Unbinding before it is released must drop that
    // answer and schedule nothing after it.
    void unbindDuringAPollDropsItsAnswer()
    {
        using GenFixture::task;
        auto gate = std::make_shared<FakeServerGate>();
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::script({GenFixture::list({task(1, u"running"_s, 1)}),
                                           GenFixture::list({task(1, u"running"_s, 2)}).heldBy(gate)}));
        PackTasksStore store;
        store.setPollInterval(20ms);
        awaitTask(store.bind(7));
        // Two requests means the bind's load is done and the first poll is waiting at the gate.
        QTRY_COMPARE(s.server.requests().size(), 2); // the poll waits at the gate
        store.unbind();
        gate->open();
        QSignalSpy requests(&s.server, &FakeServer::requestReceived);
        QVERIFY(!requests.wait(150));
        QVERIFY(store.tasks().isEmpty());
        QVERIFY(!store.isPolling());
    }

    // Like the unbind case, but the store itself is destroyed while its poll waits. The late
    // answer must neither emit a signal to this test nor trigger another request.
    void destroyedStoreSendsNothing()
    {
        using GenFixture::task;
        auto gate = std::make_shared<FakeServerGate>();
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::script({GenFixture::list({task(1, u"running"_s, 1)}),
                                           GenFixture::list({task(1, u"running"_s, 2)}).heldBy(gate)}));
        auto store = std::make_unique<PackTasksStore>();
        store->setPollInterval(20ms);
        bool called = false;
        // The lambda writes through a reference to a local, so any emission after the reset would
        // be caught by the final check.
        connect(store.get(), &PackTasksStore::imagesChanged, this, [&called] { called = true; });
        awaitTask(store->bind(7));
        QTRY_COMPARE(s.server.requests().size(), 2);
        store.reset(); // gone while its poll waits for the answer
        gate->open();
        QSignalSpy requests(&s.server, &FakeServer::requestReceived);
        QVERIFY(!requests.wait(150));
        QVERIFY(!called);
    }

    // The list mixes running, succeeded, queued, cancelled and partial tasks. The tasks prefix
    // route answers success for every id except 4, which it refuses.
    void paneActions()
    {
        using GenFixture::task;
        s.server.route(u"GET"_s, GenFixture::tasksPath(7),
                       GenFixture::list({task(1, u"running"_s, 0), task(2, u"succeeded"_s, 3),
                                         task(3, u"queued"_s, 0), task(4, u"cancelled"_s, 1),
                                         task(5, u"partial"_s, 2)}));
        s.server.routePrefix(u"*"_s, u"/api/v1/image-packs/tasks/"_s, [](const FakeServer::Request &r) {
            if (r.path.endsWith(u"/4"_s))
                return FakeServer::Response::json(QJsonObject{{"success", false}});
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        PackTasksStore store;
        // The long interval keeps the running task's poll ticks out of the recorded requests.
        store.setPollInterval(10s);
        awaitTask(store.bind(7));
        // Only requests made by clearFinished are recorded from here on.
        s.server.clearRequests();
        awaitTask(store.clearFinished());
        QStringList seen;
        for (const FakeServer::Request &r : s.server.requests())
            seen.append(r.method + u' ' + r.path);
        // Three finished of five, each deletion followed by a reload, in
        // order; a refused deletion does not stop the others.
        QCOMPARE(seen, (QStringList{u"DELETE /api/v1/image-packs/tasks/2"_s, u"GET /api/v1/image-packs/7/tasks"_s,
                                    u"DELETE /api/v1/image-packs/tasks/4"_s, u"GET /api/v1/image-packs/7/tasks"_s,
                                    u"DELETE /api/v1/image-packs/tasks/5"_s, u"GET /api/v1/image-packs/7/tasks"_s}));
        s.server.clearRequests();
        // Stopping task 1 sends its stop request and then one reload of the folder's list.
        awaitTask(store.stop(1));
        QCOMPARE(s.server.requests().size(), 2);
        QCOMPARE(s.server.requests().at(0).path, u"/api/v1/image-packs/tasks/1/stop"_s);
        QCOMPARE(s.server.requests().at(1).method, u"GET"_s);
    }
};

VELMORA_TEST(PackTasksStoreTest)
#include "tst_packtasksstore.moc"
