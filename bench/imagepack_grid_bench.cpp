// The image library's grid at scale, served by the tests' fake server: a
// folder of 5,000 and one of 10,000 images (loaded 200 a page), each grid
// scrolled from top to bottom a third of the viewport at a time. Prints per
// folder the worst, p99 and mean frame (goal: every frame within 16 ms), the
// thumbnails asked for against the tiles that came into view (goal: none
// for a tile never shown), and the memory the scroll added beyond what the
// image store holds (goal: under 40 MiB).
//
// The image picker opens the folder of 5,000 too: its grid (88-wide columns,
// 240-pixel thumbnails, numbered picks) is scrolled the same way (goal:
// every frame within 16 ms).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_imagepack_grid_bench
#include "BenchUtil.h"
#include "Core/AuthStore.h"
#include "Core/ImageStore.h"
#include "FakeServer.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "TestImages.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "Features/ImagePacks/PackImagePickerModel.h"
#include "Platform/Appearance.h"
#include "UI/ImagePacks/PackImagePickerSheet.h"
#include "UI/ImagePacks/PackPickerGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kPictures = 48;

// The ids of the tiles the grid shows now.
QSet<qint64> visibleIds(PackImageGrid *grid)
{
    QSet<qint64> out;
    const QRect area = grid->viewport()->rect();
    const int step = 20;
    for (int y = 0; y < area.height(); y += step) {
        for (int x = 0; x < area.width(); x += step) {
            const QModelIndex index = grid->indexAt(QPoint(x, y));
            if (index.isValid())
                out.insert(index.data(ImagePackItemsModel::IdRole).toLongLong());
        }
    }
    return out;
}

// What happened in each frame of a scroll, for the slowest frames' report.
struct FrameEvents
{
    qint64 arrived = 0; // thumbnails the image store handed over
    qint64 ready = 0;   // cut thumbnails back on the GUI thread
    qint64 painted = 0; // tiles painted
    double cpuMs = 0;   // the GUI thread's own processor time
    long switches = 0;  // times the GUI thread was put off its core
};

// The GUI thread's processor time (ms) and involuntary context switches.
std::pair<double, long> guiThreadUsage()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, usage.ru_nivcsw};
}

class FrameLog
{
public:
    explicit FrameLog(PackImageDelegate *delegate)
        : m_delegate(delegate)
    {
        m_connection = QObject::connect(&ImageStore::shared(), &ImageStore::imageLoaded,
                                        [this](const QString &, const RemoteImage &) { ++m_arrived; });
        m_ready = delegate->thumbnailsReady();
    }
    ~FrameLog() { QObject::disconnect(m_connection); }

    // Called before and after each frame.
    void frameStarts()
    {
        m_delegate->resetPaintedTiles();
        m_usage = guiThreadUsage();
    }
    void frameDone()
    {
        const qint64 ready = m_delegate->thumbnailsReady();
        const auto usage = guiThreadUsage();
        m_events.append(FrameEvents{m_arrived, ready - m_ready, m_delegate->paintedTiles(),
                                    usage.first - m_usage.first, usage.second - m_usage.second});
        m_arrived = 0;
        m_ready = ready;
    }

    // The slowest few frames and what happened in them.
    void print(const BenchUtil::Frames &frames, int few = 4) const
    {
        QList<int> order;
        for (int i = 0; i < frames.times.size(); ++i)
            order.append(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return frames.times.at(a) > frames.times.at(b); });
        std::printf("  slowest frames    ");
        for (int i = 0; i < std::min<int>(few, order.size()); ++i) {
            const int at = order.at(i);
            const FrameEvents e = m_events.value(at);
            std::printf(" #%d %.1f ms (cpu %.1f, %ld off, %lld in, %lld cut, %lld tiles)%s", at, frames.times.at(at),
                        e.cpuMs, e.switches, static_cast<long long>(e.arrived), static_cast<long long>(e.ready),
                        static_cast<long long>(e.painted), i + 1 < std::min<int>(few, order.size()) ? ";" : "");
        }
        std::printf("\n");
    }

private:
    PackImageDelegate *m_delegate;
    QMetaObject::Connection m_connection;
    qint64 m_arrived = 0;
    qint64 m_ready = 0;
    std::pair<double, long> m_usage;
    QList<FrameEvents> m_events;
};

