// The material picker at scale, served by the tests' fake server: 10,000
// materials (every one with a thumbnail, tags and a category line) loaded
// page by page, then scrolled from top to bottom one viewport-third at a
// time. Prints the worst and mean frame (goal: every frame within 16 ms),
// the most rows painted in one frame (only the rows on screen) and the
// resident memory (goal: 250 MiB).
//
// Run headless on a Release build: QT_QPA_PLATFORM=offscreen bench_publish_bench
#include "BenchUtil.h"
#include "FakeServer.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "TestImages.h"
#include "TestUtil.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/MaterialRowContent.h"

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

constexpr int kMaterials = 10'000;
constexpr int kPictures = 64; // distinct thumbnails

QJsonObject material(int i)
{
    QJsonObject m{{"id", kMaterials - i},
                  {"title", QStringLiteral("蓝牙耳机 Pro 降噪版 第 %1 批 白色 支持无线充电 九成新 箱说全").arg(i)},
                  {"price", 12 + (i % 300) + (i % 2 ? 0.5 : 0)},
                  {"quantity", 1 + i % 50},
                  {"condition", QStringLiteral("95新")},
                  {"images", QJsonArray{QStringLiteral("/static/uploads/bench/%1.png").arg(i % kPictures)}},
                  {"material_category_id", i % 3},
                  {"category", QStringLiteral("热销")},
                  {"platform_category_path", QJsonArray{QJsonObject{{"name", QStringLiteral("数码")}},
                                                        QJsonObject{{"name", QStringLiteral("耳机")}}}}};
    if (i % 4 == 0)
        m.insert("specifications", QJsonArray{QJsonObject{{"name", QStringLiteral("颜色")}}});
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::headlessUnlessTold();
    QApplication app(argc, argv);

    FakeServer server;
    if (!BenchUtil::signInAt(server))
        return 1;

    QList<QJsonObject> all;
    all.reserve(kMaterials);
    for (int i = 0; i < kMaterials; ++i)
        all.append(material(i));
    server.route("GET", "/api/v1/product-publish/materials", [&all](const FakeServer::Request &r) {
        const int page = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("page_size")).toInt();
        QJsonArray list;
        for (int i = (page - 1) * size; i < page * size && i < all.size(); ++i)
            list.append(all.at(i));
        return FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"list", list}, {"total_pages", (kMaterials + size - 1) / size}}}});
    });
    QHash<QString, QByteArray> pictures;
    server.route("GET", "/api/v1/thumb", [&pictures](const FakeServer::Request &r) {
        const QString path = r.queryValue(QStringLiteral("path"));
        if (!pictures.contains(path))
            pictures.insert(path, TestImages::png(QSize(200, 200), int(pictures.size())));
        return FakeServer::Response::text(pictures.value(path), 200, "image/png");
    });

    MaterialPickerView picker(true, {});
    picker.resize(620, 900);
    MaterialPickerModel *m = picker.model();
    QElapsedTimer load;
    load.start();
    // Showing the sheet loads the first page; the rest page by page.
    picker.show();
    while (m->rowCount() == 0 || m->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (m->page() < m->totalPages())
        awaitTask(m->more(), 60000);
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    QListView *list = picker.list();
    // The view lays its rows out in one go before the first frame.
    list->doItemsLayout();
    QApplication::processEvents();
    if (m->rowCount() != kMaterials)
        return 2;

    QScrollBar *bar = list->verticalScrollBar();
    const int step = std::max(1, list->viewport()->height() / 3);
    const int visibleRows = list->viewport()->height() / MaterialRowContent::kRowHeight + 2;
    // One pass to let the thumbnails arrive, then the measured pass.
    for (int v = 0; v <= bar->maximum(); v += step * 30) {
        bar->setValue(v);
        list->viewport()->repaint();
        QApplication::processEvents();
    }
    qint64 mostRows = 0;
    const BenchUtil::Frames frames = BenchUtil::scroll(
        list, [&picker] { picker.rowPainter()->resetPaintedRows(); },
        [&picker, &mostRows] { mostRows = std::max(mostRows, picker.rowPainter()->paintedRows()); });
    const long rssKiB = BenchUtil::residentKiB();
    std::printf("materials            %d (loaded in %.0f ms)\n", kMaterials, loadMs);
    std::printf("list height          %d px (last row at y %d, view rows %d)\n", bar->maximum() + list->viewport()->height(),
                list->visualRect(m->index(kMaterials - 1)).y(), list->model()->rowCount());
    std::printf("scroll frames        %d, worst %.2f ms, mean %.2f ms (goal <= 16 ms)\n", frames.count, frames.worst,
                frames.mean);
    std::printf("rows painted/frame   at most %lld (%d fit the viewport)\n", static_cast<long long>(mostRows),
                visibleRows);
    std::printf("resident memory      %.1f MiB (goal <= 250 MiB)\n", double(rssKiB) / 1024.0);
    return 0;
}
