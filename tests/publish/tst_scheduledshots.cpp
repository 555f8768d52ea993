/*
 * Takes screenshots of three scheduled-publishing screens, each in a light and a dark row: the
 * rule list page, the rule editor scrolled to three positions, and the generation log list. Each
 * row gets a fresh ScheduleFixture, whose fake server answers with eight accounts, two materials,
 * three rules, four log entries and generated PNGs for any image path. Each screen is built,
 * settled and polled with QTRY until its data has loaded, then passed to capturePublish, which
 * must return a non-empty result. The page's sleeper is swapped for shotNap so its timed waits
 * hold still while the capture runs.
 */
#include "ScheduleFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Features/Publishing/PublishAccountsVM.h"
#include "Models/Account.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/CachedImage.h"
#include "UI/Publishing/GenerationLogCard.h"
#include "UI/Publishing/GenerationLogsView.h"
#include "UI/Publishing/RuleCard.h"
#include "UI/Publishing/RuleEditView.h"
#include "UI/Publishing/RuleGridLayout.h"
#include "UI/Publishing/ScheduledPublishView.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

// A pause that lasts until the page goes away: the shots show one state.
QCoro::Task<void> shotNap(std::chrono::milliseconds, CancelToken cancel)
{
    // Returning at once when the token is already cancelled or has no state keeps the wait from
    // hanging on a signal that can never come.
    if (cancel.isCancelled() || !cancel.state())
        co_return;
    // The shared_ptr lives in the coroutine frame, so the gate outlives the co_await. Because the
    // gate is the connection's receiver, the connection ends when the gate does.
    auto gate = std::make_shared<FakeServerGate>();
    QObject::connect(cancel.state(), &CancelState::cancelRequested, gate.get(), &FakeServerGate::open);
    // The duration is ignored: the wait ends only on cancellation, so any timed loop in the page
    // stays paused for the whole capture.
    co_await qCoro(gate.get(), &FakeServerGate::opened);
}

// Builds eight accounts named demo-shop-1 to demo-shop-8. Account 4 gets false as its second
// argument (i != 4) and is the disabled one, and only account 1 gets a display name.
QList<QJsonObject> shotAccounts()
{
    QList<QJsonObject> out;
    for (int i = 1; i <= 8; ++i)
        out.append(PublishFixture::account(u"demo-shop-%1"_s.arg(i), i != 4, i == 1 ? u"旗舰店"_s : QString()));
    return out;
}

} // namespace

// Screenshots of the scheduled-publishing screens for looking at them, light
// and dark (run with QT_SCALE_FACTOR=2 for the doubled scale).
class TestScheduledShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;

