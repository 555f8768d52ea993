// The delivery-card screens at scale, served by the tests' fake server:
//  1. the card list with 2,000 cards, among them batch-data cards of 100,000
//     lines each: the worst and mean frame while scrolling from top to bottom
//     (goal: every frame within 16 ms);
//  2. the linked items editor with 20,000 search results and 20,000 linked
//     ids: the mean time of one toggle (link or unlink, list included; goal
//     20 µs), linking 20,000 matches at once up to the list shown again
//     (goal 50 ms), the worst frame
//     while scrolling (goal 16 ms) and the resident memory (goal 200 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_cards_bench
#include "BenchUtil.h"
#include "FakeServer.h"
#include "Features/Cards/CardLinkedItemsModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "TestUtil.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardsPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCards = 2000;
constexpr int kDataEvery = 100; // 20 batch-data cards
constexpr int kDataLines = 100'000;
constexpr int kItems = 20'000;
constexpr int kToggles = 2000;

QString dataLines()
{
    QString text;
    text.reserve(kDataLines * 12);
    for (int i = 0; i < kDataLines; ++i)
        text += QStringLiteral("CODE-%1\n").arg(i, 6, 10, QLatin1Char('0'));
    return text;
}

QJsonObject item(int i)
{
    return QJsonObject{{"item_id", QString::number(660'000'000 + i)},
                       {"item_title", QStringLiteral("九成新 机械键盘 青轴 %1").arg(i)},
                       {"item_price", QString::number(20 + i % 300)},
                       {"item_image", ""}};
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;

    // 1. The card list.
    const QString data = dataLines();
    server.route("GET", "/api/v1/cards", [&data](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("page_size")).toInt();
        QJsonArray list;
        for (int i = (page - 1) * size; i < page * size && i < kCards; ++i) {
            QJsonObject card{{"id", i + 1}, {"name", QStringLiteral("卡券 %1").arg(i + 1)}, {"enabled", i % 3 != 0},
                             {"delivery_count", i}, {"delay_seconds", i % 7}, {"is_dockable", i % 5 == 0},
                             {"is_multi_spec", i % 4 == 0}};
            card.insert("type", i % kDataEvery == 0 ? QStringLiteral("data") : QStringLiteral("text"));
            if (i % kDataEvery == 0)
                card.insert("data_content", data);
            list.append(card);
        }
        return FakeServer::Response::json(QJsonObject{{"list", list}, {"total_pages", (kCards + size - 1) / size}});
    });
    BenchUtil::Frames cardFrames;
    double cardsLoadMs = 0;
    {
        CardsPage view;
        view.resize(760, 900);
        CardsViewModel *vm = view.viewModel();
        QElapsedTimer load;
        load.start();
        awaitTask(vm->reload(), 60000);
        while (vm->page() < vm->totalPages())
            awaitTask(vm->loadMore(), 60000);
        cardsLoadMs = double(load.nsecsElapsed()) / 1e6;
        view.show();
        QApplication::processEvents();
        if (vm->cards().size() != kCards || vm->remainingAt(0) != kDataLines)
            return 2;
        cardFrames = BenchUtil::scroll(view.list());
    }

    // 2. The linked items editor.
    QJsonArray linkedDetails;
    QStringList linkedIds;
    for (int i = 0; i < kItems; ++i) {
        linkedIds.append(QString::number(660'000'000 + kItems + i));
        linkedDetails.append(item(kItems + i));
    }
    server.route("GET", "/api/v1/cards/1/items",
                 FakeServer::Response::json(QJsonObject{
                     {"success", true}, {"data", QJsonObject{{"item_ids", QJsonArray::fromStringList(linkedIds)}}}}));
    server.route("GET", "/api/v1/items/by-card/1",
                 FakeServer::Response::json(QJsonObject{{"success", true}, {"list", linkedDetails}}));
    server.route("GET", "/api/v1/cookies/details/paginated",
                 FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}));
    server.route("GET", "/api/v1/items/paginated", [](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("page_size")).toInt();
        QJsonArray data;
        for (int i = (page - 1) * size; i < page * size && i < kItems; ++i)
            data.append(item(i));
        return FakeServer::Response::json(QJsonObject{{"data", data}, {"total_pages", (kItems + size - 1) / size}});
    });

    CardLinkedItemsView editor(1, QStringLiteral("卡券 1"), false);
    editor.resize(780, 900);
    CardLinkedItemsModel *m = editor.model();
    // Showing the editor starts its loading; nothing else may start it again,
    // or the second load would land in the middle of the measurements.
    editor.show();
    QElapsedTimer ready;
    ready.start();
    while ((!m->isInitialReady() || m->isLoadingList() || m->results().isEmpty()) && ready.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    while (m->page() < m->totalPages())
        awaitTask(m->loadMore(), 60000);
    QApplication::processEvents();
    if (m->results().size() != kItems || m->selected().size() != kItems)
        return 3;

    // Toggles: link the first unlinked items, then unlink them again.
    QList<API::PickItem> picked = m->unlinked().mid(0, kToggles / 2);
    QElapsedTimer timer;
    timer.start();
    for (const API::PickItem &it : std::as_const(picked))
        m->toggle(it);
    for (const API::PickItem &it : std::as_const(picked))
        m->toggle(it);
    const double toggleUs = double(timer.nsecsElapsed()) / 1e3 / kToggles;
    QApplication::processEvents();
    if (m->added() != 0 || m->unlinkedCount() != kItems)
        return 4;

    // Linking every match: the server's 20,000 items merged into the links.
    QList<API::PickItem> all;
    all.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
        all.append(API::pickItem(item(i)));
    // Counted up to the list shown again: the view lays out its rows anew
    // once after so large a change, and that belongs to the action, not to
    // the scrolling measured below.
    timer.start();
    m->linkAll(all);
    QApplication::processEvents();
    editor.list()->viewport()->repaint();
    const double mergeMs = double(timer.nsecsElapsed()) / 1e6;
    if (m->selected().size() != 2 * kItems)
        return 5;

    const BenchUtil::Frames editorFrames = BenchUtil::scroll(editor.list());
    const long rss = BenchUtil::residentKiB();

    std::printf("card list: %d cards (%d of %d data lines) loaded in %.0f ms; scrolling: worst frame %.2f ms, "
                "mean %.2f ms (goal <= 16 ms)\n",
                kCards, kCards / kDataEvery, kDataLines, cardsLoadMs, cardFrames.worst, cardFrames.mean);
    std::printf("linked items: %d results, %d linked ids\n", kItems, kItems);
    std::printf("  mean toggle: %.2f us (goal <= 20 us)\n", toggleUs);
    std::printf("  link all %d matches: %.2f ms (goal <= 50 ms)\n", kItems, mergeMs);
    std::printf("  scrolling %d rows: worst frame %.2f ms, mean %.2f ms (goal <= 16 ms)\n", m->rowCount(),
                editorFrames.worst, editorFrames.mean);
    std::printf("resident memory: %.1f MiB (goal <= 200 MiB)\n", double(rss) / 1024.0);
    return 0;
}
