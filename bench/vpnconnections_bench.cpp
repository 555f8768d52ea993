// The live connections sheet at scale, served by the tests' stand-in
// card-key system with 2,000 connections per answer:
//  1. filter and sort once per change (an answer, a search, a sort): the
//     mean and worst time of one change, the list model included
//     (goal <= 5 ms);
//  2. the worst frame while scrolling the 2,000 rows top to bottom
//     (goal <= 16 ms);
//  3. the resident memory afterwards.
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_vpnconnections_bench
#include "BenchUtil.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/DiskCache.h"
#include "FakeCardKeySystem.h"
#include "Features/CardKeys/VPNConnectionListModel.h"
#include "Features/CardKeys/VPNConnectionsViewModel.h"
#include "TestUtil.h"
#include "UI/CardKeys/VPNConnectionsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kConnections = 2'000;
constexpr int kChanges = 60;

QJsonArray benchSessions(int round)
{
    QJsonArray rows;
    for (int i = 0; i < kConnections; ++i) {
        const double wobble = 1.0 + 0.5 * std::sin(round * 0.7 + i * 0.37);
        rows.append(QJsonObject{{"username", QStringLiteral("VK-%1").arg(i, 6, 10, QLatin1Char('0'))},
                                {"ike_id", QStringLiteral("ike-%1").arg(i)},
                                {"remote_ip", QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256)},
                                {"name", QStringLiteral("买家 %1").arg(i)},
                                {"note", i % 3 ? QString() : QStringLiteral("老客户 %1").arg(i)},
                                {"status", "ESTABLISHED"},
                                {"injection", i % 4 ? QStringLiteral("已注入") : QStringLiteral("-")},
                                {"inject_css", "ok"},
                                {"established_seconds", (i * 37 + round * 3) % 90000},
                                {"has_rate", i % 5 != 0},
                                {"rate_in_bps", 1000.0 * (i % 200) * wobble},
                                {"rate_out_bps", 300.0 * (i % 70) * wobble},
                                {"bytes_in", 1e6 * (i % 900)},
                                {"bytes_out", 2e5 * (i % 400)}});
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    QApplication app(argc, argv);

    FakeServer seller;
    FakeCardKeySystem system;
    if (!BenchUtil::signInAt(seller) || !system.listen())
        return 1;
    CardKeyConfig::store(system.domain(), system.key());

    int round = 0;
    system.routeExternal("GET", "/vpn/sessions", [&round](const FakeServer::Request &) {
        ++round;
        return FakeServer::Response::json(QJsonObject{{"success", true},
                                                       {"sessions", benchSessions(round)},
                                                       {"total_rate_in_bps", 2e8},
                                                       {"total_rate_out_bps", 4e7}});
    });

    VPNConnectionsViewModel::pollIntervalMs = 3'600'000; // the bench drives the answers
    VPNConnectionsView view;
    view.resize(VPNConnectionsView::kIdeal);
    view.show();
    VPNConnectionsViewModel *vm = view.viewModel();
    awaitTask(vm->fetch(), 60000);
    QApplication::processEvents();
    if (view.listModel()->rowCount() != kConnections)
        return 2;

    // One change = what the model does after an answer, a search or a sort:
    // filter, sort, hand the rows to the list model. Answers are applied as
    // fetch() applies them (the request itself is not timed).
    double worst = 0;
    double total = 0;
    int changes = 0;
    const auto timed = [&](const std::function<void()> &change) {
        QElapsedTimer t;
        t.start();
        change();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        total += ms;
        ++changes;
    };
    const VPNConnectionsViewModel::Sort sorts[] = {VPNConnectionsViewModel::Sort::rate,
                                                   VPNConnectionsViewModel::Sort::traffic,
                                                   VPNConnectionsViewModel::Sort::time};
    const int buildsBefore = vm->viewBuilds();
    for (int i = 0; i < kChanges; ++i) {
        switch (i % 3) {
        case 0: timed([&] { vm->setSort(sorts[(i / 3) % 3]); }); break;
        case 1: timed([&] { vm->setSearch(i % 2 ? QStringLiteral("老客户") : QStringLiteral("10.0")); }); break;
        default: timed([&] { vm->setSearch(QString()); }); break;
        }
    }
    const int builds = vm->viewBuilds() - buildsBefore;
    // Answers: the time from the reply's arrival to the rows in the list is
    // dominated by reading 2,000 sessions; the view build is timed alone.
    double answerWorst = 0;
    for (int i = 0; i < 5; ++i) {
        const int before = vm->viewBuilds();
        QElapsedTimer t;
        t.start();
        awaitTask(vm->fetch(), 60000);
        answerWorst = std::max(answerWorst, double(t.nsecsElapsed()) / 1e6);
        if (vm->viewBuilds() != before + 1)
            return 3;
    }

    // Scrolling: painting never filters or sorts.
    const int buildsBeforeScroll = vm->viewBuilds();
    const BenchUtil::Frames frames = BenchUtil::scroll(view.list());
    const long rss = BenchUtil::residentKiB();

    std::printf("connections: %d per answer\n", kConnections);
    std::printf("filter and sort: %.3f ms mean, %.3f ms worst per change over %d changes, %d view builds"
                " (goal <= 5 ms, one build per change)\n",
                changes ? total / changes : 0.0, worst, changes, builds);
    std::printf("answer (request, reading 2,000 sessions, one view build): worst %.1f ms\n", answerWorst);
    std::printf("scroll: worst frame %.2f ms (frame %d of %d), 99th percentile %.2f ms, mean %.2f ms,"
                " %d view builds while scrolling (goal <= 16 ms, none)\n",
                frames.worst, frames.worstAt, frames.count, frames.p99, frames.mean,
                vm->viewBuilds() - buildsBeforeScroll);
    std::printf("resident memory: %.1f MiB\n", rss / 1024.0);
    DiskCache::flush();
    return 0;
}
