// The material library and the publish log at scale, served by the tests'
// fake server: 10,000 materials and 10,000 log records loaded page by page,
// then each list scrolled from top to bottom one viewport-third at a time.
// Prints per list the worst and mean frame (goal: every frame within 16 ms)
// and the most rows painted in one frame (only the rows on screen), then the
// resident memory (goal: 250 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_materials_bench
#include "BenchUtil.h"
#include "FakeServer.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "TestImages.h"
#include "TestUtil.h"
#include "UI/Publishing/MaterialRowContent.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Publishing/PublishLogCard.h"
#include "UI/Publishing/PublishLogsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Benchmarks the material library and the publish log with 10,000 rows each, served in pages by
// the fake server along with generated thumbnails. Each screen is shown, and its view model is
// driven through loadMore until its page count is reached. The list is then laid out, and
// timedScroll runs a coarse untimed pass before handing the list to BenchUtil::scroll. During that
// scroll a callback keeps the most rows the painter reported. The library is measured in full
// before the log screen is created.
constexpr int kRows = 10'000;
// Images cycle through this many paths, so the 10,000 materials share 64 thumbnails and the
// thumbnail route generates at most 64 pictures.
constexpr int kPictures = 64;

QJsonObject benchMaterial(int i)
{
    // Ids fall from 10,000 to 1 as i rises. Each material has one image, picture i % 64, and a
    // two-level platform category path.
    QJsonObject m{{"id", kRows - i},
                  {"title", QStringLiteral("蓝牙耳机 Pro 降噪版 第 %1 批 白色 支持无线充电 九成新 箱说全").arg(i)},
                  {"price", 12 + (i % 300) + (i % 2 ? 0.5 : 0)},
                  {"quantity", 1 + i % 50},
                  {"condition", QStringLiteral("95新")},
                  {"images", QJsonArray{QStringLiteral("/static/uploads/bench/%1.png").arg(i % kPictures)}},
                  {"material_category_id", i % 3},
                  {"category", QStringLiteral("热销")},
                  {"platform_category_path", QJsonArray{QJsonObject{{"name", QStringLiteral("数码")}},
                                                        QJsonObject{{"name", QStringLiteral("耳机")}}}}};
    // Every fourth material carries one specification.
    if (i % 4 == 0)
        m.insert("specifications", QJsonArray{QJsonObject{{"name", QStringLiteral("颜色")}}});
    return m;
}

