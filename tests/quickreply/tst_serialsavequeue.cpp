#include "TestRegistry.h"

#include "Core/APIError.h"
#include "Features/SerialSaveQueue.h"

#include <QCoroSignal>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds every order sent until the test answers it.
class Gate : public QObject
{
    Q_OBJECT

public:
    QList<QList<qint64>> sent;
    QSet<qint64> refuse; // an order starting with one of these ids is refused
    int answered = 0;

    void answer() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

using Queue = SerialSaveQueue<QString>;

// What the owner was told, in order.
struct Log
{
    QStringList events;
};

std::shared_ptr<Queue> makeQueue(QObject *owner, Gate *gate, std::shared_ptr<Log> log)
{
    Queue::Hooks hooks;
    hooks.send = [gate](QList<qint64> ids) -> QCoro::Task<void> {
        QPointer<Gate> g(gate);
        g->sent.append(ids);
        co_await qCoro(g.data(), &Gate::opened);
        if (!g)
            co_return;
        ++g->answered;
        if (!ids.isEmpty() && g->refuse.contains(ids.first()))
            throw APIError(u"顺序已变"_s);
    };
    hooks.saved = [log] { log->events.append(u"saved"_s); };
    hooks.refused = [log](const QString &message) { log->events.append(u"refused:"_s + message); };
    hooks.reload = [log](QString before) -> QCoro::Task<void> {
        log->events.append(u"reload:"_s + before);
        co_return;
    };
    hooks.finished = [log] { log->events.append(u"finished"_s); };
    return Queue::create(owner, std::move(hooks));
}

} // namespace

class TestSerialSaveQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Orders go out one after another, in the order they were made; only
    // the first enqueue starts the queue.
    void sendsInOrder()
    {
        QObject owner;
        Gate gate;
        auto log = std::make_shared<Log>();
        auto queue = makeQueue(&owner, &gate, log);

        QVERIFY(queue->enqueue({1, 2, 3}, u"a"_s));
        QVERIFY(queue->isRunning());
        queue->drain();
        QCOMPARE(gate.sent.size(), 1);
        QVERIFY(!queue->enqueue({2, 1, 3}, u"b"_s));
        QVERIFY(!queue->enqueue({3, 2, 1}, u"c"_s));
        QCOMPARE(gate.sent.size(), 1); // the second waits for the first answer

        gate.answer();
        QTRY_COMPARE(gate.sent.size(), 2);
        QCOMPARE(gate.sent.at(1), (QList<qint64>{2, 1, 3}));
        gate.answer();
        QTRY_COMPARE(gate.sent.size(), 3);
        QCOMPARE(gate.sent.at(2), (QList<qint64>{3, 2, 1}));
        gate.answer();
        QTRY_VERIFY(!queue->isRunning());
        QCOMPARE(log->events, (QStringList{u"saved"_s, u"saved"_s, u"saved"_s, u"finished"_s}));
    }

    // A refused order drops the orders made on top of it, says why, and
    // reloads with the list as it was before the refused move.
    void refusalDropsTheRest()
    {
        QObject owner;
        Gate gate;
        gate.refuse = {1};
        auto log = std::make_shared<Log>();
        auto queue = makeQueue(&owner, &gate, log);

        QVERIFY(queue->enqueue({1, 2}, u"before-1"_s));
        queue->drain();
        QVERIFY(!queue->enqueue({2, 1}, u"before-2"_s));
        gate.answer();
        QTRY_VERIFY(!queue->isRunning());
        QCOMPARE(gate.sent.size(), 1);
        QCOMPARE(log->events, (QStringList{u"refused:顺序已变"_s, u"reload:before-1"_s, u"finished"_s}));

        // The queue starts again afterwards.
        gate.refuse.clear();
        QVERIFY(queue->enqueue({2, 1}, u"before-3"_s));
        queue->drain();
        gate.answer();
        QTRY_VERIFY(!queue->isRunning());
        QCOMPARE(gate.sent.size(), 2);
        QCOMPARE(log->events.last(), u"finished"_s);
    }

    // A closed screen still sends the moves the operator made, and is told
    // nothing.
    void ownerGoneStillSends()
    {
        auto owner = std::make_unique<QObject>();
        Gate gate;
        auto log = std::make_shared<Log>();
        auto queue = makeQueue(owner.get(), &gate, log);
        std::weak_ptr<Queue> weak = queue;

        QVERIFY(queue->enqueue({1, 2}, u"a"_s));
        queue->drain();
        QVERIFY(!queue->enqueue({2, 1}, u"b"_s));
        owner.reset();
        queue.reset(); // the running save keeps the queue alive
        QVERIFY(!weak.expired());

        gate.answer();
        QTRY_COMPARE(gate.sent.size(), 2);
        gate.answer();
        QTRY_VERIFY(weak.expired());
        QCOMPARE(gate.answered, 2);
        QVERIFY(log->events.isEmpty());
    }
};

VELMORA_TEST(TestSerialSaveQueue)

#include "tst_serialsavequeue.moc"
