// The 商品 section's list at scale, served by the tests' fake server: 10,000
// items appended 20 at a time, then scrolled from top to bottom. Prints the
// worst and mean frame while scrolling (goal: 16 ms), the rows painted per
// frame against the rows in view (only the visible rows are painted), and
// the resident memory (goal: 250 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_itemlist_bench
#include "BenchUtil.h"
#include "FakeServer.h"
#include "Features/Items/ItemsViewModel.h"
#include "TestUtil.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemRow.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

// Measures how the items list copes with 10,000 rows. A fake server answers the paginated items
// request with generated rows. main waits for the first page, then calls loadMore until the view
// model's page reaches its total pages. It then steps the list's scroll bar from top to bottom and
// times each synchronous repaint. The row delegate's paint counter is read before and after the
// scroll, so only paints made while scrolling are counted. Exit code 1 means sign-in at the fake
// server failed.
constexpr int kItems = 10'000;

QJsonObject benchItem(int i)
{
    static const char *const titles[] = {"AirPods Pro 二代 全新未拆",
                                         "Switch 游戏卡 塞尔达传说 王国之泪 中文版 实体卡带 支持验货 可小刀",
                                         "三体 全集 平装", "iPad 保护壳 11寸", "Kindle Paperwhite 5 电子书阅读器 8G"};
    // Every field cycles with i, so the rows repeat in a few patterns: five accounts and titles,
    // and prices from 19.90 to 518.90 (i = 503 gives 19.9 + 3 = 22.90). Each flag has its own
    // period, such as is_polished on even i only.
    return QJsonObject{{"cookie_id", QStringLiteral("acc%1").arg(i % 5)},
                       {"item_id", QString::number(660'000'000 + i)},
                       {"item_title", QString::fromUtf8(titles[i % 5])},
                       {"item_image", ""},
                       {"item_price", QString::number(19.9 + i % 500, 'f', 2)},
                       {"item_quantity", QString::number(i % 40)},
                       {"item_status_desc", "在售"},
                       {"is_polished", i % 2 == 0},
                       {"is_multi_spec", i % 3 == 0},
                       {"multi_quantity_delivery", i % 5 == 0},
                       {"has_card", i % 4 == 0},
                       {"has_default_reply", i % 6 == 0},
                       {"has_ai_prompt", i % 7 == 0}};
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;
    // Answers the account details request with an empty list, so that request completes without
    // data.
    server.route("GET", "/api/v1/cookies/details/paginated",
                 FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}));
    server.route("GET", "/api/v1/items/paginated", [](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("page_size")).toInt();
        QJsonArray data;
        // Pages are counted from 1: page 3 with page_size 20 gives items 40 to 59, and the last
        // page stops at kItems. total_pages rounds up, so 20 per page gives 500.
        for (int i = (page - 1) * size; i < page * size && i < kItems; ++i)
            data.append(benchItem(i));
        return FakeServer::Response::json(
            QJsonObject{{"data", data}, {"total", kItems}, {"total_pages", (kItems + size - 1) / size}});
    });

    ItemsScreen view;
    view.resize(1180, 900);
    ItemsViewModel *vm = view.column()->viewModel();
    ItemListView *list = view.column()->list();
    view.show();
    QApplication::processEvents();
    // Blocks until the first page has landed and no request is in flight, so the page() and
    // totalPages() read below are set.
    while (vm->items().isEmpty() || vm->loading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Each loadMore is awaited for up to 60 s. The inner loop then drains events until the view
    // model leaves its loading state, and only then is the page count checked again.
    while (vm->page() < vm->totalPages()) {
        awaitTask(vm->loadMore(), 60000);
        while (vm->loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();

    QScrollBar *bar = list->verticalScrollBar();
    // A third of the viewport per step makes each frame expose new rows. The max guards against a
    // zero-height viewport.
    const int step = std::max(1, list->viewport()->height() / 3);
    // The +2 allows for partly shown rows at the top and bottom: a 900 px viewport with 100 px
    // rows would give 11.
    const int rowsInView = list->viewport()->height() / std::max(1, ItemRow::rowHeight()) + 2;
    QElapsedTimer timer;
    double worst = 0;
    double total = 0;
    int frames = 0;
    const int paintsBefore = list->rowDelegate()->paintCount();
    for (int v = 0; v <= bar->maximum(); v += step) {
        timer.start();
        bar->setValue(v);
        // repaint paints the viewport at once, so the timer covers the scroll, the paint and the
        // queued events of one frame.
        list->viewport()->repaint();
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
    }
    const int paints = list->rowDelegate()->paintCount() - paintsBefore;
    std::printf("items: %lld rows\n", static_cast<long long>(vm->items().size()));
    std::printf("scroll: %d frames, worst %.2f ms, mean %.2f ms (goal 16 ms)\n", frames, worst,
                frames ? total / frames : 0.0);
    std::printf("rows painted per frame: %.1f (rows in view: at most %d)\n", frames ? double(paints) / frames : 0.0,
                rowsInView);
    std::printf("resident memory: %.1f MiB (goal 250 MiB)\n", double(BenchUtil::residentKiB()) / 1024.0);
    return 0;
}
