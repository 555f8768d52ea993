// The management pages at scale, served by the tests' fake server: 5,000
// materials and 5,000 delivery cards loaded page by page into the material
// library and the card page, then each list scrolled from top to bottom one
// viewport-third at a time. Prints per list the worst and mean frame (goal:
// every frame within 16 ms), the most rows painted in one frame (only the
// rows on screen), and the memory the loaded rows took (goal: under 60 MiB
// for both lists together).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_manage_lists_bench
#include "BenchUtil.h"
#include "FakeServer.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Platform/Appearance.h"
#include "TestUtil.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardRowDelegate.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Manage/ManageListView.h"
#include "UI/Publishing/MaterialRowContent.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Benchmarks the material library and the card page with 5,000 rows each. Both data sets are
// generated up front and served in pages by the fake server. Both screens are shown, and their
// view models are driven through loadMore until every page is in. Each list is then scrolled by
// BenchUtil::scroll while a per-frame callback records the most rows its painter reports. Resident
// memory is sampled after the first pages and again after all rows are loaded and laid out, so the
// difference is what the remaining rows cost.
constexpr int kManageRows = 5'000;

QJsonObject manageBenchMaterial(int i)
{
    // Ids count down from 5000 to 1 as i rises. The price adds a half for odd i, so i = 301 gives
    // 12 + 1 + 0.5 = 13.5.
    return QJsonObject{{"id", kManageRows - i},
                       {"title", QStringLiteral("蓝牙耳机 Pro 降噪版 第 %1 批 白色 九成新 箱说全").arg(i)},
                       {"price", 12 + (i % 300) + (i % 2 ? 0.5 : 0)},
                       {"quantity", 1 + i % 50},
                       {"condition", QStringLiteral("95新")},
                       {"material_category_id", i % 3},
                       {"category", QStringLiteral("热销")}};
}

QJsonObject manageBenchCard(int i)
{
    static const char *types[] = {"data", "text", "api", "image"};
    // Type, enabled state, delay and flags cycle with i: every fifth card is disabled and every
    // third has a 5 s delay.
    QJsonObject c{{"id", kManageRows - i},
                  {"name", QStringLiteral("会员兑换码 第 %1 号").arg(i)},
                  {"type", QString::fromLatin1(types[i % 4])},
                  {"enabled", i % 5 != 0},
                  {"delay_seconds", i % 3 == 0 ? 5 : 0},
                  {"delivery_count", i % 200},
                  {"is_multi_spec", i % 7 == 0},
                  {"is_dockable", i % 11 == 0}};
    // Only cards with i % 4 == 0, the ones typed data, get three lines of content, each line
    // carrying the card's number.
    if (i % 4 == 0)
        c.insert("data_content", QStringLiteral("CODE-%1-A\nCODE-%1-B\nCODE-%1-C").arg(i));
    return c;
}

QJsonArray manageBenchSlice(const QList<QJsonObject> &all, const FakeServer::Request &r, int *pages)
{
    const int page = r.queryValue(QStringLiteral("page")).toInt();
    // A missing or zero page_size becomes 1, so the page count below never divides by zero.
    const int size = std::max(1, r.queryValue(QStringLiteral("page_size")).toInt());
    QJsonArray list;
    // Pages are counted from 1: page 2 with size 20 returns rows 20 to 39. The i >= 0 test yields
    // an empty list for page 0 or a missing page instead of indexing below the list.
    for (int i = (page - 1) * size; i >= 0 && i < page * size && i < all.size(); ++i)
        list.append(all.at(i));
    *pages = int((all.size() + size - 1) / size);
    return list;
}

BenchUtil::Frames manageScroll(QAbstractScrollArea *list, const std::function<void()> &reset,
                               const std::function<qint64()> &painted, qint64 *mostRows)
{
    *mostRows = 0;
    // mostRows is cleared first so each list reports its own maximum. The frame callback keeps the
    // largest count that painted() returns.
    return BenchUtil::scroll(list, reset, [&] { *mostRows = std::max(*mostRows, painted()); });
}

