// The demo's AI image generation: 23 prompts in the folder "封面图" (id 1),
// three in "详情图" (id 2), two finished tasks, and generation that the
// server runs at the pace of the client's polls: a new task is queued, turns
// running at the next look at the task list, then makes up to two images a
// look (each put into the folder with its prompt's id) until it succeeds, or
// ends "partial" with one failed image when it was asked for more than six.
// Prompts can be saved, deleted, imported (a text is split at its lines)
// and exported; tasks can be stopped and their records cleared.
#include "FakeServerDemo.h"
#include "FakeServerDemoState.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <memory>

namespace {

using Request = FakeServer::Request;
using Response = FakeServer::Response;

const QString kGenDemoRoot = QStringLiteral("/api/v1/image-packs/");
// Folder ids answered by the folder-scoped routes (the demo's folders and
// those made while it runs).
constexpr qint64 kGenDemoMaxFolder = 60;

// All generation state lives here and is shared by every route lambda through one shared_ptr, so
// changes made by one request show up in the next.
struct GenDemo
{
    struct Prompt
    {
        qint64 id = 0;
        // The folder the prompt belongs to; the folder routes list and export only the prompts
        // whose packId equals their own folder id.
        qint64 packId = 0;
        QString title;
        QString content;
    };
    struct Task
    {
        qint64 id = 0;
        qint64 packId = 0;
        // Moves from "queued" to "running" to "succeeded" or "partial" through advanceGenDemo, or
        // to "cancelled" through the stop route.
        QString status;
        // Images per prompt, so total() is count times the number of prompts; for example, count 2
        // with prompts {1, 2} gives 4.
        qint64 count = 0;
        QList<qint64> promptIds;
        // Progress counters. Once done + failed reaches total(), the task stops being advanced and
        // takes its final status.
        qint64 done = 0;
        qint64 failed = 0;
        QString error;
        QString createdAt;
        // Left empty while the task is queued or running; genDemoTaskJson then sends null instead
        // of a string.
        QString finishedAt;
        qint64 total() const { return count * promptIds.size(); }
    };
    QList<Prompt> prompts;
    QList<Task> tasks; // newest first
    // The counters start above the seeded ids (prompts 1–23 and 30–32, tasks 11 and 12), so new
    // records never reuse them. nextSeed is handed to the sink, one value per image.
    qint64 nextPrompt = 100;
    qint64 nextTask = 20;
    int nextSeed = 40;
};

// A process-wide map from server to sink. It lets generated images reach the image library of the
// same server without a direct link. Entries are removed when their server is destroyed.
QHash<const FakeServer *, DemoSupport::GeneratedPictureSink> &genDemoSinks()
{
    static QHash<const FakeServer *, DemoSupport::GeneratedPictureSink> sinks;
    return sinks;
}

QString genDemoNow(int minutesAgo = 0)
{
    return DemoSupport::minutesAgoText(minutesAgo);
}

void seedGenDemo(GenDemo &d)
{
    const QStringList scenes = {
        QStringLiteral("一只橘猫坐在窗台上，午后阳光，胶片质感"), QStringLiteral("蓝色渐变背景上的无线耳机，产品摄影，柔光"),
        QStringLiteral("木质桌面上的机械键盘，俯拍，暖色调"), QStringLiteral("极简白底，一双运动鞋悬浮，阴影自然"),
        QStringLiteral("咖啡杯与笔记本，清晨窗边，浅景深"), QStringLiteral("复古相机摆在旧书上，黄昏光线"),
        QStringLiteral("夏日海边的草帽和墨镜，明亮饱和"), QStringLiteral("雨夜街头的霓虹灯牌，赛博朋克风格"),
    };
    // Prompts 1 to 23 go to folder 1. Every fifth prompt (5, 10, 15, 20) has no title, and the
    // scene is picked by i % 8; for example, i = 9 takes the second scene.
    for (int i = 1; i <= 23; ++i) {
        GenDemo::Prompt p;
        p.id = i;
        p.packId = 1;
        p.title = i % 5 == 0 ? QString() : QStringLiteral("封面 %1").arg(i);
        p.content = scenes.at(i % scenes.size()) + QStringLiteral("，第 %1 版构图").arg(i);
        // Gives one seeded prompt two lines of content.
        if (i == 3)
            p.content += QStringLiteral("\n画面干净，不要文字和水印");
        d.prompts.append(p);
    }
    const QStringList details = {QStringLiteral("产品细节特写，金属质感"), QStringLiteral("包装盒正面，白底"),
                                 QStringLiteral("使用场景，客厅，自然光")};
    // The detail prompts get ids 30, 31 and 32 in folder 2.
    for (int i = 0; i < details.size(); ++i)
        d.prompts.append({30 + i, 2, QStringLiteral("详情 %1").arg(i + 1), details.at(i)});

    // The seeded partial task already has 3 done + 1 failed = 2 × 2 total. Its status is no longer
    // running, so advanceGenDemo leaves it alone.
    GenDemo::Task partial;
    partial.id = 12;
    partial.packId = 1;
    partial.status = QStringLiteral("partial");
    partial.count = 2;
    partial.promptIds = {1, 2};
    partial.done = 3;
    partial.failed = 1;
    partial.error = QStringLiteral("1 张生成失败：上游接口超时，已跳过");
    partial.createdAt = genDemoNow(180);
    partial.finishedAt = genDemoNow(176);
    GenDemo::Task succeeded;
    succeeded.id = 11;
    succeeded.packId = 1;
    succeeded.status = QStringLiteral("succeeded");
    succeeded.count = 1;
    succeeded.promptIds = {4};
    succeeded.done = 1;
    succeeded.createdAt = genDemoNow(300);
    succeeded.finishedAt = genDemoNow(299);
    d.tasks = {partial, succeeded};
}

QJsonObject genDemoPromptJson(const GenDemo::Prompt &p)
{
    return QJsonObject{{"id", p.id}, {"pack_id", p.packId}, {"title", p.title}, {"content", p.content}};
}

// Prompts are sent as objects carrying only their id. total is computed from count and the prompt
// list, not stored.
QJsonObject genDemoTaskJson(const GenDemo::Task &t)
{
    QJsonArray prompts;
    for (qint64 id : t.promptIds)
        prompts.append(QJsonObject{{"id", id}});
    return QJsonObject{{"id", t.id},          {"status", t.status},
                       {"count", t.count},    {"total", t.total()},
                       {"done", t.done},      {"failed", t.failed},
                       {"prompt_count", int(t.promptIds.size())},
                       {"error", t.error},    {"prompts", prompts},
                       {"created_at", t.createdAt},
                       {"finished_at", t.finishedAt.isEmpty() ? QJsonValue() : QJsonValue(t.finishedAt)}};
}

// One step of every active task of the folder: queued ones start, running
// ones make up to two images.
void advanceGenDemo(GenDemo &d, const FakeServer *server, qint64 packId)
{
    for (GenDemo::Task &t : d.tasks) {
        if (t.packId != packId)
            continue;
        // Starting a task uses up a whole poll, so the first task listing after a generate shows
        // the task running with no images yet.
        if (t.status == QLatin1String("queued")) {
            t.status = QStringLiteral("running");
            continue;
        }
        if (t.status != QLatin1String("running"))
            continue;
        // Only tasks of more than six images lose one, and only one, because the check below
        // requires failed == 0.
        const bool failsOne = t.total() > 6;
        for (int step = 0; step < 2 && t.done + t.failed < t.total(); ++step) {
            // The failure lands on the second-to-last image. With total 8 and done 6, 6 + 1 == 7
            // marks it failed; that counts as one of the two steps, and the next step makes image
            // 8, ending at done 7, failed 1.
            if (failsOne && t.failed == 0 && t.done + 1 == t.total() - 1) {
                ++t.failed;
                t.error = QStringLiteral("1 张生成失败：内容审核未通过，已跳过");
                continue;
            }
            const qint64 made = t.done + t.failed;
            // Images of one prompt come in a row. With count 3 and prompts {5, 9}, made 0–2 maps
            // to prompt 5 and made 3–5 to prompt 9. The failed image counts in made, so later
            // images keep their prompt. std::max keeps the divisor at least 1.
            const qint64 promptId = t.promptIds.value(int(made / std::max<qint64>(1, t.count)));
            ++t.done;
            // The sink is looked up for every image. Without one, the image is only counted. Names
            // follow AI-<prompt>-<done>.jpg, for example AI-4-1.jpg.
            const auto sink = genDemoSinks().value(server);
            if (sink)
                sink(packId, promptId, QStringLiteral("AI-%1-%2.jpg").arg(promptId).arg(t.done), d.nextSeed++);
        }
        if (t.done + t.failed >= t.total()) {
            t.status = t.failed > 0 ? QStringLiteral("partial") : QStringLiteral("succeeded");
            t.finishedAt = genDemoNow();
        }
    }
}

// Registers exact paths such as kGenDemoRoot + "1/prompts" for one folder id. The server pointer
// is captured only to look up its sink during advancing.
void installGenDemoFolderRoutes(DemoSupport::Routes &routes, const std::shared_ptr<GenDemo> &d, qint64 packId)
{
    const QString base = kGenDemoRoot + QString::number(packId);
    const FakeServer *server = &routes.server;
    routes.route(QStringLiteral("GET"), base + QStringLiteral("/prompts"), [d, packId](const Request &) {
        QJsonArray list;
        for (const GenDemo::Prompt &p : std::as_const(d->prompts)) {
            if (p.packId == packId)
                list.append(genDemoPromptJson(p));
        }
        return DemoSupport::ok({{"data", list}});
    });
    // Whitespace-only content is refused. The title may be empty, and the answer carries no new
    // id.
    routes.route(QStringLiteral("POST"), base + QStringLiteral("/prompts"), [d, packId](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString content = body.value("content").toString();
        if (content.trimmed().isEmpty())
            return DemoSupport::fail(QStringLiteral("提示词不能为空"));
        d->prompts.append({d->nextPrompt++, packId, body.value("title").toString(), content});
        return DemoSupport::ok();
    });
    // Both "items" and "text" are read, and both may be present in one body. Only text lines are
    // trimmed. A CRLF text still works, because trimmed() drops the \r left after splitting at \n.
    routes.route(QStringLiteral("POST"), base + QStringLiteral("/prompts/import"), [d, packId](const Request &r) {
        const QJsonObject body = r.json().toObject();
        int added = 0;
        for (const QJsonValue &v : body.value("items").toArray()) {
            const QJsonObject item = v.toObject();
            const QString content = item.value("content").toString();
            if (content.trimmed().isEmpty())
                continue;
            d->prompts.append({d->nextPrompt++, packId, item.value("title").toString(), content});
            ++added;
        }
        const QStringList lines = body.value("text").toString().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            d->prompts.append({d->nextPrompt++, packId, QString(), line.trimmed()});
            ++added;
        }
        // Fails only when neither source added anything, for example an empty body.
        if (added == 0)
            return DemoSupport::fail(QStringLiteral("没有可导入的提示词"));
        return DemoSupport::ok({{"message", QStringLiteral("已导入 %1 条提示词").arg(added)}});
    });
    routes.route(QStringLiteral("GET"), base + QStringLiteral("/prompts/export"), [d, packId](const Request &) {
        QJsonArray items;
        for (const GenDemo::Prompt &p : std::as_const(d->prompts)) {
            if (p.packId == packId)
                items.append(QJsonObject{{"id", p.id}, {"title", p.title}, {"content", p.content}});
        }
        return DemoSupport::ok({{"data", QJsonObject{{"items", items}, {"count", int(items.size())}}}});
    });
    // Each listing advances the folder's tasks by one step before answering, so the client's
    // polling drives generation and repeated GETs give different answers.
    routes.route(QStringLiteral("GET"), base + QStringLiteral("/tasks"), [d, packId, server](const Request &) {
        advanceGenDemo(*d, server, packId);
        QJsonArray list;
        for (const GenDemo::Task &t : std::as_const(d->tasks)) {
            if (t.packId == packId)
                list.append(genDemoTaskJson(t));
        }
        return DemoSupport::ok({{"data", list}});
    });
    routes.route(QStringLiteral("POST"), base + QStringLiteral("/generate"), [d, packId](const Request &r) {
        const QJsonObject body = r.json().toObject();
        GenDemo::Task t;
        for (const QJsonValue &v : body.value("prompt_ids").toArray())
            t.promptIds.append(v.toInteger());
        t.count = body.value("count").toInteger();
        // Refuses an empty prompt list or a count below 1. Together with the std::max guard, this
        // keeps total() positive for stored tasks.
        if (t.promptIds.isEmpty() || t.count < 1)
            return DemoSupport::fail(QStringLiteral("请选择提示词"));
        // The limit applies to count × prompts; for example, count 20 with 6 prompts is 120 and is
        // refused.
        if (t.total() > 100)
            return DemoSupport::fail(QStringLiteral("单次任务最多 100 张"));
        // The id is taken only after validation, so refused requests use no id.
        t.id = d->nextTask++;
        t.packId = packId;
        t.status = QStringLiteral("queued");
        t.createdAt = genDemoNow();
        // Prepending keeps the list newest first, which is the order the task listing answers in.
        d->tasks.prepend(t);
        return DemoSupport::ok({{"data", QJsonObject{{"task_id", t.id}}}});
    });
}

