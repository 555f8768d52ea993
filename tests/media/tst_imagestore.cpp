/*
 * Exercises ImageStore through its public interface. The static normalize and cacheKey functions
 * are checked from data tables. Loading runs against a local FakeServer whose routes each test
 * sets for itself. initTestCase starts the server and points the shared AuthStore at it, so its
 * plain-HTTP addresses count as the own host, and cleanupTestCase restores the saved address.
 * Futures from ImageStore::image are awaited with waitFor, which turns the event loop so replies
 * and queued results can arrive; decoding and the memory cache are also tested directly through
 * ImageDecoding and ImageMemoryCache.
 */
#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "Core/ImageDecoding.h"
#include "Core/ImageLoader.h"
#include "Core/ImageMemoryCache.h"
#include "Core/ImageStore.h"
#include "FakeServer.h"
#include "TestImages.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QFutureWatcher>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Waits (turning the event loop) until the future finishes; its value, or
// none after the time-out.
template<class T>
std::optional<T> waitFor(const QFuture<T> &future, int timeoutMs = 20000)
{
    // The watcher and spy are set up before setFuture so that a finished signal emitted after the
    // future is attached cannot be missed.
    QFutureWatcher<T> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(future);
    // A future that is already finished skips the wait. Otherwise QSignalSpy::wait runs a local
    // event loop, which also lets the store's network replies and decode results be delivered.
    if (!future.isFinished() && !finished.wait(timeoutMs))
        return std::nullopt;
    // A future can finish with no result, such as a cancelled one; returning none here avoids
    // calling result() on it.
    if (future.resultCount() == 0)
        return std::nullopt;
    return future.result();
}

// Default options for most tests; tests that need a short time-out or retry delay copy these and
// change timeoutMs or retryDelayMs.
ImageStore::Options testOptions()
{
    ImageStore::Options options; // no disk cache: every request reaches the server
    return options;
}

} // namespace

// The image store: address cleaning, cache keys, and loading against the
// fake server (one download per key, the retry, animations, the bounds).
class TestImageStore : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    // The server address configured before the tests, put back in cleanupTestCase so the shared
    // AuthStore is left as it was found.
    QString m_savedServer;

    // Joins the fake server's base URL and a path by plain concatenation, so the path must begin
    // with a slash.
    QString address(const QString &path) const { return m_server.baseUrl() + path; }

