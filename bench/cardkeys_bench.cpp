// The card-key list at scale, served by the tests' stand-in card-key system:
//  1. 10,000 keys (334 pages of 30) loaded into the list: the worst and mean
//     frame while scrolling from top to bottom (goal: every frame within 16 ms);
//  2. the mean time of one `replace` of a row announced by another screen
//     (goal 20 µs);
//  3. a VPN refresh over the 334 loaded pages, its answers applied to the
//     rows in one model update (goal 30 ms for applying them);
//  4. multi-select mode over the 10,000 rows: the worst scroll frame, how
//     many rows one toggle repaints (goal: one), and `selectedOrdered` of
//     2,000 chosen codes, half of them beyond the loaded rows (goal 5 ms);
//  5. the resident memory afterwards (goal 150 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_cardkeys_bench
#include "BenchUtil.h"
#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/DiskCache.h"
#include "FakeCardKeySystem.h"
#include "Features/CardKeys/CardKeyBatch.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "TestUtil.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysView.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kKeys = 10'000;
constexpr int kReplaces = 20'000;

QJsonObject benchKey(int i, bool online, const QString &expires)
{
    static const char *const statuses[] = {"unredeemed", "in_use", "used", "disabled", "expired"};
    QJsonObject o{{"code", QStringLiteral("VK-%1-%2").arg(i / 1000, 4, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'))},
                  {"status", statuses[i % 5]},
                  {"status_text", QStringLiteral("状态")},
                  {"disabled", i % 5 == 3},
                  {"product_name", QStringLiteral("月卡 · 30 天")},
                  {"channel_name", i % 2 ? QStringLiteral("香港线路") : QString()},
                  {"redeemed_by", i % 3 ? QStringLiteral("买家 %1").arg(i) : QString()},
                  {"expires_at", i % 7 == 0 ? QString() : expires},
                  {"permanent", i % 11 == 0}};
    if (i % 4 == 0)
        o.insert("note", QStringLiteral("备注 %1：老客户，续费两次").arg(i));
    if (i % 3 == 0) {
        o.insert("vpn_state", online ? "online" : "offline");
        o.insert("vpn_remote_ip", "203.0.113.24");
        o.insert("vpn_stale", i % 9 == 0);
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    // Settings, the encrypted store and the list cache stay out of the real home.
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    QApplication app(argc, argv);

    FakeServer seller;
    FakeCardKeySystem system;
    if (!BenchUtil::signInAt(seller) || !system.listen())
        return 1;
    CardKeyConfig::store(system.domain(), system.key());

    const QString expires =
        QDateTime::currentDateTime().addDays(20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool online = false;
    system.routeExternal("GET", "/cards/list", [&online, &expires](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        QJsonArray items;
        for (int i = (page - 1) * 30; i < page * 30 && i < kKeys; ++i)
            items.append(benchKey(i, online, expires));
        return FakeCardKeySystem::page(items, kKeys, QJsonObject{{"total", kKeys}});
    });

    AppRouter router;
    CardKeysView view(&router, {}, {});
    view.resize(400, 900);
    CardKeysViewModel *vm = view.viewModel();
    QElapsedTimer load;
    load.start();
    awaitTask(vm->reload(), 60000);
    while (vm->items().size() < vm->total())
        awaitTask(vm->loadMore(), 60000);
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    view.show();
    QApplication::processEvents();
    if (vm->items().size() != kKeys)
        return 2;
    const BenchUtil::Frames frames = BenchUtil::scroll(view.list());

    // replace: another screen's copy of a key, spread over the list.
    QList<CardKey> changed;
    changed.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        CardKey c = vm->items().at((i * 97) % kKeys);
        c.note = QStringLiteral("新的备注 %1").arg(i);
        changed.append(c);
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kReplaces; ++i)
        vm->replace(changed.at(i % changed.size()));
    const double replaceUs = double(timer.nsecsElapsed()) / 1e3 / kReplaces;

    // The VPN refresh over every loaded page; the answers are applied in one
    // model update at the end, timed through the model's own signal.
    online = true;
    QElapsedTimer apply;
    double applyMs = -1;
    int updates = 0;
    QObject::connect(vm, &CardKeysViewModel::rowsChanged, &app, [&] {
        ++updates;
        applyMs = double(apply.nsecsElapsed()) / 1e6;
    });
    QObject::connect(view.listModel(), &QAbstractItemModel::dataChanged, &app, [&] { ++updates; });
    QElapsedTimer refresh;
    refresh.start();
    // The last page's answer arrives; from then on only the apply step runs.
    QObject::connect(&system, &FakeServer::requestReceived, &app, [&](const FakeServer::Request &r) {
        if (r.queryValue(QStringLiteral("page")).toInt() == (kKeys + 29) / 30)
            apply.start();
    });
    awaitTask(vm->refreshVPN(), 120000);
    const double refreshMs = double(refresh.nsecsElapsed()) / 1e6;
    const int vpnOnline = int(std::count_if(vm->items().cbegin(), vm->items().cend(),
                                            [](const CardKey &c) { return c.vpnState == QLatin1String("online"); }));
    // Multi-select: scrolling with checks, one toggle, the sending order.
    router.setCardKeySelecting(true);
    QApplication::processEvents();
    view.list()->verticalScrollBar()->setValue(0);
    const BenchUtil::Frames selectFrames = BenchUtil::scroll(view.list());
    int repainted = 0;
    auto counter = QObject::connect(view.listModel(), &QAbstractItemModel::dataChanged, &app,
                                    [&repainted](const QModelIndex &top, const QModelIndex &bottom) {
                                        repainted += bottom.row() - top.row() + 1;
                                    });
    view.listModel()->toggle(vm->items().at(kKeys / 2).code);
    QObject::disconnect(counter);
    QSet<QString> chosen;
    for (int i = 0; i < 1000; ++i)
        chosen.insert(vm->items().at((i * 7) % kKeys).code);
    for (int i = 0; i < 1000; ++i)
        chosen.insert(QStringLiteral("OFF-PAGE-%1").arg(i, 5, 10, QLatin1Char('0')));
    view.listModel()->setSelected(chosen);
    constexpr int kOrderRuns = 50;
    QElapsedTimer order;
    order.start();
    qsizetype orderedCount = 0;
    for (int i = 0; i < kOrderRuns; ++i)
        orderedCount += view.batch()->selectedOrdered().size();
    const double orderMs = double(order.nsecsElapsed()) / 1e6 / kOrderRuns;
    const long rss = BenchUtil::residentKiB();

    std::printf("card keys: %d rows in %.0f ms\n", kKeys, loadMs);
    std::printf("scroll: worst frame %.2f ms (frame %d of %d), 99th percentile %.2f ms, mean %.2f ms"
                " (goal <= 16 ms)\n",
                frames.worst, frames.worstAt, frames.count, frames.p99, frames.mean);
    std::printf("replace: %.2f us per call (goal <= 20 us)\n", replaceUs);
    std::printf("refreshVPN: %d pages in %.0f ms, last answer to rows updated %.2f ms in %d model updates,"
                " %d online (goal <= 30 ms, one update)\n",
                (kKeys + 29) / 30, refreshMs, applyMs, updates / 2, vpnOnline);
    std::printf("multi-select: worst frame %.2f ms, mean %.2f ms; one toggle repaints %d row(s) (goal 1);"
                " selectedOrdered of %lld codes %.3f ms (goal <= 5 ms)\n",
                selectFrames.worst, selectFrames.mean, repainted, (long long)(orderedCount / kOrderRuns), orderMs);
    std::printf("resident memory: %.1f MiB (goal <= 150 MiB)\n", rss / 1024.0);
    DiskCache::flush();
    return 0;
}