void installGenDemoRoutes(DemoSupport::Routes &routes, const std::shared_ptr<GenDemo> &d)
{
    // Folder routes exist only for ids 1 to 60. A folder made later with a larger id gets no
    // prompt or task routes.
    for (qint64 packId = 1; packId <= kGenDemoMaxFolder; ++packId)
        installGenDemoFolderRoutes(routes, d, packId);

    const QString prompts = kGenDemoRoot + QStringLiteral("prompts/");
    // PUT prompts/<id> replaces both title and content. A field left out of the body becomes an
    // empty string.
    routes.routePrefix(QStringLiteral("PUT"), prompts, [d, prompts](const Request &r) {
        const qint64 id = DemoSupport::segments(r, prompts).value(0).toLongLong();
        const QJsonObject body = r.json().toObject();
        for (GenDemo::Prompt &p : d->prompts) {
            if (p.id == id) {
                p.title = body.value("title").toString();
                p.content = body.value("content").toString();
                return DemoSupport::ok();
            }
        }
        return DemoSupport::fail(QStringLiteral("提示词不存在"));
    });
    routes.routePrefix(QStringLiteral("DELETE"), prompts, [d, prompts](const Request &r) {
        const qint64 id = DemoSupport::segments(r, prompts).value(0).toLongLong();
        if (d->prompts.removeIf([id](const GenDemo::Prompt &p) { return p.id == id; }) == 0)
            return DemoSupport::fail(QStringLiteral("提示词不存在"));
        return DemoSupport::ok();
    });

    const QString tasks = kGenDemoRoot + QStringLiteral("tasks/");
    // Only the path tasks/<id>/stop is answered. A task that has already finished answers ok and
    // stays unchanged.
    routes.routePrefix(QStringLiteral("POST"), tasks, [d, tasks](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, tasks);
        const qint64 id = seg.value(0).toLongLong();
        for (GenDemo::Task &t : d->tasks) {
            if (t.id == id && seg.value(1) == QLatin1String("stop")) {
                if (t.status == QLatin1String("queued") || t.status == QLatin1String("running")) {
                    t.status = QStringLiteral("cancelled");
                    t.finishedAt = genDemoNow();
                }
                return DemoSupport::ok();
            }
        }
        return DemoSupport::fail(QStringLiteral("任务不存在"));
    });
    // Removes the record whatever its status, so a running task simply stops being advanced.
    routes.routePrefix(QStringLiteral("DELETE"), tasks, [d, tasks](const Request &r) {
        const qint64 id = DemoSupport::segments(r, tasks).value(0).toLongLong();
        if (d->tasks.removeIf([id](const GenDemo::Task &t) { return t.id == id; }) == 0)
            return DemoSupport::fail(QStringLiteral("任务不存在"));
        return DemoSupport::ok();
    });
}

} // namespace

namespace DemoSupport {

void setGeneratedPictureSink(FakeServer &server, GeneratedPictureSink sink)
{
    auto &sinks = genDemoSinks();
    // The destroyed connection is made only for the first sink of a server, so repeated calls
    // replace the sink without stacking connections. The lambda keeps the pointer only as a map
    // key.
    if (!sinks.contains(&server)) {
        QObject::connect(&server, &QObject::destroyed, [key = &server] { genDemoSinks().remove(key); });
    }
    sinks.insert(&server, std::move(sink));
}

} // namespace DemoSupport

namespace FakeServerDemo {

void installImageGen(FakeServer &server, const SessionPtr &session)
{
    // Each call starts from fresh seeded state, so installing again resets prompts and tasks.
    auto demo = std::make_shared<GenDemo>();
    seedGenDemo(*demo);
    DemoSupport::Routes routes{server, session};
    installGenDemoRoutes(routes, demo);
}

} // namespace FakeServerDemo