private Q_SLOTS:
    void initTestCase()
    {
        // Every test needs the server's base URL, so a failed listen fails initTestCase, and
        // QtTest then runs none of the tests.
        QVERIFY(m_server.listen());
        // The fake server is the operator's own server, so its plain-HTTP
        // addresses stay as they are.
        m_savedServer = AuthStore::shared().serverURL();
        AuthStore::shared().setServerURL(m_server.baseUrl());
    }

    void cleanupTestCase() { AuthStore::shared().setServerURL(m_savedServer); }

    void init()
    {
        // Routes and recorded requests belong to one test; the requestCount checks below rely on
        // starting from zero.
        m_server.clearRoutes();
        m_server.clearRequests();
    }

    void cleanup() { m_server.clearRoutes(); }

    void normalize_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // Each row supplies its own configured server, passed to normalize as an explicit base, so
        // the rows test the host comparison without touching the shared store.
        const QString own = QStringLiteral("http://192.168.1.5:8000");
        QTest::newRow("protocol-relative, trimmed") << own << " \n//cdn.example.com/a.png\t"
                                                   << "https://cdn.example.com/a.png";
        QTest::newRow("http elsewhere is upgraded") << own << "http://cdn.example.com/a.png?x=1#f"
                                                    << "https://cdn.example.com/a.png?x=1#f";
        QTest::newRow("http on the own host stays") << own << "http://192.168.1.5:8000/uploads/a.png"
                                                    << "http://192.168.1.5:8000/uploads/a.png";
        // The same host on another port still counts as the own server, so the comparison is by
        // host, not host and port.
        QTest::newRow("own host on another port stays") << own << "http://192.168.1.5/a.png"
                                                        << "http://192.168.1.5/a.png";
        QTest::newRow("capital HTTP elsewhere is upgraded") << own << "HTTP://cdn.example.com/a.png"
                                                            << "https://cdn.example.com/a.png";
        QTest::newRow("mixed-case http elsewhere is upgraded") << own << "Http://cdn.example.com/a.png"
                                                               << "https://cdn.example.com/a.png";
        // Schemes are matched without regard to case, yet an address that is kept also keeps its
        // own spelling: HTTP stays upper-case here.
        QTest::newRow("capital HTTP on the own host stays") << own << "HTTP://192.168.1.5:8000/a.png"
                                                            << "HTTP://192.168.1.5:8000/a.png";
        QTest::newRow("https stays") << own << "https://cdn.example.com/a.png"
                                     << "https://cdn.example.com/a.png";
        QTest::newRow("capital HTTPS stays") << own << "HTTPS://cdn.example.com/a.png"
                                             << "HTTPS://cdn.example.com/a.png";
        // The leading space is trimmed, and then a path beginning with a slash is joined to the
        // server address.
        QTest::newRow("server path goes on the own server") << own << " /static/demo/a.png"
                                                            << "http://192.168.1.5:8000/static/demo/a.png";
        QTest::newRow("server path under a server sub-path") << "https://example.com/shop/" << "/uploads/a.png"
                                                             << "https://example.com/shop/uploads/a.png";
        // With no server configured, a server path has nothing to join and is returned unchanged.
        QTest::newRow("server path without a server stays") << "" << "/uploads/a.png" << "/uploads/a.png";
        QTest::newRow("data address stays") << own << "data:image/png;base64,iVBO" << "data:image/png;base64,iVBO";
        QTest::newRow("other scheme stays") << own << "ftp://cdn.example.com/a.png" << "ftp://cdn.example.com/a.png";
        // Whitespace alone trims to the empty string.
        QTest::newRow("empty") << own << "   " << "";
        // Without a server no host counts as the own one, so even this private-network address is
        // upgraded.
        QTest::newRow("no server: every http is upgraded") << "" << "http://192.168.1.5/a.png"
                                                          << "https://192.168.1.5/a.png";
        QTest::newRow("http without a host") << own << "http://" << "https://";
        // The host must match as a whole: "img.example.com.evil.net" only starts with the server's
        // host, so it is upgraded like any other host.
        QTest::newRow("a host that only begins like the server's") << "http://img.example.com"
                                                                   << "http://img.example.com.evil.net/a.png"
                                                                   << "https://img.example.com.evil.net/a.png";
    }

    void normalize()
    {
        QFETCH(QString, server);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        // Passing the base explicitly keeps these rows independent of the server set in
        // initTestCase.
        const std::optional<QUrl> base = AuthStore::normalizeBaseURL(server);
        QCOMPARE(ImageStore::normalize(address, base), expected);
    }

    // The one-argument overload takes its base from AuthStore::shared(), which initTestCase set to
    // the fake server. So the fake server's http address stays as it is, while another host is
    // upgraded.
    void normalizeReadsTheConfiguredServer()
    {
        const QString own = address(QStringLiteral("/a.png"));
        QCOMPARE(ImageStore::normalize(own), own);
        QCOMPARE(ImageStore::normalize(QStringLiteral("http://example.org/a.png")),
                 QStringLiteral("https://example.org/a.png"));
    }

    void cacheKey_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("expected");
        // A bound of 900 uses the bare address as the key. Any other bound, including 0 and 901,
        // appends "@" and the number, so each bound is a separate cache entry.
        QTest::newRow("900: the bare address") << 900 << "https://x.com/a.png";
        QTest::newRow("240") << 240 << "https://x.com/a.png@240";
        QTest::newRow("901") << 901 << "https://x.com/a.png@901";
        QTest::newRow("0") << 0 << "https://x.com/a.png@0";
    }

    void cacheKey()
    {
        QFETCH(int, bound);
        QFETCH(QString, expected);
        QCOMPARE(ImageStore::cacheKey(QStringLiteral("https://x.com/a.png"), bound), expected);
    }

    void concurrentRequestsShareOneDownload()
    {
        // The 150 ms delay keeps the first download in flight while the second request is made.
        m_server.route(QStringLiteral("GET"), QStringLiteral("/one.jpg"),
                       FakeServer::Response::text(TestImages::jpeg(QSize(640, 480)), 200, "image/jpeg").after(150));
        ImageStore store(testOptions());
        const QFuture<RemoteImage> first = store.image(address(QStringLiteral("/one.jpg")), 240);
        // normalize trims the leading spaces, so this names the same key and joins the first
        // download instead of starting another.
        const QFuture<RemoteImage> second = store.image(QStringLiteral("  ") + address(QStringLiteral("/one.jpg")), 240);
        QCOMPARE(store.inflightCount(), 1);
        const auto a = waitFor(first);
        const auto b = waitFor(second);
        QVERIFY(a && b);
        // 640 × 480 bounded to 240 on the longer side gives 240 × 180, keeping 4:3.
        QCOMPARE(a->size(), QSize(240, 180));
        // Equal QImage::cacheKey values show that both futures carry the same image data, decoded
        // once.
        QCOMPARE(b->image.cacheKey(), a->image.cacheKey());
        QCOMPARE(m_server.requestCount(QStringLiteral("/one.jpg")), 1);
        QCOMPARE(store.inflightCount(), 0);

        // Now the memory answers, without the network.
        QVERIFY(!store.cached(address(QStringLiteral("/one.jpg")), 240).isNull());
        // A memory hit returns a future that is already finished, with no event-loop turn needed.
        const QFuture<RemoteImage> third = store.image(address(QStringLiteral("/one.jpg")), 240);
        QVERIFY(third.isFinished());
        QCOMPARE(m_server.requestCount(QStringLiteral("/one.jpg")), 1);

        // Another bound is another entry and another download.
        const auto large = waitFor(store.image(address(QStringLiteral("/one.jpg")), 900));
        QVERIFY(large);
        // 900 exceeds both sides, and pictures are not enlarged, so 640 × 480 is kept.
        QCOMPARE(large->size(), QSize(640, 480));
        // Two entries: "…/one.jpg@240" and the bare key used for 900.
        QCOMPARE(store.memoryCount(), 2);
        QCOMPARE(m_server.requestCount(QStringLiteral("/one.jpg")), 2);
    }

    void failedAttemptIsRetriedOnceAfterTheDelay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("not found");
        // A 206 fails even with a valid picture as its body, so only a 200 counts as success; a
        // 200 whose body does not decode fails as well.
        QTest::newRow("206 with a picture") << 206 << TestImages::png(QSize(8, 8));
        QTest::newRow("500") << 500 << QByteArray("{}");
        QTest::newRow("200 that is no picture") << 200 << QByteArray("<html>hello</html>");
    }

    void failedAttemptIsRetriedOnceAfterTheDelay()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // The handler stamps each arrival on one clock, so the gap between the attempt and its
        // retry can be compared with the retry delay.
        m_server.route(QStringLiteral("GET"), QStringLiteral("/missing.png"), [&](const FakeServer::Request &) {
            arrivals.append(clock.elapsed());
            return FakeServer::Response::text(body, status, "image/png");
        });
        ImageStore store(testOptions());
        const auto result = waitFor(store.image(address(QStringLiteral("/missing.png")), 240));
        QVERIFY(result);
        // Failure still finishes the future, with a null picture rather than no result.
        QVERIFY(result->isNull());
        QCOMPARE(arrivals.size(), 2);
        // On failure the message prints the measured gap in milliseconds.
        QVERIFY2(arrivals.at(1) - arrivals.at(0) >= ImageStore::kRetryDelayMs,
                 qPrintable(QString::number(arrivals.at(1) - arrivals.at(0))));
        // A failed result is neither cached nor left counted as in flight.
        QCOMPARE(store.memoryCount(), 0);
        QCOMPARE(store.inflightCount(), 0);

        // A failure leaves no trace: the next request downloads again, with its own retry.
        QVERIFY(waitFor(store.image(address(QStringLiteral("/missing.png")), 240)));
        // Two more arrivals: the new request again makes one attempt and one retry.
        QCOMPARE(arrivals.size(), 4);
    }

    void secondAttemptCanSucceed()
    {
        int calls = 0;
        const QByteArray picture = TestImages::png(QSize(20, 10));
        m_server.route(QStringLiteral("GET"), QStringLiteral("/flaky.png"), [&](const FakeServer::Request &) {
            // The first call answers 503 and later calls answer the picture, so success can only
            // come from the retry.
            return ++calls == 1 ? FakeServer::Response::text("busy", 503)
                                : FakeServer::Response::text(picture, 200, "image/png");
        });
        ImageStore store(testOptions());
        const auto result = waitFor(store.image(address(QStringLiteral("/flaky.png")), 900));
        QVERIFY(result && !result->isNull());
        // 20 × 10 fits within 900, so it keeps its size.
        QCOMPARE(result->size(), QSize(20, 10));
        QCOMPARE(calls, 2);
    }

    void timeOutFailsTheAttempt()
    {
        m_server.route(QStringLiteral("GET"), QStringLiteral("/hang.png"), [](const FakeServer::Request &) {
            FakeServer::Response r;
            // With hang set the server never answers, so only the store's time-out ends each
            // attempt.
            r.hang = true;
            return r;
        });
        ImageStore::Options options = testOptions();
        // Short values keep the test quick: two 300 ms attempts with a 50 ms pause between them.
        options.timeoutMs = 300;
        options.retryDelayMs = 50;
        ImageStore store(options);
        const auto result = waitFor(store.image(address(QStringLiteral("/hang.png")), 240));
        QVERIFY(result);
        QVERIFY(result->isNull());
        // The attempt and its retry both reached the server before timing out.
        QCOMPARE(m_server.requestCount(QStringLiteral("/hang.png")), 2);
    }

    // Pictures asked for in a burst wait their turn in the store, a few on
    // the wire at a time, and the time-out counts only from when a picture's
    // request is sent: none times out behind the others or needs its retry.
    void aBurstWaitsItsTurnWithoutTimingOut()
    {
        // Every path under /burst/ gets the same 16 × 16 picture, each reply 250 ms late.
        m_server.routePrefix(QStringLiteral("GET"), QStringLiteral("/burst/"),
                             FakeServer::Response::text(TestImages::png(QSize(16, 16)), 200, "image/png").after(250));
        ImageStore::Options options = testOptions();
        // The last third of the burst waits behind two rounds of 250 ms replies. A 600 ms time-out
        // is therefore only enough if it starts when that picture's request is sent.
        options.timeoutMs = 600;
        options.retryDelayMs = 50;
        ImageStore store(options);
        const int count = 3 * ImageLoader::kPerHost;
        QList<QFuture<RemoteImage>> futures;
        for (int i = 0; i < count; ++i)
            futures.append(store.image(address(QStringLiteral("/burst/%1.png").arg(i)), 240));
        for (const QFuture<RemoteImage> &future : std::as_const(futures)) {
            const auto result = waitFor(future);
            QVERIFY(result);
            QVERIFY(!result->isNull());
        }
        // Exactly one request per picture, so no retry was needed.
        QCOMPARE(m_server.requests().size(), count);
    }

    void addressesThatCannotBeRequested()
    {
        ImageStore store(testOptions());
        // requestStarted is emitted for each attempt, including a retry.
        QSignalSpy requests(&store, &ImageStore::requestStarted);
        // Empty after cleaning: no request at all.
        const QFuture<RemoteImage> empty = store.image(QStringLiteral("  "), 900);
        // An address that cleans to empty finishes at once with a null picture.
        QVERIFY(empty.isFinished());
        QVERIFY(empty.result().isNull());
        // A path that names no host: two failed attempts, then nothing.
        const auto hostless = waitFor(store.image(QStringLiteral("static/uploads/a.png"), 900));
        QVERIFY(hostless && hostless->isNull());
        QCOMPARE(requests.size(), 2);
    }

    // The server names its media by path; they load from the configured server.
    void serverPathLoadsFromTheServer()
    {
        m_server.route(QStringLiteral("GET"), QStringLiteral("/static/demo/avatar.png"),
                       FakeServer::Response::text(TestImages::png(QSize(64, 64)), 200, "image/png"));
        ImageStore store(testOptions());
        // normalize joins the bare path to the fake server configured in initTestCase.
        const auto result = waitFor(store.image(QStringLiteral("/static/demo/avatar.png"), 900));
        QVERIFY(result && !result->isNull());
        QCOMPARE(result->size(), QSize(64, 64));
        QCOMPARE(m_server.requestCount(QStringLiteral("/static/demo/avatar.png")), 1);
        // cached accepts the path as given, too, and looks up the key built from the normalized
        // address.
        QVERIFY(!store.cached(QStringLiteral("/static/demo/avatar.png"), 900).isNull());
    }

    void gifKeepsItsFrames()
    {
        // Three frames of solid red, green and blue, checked below at one pixel of each frame.
        const QByteArray gif = TestImages::gif(QSize(300, 200), {Qt::red, Qt::green, Qt::blue});
        m_server.route(QStringLiteral("GET"), QStringLiteral("/sticker.gif"),
                       FakeServer::Response::text(gif, 200, "image/gif"));
        ImageStore store(testOptions());
        const auto result = waitFor(store.image(address(QStringLiteral("/sticker.gif")), 120));
        QVERIFY(result && !result->isNull());
        QVERIFY(result->isAnimated());
        QCOMPARE(result->frameCount, 3);
        QCOMPARE(result->size(), QSize(300, 200)); // not downsampled, whatever the bound
        // The stored animation is the downloaded bytes unchanged, so a view can play it with
        // QMovie.
        QCOMPARE(result->animation, gif);

        // QBuffer needs a non-const QByteArray, hence the copy.
        QByteArray bytes = result->animation;
        QBuffer buffer(&bytes);
        QMovie movie(&buffer);
        QVERIFY(movie.isValid());
        QCOMPARE(movie.frameCount(), 3);
        QList<QColor> seen;
        for (int i = 0; i < 3; ++i) {
            // The frames are stepped by hand, so the colours read do not depend on the GIF's frame
            // timing.
            QVERIFY(movie.jumpToNextFrame());
            seen.append(movie.currentImage().pixelColor(10, 10));
        }
        QCOMPARE(seen, (QList<QColor>{Qt::red, Qt::green, Qt::blue}));
    }

    void singleFrameGifIsAStillPicture()
    {
        const QByteArray gif = TestImages::gif(QSize(300, 200), {Qt::red});
        m_server.route(QStringLiteral("GET"), QStringLiteral("/still.gif"),
                       FakeServer::Response::text(gif, 200, "image/gif"));
        ImageStore store(testOptions());
        const auto result = waitFor(store.image(address(QStringLiteral("/still.gif")), 120));
        QVERIFY(result && !result->isNull());
        QVERIFY(!result->isAnimated());
        // A GIF with one frame is treated as a still picture and downsampled: 300 × 200 bounded to
        // 120 gives 120 × 80.
        QCOMPARE(result->size(), QSize(120, 80));
    }

    void stillPicturesAreDownsampled_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QSize>("expected");
        // The longer side is scaled to the bound and the other in proportion: 2000 × 1000 at 240
        // gives 240 × 120, and 1000 × 3000 at 900 gives 300 × 900.
        QTest::newRow("wide JPEG") << QSize(2000, 1000) << 240 << QSize(240, 120);
        QTest::newRow("tall JPEG") << QSize(1000, 3000) << 900 << QSize(300, 900);
        QTest::newRow("small is not enlarged") << QSize(100, 50) << 900 << QSize(100, 50);
        // 4000 × 2 at 200 would give a height of 0.1 pixel; the height is kept at no less than 1.
        QTest::newRow("thin strip keeps a pixel") << QSize(4000, 2) << 200 << QSize(200, 1);
    }

    void stillPicturesAreDownsampled()
    {
        QFETCH(QSize, size);
        QFETCH(int, bound);
        QFETCH(QSize, expected);
        const RemoteImage image = ImageDecoding::forStore(TestImages::jpeg(size), bound);
        QCOMPARE(image.size(), expected);
        QVERIFY(!image.isAnimated());
        // Stills come out as RGB32.
        QCOMPARE(image.image.format(), QImage::Format_RGB32);
    }

    void orientationIsApplied()
    {
        // A JPEG of 40 × 20 whose EXIF orientation says "rotate 90° clockwise".
        QImage wide = TestImages::pattern(QSize(40, 20));
        QByteArray bytes = TestImages::encode(wide, "JPG");
        // APP1 Exif segment, little-endian TIFF with one entry: Orientation = 6.
        const QByteArray exif = QByteArray::fromHex(
            "FFE10022" "457869660000" "49492A0008000000" "0100" "120103000100000006000000" "00000000");
        // Inserting at offset 2 places the segment right after the JPEG start-of-image marker,
        // ahead of the rest of the file.
        bytes.insert(2, exif);
        const RemoteImage image = ImageDecoding::forStore(bytes, 900);
        // The orientation swaps the sides: 40 × 20 becomes 20 × 40, well within the 900 bound.
        QCOMPARE(image.size(), QSize(20, 40));
    }

    void decompressionBombIsRefused()
    {
        ImageStore store(testOptions()); // sets the decoders' allocation limit
        const QByteArray bomb = TestImages::pngClaiming(QSize(60000, 60000));
        QByteArray copy = bomb;
        QBuffer buffer(&copy);
        // The header alone reads as 60000 × 60000, so the refusal below comes from the decoder's
        // limit, not from an unreadable header.
        QCOMPARE(QImageReader(&buffer).size(), QSize(60000, 60000)); // the header is read as claimed
        QVERIFY(ImageDecoding::forStore(bomb, 240).isNull());
        QVERIFY(ImageDecoding::full(bomb).isNull());
        // Constructing the store set QImageReader's process-wide allocation limit, which both
        // decoding paths obey.
        QCOMPARE(QImageReader::allocationLimit(), ImageStore::kDecodeLimitMiB);
    }

    void memoryCacheBounds()
    {
        // At most 3 entries, with a byte bound of 1 GiB, so here only the count causes eviction.
        ImageMemoryCache cache(3, qint64(1) << 30);
        auto picture = [](int side) {
            RemoteImage r;
            r.image = QImage(side, side, QImage::Format_RGB32);
            r.frameCount = 1;
            return r;
        };
        cache.insert(QStringLiteral("a"), picture(4));
        cache.insert(QStringLiteral("b"), picture(4));
        cache.insert(QStringLiteral("c"), picture(4));
        // A lookup refreshes recency, so the next insert evicts "b", now the least recently used,
        // and not "a".
        QVERIFY(!cache.find(QStringLiteral("a")).isNull()); // "a" is now the most recent
        cache.insert(QStringLiteral("d"), picture(4));
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.contains(QStringLiteral("b")));
        QVERIFY(cache.contains(QStringLiteral("a")));
        // Bytes count width × height × 4 for RGB32: three 4 × 4 pictures give 192.
        QCOMPARE(cache.bytes(), 3 * 4 * 4 * 4);

        // The byte bound: 100 × 100 × 4 = 40,000 bytes each; room for two.
        ImageMemoryCache small(400, 90000);
        small.insert(QStringLiteral("x"), picture(100));
        small.insert(QStringLiteral("y"), picture(100));
        // The third insert brings the total to 120,000 bytes, over the 90,000 bound, so the oldest
        // entry, "x", is dropped.
        small.insert(QStringLiteral("z"), picture(100));
        QCOMPARE(small.count(), 2);
        QVERIFY(!small.contains(QStringLiteral("x")));
        // One picture over the bound alone stays (the newest is always kept).
        small.insert(QStringLiteral("huge"), picture(200));
        // 200 × 200 × 4 = 160,000 bytes exceeds the bound on its own; "y" and "z" are evicted, but
        // "huge" stays.
        QCOMPARE(small.count(), 1);
        QVERIFY(small.contains(QStringLiteral("huge")));
        // Replacing a key does not count it twice.
        small.insert(QStringLiteral("huge"), picture(10));
        // 10 × 10 × 4 = 400: the old 160,000 bytes were subtracted when the key was replaced.
        QCOMPARE(small.bytes(), 400);
    }

    void memoryCacheHoldsFourHundred()
    {
        const QByteArray picture = TestImages::png(QSize(4, 4));
        m_server.routePrefix(QStringLiteral("GET"), QStringLiteral("/many/"),
                             FakeServer::Response::text(picture, 200, "image/png"));
        ImageStore store(testOptions());
        QList<QFuture<RemoteImage>> futures;
        // 405 distinct keys, more than the store's entry bound, so the count must settle at that
        // bound.
        for (int i = 0; i < 405; ++i)
            futures.append(store.image(address(QStringLiteral("/many/%1.png").arg(i)), 240));
        for (const auto &future : futures)
            QVERIFY(waitFor(future));
        QCOMPARE(store.memoryCount(), ImageStore::kMemoryEntries);
    }

    void guiThreadKeepsTickingWhileALargePictureIsDownsampled()
    {
        // 20 megapixels (5477 × 3652).
        const QByteArray big = TestImages::jpeg(QSize(5477, 3652), 3, 80);
        m_server.route(QStringLiteral("GET"), QStringLiteral("/big.jpg"),
                       FakeServer::Response::text(big, 200, "image/jpeg"));

        // The decoding thread notes when it decodes; the GUI thread counts its
        // timer ticks meanwhile. Were the decode on the GUI thread, no tick
        // could fall inside it.
        QElapsedTimer clock;
        clock.start();
        // -1 means not yet seen. Atomics are used because the observer writes from the decoding
        // thread while the GUI thread reads here.
        QAtomicInteger<qint64> decodeBegan(-1);
        QAtomicInteger<qint64> decodeEnded(-1);
        ImageStore::Options options = testOptions();
        // Called with true as the decode begins and with false as it ends; each call stores the
        // elapsed time with release ordering, which is read below with acquire.
        options.decodeObserver = [&](bool begins) {
            (begins ? decodeBegan : decodeEnded).storeRelease(clock.elapsed());
        };
        ImageStore store(options);

        QList<qint64> ticks;
        QTimer timer;
        // A 2 ms interval makes ticks frequent enough to land inside a decode lasting some tens of
        // milliseconds.
        timer.setInterval(2);
        connect(&timer, &QTimer::timeout, this, [&] { ticks.append(clock.elapsed()); });
        timer.start();
        const auto result = waitFor(store.image(address(QStringLiteral("/big.jpg")), 900));
        timer.stop();
        QVERIFY(result && !result->isNull());
        // 5477 × 3652 bounded to 900 gives 900 × 600.1, which rounds to 900 × 600.
        QCOMPARE(result->size(), QSize(900, 600));

        const qint64 began = decodeBegan.loadAcquire();
        const qint64 ended = decodeEnded.loadAcquire();
        QVERIFY(began >= 0 && ended >= began);
        // Only ticks between began and ended are counted, and the largest gap is measured from the
        // start of the decode.
        int inside = 0;
        qint64 largestGap = 0;
        qint64 previous = began;
        for (qint64 t : ticks) {
            if (t < began || t > ended)
                continue;
            ++inside;
            largestGap = std::max(largestGap, t - previous);
            previous = t;
        }
        qInfo("decode took %lld ms; %d GUI ticks meanwhile, largest gap %lld ms", ended - began, inside,
              largestGap);
        // Only a decode of 20 ms or more must show two ticks; a shorter one is just logged, since
        // a 2 ms timer may not land inside it.
        if (ended - began >= 20)
            QVERIFY2(inside >= 2, "the GUI thread did not tick while the picture was decoded");
    }
};

VELMORA_TEST(TestImageStore)
#include "tst_imagestore.moc"
