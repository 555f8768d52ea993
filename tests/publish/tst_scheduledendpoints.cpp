/*
 * Checks the scheduled-publish API calls against one fake server in two ways. Request rows fix
 * each call's method, path, query and JSON body. Reply rows feed a canned answer and compare a
 * one-line text of what the call returned. The helpers in the anonymous namespace turn each call's
 * result into that text, so one verify routine serves every row. The last test shows that the log
 * call asks for one page only.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/ScheduledPublishServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Renders the rule list as "rules=" plus comma-joined "id:name" pairs in the order received. An
// empty or unreadable list therefore shows as a bare "rules=". Failures render as "error: " plus a
// message; for example, rules 9 "晚" and 2 "早" give "rules=9:晚,2:早".
Render schedRulesCall()
{
    return [] {
        return mapTo(API::scheduledRules(), [](const QList<ScheduledRule> &rules) {
            QStringList parts;
            for (const ScheduledRule &r : rules)
                parts.append(QString::number(r.id) + u':' + r.name);
            return u"rules="_s + parts.join(u',');
        });
    };
}

// Renders log entries as "id:type". The answers rows show that the type comes from
// generation_type, and that an entry without one renders with an empty type, as in "1:".
Render schedLogsCall()
{
    return [] {
        return mapTo(API::generationLogs(), [](const QList<GenerationLogItem> &logs) {
            QStringList parts;
            for (const GenerationLogItem &l : logs)
                parts.append(QString::number(l.id) + u':' + l.type);
            return u"logs="_s + parts.join(u',');
        });
    };
}

// Targets rule 7 and renders the returned text after "message=". The answers rows show that this
// text falls back to 已触发执行 when the server sends none.
Render schedRunCall()
{
    return [] { return mapTo(API::runRule(7), [](const QString &m) { return u"message="_s + m; }); };
}

// With no id this is a create. The body is fixed to {"name":"r"}, and done() reduces the result to
// "ok" or an error, so only success or failure is compared.
Render schedSaveCall(std::optional<qint64> id = std::nullopt)
{
    return [id] { return done(API::saveRule(id, QJsonObject{{"name", "r"}})); };
}

Render schedDeleteCall()
{
    return [] { return done(API::deleteRule(7)); };
}

} // namespace

// The scheduled-publish endpoints against the fake server: what each sends,
// and how each reads the answers.
class TestScheduledEndpoints : public QObject
{
    Q_OBJECT

    Server s;

private Q_SLOTS:
    // Every row talks to this server, so nothing else can pass if it did not start.
    void initTestCase() { QVERIFY(s.ok()); }

    // Each row holds the call, the expected method, path, query, body and timeout. discard() drops
    // the parsed result, so only the request is checked.
    void requests_data()
    {
        addTimedRequestColumns();
        const QString root = u"/api/v1/custom-scheduled-publish"_s;
        QTest::newRow("rules") << Call([] { return discard(API::scheduledRules()); }) << u"GET"_s
                               << root + u"/rules"_s << QString() << noBody() << kDefaultTimeoutMs;
        // The body goes out as given: an "id" key inside it and a null value pass through. Neither
        // turns the POST into a PUT, because only the separate id argument picks the method.
        QTest::newRow("save without id: POST, body unchanged")
            << Call([] { return API::saveRule(std::nullopt, QJsonObject{{"id", 5}, {"next_run_at", QJsonValue::Null}}); })
            << u"POST"_s << root + u"/rules"_s << QString() << parse(R"({"id":5,"next_run_at":null})")
            << kDefaultTimeoutMs;
        QTest::newRow("save with id: PUT to its address")
            << Call([] { return API::saveRule(12, QJsonObject{{"enabled", false}}); }) << u"PUT"_s
            << root + u"/rules/12"_s << QString() << parse(R"({"enabled":false})") << kDefaultTimeoutMs;
        // Any id that is present, zero included, makes the save an update at /rules/<id>.
        QTest::newRow("save with id 0 is still a PUT")
            << Call([] { return API::saveRule(0, QJsonObject{}); }) << u"PUT"_s << root + u"/rules/0"_s << QString()
            << parse("{}") << kDefaultTimeoutMs;
        QTest::newRow("delete") << Call([] { return API::deleteRule(12); }) << u"DELETE"_s << root + u"/rules/12"_s
                                << QString() << noBody() << kDefaultTimeoutMs;
        // Run sends an empty JSON object rather than no body at all.
        QTest::newRow("run sends {}") << Call([] { return discard(API::runRule(12)); }) << u"POST"_s
                                      << root + u"/rules/12/run"_s << QString() << parse("{}") << kDefaultTimeoutMs;
        // The log query is fixed at page=1&page_size=50, whatever the server reports about further
        // pages.
        QTest::newRow("log: always page 1 of 50") << Call([] { return discard(API::generationLogs()); }) << u"GET"_s
                                                  << root + u"/generation-logs"_s << u"page=1&page_size=50"_s
                                                  << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // Each of the five calls gets three refusals. In the first two, with no message and with an
    // empty message, the call's own fallback text appears. So an empty message counts as missing,
    // and only a non-empty one is passed through.
    void fallbacks_data()
    {
        addResponseReplyColumns();
        const auto refusedRows = [](const char *name, Render call, const QString &fallback) {
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": no message"_s))
                << reply(R"({"success":false})") << call << u"error: "_s + fallback;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": empty message"_s))
                << reply(R"({"success":false,"message":""})") << call << u"error: "_s + fallback;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": the server's message"_s))
                << reply(R"({"success":false,"message":"规则不存在"})") << call << u"error: 规则不存在"_s;
        };
        refusedRows("rules", schedRulesCall(), u"加载规则失败"_s);
        refusedRows("save", schedSaveCall(), u"保存失败"_s);
        refusedRows("delete", schedDeleteCall(), u"删除失败"_s);
        refusedRows("run", schedRunCall(), u"触发失败"_s);
        refusedRows("log", schedLogsCall(), u"加载生成日志失败"_s);
    }
    void fallbacks() { verifyResponseReplyRow(s); }

    // How each call reads accepted or odd answers. Run, save and delete treat a missing "success"
    // member, or an empty 200 or 204 body, as success. An empty body for the rule list is a parse
    // error instead.
    void answers_data()
    {
        addResponseReplyColumns();
        QTest::newRow("run: success without message") << reply(R"({"success":true})") << schedRunCall()
                                                      << u"message=已触发执行"_s;
        QTest::newRow("run: empty message") << reply(R"({"success":true,"message":""})") << schedRunCall()
                                            << u"message=已触发执行"_s;
        QTest::newRow("run: the server's message") << reply(R"({"success":true,"message":"已加入队列"})")
                                                   << schedRunCall() << u"message=已加入队列"_s;
        QTest::newRow("run: no success member") << reply(R"({"message":"好的"})") << schedRunCall()
                                                << u"message=好的"_s;
        QTest::newRow("run: empty body is success") << FakeServer::Response::empty(200) << schedRunCall()
                                                    << u"message=已触发执行"_s;
        QTest::newRow("save: empty body is success") << FakeServer::Response::empty(200) << schedSaveCall(4)
                                                     << u"ok"_s;
        QTest::newRow("delete: empty 204 is success") << FakeServer::Response::empty(204) << schedDeleteCall()
                                                      << u"ok"_s;
        QTest::newRow("save: no success member") << reply(R"({"data":{"id":9}})") << schedSaveCall() << u"ok"_s;
        // A top-level array is unreadable even for delete, which needs no data back.
        QTest::newRow("delete: an array is unreadable") << reply("[]") << schedDeleteCall()
                                                        << u"error: 数据解析失败"_s;
        QTest::newRow("rules: empty body is unreadable") << FakeServer::Response::empty(200) << schedRulesCall()
                                                         << u"error: 数据解析失败"_s;
        // For the rule list, data {}, a missing data, a list that is not an array, and an array
        // holding a non-object element (the 2) all read as an empty list, not as an error.
        QTest::newRow("rules: data {}") << reply(R"({"success":true,"data":{}})") << schedRulesCall() << u"rules="_s;
        QTest::newRow("rules: no data") << reply(R"({"success":true})") << schedRulesCall() << u"rules="_s;
        QTest::newRow("rules: list not a list") << reply(R"({"data":{"list":{"id":1}}})") << schedRulesCall()
                                                << u"rules="_s;
        QTest::newRow("rules: a list with a number reads as empty")
            << reply(R"({"data":{"list":[{"id":1},2]}})") << schedRulesCall() << u"rules="_s;
        // Rules keep the server's order and are not sorted by id.
        QTest::newRow("rules: the server's order")
            << reply(R"({"data":{"list":[{"id":9,"name":"晚"},{"id":2,"name":"早"}]}})") << schedRulesCall()
            << u"rules=9:晚,2:早"_s;
        // A string id "5" reads as 5 and 3.9 reads as 3; total_pages does not change what is
        // shown.
        QTest::newRow("log: entries in order")
            << reply(R"({"success":true,"data":{"list":[{"id":"5","generation_type":"image"},{"id":3.9,"generation_type":"copy"}],"total_pages":4}})")
            << schedLogsCall() << u"logs=5:image,3:copy"_s;
        QTest::newRow("log: data not an object") << reply(R"({"data":[1]})") << schedLogsCall() << u"logs="_s;
    }
    void answers() { verifyResponseReplyRow(s); }

    // The log asks for page 1 only, also when the server has more.
    void logReadsOnePage()
    {
        // The server claims 9 pages and 450 entries. Still only one request goes out, and its
        // query asks for page 1 of 50.
        s.answerAll(reply(R"({"data":{"list":[{"id":1}],"total_pages":9,"total":450}})"));
        QCOMPARE(outcome(schedLogsCall()), u"logs=1:"_s);
        QCOMPARE(s.server.requests().size(), 1);
        QCOMPARE(s.only().queryValue(u"page"_s), u"1"_s);
        QCOMPARE(s.only().queryValue(u"page_size"_s), u"50"_s);
    }
};

VELMORA_TEST(TestScheduledEndpoints)
#include "tst_scheduledendpoints.moc"
