/*
 * Checks each image-pack endpoint wrapper against one fake server, both for the request it sends
 * and for how it reads the answers. Each requests_data row pairs a call with its expected method,
 * path, body and timeout, which verifyTimedRequestRow compares with what the server recorded. Each
 * replies_data row pairs a canned answer with a Render coroutine that awaits the call and turns
 * its result into a string, so success and error outcomes compare as text. genPromptRows and
 * genTaskRows flatten lists into that text, and exportTextShape checks the export text directly.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/ImagePackGenServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Joins prompts as id:title:content with '|' between them, so a missing title shows as an empty
// field, as in 3::c.
QString genPromptRows(const QList<PackPrompt> &prompts)
{
    QStringList out;
    for (const PackPrompt &p : prompts)
        out.append(QString::number(p.id) + u':' + p.title + u':' + p.content);
    return u"prompts="_s + out.join(u'|');
}

// Flattens tasks the same way, as id:status:done.
QString genTaskRows(const QList<PackGenTask> &tasks)
{
    QStringList out;
    for (const PackGenTask &t : tasks)
        out.append(QString::number(t.id) + u':' + t.status + u':' + QString::number(t.done));
    return u"tasks="_s + out.join(u'|');
}

} // namespace

// The nine generation endpoints: what they send and how they read answers.
class GenEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        // discard drops the call's result; only the request it sends is checked here.
        QTest::newRow("prompts")
            << Call([] { return discard(API::packPrompts(12)); }) << u"GET"_s << u"/api/v1/image-packs/12/prompts"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // A new prompt is posted to its folder, and a null title is sent as an empty string. The
        // expected body is compared as parsed JSON, so the escaped slash there stands for a plain
        // one.
        QTest::newRow("save new prompt posts to the folder")
            << Call([] { return API::savePackPrompt(12, std::nullopt, QString(), u"蓝色/背景"_s); }) << u"POST"_s
            << u"/api/v1/image-packs/12/prompts"_s << QString()
            << parse(R"({"title":"","content":"蓝色\/背景"})") << kDefaultTimeoutMs;
        // An existing prompt is updated by its id alone; the folder argument 12 does not appear in
        // the path.
        QTest::newRow("save prompt 40 puts to the prompt, whatever the folder")
            << Call([] { return API::savePackPrompt(12, 40, u"封面"_s, u"x"_s); }) << u"PUT"_s
            << u"/api/v1/image-packs/prompts/40"_s << QString() << parse(R"({"title":"封面","content":"x"})")
            << kDefaultTimeoutMs;
        QTest::newRow("delete prompt has no body")
            << Call([] { return API::deletePackPrompt(40); }) << u"DELETE"_s << u"/api/v1/image-packs/prompts/40"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // Import sends only the parts it is given: neither part sends {}, an empty item list still
        // sends items:[], and both parts send text and items together.
        QTest::newRow("import, none: empty object")
            << Call([] { return discard(API::importPackPrompts(12, std::nullopt, std::nullopt)); }) << u"POST"_s
            << u"/api/v1/image-packs/12/prompts/import"_s << QString() << parse("{}") << kDefaultTimeoutMs;
        QTest::newRow("import, text")
            << Call([] { return discard(API::importPackPrompts(12, u"a\nb"_s, std::nullopt)); }) << u"POST"_s
            << u"/api/v1/image-packs/12/prompts/import"_s << QString() << parse(R"({"text":"a\nb"})")
            << kDefaultTimeoutMs;
        QTest::newRow("import, items")
            << Call([] {
                   QList<API::PromptImportItem> items{{u"t1"_s, u"c1"_s}, {QString(), u"c2"_s}};
                   return discard(API::importPackPrompts(12, std::nullopt, items));
               })
            << u"POST"_s << u"/api/v1/image-packs/12/prompts/import"_s << QString()
            << parse(R"({"items":[{"title":"t1","content":"c1"},{"title":"","content":"c2"}]})")
            << kDefaultTimeoutMs;
        QTest::newRow("import, empty items")
            << Call([] { return discard(API::importPackPrompts(12, std::nullopt, QList<API::PromptImportItem>())); })
            << u"POST"_s << u"/api/v1/image-packs/12/prompts/import"_s << QString() << parse(R"({"items":[]})")
            << kDefaultTimeoutMs;
        QTest::newRow("import, both")
            << Call([] {
                   QList<API::PromptImportItem> items{{u"t"_s, u"c"_s}};
                   return discard(API::importPackPrompts(12, u"raw"_s, items));
               })
            << u"POST"_s << u"/api/v1/image-packs/12/prompts/import"_s << QString()
            << parse(R"({"text":"raw","items":[{"title":"t","content":"c"}]})") << kDefaultTimeoutMs;
        QTest::newRow("export")
            << Call([] { return discard(API::exportPackPrompts(12)); }) << u"GET"_s
            << u"/api/v1/image-packs/12/prompts/export"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("tasks")
            << Call([] { return discard(API::packGenTasks(12)); }) << u"GET"_s << u"/api/v1/image-packs/12/tasks"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // Generate sends the prompt ids in the order given, together with the count.
        QTest::newRow("generate")
            << Call([] { return API::generatePackImages(12, {7, 3}, 4); }) << u"POST"_s
            << u"/api/v1/image-packs/12/generate"_s << QString() << parse(R"({"prompt_ids":[7,3],"count":4})")
            << kDefaultTimeoutMs;
        // Stop is a POST with an empty object as its body, unlike the deletes, which send no body.
        QTest::newRow("stop sends an empty object")
            << Call([] { return API::stopPackGenTask(5); }) << u"POST"_s << u"/api/v1/image-packs/tasks/5/stop"_s
            << QString() << parse("{}") << kDefaultTimeoutMs;
        QTest::newRow("delete task has no body")
            << Call([] { return API::deletePackGenTask(5); }) << u"DELETE"_s << u"/api/v1/image-packs/tasks/5"_s
            << QString() << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void bodiless()
    {
        // GET and DELETE carry neither a body nor a content type.
        s.answerAll(acceptingReply());
        // Both calls get an accepting reply, so the loop below checks only what was sent.
        run([] { return API::deletePackGenTask(5); });
        run([] { return discard(API::packGenTasks(5)); });
        // Exactly two requests must have been recorded, so the loop checks both calls.
        QCOMPARE(s.server.requests().size(), 2);
        for (const FakeServer::Request &r : s.server.requests()) {
            QVERIFY(r.body.isEmpty());
            QVERIFY(r.header("content-type").isEmpty());
        }
    }

    void replies_data()
    {
        addResponseReplyColumns();
        // Each Render awaits one call and maps its outcome to a string; calls that return no
        // result yield a fixed word once they complete.
        const Render prompts = []() -> QCoro::Task<QString> { co_return genPromptRows(co_await API::packPrompts(1)); };
        const Render tasks = []() -> QCoro::Task<QString> { co_return genTaskRows(co_await API::packGenTasks(1)); };
        const Render save = []() -> QCoro::Task<QString> {
            co_await API::savePackPrompt(1, std::nullopt, QString(), u"x"_s);
            co_return u"saved"_s;
        };
        const Render remove = []() -> QCoro::Task<QString> {
            co_await API::deletePackPrompt(1);
            co_return u"deleted"_s;
        };
        const Render import = []() -> QCoro::Task<QString> {
            co_return u"message="_s + co_await API::importPackPrompts(1, u"x"_s, std::nullopt);
        };
        const Render exported = []() -> QCoro::Task<QString> {
            const API::PromptExport e = co_await API::exportPackPrompts(1);
            co_return u"count="_s + QString::number(e.count) + u" text="_s + e.text;
        };
        const Render generate = []() -> QCoro::Task<QString> {
            const QList<qint64> ids{1};
            QCoro::Task<void> call = API::generatePackImages(1, ids, 1);
            co_await std::move(call);
            co_return u"started"_s;
        };
        const Render stop = []() -> QCoro::Task<QString> {
            co_await API::stopPackGenTask(1);
            co_return u"stopped"_s;
        };
        const Render clear = []() -> QCoro::Task<QString> {
            co_await API::deletePackGenTask(1);
            co_return u"cleared"_s;
        };

        // The id may arrive as a string and the title may be missing; the row is still read, with
        // an empty title.
        QTest::newRow("prompts: list")
            << reply(R"({"success":true,"data":[{"id":2,"title":"a","content":"b"},{"id":"3","content":"c"}]})")
            << prompts << u"prompts=2:a:b|3::c"_s;
        // A data array with any entry that is not an object, or data that is an object, gives an
        // empty list rather than partial rows.
        QTest::newRow("prompts: mixed data is empty") << reply(R"({"data":[{"id":2},5]})") << prompts << u"prompts="_s;
        QTest::newRow("prompts: data an object is empty") << reply(R"({"data":{"id":2}})") << prompts
                                                          << u"prompts="_s;
        // A refusal shows the server's message when it is nonempty, shows a number message as its
        // text, and falls back to the call's own line when the message is empty. success counts as
        // a refusal when it is false or 0, but not when it is the string "false".
        QTest::newRow("prompts: refused, empty message")
            << reply(R"({"success":false,"message":""})") << prompts << u"error: 加载提示词失败"_s;
        QTest::newRow("prompts: refused as 0 with message")
            << reply(R"({"success":0,"message":"文件夹不存在"})") << prompts << u"error: 文件夹不存在"_s;
        QTest::newRow("prompts: refused, number message")
            << reply(R"({"success":false,"message":5})") << prompts << u"error: 5"_s;
        QTest::newRow("prompts: success as text counts as success")
            << reply(R"({"success":"false","data":[]})") << prompts << u"prompts="_s;
        // A body that is not a JSON object, including an empty one, is a parse error for list
        // calls. For save an empty 2xx is success, but plain text is still a parse error.
        QTest::newRow("prompts: array answer") << reply("[]") << prompts << u"error: 数据解析失败"_s;
        QTest::newRow("prompts: empty body") << FakeServer::Response::empty(200) << prompts
                                             << u"error: 数据解析失败"_s;
        // On an HTTP 500 the detail field supplies the error text.
        QTest::newRow("prompts: HTTP 500 detail")
            << reply(R"({"detail":"服务器错误"})", 500) << prompts << u"error: 服务器错误"_s;

        QTest::newRow("tasks: list") << reply(R"({"data":[{"id":1,"status":"running","done":2}]})") << tasks
                                     << u"tasks=1:running:2"_s;
        QTest::newRow("tasks: refused") << reply(R"({"success":false})") << tasks << u"error: 加载任务失败"_s;

        QTest::newRow("save: accepted") << reply(R"({"success":true})") << save << u"saved"_s;
        QTest::newRow("save: empty 2xx") << FakeServer::Response::empty(200) << save << u"saved"_s;
        QTest::newRow("save: refused") << reply(R"({"success":false})") << save << u"error: 保存失败"_s;
        QTest::newRow("save: not JSON") << FakeServer::Response::text("ok", 200) << save
                                        << u"error: 数据解析失败"_s;
        QTest::newRow("delete prompt: refused") << reply(R"({"success":false,"message":"不存在"})") << remove
                                                << u"error: 不存在"_s;
        // Import returns the top-level message; a message nested inside data is not read and gives
        // an empty message.
        QTest::newRow("import: message") << reply(R"({"success":true,"message":"已导入 3 条"})") << import
                                         << u"message=已导入 3 条"_s;
        QTest::newRow("import: message inside data is not read")
            << reply(R"({"success":true,"data":{"message":"x"}})") << import << u"message="_s;
        QTest::newRow("import: refused") << reply(R"({"success":false})") << import << u"error: 导入失败"_s;
        // Export rebuilds the items as an indented JSON array of objects holding only content and
        // title, with title empty when missing and slashes unescaped; count is the number of
        // items.
        QTest::newRow("export: items")
            << reply(R"({"data":{"items":[{"id":1,"title":"a/b","content":"图 https:\/\/x"},{"content":"c"}]}})")
            << exported
            << u"count=2 text=[\n    {\n        \"content\": \"图 https://x\",\n        \"title\": \"a/b\"\n    },\n"
               u"    {\n        \"content\": \"c\",\n        \"title\": \"\"\n    }\n]\n"_s;
        QTest::newRow("export: no data") << reply(R"({"success":true})") << exported << u"count=0 text=[\n]\n"_s;
        // Items with any entry that is not an object export as an empty array with count 0, the
        // same as an answer with no data.
        QTest::newRow("export: items with a number is empty")
            << reply(R"({"data":{"items":[{"title":"a"},1]}})") << exported << u"count=0 text=[\n]\n"_s;
        QTest::newRow("export: refused") << reply(R"({"success":false})") << exported << u"error: 导出失败"_s;
        QTest::newRow("generate: refused") << reply(R"({"success":false})") << generate
                                           << u"error: 创建任务失败"_s;
        // For generate the data with task_id is accepted, and the call yields nothing from it.
        QTest::newRow("generate: accepted") << reply(R"({"success":true,"data":{"task_id":3}})") << generate
                                            << u"started"_s;
        QTest::newRow("stop: refused") << reply(R"({"success":false})") << stop << u"error: 停止失败"_s;
        QTest::newRow("clear: refused") << reply(R"({"success":false})") << clear << u"error: 清除失败"_s;
        // Clear accepts an empty 204 as success.
        QTest::newRow("clear: empty 2xx") << FakeServer::Response::empty(204) << clear << u"cleared"_s;
    }
    void replies() { verifyResponseReplyRow(s); }

    void exportTextShape()
    {
        // exportText is called directly on a data object, without any request.
        const API::PromptExport e = API::exportText(QJsonObject{
            {"items", QJsonArray{QJsonObject{{"content", "only content"}, {"extra", 1}}}}});
        QCOMPARE(e.count, 1);
        const QJsonDocument doc = QJsonDocument::fromJson(e.text.toUtf8());
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), 1);
        const QJsonObject first = doc.array().first().toObject();
        // Only content and title are kept, the extra key is dropped, and QJsonObject returns its
        // keys in sorted order.
        QCOMPARE(first.keys(), (QStringList{u"content"_s, u"title"_s}));
        QCOMPARE(first.value("title"_L1).toString(), QString());
        // content comes before title because QJsonDocument writes keys in sorted order.
        QVERIFY(e.text.indexOf(u"\"content\""_s) < e.text.indexOf(u"\"title\""_s));
        QVERIFY(!e.text.contains(u"\\/"_s));
    }
};

VELMORA_TEST(GenEndpointsTest)
#include "tst_genendpoints.moc"
