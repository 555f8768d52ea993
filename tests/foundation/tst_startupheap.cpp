/*
 * Tests StartupHeap's sizing and preparation of heap pages for the program's start. estimate turns
 * a window size and device pixel ratio into a byte count. backingStoreOnHeap says for which Qt
 * platform names the backing store counts as heap memory, and prepare readies a given number of
 * bytes. The last test counts minor page faults around a fresh allocation, checking that it uses
 * prepared pages instead of faulting on each one.
 */
#include "TestRegistry.h"

#include "Platform/StartupHeap.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

long minorFaults()
{
    // Minor faults are faults served without disk I/O, such as the first touch of a fresh
    // anonymous page; the process-wide count is the measure used below.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

// The pages prepared for the start: how many, and that what is allocated
// afterwards finds them ready instead of faulting page by page.
class TestStartupHeap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void estimate_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("withBackingStore");
        QTest::addColumn<qsizetype>("bytes");
        const qsizetype besides = StartupHeap::kBesidesBackingStore;
        // The window costs four bytes per device pixel, plus the fixed kBesidesBackingStore: 1280
        // × 780 × 4 = 3993600 bytes before that addition.
        QTest::newRow("main window") << QSize(1280, 780) << 1.0 << true << qsizetype(1280 * 780 * 4) + besides;
        QTest::newRow("doubled scale") << QSize(1280, 780) << 2.0 << true << qsizetype(2560 * 1560 * 4) + besides;
        // Device pixels are whole: 1280 × 1.25 = 1600, 781 × 1.25 = 976.25 → 977.
        QTest::newRow("fractional scale") << QSize(1280, 781) << 1.25 << true << qsizetype(1600 * 977 * 4) + besides;
        // Ratios below one are raised to one, so a 100 × 100 window never counts for fewer than
        // 40000 bytes.
        QTest::newRow("scale below one counts as one") << QSize(100, 100) << 0.5 << true
                                                      << qsizetype(100 * 100 * 4) + besides;
        // Without a heap backing store only the fixed part remains. Very large windows are cut to
        // kMaxBytes, and empty or invalid sizes give 0, without even the fixed part.
        QTest::newRow("backing store elsewhere") << QSize(1280, 780) << 2.0 << false << besides;
        QTest::newRow("capped") << QSize(3840, 2160) << 2.0 << true << StartupHeap::kMaxBytes;
        QTest::newRow("no window") << QSize(0, 0) << 1.0 << true << qsizetype(0);
        QTest::newRow("invalid size") << QSize(-1, 600) << 1.0 << false << qsizetype(0);
    }

    void estimate()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(bool, withBackingStore);
        QFETCH(qsizetype, bytes);
        QCOMPARE(StartupHeap::estimate(size, ratio, withBackingStore), bytes);
    }

    void backingStoreOnHeap_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("onHeap");
        // offscreen, minimal, linuxfb and vnc count as keeping the backing store on the heap; xcb
        // and both Wayland names do not.
        QTest::newRow("offscreen") << u"offscreen"_s << true;
        QTest::newRow("minimal") << u"minimal"_s << true;
        QTest::newRow("linuxfb") << u"linuxfb"_s << true;
        QTest::newRow("vnc") << u"vnc"_s << true;
        QTest::newRow("xcb") << u"xcb"_s << false;
        QTest::newRow("wayland") << u"wayland"_s << false;
        QTest::newRow("wayland-egl") << u"wayland-egl"_s << false;
    }

    void backingStoreOnHeap()
    {
        QFETCH(QString, platform);
        QFETCH(bool, onHeap);
        QCOMPARE(StartupHeap::backingStoreOnHeap(platform), onHeap);
    }

    void nothingToPrepare()
    {
        // A zero or negative byte count prepares nothing and reports false.
        QVERIFY(!StartupHeap::prepare(0));
        QVERIFY(!StartupHeap::prepare(-4096));
    }

    // A 2 MiB block written through after preparing 8 MiB: without the
    // prepared pages that is 512 faults, one per page.
    void allocationsAfterwardsFindPagesReady()
    {
        // The test prepares 8 MiB, four times the block allocated below, so the whole block can
        // come from prepared pages.
        if (!StartupHeap::prepare(qsizetype(8) << 20))
            QSKIP("no pages prepared here: another allocator (AddressSanitizer's, not glibc's) or a kernel before 5.14");
        const std::size_t size = std::size_t(2) << 20;
        const long before = minorFaults();
        auto *block = static_cast<char *>(std::malloc(size));
        QVERIFY(block);
        // memset writes every page of the block, so any page not yet backed faults here and is
        // counted.
        std::memset(block, 0x5A, size);
        const long faults = minorFaults() - before;
        // Read back so that the writes cannot be dropped.
        QCOMPARE(block[size - 1], char(0x5A));
        std::free(block);
        // The limit of 64 faults, an eighth of the 512 pages, leaves room for unrelated faults but
        // still fails if each page faults on its own.
        QVERIFY2(faults < 64, qPrintable(QStringLiteral("%1 page faults for 512 pages").arg(faults)));
    }
};

VELMORA_TEST(TestStartupHeap)
#include "tst_startupheap.moc"
