// The demo's scheduled publishing: three rules (a daily one, an interval one
// that is switched off, and one that runs for a while after the server
// starts, then idles), their list, save, delete and run, and a mixed log of
// AI generations. A run is queued for a few seconds, runs for a while, then
// succeeds and counts one more listing.
#include "FakeServerDemo.h"
#include "FakeServerDemoState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include <memory>

namespace {

using Request = FakeServer::Request;
using Response = FakeServer::Response;

// Base path for every route this file installs: the rule routes add "/rules" to it and the log
// route adds "/generation-logs".
const QString kScheduleRoot = QStringLiteral("/api/v1/custom-scheduled-publish");

// In-memory state behind all schedule routes. installSchedule creates it once and each route
// lambda captures the same shared_ptr, so a rule created, changed or run by one request is seen by
// every later request.
struct ScheduleDemo
{
    // One rule: json is what the list route sends, while the two timestamps feed scheduleRuleNow.
    // It derives run_status from them on each list request, and a zero in either field means that
    // phase is not pending.
    struct Rule
    {
        QJsonObject json;
        // The run route sets this 4 s after the click and runningUntil 14 s after it, so a started
        // run reads queued first and then running.
        qint64 queuedUntil = 0;  // ms since epoch
        qint64 runningUntil = 0; // ms since epoch
    };
    QList<Rule> rules;
    QList<QJsonObject> logs; // newest first
    // Id for the next created rule. It starts at 4 because seeding uses ids 1 to 3, and it only
    // grows, so an id freed by a delete is not given out again.
    qint64 nextRule = 4;
};

// Formats a moment relative to the current local time as "yyyy-MM-dd HH:mm:ss". A negative
// argument gives a past time: -35 * 60 is 35 minutes ago.
QString scheduleTimeText(qint64 secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Turns (start, end) pairs into {"start", "end"} objects in the given order; an empty list gives
// an empty array.
QJsonArray scheduleWindows(const QList<std::pair<QString, QString>> &windows)
{
    QJsonArray out;
    for (const auto &[start, end] : windows)
        out.append(QJsonObject{{"start", start}, {"end", end}});
    return out;
}

// Replaces the rules and logs with three rules and six log rows. Every time is taken relative to
// this call, so next_run_at, last_run_at and created_at stay near the present whenever the server
// starts.
void seedSchedule(ScheduleDemo &d)
{
    const qint64 now = DemoSupport::nowMs();
    ScheduleDemo::Rule daily;
    daily.json = QJsonObject{
        {"id", 1},
        {"name", QStringLiteral("每日上新 · 数码配件")},
        {"account_ids", QJsonArray{QStringLiteral("demo-shop-1"), QStringLiteral("demo-shop-2")}},
        {"material_ids", QJsonArray{36, 35, 34, 33}},
        {"interval_seconds", 3600},
        {"material_interval_seconds", 300},
        {"publish_limit", 1},
        {"published_count", 40},
        {"enabled", true},
        {"random_ai_image", false},
        {"random_ai_copy", true},
        {"random_materials", true},
        {"next_run_at", scheduleTimeText(25 * 60)},
        {"last_run_at", scheduleTimeText(-35 * 60)},
        {"last_error", QString()},
        {"run_status", QStringLiteral("success")},
        {"time_windows", scheduleWindows({{QStringLiteral("09:00"), QStringLiteral("12:00")},
                                          {QStringLiteral("14:00"), QStringLiteral("22:00")}})},
        {"daily_count", 12},
        {"daily_done", 5},
    };
    ScheduleDemo::Rule interval;
    interval.json = QJsonObject{
        {"id", 2},
        {"name", QStringLiteral("夜间轮播（已停用）")},
        {"account_ids", QJsonArray{QStringLiteral("demo-shop-3")}},
        {"material_ids", QJsonArray{30, 29}},
        {"interval_seconds", 7200},
        {"material_interval_seconds", 300},
        {"publish_limit", 2},
        {"published_count", 17},
        {"enabled", false},
        {"random_ai_image", false},
        {"random_ai_copy", false},
        {"random_materials", false},
        {"next_run_at", scheduleTimeText(3 * 3600)},
        {"last_run_at", scheduleTimeText(-26 * 3600)},
        {"last_error",
         QStringLiteral("账号 demo-shop-3 未登录，已跳过本轮。请在账号管理中重新扫码登录后再启用这条规则；"
                        "连续 3 次失败后规则会自动停用，已发布的商品不受影响。")},
        {"run_status", QStringLiteral("failed")},
        {"time_windows", scheduleWindows({{QStringLiteral("22:00"), QStringLiteral("02:00")}})},
        {"daily_count", 0},
        {"daily_done", 0},
    };
    ScheduleDemo::Rule running;
    running.json = QJsonObject{
        {"id", 3},
        {"name", QStringLiteral("周末清仓")},
        {"account_ids", QJsonArray{QStringLiteral("demo-shop-1"), QStringLiteral("demo-shop-2"),
                                   QStringLiteral("demo-shop-3")}},
        {"material_ids", QJsonArray{24, 23, 22, 21, 20, 19}},
        {"interval_seconds", 3600},
        {"material_interval_seconds", 600},
        {"publish_limit", 1},
        {"published_count", 0},
        {"enabled", true},
        {"random_ai_image", true},
        {"random_ai_copy", false},
        {"random_materials", false},
        {"next_run_at", scheduleTimeText(50 * 60)},
        {"last_run_at", QString()},
        {"last_error", QString()},
        {"run_status", QStringLiteral("idle")},
        {"time_windows", QJsonArray()},
        {"daily_count", 6},
        {"daily_done", 0},
    };
    // The third rule is seeded as idle but inside a 25-second running window. List requests in
    // that window show "running", and the first one after it records a success, taking
    // published_count from 0 to 1 and daily_done from 0 to 1.
    running.runningUntil = now + 25'000;
    // The list route returns rules in this order, with created rules appended after these three.
    d.rules = {daily, interval, running};

    // Builds one log row; minutesAgo becomes created_at, so the rows keep their spacing relative
    // to the moment of seeding.
    const auto entry = [](qint64 id, const QString &type, const QString &status, const QString &channel,
                          const QString &model, const QString &summary, const QString &error, int minutesAgo) {
        return QJsonObject{{"id", id},
                           {"generation_type", type},
                           {"status", status},
                           {"channel_name", channel},
                           {"model_name", model},
                           {"result_summary", summary},
                           {"error_message", error},
                           {"created_at", DemoSupport::minutesAgoText(minutesAgo)}};
    };
    // Ids fall as minutesAgo rises (1, 12, 13, 40, 95, 180), which keeps the newest-first order
    // that the log route depends on when it returns only a prefix of this list.
    d.logs = {
        entry(106, QStringLiteral("copy"), QStringLiteral("running"), QStringLiteral("通道A"), QStringLiteral("qwen-plus"),
              QString(), QString(), 1),
        entry(105, QStringLiteral("image"), QStringLiteral("success"), QStringLiteral("通道A"),
              QStringLiteral("wanx2.1-t2i-turbo"), QStringLiteral("/static/uploads/publish/gen-105.png"), QString(), 12),
        entry(104, QStringLiteral("copy"), QStringLiteral("success"), QStringLiteral("通道A"), QStringLiteral("qwen-plus"),
              QStringLiteral("【95新】罗技 MX Master 3 鼠标 自用闲置，功能完好，侧键灵敏，送原装接收器，支持当面验货。"),
              QString(), 13),
        entry(103, QStringLiteral("copy"), QStringLiteral("failed"), QStringLiteral("通道B"),
              QStringLiteral("deepseek-chat"), QString(),
              QStringLiteral("模型返回内容为空（已重试 2 次）：请检查通道 B 的余额，或在 AI 通道里换一个可用的模型。"), 40),
        entry(102, QStringLiteral("image"), QStringLiteral("success"), QStringLiteral("通道A"),
              QStringLiteral("wanx2.1-t2i-turbo"), QStringLiteral("static/uploads/publish/gen-102.png"), QString(), 95),
        entry(101, QStringLiteral("image"), QStringLiteral("failed"), QString(), QStringLiteral("wanx2.1-t2i-turbo"),
              QString(), QStringLiteral("生成超时"), 180),
    };
}

// The rule as the list sends it, its run state worked out for now.
QJsonObject scheduleRuleNow(ScheduleDemo::Rule &r)
{
    // Called on every list request, and it changes the rule. queued is tested first because both
    // windows open at the same moment: a run started at t reads queued until t+4 s, running until
    // t+14 s, and success after that. The completion branch clears both timestamps, so its
    // counters advance once per run. That happens on the first list after the window ends, however
    // late. A rule with runningUntil at zero keeps whatever run_status it already holds.
    const qint64 now = DemoSupport::nowMs();
    if (r.queuedUntil && now < r.queuedUntil) {
        r.json.insert("run_status", QStringLiteral("queued"));
    } else if (r.runningUntil && now < r.runningUntil) {
        r.json.insert("run_status", QStringLiteral("running"));
    } else if (r.runningUntil) {
        // A pass ended: one more listing.
        r.runningUntil = 0;
        r.queuedUntil = 0;
        r.json.insert("run_status", QStringLiteral("success"));
        r.json.insert("last_run_at", scheduleTimeText(0));
        r.json.insert("last_error", QString());
        // For example, the seeded daily rule goes from 40 to 41 published after one run.
        r.json.insert("published_count", r.json.value("published_count").toInteger() + 1);
        r.json.insert("daily_done", r.json.value("daily_done").toInteger() + 1);
    }
    return r.json;
}

// Linear search on the "id" value. It returns a pointer into d.rules, so it should only be used
// before that list is appended to or filtered. It returns nullptr when no rule matches.
ScheduleDemo::Rule *scheduleFind(ScheduleDemo &d, qint64 id)
{
    for (ScheduleDemo::Rule &r : d.rules) {
        if (r.json.value("id").toInteger() == id)
            return &r;
    }
    return nullptr;
}

// The keys a save may set, as the client sends them.
void scheduleApply(QJsonObject &rule, const QJsonObject &body)
{
    // Only these keys are copied, so id, counters, run status and timestamps stay under the
    // server's control. A key missing from the body keeps its old value, and each value is stored
    // as sent, with no type check.
    static const QStringList keys = {"name", "account_ids", "material_ids", "interval_seconds",
                                     "material_interval_seconds", "publish_limit", "enabled", "random_ai_image",
                                     "random_ai_copy", "random_materials", "daily_count", "time_windows"};
    for (const QString &key : keys) {
        if (body.contains(key))
            rule.insert(key, body.value(key));
    }
}

void installScheduleRoutes(DemoSupport::Routes &server, const std::shared_ptr<ScheduleDemo> &d)
{
    const QString rules = kScheduleRoot + QStringLiteral("/rules");
    // Lists every rule after refreshing its run state; total is the length of that list.
    server.route(QStringLiteral("GET"), rules, [d](const Request &) {
        QJsonArray list;
        for (ScheduleDemo::Rule &r : d->rules)
            list.append(scheduleRuleNow(r));
        return DemoSupport::ok({{"data", QJsonObject{{"list", list}, {"total", int(list.size())}}}});
    });
    // Creating a rule needs a name that is not blank after trimming, so a name of only spaces is
    // refused.
    server.route(QStringLiteral("POST"), rules, [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        if (body.value("name").toString().trimmed().isEmpty())
            return DemoSupport::fail(QStringLiteral("规则名称不能为空"));
        ScheduleDemo::Rule rule;
        // The defaults are written first and scheduleApply overlays the body, so the client's
        // values win for the allowed keys but cannot change the id. The first created rule gets 4,
        // the next 5. Both timestamps start at zero, so the rule stays idle until it is run.
        rule.json = QJsonObject{{"id", d->nextRule++},       {"published_count", 0}, {"run_status", QStringLiteral("idle")},
                                {"next_run_at", scheduleTimeText(10 * 60)}, {"last_run_at", QString()},
                                {"last_error", QString()},  {"daily_done", 0}};
        scheduleApply(rule.json, body);
        d->rules.append(rule);
        return DemoSupport::ok({{"message", QStringLiteral("规则已创建")}, {"data", QJsonObject{{"id", rule.json.value("id")}}}});
    });
    // The first path segment after ".../rules/" is read as the id. A segment that is not a number
    // parses to 0, and no rule has that id, so the request gets the not-found error.
    server.routePrefix(QStringLiteral("PUT"), rules + QLatin1Char('/'), [d, rules](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, rules + QLatin1Char('/'));
        ScheduleDemo::Rule *rule = scheduleFind(*d, seg.value(0).toLongLong());
        if (!rule)
            return DemoSupport::fail(QStringLiteral("规则不存在"));
        scheduleApply(rule->json, r.json().toObject());
        return DemoSupport::ok();
    });
    server.routePrefix(QStringLiteral("DELETE"), rules + QLatin1Char('/'), [d, rules](const Request &r) {
        const qint64 id = DemoSupport::segments(r, rules + QLatin1Char('/')).value(0).toLongLong();
        // The sizes before and after removeIf tell a removal apart from an unknown id. Ids are
        // unique, so at most one rule is removed.
        const qsizetype before = d->rules.size();
        d->rules.removeIf([id](const ScheduleDemo::Rule &rule) { return rule.json.value("id").toInteger() == id; });
        return d->rules.size() == before ? DemoSupport::fail(QStringLiteral("规则不存在")) : DemoSupport::ok();
    });
    // Only "/rules/{id}/run" is accepted; any other second segment gets the same not-found error.
    server.routePrefix(QStringLiteral("POST"), rules + QLatin1Char('/'), [d, rules](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, rules + QLatin1Char('/'));
        ScheduleDemo::Rule *rule = scheduleFind(*d, seg.value(0).toLongLong());
        if (!rule || seg.value(1) != QLatin1String("run"))
            return DemoSupport::fail(QStringLiteral("规则不存在"));
        const qint64 now = DemoSupport::nowMs();
        // A rule that is still queued also has runningUntil in the future, so it is refused as
        // well. After its window closes it can be started again.
        if (rule->runningUntil > now)
            return DemoSupport::fail(QStringLiteral("这条规则正在执行，请稍后再试"));
        rule->queuedUntil = now + 4'000;
        rule->runningUntil = now + 14'000;
        return DemoSupport::ok();
    });
    // Returns the first page_size rows. The value is clamped to 1..100, and a missing or
    // non-numeric value reads as 0 and so gives 1. total counts every log row. There is no page
    // offset.
    server.route(QStringLiteral("GET"), kScheduleRoot + QStringLiteral("/generation-logs"), [d](const Request &r) {
        const int size = std::clamp(r.queryValue(QStringLiteral("page_size")).toInt(), 1, 100);
        QJsonArray list;
        for (qsizetype i = 0; i < d->logs.size() && i < size; ++i)
            list.append(d->logs.at(i));
        return DemoSupport::ok({{"data", QJsonObject{{"list", list}, {"total", int(d->logs.size())}}}});
    });
}

} // namespace

namespace FakeServerDemo {

void installSchedule(FakeServer &server, const SessionPtr &session)
{
    auto demo = std::make_shared<ScheduleDemo>();
    seedSchedule(*demo);
    DemoSupport::Routes routes{server, session};
    installScheduleRoutes(routes, demo);
}

} // namespace FakeServerDemo