// The library's routes: the folders, their pages of images and the pictures.
void serveImagePacks(FakeServer &server, const QList<std::pair<qint64, int>> &folders,
                     const QList<QByteArray> &pictures)
{
    QJsonArray packs;
    for (const auto &[id, count] : folders)
        packs.append(QJsonObject{{"id", id}, {"name", QStringLiteral("文件夹 %1").arg(id)}, {"image_count", count}});
    server.route("GET", "/api/v1/image-packs", FakeServer::Response::json(QJsonObject{{"success", true}, {"data", packs}}));
    for (const auto &[id, count] : folders) {
        const qint64 packId = id;
        const int total = count;
        server.route("GET", QStringLiteral("/api/v1/image-packs/%1/items").arg(packId),
                     [packId, total](const FakeServer::Request &r) {
                         const int page = r.queryValue(QStringLiteral("page")).toInt();
                         const int size = r.queryValue(QStringLiteral("page_size")).toInt();
                         QJsonArray list;
                         for (int i = (page - 1) * size; i < page * size && i < total; ++i) {
                             const qint64 itemId = packId * 100000 + i + 1;
                             QJsonObject item{{"id", itemId},
                                              {"pack_id", packId},
                                              {"image_url", QStringLiteral("/static/packs/%1.jpg").arg(itemId)},
                                              {"original_name", QStringLiteral("商品图-%1.jpg").arg(i + 1)},
                                              {"used_count", i % 7 == 0 ? 2 : 0}};
                             if (i % 11 == 0)
                                 item.insert("prompt_id", 3 + i % 5);
                             list.append(item);
                         }
                         return FakeServer::Response::json(QJsonObject{
                             {"success", true}, {"data", QJsonObject{{"items", list}, {"total", total}}}});
                     });
    }
    server.routePrefix("GET", "/static/packs/", [pictures](const FakeServer::Request &r) {
        return FakeServer::Response::text(pictures.at(int(qHash(r.path) % uint(pictures.size()))), 200, "image/jpeg");
    });
}

int runFolder(ImagePacksScreen &page, qint64 packId, int count)
{
    ImagePacksViewModel *vm = page.viewModel();
    QElapsedTimer load;
    load.start();
    vm->setSelectedPack(packId);
    while (vm->isItemsLoading() || vm->items().size() != count)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    PackImageGrid *grid = page.imagesPane()->grid();
    grid->doItemsLayout();
    QApplication::processEvents();
    PackImageDelegate *delegate = grid->tileDelegate();
    const qint64 requestsBefore = delegate->thumbnailRequests();
    const QSet<qint64> requestedBefore = delegate->requestedIds();
    if (qEnvironmentVariableIsSet("BENCH_MALLOC_STATS"))
        malloc_stats();
    const long rssBefore = BenchUtil::residentKiB();
    const qint64 storeBefore = ImageStore::shared().memoryBytes();

    // The first pass, as the operator scrolls a folder opened for the first
    // time: thumbnails are asked for as tiles come into view.
    QSet<qint64> shown = visibleIds(grid);
    FrameLog firstLog(delegate);
    const BenchUtil::Frames first = BenchUtil::scroll(
        grid, [&] { firstLog.frameStarts(); },
        [&] {
            firstLog.frameDone();
            shown.unite(visibleIds(grid));
        });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The timed pass.
    qint64 mostTiles = 0;
    const qint64 renderedBefore = delegate->thumbnailsCut();
    grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    FrameLog timedLog(delegate);
    const BenchUtil::Frames frames = BenchUtil::scroll(
        grid, [&] { timedLog.frameStarts(); },
        [&] {
            timedLog.frameDone();
            mostTiles = std::max(mostTiles, delegate->paintedTiles());
            shown.unite(visibleIds(grid));
        });

    const QSet<qint64> requested = delegate->requestedIds() - requestedBefore;
    const QSet<qint64> unseen = requested - shown;
    const long rssAfter = BenchUtil::residentKiB();
    if (qEnvironmentVariableIsSet("BENCH_MALLOC_STATS"))
        malloc_stats();
    const qint64 storeGrowth = ImageStore::shared().memoryBytes() - storeBefore;
    const double beyondMiB = (double(rssAfter - rssBefore) * 1024.0 - double(storeGrowth)) / (1024.0 * 1024.0);
    std::printf("folder of %d images (loaded in %.0f ms, %d columns)\n", count, loadMs, grid->columnCount());
    std::printf("  first scroll       %d frames, worst %.2f ms, p99 %.2f ms, mean %.2f ms (thumbnails loading)\n",
                first.count, first.worst, first.p99, first.mean);
    firstLog.print(first);
    std::printf("  scroll frames      %d, worst %.2f ms, p99 %.2f ms, mean %.2f ms (goal <= 16 ms)\n", frames.count,
                frames.worst, frames.p99, frames.mean);
    timedLog.print(frames);
    std::printf("  tiles painted/frame at most %lld, %lld thumbnails cut in the timed pass\n",
                static_cast<long long>(mostTiles), static_cast<long long>(delegate->thumbnailsCut() - renderedBefore));
    std::printf("  thumbnails asked   %lld for %lld tiles in view, %lld for tiles never shown (goal 0)\n",
                static_cast<long long>(delegate->thumbnailRequests() - requestsBefore),
                static_cast<long long>(shown.size()), static_cast<long long>(unseen.size()));
    std::printf("  memory beyond the image store %.1f MiB (store grew %.1f MiB; goal < 40 MiB)\n", beyondMiB,
                double(storeGrowth) / (1024.0 * 1024.0));
    return unseen.isEmpty() ? 0 : 1;
}

