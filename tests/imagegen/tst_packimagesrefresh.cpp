/*
 * Checks that PackImagesRefresh folds requests: while a run is in flight, further requests only
 * mark one queued run, and destroying the object drops that queued run. refreshGatedRun counts
 * each start and suspends until its gate opens.
 */
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/PackImagesRefresh.h"
#include "FakeServer.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroSignal>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A run that waits until its gate opens.
QCoro::Task<void> refreshGatedRun(std::shared_ptr<FakeServerGate> gate, std::shared_ptr<int> runs)
{
    // Counted before any suspension, so the count rises inside request() itself.
    ++*runs;
    // With the gate already open the run ends at once, which is why the third request finishes
    // before isRunning is checked.
    if (!gate->isOpen())
        co_await qCoro(gate.get(), &FakeServerGate::opened);
}

} // namespace

// The page's images reload: one in flight, at most one queued behind it.
class PackImagesRefreshTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldsRequests()
    {
        auto gate = std::make_shared<FakeServerGate>();
        auto runs = std::make_shared<int>(0);
        PackImagesRefresh refresh;
        refresh.setRun([gate, runs] { return refreshGatedRun(gate, runs); });
        QSignalSpy finished(&refresh, &PackImagesRefresh::finished);
        refresh.request();
        QCOMPARE(*runs, 1);
        QVERIFY(refresh.isRunning());
        refresh.request();
        refresh.request();
        refresh.request();
        QVERIFY(refresh.isQueued());
        QCOMPARE(*runs, 1);
        gate->open();
        QTRY_VERIFY(!refresh.isRunning());
        QCOMPARE(*runs, 2); // the three requests made one more run
        QCOMPARE(finished.size(), 2);
        refresh.request();
        QCOMPARE(*runs, 3);
        QVERIFY(!refresh.isRunning());
    }

    void goneOwnerRunsNothingMore()
    {
        auto gate = std::make_shared<FakeServerGate>();
        auto runs = std::make_shared<int>(0);
        auto refresh = std::make_unique<PackImagesRefresh>();
        refresh->setRun([gate, runs] { return refreshGatedRun(gate, runs); });
        refresh->request();
        refresh->request();
        // Destroyed while the first run waits and a second is queued; the queued one must not
        // start once the gate opens.
        refresh.reset();
        gate->open();
        QCoreApplication::processEvents();
        QCOMPARE(*runs, 1);
    }
};

VELMORA_TEST(PackImagesRefreshTest)
#include "tst_packimagesrefresh.moc"
