#include "FakeServer.h"
#include "PickedReaderProbes.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/APIEnvelopes.h"
#include "Core/AuthStore.h"
#include "Features/QuickReply/QuickImageImport.h"
#include "Platform/PickedFile.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Holds every thread of the global pool until released, so a read handed to
// the pool waits there while the test watches the event loop turn. Released
// on destruction whatever happened, which waits until every held thread has
// let go (the next hold then finds the pool free).
class PoolHold
{
public:
    PoolHold()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([state = m_state] {
                state->started.release();
                state->gate.acquire();
                state->left.release();
            });
        }
        m_state->started.acquire(m_threads); // every thread is taken now
    }
    ~PoolHold()
    {
        release();
        m_state->left.acquire(m_threads);
    }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_state->gate.release(m_threads);
        }
    }

private:
    struct State
    {
        QSemaphore started;
        QSemaphore gate;
        QSemaphore left;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    int m_threads = 0;
    bool m_released = false;
};

// Watches a FIFO from a thread of its own: whenever a reader has it open (a
// reader blocked in open() included), it opens the writing end, which lets
// that reader go on (at once at end of file), and notes it. So a reader that
// waits on the FIFO makes the test fail instead of hang.
class FifoWatch
{
public:
    explicit FifoWatch(QByteArray path)
        : m_path(std::move(path))
        , m_thread([this] { watch(); })
    {
    }
    ~FifoWatch()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool wasOpened() const { return m_opened.load(); }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // O_NONBLOCK: the writing end opens only while a reader has the FIFO.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            if (m_stop)
                return;
            m_wake.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

constexpr qint64 kSparseSize = qint64(2) << 30; // 2 GiB, nothing written

} // namespace

// Every reader of a file the operator picks, drops or pastes, driven the same
// way with the same three files: a good PNG is sent where the reader sends
// it; a FIFO named like a picture and a 2 GiB file are refused by name and
// reason without being read (the FIFO never opened); and while the read is
// pending the event loop keeps turning, because the read waits on the thread
// pool, never on the GUI thread.
class TestPickedReaders : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    QTemporaryDir m_dir;
    QByteArray m_png;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.listen());
        AuthStore::shared().setServerURL(m_server.baseUrl());
        AuthStore::shared().save(u"t1"_s, u"r1"_s, u"tester"_s, false);
        PickedReaderProbes::route(m_server);
        m_png = TestImages::png(QSize(24, 16), 5);
    }

    void init() { m_server.clearRequests(); }

    void eachReader_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file"); // "png", "fifo", "sparse"
        for (const QString &reader : PickedReaderProbes::names()) {
            for (const QString &file : {u"png"_s, u"fifo"_s, u"sparse"_s})
                QTest::newRow(qPrintable(reader + u": "_s + file)) << reader << file;
        }
    }

    void eachReader()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QTemporaryDir dir(m_dir.filePath(u"XXXXXX"_s));
        QVERIFY(dir.isValid());
        const QString name = file == u"png"_s ? u"good.png"_s : file == u"fifo"_s ? u"pipe.jpg"_s : u"huge.jpg"_s;
        const QString path = dir.filePath(name);
        std::unique_ptr<FifoWatch> watch;
        if (file == u"png"_s) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(m_png), m_png.size());
        } else if (file == u"fifo"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            watch = std::make_unique<FifoWatch>(QFile::encodeName(path));
        } else {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.resize(kSparseSize)); // ftruncate: a hole, no data
        }

        std::unique_ptr<PickedReaderProbes::Probe> probe = PickedReaderProbes::make(reader, m_server);
        QVERIFY(probe);
        {
            PoolHold hold;
            probe->start(path);
            // The window answers while the read waits for a pool thread.
            QTimer beat;
            QSignalSpy beats(&beat, &QTimer::timeout);
            beat.start(0);
            QVERIFY(beats.wait(5000));
            QVERIFY2(!probe->finished(), "the file was read before the pool could take it");
            QVERIFY(probe->sent().isEmpty());
            hold.release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(probe->finished(), 20000);

        if (file == u"png"_s) {
            QVERIFY2(probe->shown().isEmpty(), qPrintable(probe->shown()));
            const QList<QByteArray> sent = probe->sent();
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent.first().contains(m_png));
            return;
        }
        QCOMPARE(probe->sent().size(), 0);
        const QString reason =
            file == u"fifo"_s ? u"不是普通文件"_s : PickedFile::tooLarge(probe->bound());
        const QString shown = probe->shown();
        QVERIFY2(shown.contains(name), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown + u" / "_s + reason));
        if (watch)
            QVERIFY2(!watch->wasOpened(), "the FIFO was opened for reading");
    }

    // What each reader sends is bounded by what its endpoint takes.
    void bounds()
    {
        QCOMPARE(API::kMaxPickedImageBytes, qint64(25) << 20);
        QVERIFY(QuickImageImport::kMaxFileBytes > QuickImageImport::kPassThroughLimit); // larger ones convert
        for (const QString &reader : PickedReaderProbes::names()) {
            const auto probe = PickedReaderProbes::make(reader, m_server);
            QVERIFY(probe->bound() < kSparseSize);
        }
    }
};

VELMORA_TEST(TestPickedReaders)
#include "tst_pickedreaders.moc"