private Q_SLOTS:
    void init()
    {
        // A new fixture for each data row, so light and dark start from the same server state;
        // cleanup destroys it.
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
        QJsonArray accounts;
        for (const QJsonObject &a : shotAccounts())
            accounts.append(a);
        f->routeAccounts(accounts);
        f->routeMaterials({PublishFixture::material(36, u"蓝牙耳机 Pro 降噪版"_s,
                                                    {{"images", QJsonArray{"/static/uploads/publish/a.png"}}}),
                           PublishFixture::material(35, u"机械键盘 青轴 87 键"_s,
                                                    {{"images", QJsonArray{"/static/uploads/publish/b.png"}}})},
                          100);
        // Any path under /static/uploads/ is answered with a 240×240 PNG whose variant comes from
        // the path's hash. Within a run, the same path always draws the same picture.
        f->server.routePrefix("GET", "/static/uploads/", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(240, 240), int(qHash(r.path) % 7)), 200, "image/png");
        });
        // Thumbnails are keyed on the path query value rather than on the request path, so a
        // thumbnail and its full image share a variant.
        f->server.route("GET", "/api/v1/thumb", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(200, 200), int(qHash(r.queryValue(u"path"_s)) % 7)),
                                              200, "image/png");
        });
        const QJsonArray windows{QJsonObject{{"start", "09:00"}, {"end", "12:00"}},
                                 QJsonObject{{"start", "14:00"}, {"end", "22:00"}}};
        // Three rules cover the card states shown: an enabled rule with a success run and progress
        // counts, a disabled rule with a failed run and a long error, and a running rule with only
        // AI images switched on.
        f->routeRules(
            {ScheduleFixture::rule(1, u"每日上新 · 数码配件"_s,
                                   {{"account_ids", QJsonArray{"demo-shop-1", "demo-shop-2"}},
                                    {"material_ids", QJsonArray{36, 35, 34, 33}}, {"published_count", 40},
                                    {"daily_count", 12}, {"daily_done", 5}, {"random_materials", true},
                                    {"random_ai_copy", true}, {"time_windows", windows}, {"run_status", "success"},
                                    {"next_run_at", "2030-01-01 09:00:00"}, {"last_run_at", "2029-12-31 21:35:00"}}),
             ScheduleFixture::rule(2, u"夜间轮播"_s,
                                   {{"account_ids", QJsonArray{"demo-shop-3", "demo-shop-4", "demo-shop-5", "demo-shop-6"}},
                                    {"daily_count", 0}, {"interval_seconds", 7200}, {"publish_limit", 2},
                                    {"published_count", 17}, {"enabled", false}, {"run_status", "failed"},
                                    {"time_windows", QJsonArray{QJsonObject{{"start", "22:00"}, {"end", "02:00"}}}},
                                    {"last_error", "账号 demo-shop-3 未登录，已跳过本轮。请在账号管理中重新扫码登录后再启用这条规则；连续 3 次失败后规则会自动停用，已发布的商品不受影响。"}}),
             ScheduleFixture::rule(3, u"周末清仓"_s,
                                   {{"account_ids", QJsonArray{"demo-shop-1"}}, {"run_status", "running"},
                                    {"random_ai_image", true}, {"daily_count", 6}})});
        // Four log entries, newest first: a running copy, a successful image whose summary is an
        // upload path, a successful copy with text, and a failed copy with an error message.
        f->server.route("GET", ScheduleFixture::kLogs,
                        ScheduleFixture::logList(
                            {ScheduleFixture::logEntry(6, u"copy"_s, u"running"_s,
                                                       {{"channel_name", "通道A"}, {"model_name", "qwen-plus"},
                                                        {"created_at", "2029-12-31 21:35:00"}}),
                             ScheduleFixture::logEntry(5, u"image"_s, u"success"_s,
                                                       {{"channel_name", "通道A"}, {"model_name", "wanx2.1-t2i-turbo"},
                                                        {"result_summary", "/static/uploads/publish/gen-105.png"},
                                                        {"created_at", "2029-12-31 21:20:00"}}),
                             ScheduleFixture::logEntry(4, u"copy"_s, u"success"_s,
                                                       {{"channel_name", "通道A"}, {"model_name", "qwen-plus"},
                                                        {"result_summary", "【95新】罗技 MX Master 3 鼠标 自用闲置，功能完好，侧键灵敏，送原装接收器，支持当面验货。"}}),
                             ScheduleFixture::logEntry(3, u"copy"_s, u"failed"_s,
                                                       {{"channel_name", "通道B"}, {"model_name", "deepseek-chat"},
                                                        {"error_message", "模型返回内容为空（已重试 2 次）：请检查通道 B 的余额，或在 AI 通道里换一个可用的模型。"}})}));
    }
    void cleanup() { f.reset(); }

    // Each row renders every screen once, with dark selecting the theme passed to capturePublish.
    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        {
            ScheduledPublishView page;
            // Must come before settle, so that no real sleep starts while the page loads.
            page.setSleeper(shotNap);
            page.resize(1000, 900);
            ScreenTest::settle(&page);
            // All three waits must pass before the capture: three rule cards, all eight accounts,
            // and a two-column grid at width 1000.
            QTRY_COMPARE(page.cards().size(), 3);
            QTRY_COMPARE(page.accounts()->accounts().size(), 8);
            QTRY_COMPARE(page.grid()->columns(), 2);
            QVERIFY(!capturePublish(&page, u"scheduled-page"_s, dark, QSize(1000, 900)).isEmpty());
        }
        {
            // Two windows (one across midnight), 1.3 hours apart, a search,
            // a disabled account and the removal note.
            const QJsonArray windows{QJsonObject{{"start", "09:00"}, {"end", "21:00"}},
                                     QJsonObject{{"start", "23:00"}, {"end", "01:00"}}};
            // The editor gets its accounts as Account objects built from the same JSON rather than
            // from the server.
            QList<Account> accounts;
            for (const QJsonObject &a : shotAccounts())
                accounts.append(Account::fromJson(a));
            // The rule names demo-shop-9 and material 999, which are not among the eight accounts
            // and the routed materials. The test then waits for removedNote to be set.
            RuleEditView editor(ScheduledRule::fromJson(ScheduleFixture::rule(
                                    1, u"每日上新 · 数码配件"_s,
                                    {{"account_ids", QJsonArray{"demo-shop-1", "demo-shop-9"}},
                                     {"material_ids", QJsonArray{36, 35, 999}}, {"daily_count", 11},
                                     {"time_windows", windows}})),
                                accounts, {});
            editor.resize(RuleEditView::kIdealSize);
            ScreenTest::settle(&editor);
            QTRY_VERIFY(editor.model()->removedNote().has_value());
            QTest::keyClicks(editor.accountSearch()->lineEdit(), u"demo"_s);
            // The expected hint matches 12 + 2 = 14 window hours over 11 posts: 14 / 11 ≈ 1.27,
            // shown as 1.3.
            QVERIFY(editor.model()->dailyHint().contains(u"约每 1.3 小时 一条"_s));
            QVERIFY(!capturePublish(&editor, u"scheduled-editor"_s, dark, RuleEditView::kIdealSize).isEmpty());
            QScrollBar *bar = editor.scrollArea()->verticalScrollBar();
            // Sixty percent of the scroll range gives the middle shot, and the maximum gives the
            // end shot.
            bar->setValue(bar->maximum() * 6 / 10);
            QVERIFY(!capturePublish(&editor, u"scheduled-editor-middle"_s, dark, RuleEditView::kIdealSize).isEmpty());
            bar->setValue(bar->maximum());
            QVERIFY(!capturePublish(&editor, u"scheduled-editor-end"_s, dark, RuleEditView::kIdealSize).isEmpty());
        }
        {
            GenerationLogsView page;
            page.resize(860, 760);
            ScreenTest::settle(&page);
            // Card 1 is the successful image entry, whose summary is an upload path. The capture
            // waits until its thumbnail has replaced the placeholder.
            QTRY_COMPARE(page.cards().size(), 4);
            QTRY_VERIFY(!page.cards().at(1)->thumbnail()->showsPlaceholder());
            QVERIFY(!capturePublish(&page, u"scheduled-logs"_s, dark, QSize(860, 760)).isEmpty());
        }
    }
};

VELMORA_TEST(TestScheduledShots)
#include "tst_scheduledshots.moc"