void manageReport(const char *name, const BenchUtil::Frames &f, qint64 rows, int fit)
{
    // The name is left-aligned in 20 columns to line up with the other report lines.
    std::printf("%-20s %d\n", name, kManageRows);
    std::printf("  scroll frames      %d, worst %.2f ms (frame %d), p99 %.2f ms, mean %.2f ms (goal <= 16 ms)\n",
                f.count, f.worst, f.worstAt, f.p99, f.mean);
    std::printf("  rows painted/frame at most %lld (%d fit the viewport)\n", static_cast<long long>(rows), fit);
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);
    // The pages as the application shows them: its style (scroll bars
    // included), fonts and palette.
    Appearance::configureApplication();

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;

    QList<QJsonObject> materials;
    QList<QJsonObject> cards;
    for (int i = 0; i < kManageRows; ++i) {
        materials.append(manageBenchMaterial(i));
        cards.append(manageBenchCard(i));
    }
    // The routes capture the generated lists by reference and slice them per request. Materials
    // are wrapped in success and data, while cards are returned with list and total_pages at the
    // top level.
    server.route("GET", "/api/v1/product-publish/materials", [&materials](const FakeServer::Request &r) {
        int pages = 1;
        const QJsonArray list = manageBenchSlice(materials, r, &pages);
        return FakeServer::Response::json(
            QJsonObject{{"success", true}, {"data", QJsonObject{{"list", list}, {"total_pages", pages}}}});
    });
    server.route("GET", "/api/v1/cards", [&cards](const FakeServer::Request &r) {
        int pages = 1;
        const QJsonArray list = manageBenchSlice(cards, r, &pages);
        return FakeServer::Response::json(QJsonObject{{"list", list}, {"total_pages", pages}});
    });
    // No material categories: answered with an empty list.
    server.route("GET", "/api/v1/material-categories",
                 FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{}}}}}));

    MaterialsScreen library;
    library.resize(1180, 900);
    library.show();
    CardsScreen cardPage;
    cardPage.resize(1180, 900);
    cardPage.show();
    MaterialsViewModel *mvm = library.viewModel();
    CardsViewModel *cvm = cardPage.viewModel();
    // Waits until both lists have their first page and neither is loading, so page() and
    // totalPages() below hold the server's values.
    while (mvm->rowCount() == 0 || mvm->isLoading() || cvm->cards().isEmpty() || cvm->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The rows' memory: what the process holds more once both lists are in.
    const long before = BenchUtil::residentKiB();
    // Keeps loading while pages remain or a request is still in flight, waiting up to 60 s per
    // loadMore. processEvents lets the arrived rows reach the model before the test repeats.
    while (mvm->page() < mvm->totalPages() || mvm->isLoading()) {
        awaitTask(mvm->loadMore(), 60000);
        QApplication::processEvents();
    }
    while (cvm->page() < cvm->totalPages() || cvm->isLoading()) {
        awaitTask(cvm->loadMore(), 60000);
        QApplication::processEvents();
    }
    // Exit code 2 means a list did not reach kManageRows rows.
    if (mvm->rowCount() != kManageRows || cvm->cards().size() != kManageRows)
        return 2;
    // Forces the pending item layout now, so its cost lands in the memory sample and not in the
    // first timed frame.
    library.list()->doItemsLayout();
    cardPage.list()->doItemsLayout();
    QApplication::processEvents();
    const long after = BenchUtil::residentKiB();

    qint64 materialRows = 0;
    const BenchUtil::Frames lib = manageScroll(
        library.list(), [&library] { library.rowPainter()->resetPaintedRows(); },
        [&library] { return library.rowPainter()->paintedRows(); }, &materialRows);
    // The fit figure is the whole rows in the viewport plus 2 for partly shown rows at either
    // edge; the most painted rows are compared against it.
    manageReport("materials", lib, materialRows,
                 library.list()->viewport()->height() / MaterialRowContent::kRowHeight + 2);

    qint64 cardRows = 0;
    // The card list's delegate is captured directly, whereas the material library exposes its row
    // painter through the screen.
    CardRowDelegate *delegate = cardPage.list()->rowDelegate();
    const BenchUtil::Frames cardFrames = manageScroll(
        cardPage.list(), [delegate] { delegate->resetPaintedRows(); }, [delegate] { return delegate->paintedRows(); },
        &cardRows);
    manageReport("cards", cardFrames, cardRows, cardPage.list()->viewport()->height() / CardRowDelegate::kRowHeight + 2);

    // The difference between the samples taken after the first pages and after the full load,
    // converted from KiB to MiB.
    std::printf("rows memory          %.1f MiB for both lists (goal < 60 MiB)\n", double(after - before) / 1024.0);
    std::printf("resident memory      %.1f MiB\n", double(BenchUtil::residentKiB()) / 1024.0);
    return 0;
}