QJsonObject benchLog(int i)
{
    // Statuses cycle with i, and the extra fields below follow the same cycle: every success
    // record has an item URL and every failed one an error message.
    static const char *states[] = {"success", "failed", "publishing", "pending"};
    QJsonObject l{{"id", kRows - i},
                  {"account_id", QStringLiteral("demo-shop-%1").arg(1 + i % 3)},
                  {"title", i % 5 == 0 ? QStringLiteral("索尼 WH-1000XM4 头戴耳机 降噪 蓝牙 第 %1 件 全新未拆封 支持当面交易 可小刀").arg(i)
                                       : QStringLiteral("蓝牙耳机 Pro 第 %1 件").arg(i)},
                  {"price", QStringLiteral("%1.00").arg(10 + i % 400)},
                  {"status", QString::fromLatin1(states[i % 4])},
                  {"created_at", QStringLiteral("2026-12-14 18:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))}};
    if (i % 4 == 0)
        l.insert("item_url", QStringLiteral("https://www.goofish.com/item?id=%1").arg(i));
    if (i % 4 == 1)
        l.insert("error_message", QStringLiteral("发布失败：第 %1 件的标题包含违禁词，请修改后重试").arg(i));
    return l;
}

FakeServer::Response benchPage(const QList<QJsonObject> &all, const FakeServer::Request &r)
{
    const int page = r.queryValue(QStringLiteral("page")).toInt();
    const int size = r.queryValue(QStringLiteral("page_size")).toInt();
    QJsonArray list;
    // Page 1 holds rows 0 to size - 1, and the loop stops at the end of the list.
    for (int i = (page - 1) * size; i < page * size && i < all.size(); ++i)
        list.append(all.at(i));
    return FakeServer::Response::json(QJsonObject{
        {"success", true}, {"data", QJsonObject{{"list", list}, {"total_pages", (kRows + size - 1) / size}}}});
}

// One unmeasured pass so the thumbnails arrive, then the timed scroll with
// the most rows painted in one frame.
BenchUtil::Frames timedScroll(QListView *list, const std::function<void()> &resetCount,
                              const std::function<qint64()> &painted, qint64 *mostRows)
{
    QScrollBar *bar = list->verticalScrollBar();
    const int step = std::max(1, list->viewport()->height() / 3);
    // The untimed pass jumps 30 steps, ten viewport heights, at a time, so thumbnails are
    // requested along the list before timing starts.
    for (int v = 0; v <= bar->maximum(); v += step * 30) {
        bar->setValue(v);
        list->viewport()->repaint();
        QApplication::processEvents();
    }
    *mostRows = 0;
    // Clears the maximum so that only the timed pass's per-frame painted() counts are compared.
    return BenchUtil::scroll(list, resetCount, [&] { *mostRows = std::max(*mostRows, painted()); });
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;

    QList<QJsonObject> materials;
    QList<QJsonObject> logs;
    for (int i = 0; i < kRows; ++i) {
        materials.append(benchMaterial(i));
        logs.append(benchLog(i));
    }
    server.route("GET", "/api/v1/product-publish/materials",
                 [&materials](const FakeServer::Request &r) { return benchPage(materials, r); });
    server.route("GET", "/api/v1/product-publish/logs",
                 [&logs](const FakeServer::Request &r) { return benchPage(logs, r); });
    server.route("GET", "/api/v1/material-categories",
                 FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{}}}}}));
    // Thumbnails are generated once per path and kept here, so repeat requests return the same
    // bytes.
    QHash<QString, QByteArray> pictures;
    server.route("GET", "/api/v1/thumb", [&pictures](const FakeServer::Request &r) {
        const QString path = r.queryValue(QStringLiteral("path"));
        if (!pictures.contains(path))
            pictures.insert(path, TestImages::png(QSize(200, 200), int(pictures.size())));
        return FakeServer::Response::text(pictures.value(path), 200, "image/png");
    });

    // The material library.
    MaterialsPage library;
    library.resize(820, 900);
    library.show();
    MaterialsViewModel *vm = library.viewModel();
    // Waits for the first page with no request in flight before page() and totalPages() are read.
    while (vm->rowCount() == 0 || vm->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Loads while pages remain or a request is pending, awaiting each loadMore for up to 60 s and
    // then letting the arrived rows reach the model.
    while (vm->page() < vm->totalPages() || vm->isLoading()) {
        awaitTask(vm->loadMore(), 60000);
        QApplication::processEvents();
    }
    // Exit code 2 means the library missed rows; 3 below means the log did.
    if (vm->rowCount() != kRows)
        return 2;
    // Lays out all rows now, so the timed scroll does not pay for it.
    library.list()->doItemsLayout();
    QApplication::processEvents();
    qint64 libRows = 0;
    const BenchUtil::Frames lib = timedScroll(
        library.list(), [&library] { library.rowPainter()->resetPaintedRows(); },
        [&library] { return library.rowPainter()->paintedRows(); }, &libRows);
    std::printf("materials            %d\n", kRows);
    std::printf("  scroll frames      %d, worst %.2f ms, p99 %.2f ms, mean %.2f ms (goal <= 16 ms)\n", lib.count,
                lib.worst, lib.p99, lib.mean);
    // The rows that fully fit the viewport plus 2 for partial rows at the edges; the most painted
    // rows are compared against it.
    std::printf("  rows painted/frame at most %lld (%d fit the viewport)\n", static_cast<long long>(libRows),
                library.list()->viewport()->height() / MaterialRowContent::kRowHeight + 2);

    // The publish log.
    PublishLogsView log;
    log.resize(860, 900);
    log.show();
    PublishLogsViewModel *lvm = log.viewModel();
    while (lvm->rowCount() == 0 || lvm->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Timing starts after the first page, so layoutMs covers the remaining pages, their network
    // round trips and the final layout.
    QElapsedTimer load;
    load.start();
    while (lvm->page() < lvm->totalPages() || lvm->isLoading()) {
        awaitTask(lvm->loadMore(), 60000);
        QApplication::processEvents();
    }
    if (lvm->rowCount() != kRows)
        return 3;
    log.list()->doItemsLayout();
    QApplication::processEvents();
    const double layoutMs = double(load.nsecsElapsed()) / 1e6;
    qint64 cardRows = 0;
    const BenchUtil::Frames cards = timedScroll(
        log.list(), [&log] { log.cardPainter()->resetPaintedRows(); }, [&log] { return log.cardPainter()->paintedRows(); },
        &cardRows);
    std::printf("log cards            %d (loaded and laid out in %.0f ms)\n", kRows, layoutMs);
    std::printf("  scroll frames      %d, worst %.2f ms, p99 %.2f ms, mean %.2f ms (goal <= 16 ms)\n", cards.count,
                cards.worst, cards.p99, cards.mean);
    std::printf("  rows painted/frame at most %lld\n", static_cast<long long>(cardRows));
    std::printf("resident memory      %.1f MiB (goal <= 250 MiB)\n", double(BenchUtil::residentKiB()) / 1024.0);
    return 0;
}
