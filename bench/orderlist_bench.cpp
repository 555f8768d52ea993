// The 订单 section's list at scale, served by the tests' fake server: 10,000
// orders appended 20 at a time, then scrolled from top to bottom. Prints the
// mean and worst time to append one page to the shown list (goal: 2 ms; the
// model, the list's row measuring and one repaint, without the network; the
// part before the repaint also on its own), the
// worst and mean frame while scrolling (goal: 16 ms), the rows painted per
// frame against the rows in view, and the resident memory (goal: 150 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_orderlist_bench
#include "BenchUtil.h"
#include "Core/ChatStore.h"
#include "FakeServer.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "TestUtil.h"
#include "UI/Orders/OrderRow.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Orders/OrderListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kOrders = 10'000;
constexpr int kPage = OrdersViewModel::kPageSize;

QJsonObject order(int i)
{
    static const char *const statuses[] = {"pending_ship", "shipped", "completed", "pending_payment", "refunding",
                                           "cancelled", "paid"};
    static const char *const titles[] = {"AirPods Pro 二代 全新未拆",
                                         "Switch 游戏卡 塞尔达传说 王国之泪 中文版 实体卡带 支持验货 可小刀",
                                         "三体 全集 平装", "iPad 保护壳 11寸", "Kindle Paperwhite 5 电子书阅读器 8G"};
    return QJsonObject{{"order_id", QString::number(4'000'000'000LL + i)},
                       {"cookie_id", QStringLiteral("acc%1").arg(i % 5)},
                       {"item_id", QString::number(660'000'000 + i)},
                       {"item_title", QString::fromUtf8(titles[i % 5])},
                       {"item_image", ""},
                       {"buyer_id", QStringLiteral("buyer_%1").arg(i % 997)},
                       {"buyer_fish_nick", i % 9 == 0 ? QString() : QStringLiteral("买家%1").arg(i % 997)},
                       {"sku_info", i % 2 == 0 ? QStringLiteral("颜色:白色") : QString()},
                       {"quantity", 1 + i % 3},
                       {"amount", QString::number(19.9 + i % 500, 'f', 2)},
                       {"status", QString::fromLatin1(statuses[i % 7])},
                       {"is_bargain", i % 4 == 0},
                       {"delivery_fail_reason", i % 50 == 0 ? QStringLiteral("卡券库存不足，请补货后重发") : QString()},
                       {"placed_at", "2024-05-01 10:20:30"}};
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;
    server.route("GET", "/api/v1/cookies/details/paginated",
                 FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}));
    server.route("GET", "/api/v1/orders", [](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("page_size")).toInt();
        QJsonArray data;
        for (int i = (page - 1) * size; i < page * size && i < kOrders; ++i)
            data.append(order(i));
        return FakeServer::Response::json(
            QJsonObject{{"data", data}, {"total", kOrders}, {"total_pages", (kOrders + size - 1) / size}});
    });

    ChatStore chat;
    OrdersScreen view(&chat);
    view.resize(1180, 900);
    OrdersViewModel *vm = view.viewModel();
    OrderListView *list = view.list();

    // The time from a page's rows being announced to the list having
    // measured them and painted once.
    QElapsedTimer appendTimer;
    double appendTotal = 0;
    double appendWorst = 0;
    int appends = 0;
    QObject::connect(vm, &OrdersViewModel::aboutToAppend, [&] { appendTimer.start(); });
    double insertTotal = 0;
    QObject::connect(vm, &OrdersViewModel::ordersAppended, [&] {
        insertTotal += double(appendTimer.nsecsElapsed()) / 1e6;
        list->viewport()->repaint();
        const double ms = double(appendTimer.nsecsElapsed()) / 1e6;
        appendTotal += ms;
        appendWorst = std::max(appendWorst, ms);
        ++appends;
    });

    view.show();
    QApplication::processEvents();
    while (vm->orders().isEmpty() || vm->loading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer load;
    load.start();
    while (vm->page() < vm->totalPages()) {
        awaitTask(vm->loadMore(), 60000);
        while (vm->loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    if (vm->orders().size() != kOrders || list->model()->rowCount() != kOrders) {
        std::fprintf(stderr, "loaded %lld orders\n", static_cast<long long>(vm->orders().size()));
        return 2;
    }

    int maxVisible = 0;
    const int paintsBefore = list->rowDelegate()->paintCount();
    const BenchUtil::Frames frames = BenchUtil::scroll(list, {}, [list, &maxVisible] {
        maxVisible = std::max(maxVisible, list->lastVisibleRow() - list->firstVisibleRow() + 1);
    });
    const int paints = list->rowDelegate()->paintCount() - paintsBefore;
    const long rss = BenchUtil::residentKiB();

    std::printf("orders: %d, appended in %d pages of %d (all pages with the network: %.0f ms)\n", kOrders, appends,
                kPage, loadMs);
    std::printf("append a page: mean %.3f ms, worst %.3f ms (goal 2 ms); of it the rows' insertion and "
                "measuring: mean %.3f ms\n",
                appends ? appendTotal / appends : 0.0, appendWorst, appends ? insertTotal / appends : 0.0);
    std::printf("scroll top to bottom: %d frames, worst %.2f ms, mean %.2f ms (goal 16 ms)\n", frames.count,
                frames.worst, frames.mean);
    std::printf("rows painted: %d in %d frames (%.1f a frame; at most %d rows in view)\n", paints,
                frames.count, frames.count ? double(paints) / frames.count : 0.0, maxVisible);
    std::printf("resident memory: %.1f MiB (goal 150 MiB)\n", rss / 1024.0);
    return 0;
}