// The picker on the folder of `count` images: a few picks, then the same
// two scrolls as the page's grid.
void runPicker(int count)
{
    PackImagePickerSheet sheet(9, QStringLiteral("从图片库选择图片"), {});
    sheet.show();
    PackImagePickerModel *model = sheet.model();
    while (model->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer load;
    load.start();
    model->open(model->packs().first());
    while (model->isLoadingItems() || model->items().size() != count)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    for (int i = 0; i < 9; ++i)
        model->toggle(model->items().at(i * 37));
    PackPickerGrid *grid = sheet.grid();
    grid->doItemsLayout();
    QApplication::processEvents();
    const BenchUtil::Frames first = BenchUtil::scroll(grid);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    const BenchUtil::Frames frames = BenchUtil::scroll(grid);
    std::printf("picker on the folder of %d images (loaded in %.0f ms, %d columns)\n", count, loadMs,
                grid->columnCount());
    std::printf("  first scroll       %d frames, worst %.2f ms, p99 %.2f ms, mean %.2f ms (thumbnails loading)\n",
                first.count, first.worst, first.p99, first.mean);
    std::printf("  scroll frames      %d, worst %.2f ms, p99 %.2f ms, mean %.2f ms (goal <= 16 ms)\n", frames.count,
                frames.worst, frames.p99, frames.mean);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The application's own style, scroll bars and fonts, as the grid is seen.
    Appearance::configureApplication();

    // The server answers on a thread of its own, as a remote server would:
    // the GUI thread's frames carry only the client's work.
    QList<QByteArray> pictures;
    for (int i = 0; i < kPictures; ++i)
        pictures.append(TestImages::jpeg(QSize(480, 360 + (i % 4) * 40), i));
    const QList<std::pair<qint64, int>> folders = {{1, 5000}, {2, 10000}};
    QThread serverThread;
    serverThread.setObjectName(QStringLiteral("FakeServer"));
    serverThread.start();
    QObject serverHome;
    serverHome.moveToThread(&serverThread);
    FakeServer *server = nullptr;
    bool listening = false;
    const auto setUp = [&] {
        server = new FakeServer;
        server->setRecordsRequests(false);
        listening = server->listen();
        serveImagePacks(*server, folders, pictures);
    };
    QMetaObject::invokeMethod(&serverHome, setUp, Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;
    AuthStore::shared().setServerURL(server->baseUrl());
    AuthStore::shared().save(QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("bench"), false);

    ImagePacksScreen page;
    page.resize(1200, 900);
    page.show();
    ImagePacksViewModel *vm = page.viewModel();
    while (vm->packs().isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int failures = 0;
    for (const auto &[id, count] : folders)
        failures += runFolder(page, id, count);
    runPicker(folders.first().second);
    std::printf("resident memory      %.1f MiB\n", double(BenchUtil::residentKiB()) / 1024.0);
    QMetaObject::invokeMethod(&serverHome, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return failures;
}
