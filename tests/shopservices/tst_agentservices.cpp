/*
 * Tests the agent and tool-server calls in AgentServices against a local server provided by the
 * endpoint harness. It checks the method, path, query, JSON body and timeout each call sends. It
 * checks that saving an existing agent becomes three ordered PUTs that stop at the first refused
 * one. It also checks how each reply shape maps to a value or an error message. init gives every
 * test function and data row a fresh fixture, and unless a test routes otherwise, the server
 * answers every /api/v1/ path with a success object. Results are rendered as short strings so rows
 * can compare them as text.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AgentServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Renders each agent as "id:name", joined with commas. A missing name stays empty, as in "2:".
QString agentsText(const QList<Agent> &list)
{
    QStringList out;
    for (const Agent &a : list)
        out.append(u"%1:%2"_s.arg(a.id).arg(a.name));
    return out.join(u',');
}

QString serversText(const QList<MCPServer> &list)
{
    QStringList out;
    for (const MCPServer &m : list)
        out.append(u"%1:%2:%3"_s.arg(m.id).arg(m.name, m.isActive ? u"on"_s : u"off"_s));
    return out.join(u',');
}

// nullopt becomes "no id", which the create rows expect when the reply carries no usable id.
QString idText(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : u"no id"_s;
}

// The name has blanks and tabs on both sides, but kFields expects it trimmed, while the
// description keeps its spaces. So only the name is trimmed. With links it adds one item and
// tool-server ids {2,1}, whose order is kept in the body.
Agent sampleAgent(qint64 id, bool withLinks)
{
    Agent a;
    a.id = id;
    a.name = u" \t客服 A\t "_s;
    a.description = u" 描述 "_s;
    a.content = u"总提示"_s;
    a.preSale = u"售前"_s;
    a.afterSale = u"售后"_s;
    a.risk = u"风控"_s;
    a.activeStart = u"08:00"_s;
    a.activeEnd = u"22:00"_s;
    a.skipRefund = true;
    a.skipPaid = false;
    a.keywordsEnabled = true;
    a.keywords = {u"退款"_s, u"投诉"_s};
    a.riskAction = u"skip_ai"_s;
    a.isActive = false;
    a.priority = 7;
    if (withLinks) {
        LinkedItem item;
        item.cookieId = u"acc1"_s;
        item.itemId = u"it9"_s;
        item.title = u"耳机"_s;
        item.image = u"/i.png"_s;
        item.accountRemark = u"主号"_s;
        a.linked = {item};
        a.mcpIds = {2, 1};
    }
    return a;
}

// The fields common to create and update. The image-reply keys are sent as false or empty even
// though sampleAgent never sets them.
const QByteArray kFields =
    R"("name":"客服 A","description":" 描述 ","active_time_start":"08:00","active_time_end":"22:00",)"
    R"("risk_skip_refund_orders":true,"risk_skip_paid_orders":false,"risk_skip_keywords_enabled":true,)"
    R"("risk_keywords":["退款","投诉"],"risk_action":"skip_ai","image_reply_enabled":false,"image_url":"",)"
    R"("image_trigger_keywords":"","image_reply_text":"","is_active":false,"priority":7)";
// The prompt texts go only in the create POST. The update's first PUT carries kFields alone.
const QByteArray kPrompts =
    R"("content":"总提示","pre_sale_content":"售前","after_sale_content":"售后","risk_content":"风控")";
const QByteArray kLinks =
    R"([{"cookie_id":"acc1","item_id":"it9","item_title":"耳机","item_image":"/i.png","account_remark":"主号"}])";

} // namespace

// Agents and tool servers.
class TestAgentServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    // A failing start fails the test before any call is made.
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        addRequestColumns();
        const QString base = u"/api/v1/ai-knowledge-bases"_s;

        // The list query always has page=1 and page_size=100. The keyword is added only when the
        // string is non-empty. It is percent-encoded, so "&", "=" and "+" stay part of the
        // keyword, and two blanks are sent as "%20%20" rather than dropped.
        QTest::newRow("list without keyword") << Call([] { return discard(API::agents(QString())); }) << u"GET"_s
                                              << base << u"page=1&page_size=100"_s << QByteArray();
        QTest::newRow("list with a Chinese keyword") << Call([] { return discard(API::agents(u"客服"_s)); })
                                                     << u"GET"_s << base
                                                     << u"page=1&page_size=100&keyword=%E5%AE%A2%E6%9C%8D"_s
                                                     << QByteArray();
        QTest::newRow("list: & = + stay text") << Call([] { return discard(API::agents(u"a&b=c+d"_s)); }) << u"GET"_s
                                               << base << u"page=1&page_size=100&keyword=a%26b%3Dc%2Bd"_s
                                               << QByteArray();
        QTest::newRow("list: blanks are not trimmed") << Call([] { return discard(API::agents(u"  "_s)); })
                                                      << u"GET"_s << base << u"page=1&page_size=100&keyword=%20%20"_s
                                                      << QByteArray();
        QTest::newRow("one agent") << Call([] { return discard(API::agent(5)); }) << u"GET"_s << base + u"/5"_s
                                   << QString() << QByteArray();
        // The switch sends only is_active in its PUT body.
        QTest::newRow("switch") << Call([] { return API::setAgentActive(5, false); }) << u"PUT"_s << base + u"/5"_s
                                << QString() << QByteArray(R"({"is_active":false})");
        QTest::newRow("delete") << Call([] { return API::deleteAgent(5); }) << u"DELETE"_s << base + u"/5"_s
                                << QString() << QByteArray();
        QTest::newRow("tool servers") << Call([] { return discard(API::mcpServers()); }) << u"GET"_s
                                      << u"/api/v1/mcp-servers"_s << u"page=1&page_size=100"_s << QByteArray();
        // With the create flag set, everything goes in a single POST: fields, prompts, item_links
        // and mcp_server_ids.
        QTest::newRow("create: one POST with prompts, items and tool servers")
            << Call([] { return discard(API::saveAgent(sampleAgent(0, true), true)); }) << u"POST"_s << base
            << QString()
            << QByteArray("{" + kFields + "," + kPrompts + R"(,"item_links":)" + kLinks + R"(,"mcp_server_ids":[2,1]})");
        QTest::newRow("create without links sends empty lists")
            << Call([] { return discard(API::saveAgent(sampleAgent(0, false), true)); }) << u"POST"_s << base
            << QString() << QByteArray("{" + kFields + "," + kPrompts + R"(,"item_links":[],"mcp_server_ids":[]})");
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // A wildcard-method route for every path under /api/v1/, so whatever the call sends gets a
        // success reply.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        // Also checks that the request was sent with a 60000 ms timeout.
        verifyRequest(*f, method, path, query, body, 60000);
    }

    void updateSendsThreeRequests_data()
    {
        QTest::addColumn<bool>("withLinks");
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QByteArray>("tools");
        QTest::newRow("links and tool servers") << true << kLinks << QByteArray("[2,1]");
        QTest::newRow("empty lists still sent") << false << QByteArray("[]") << QByteArray("[]");
    }

    void updateSendsThreeRequests()
    {
        QFETCH(bool, withLinks);
        QFETCH(QByteArray, links);
        QFETCH(QByteArray, tools);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        // Updating agent 42 yields the id 42 back through idText.
        QCOMPARE(outcome([=] { return mapTo(API::saveAgent(sampleAgent(42, withLinks), false), idText); }), u"42"_s);
        const auto &r = f->server.requests();
        QCOMPARE(r.size(), 3);
        const QStringList paths{u"/api/v1/ai-knowledge-bases/42"_s, u"/api/v1/ai-knowledge-bases/42/items"_s,
                                u"/api/v1/ai-knowledge-bases/42/mcps"_s};
        // The fields, then item_links, then mcp_server_ids, in that order. Bodies are compared as
        // parsed JSON, so key order does not matter.
        const QList<QByteArray> bodies{"{" + kFields + "}", R"({"item_links":)" + links + "}",
                                       R"({"mcp_server_ids":)" + tools + "}"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.at(i).method, u"PUT"_s);
            QCOMPARE(r.at(i).rawPath, paths.at(i));
            QCOMPARE(parseJson(r.at(i).body), parseJson(bodies.at(i)));
        }
        // Each of the three PUTs must have used the 60000 ms timeout.
        QTRY_COMPARE(f->probe->timeouts(), QList<int>({60000, 60000, 60000}));
    }

    void updateStopsAtTheFirstRefusal_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("sent");
        // sent equals the position of the refused PUT: a refusal of the fields stops after 1
        // request, of the items after 2, and the tool servers are third. Each step has its own
        // error message.
        QTest::newRow("fields") << u"/api/v1/ai-knowledge-bases/42"_s << u"保存失败"_s << 1;
        QTest::newRow("items") << u"/api/v1/ai-knowledge-bases/42/items"_s << u"关联商品保存失败"_s << 2;
        QTest::newRow("tool servers") << u"/api/v1/ai-knowledge-bases/42/mcps"_s << u"MCP 绑定保存失败"_s << 3;
    }

    void updateStopsAtTheFirstRefusal()
    {
        QFETCH(QString, failing);
        QFETCH(QString, error);
        QFETCH(int, sent);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        // The test relies on this exact PUT route taking precedence over the prefix route for that
        // one path.
        f->server.route(u"PUT"_s, failing, FakeServer::Response::json(QJsonObject{{u"success"_s, false}}));
        QCOMPARE(errorOf([] { return discard(API::saveAgent(sampleAgent(42, true), false)); }), error);
        QCOMPARE(f->server.requests().size(), sent);
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        addReplyColumns();

        const Render list = [] { return mapTo(API::agents(QString()), agentsText); };
        const Render one = [] {
            return mapTo(API::agent(5), [](const Agent &a) { return u"%1:%2:%3"_s.arg(a.id).arg(a.name).arg(a.priority); });
        };
        const Render create = [] { return mapTo(API::saveAgent(sampleAgent(0, false), true), idText); };
        const Render toggle = [] { return done(API::setAgentActive(5, true)); };
        const Render remove = [] { return done(API::deleteAgent(5)); };
        const Render servers = [] { return mapTo(API::mcpServers(), serversText); };

        // Items are read from the top level. One non-object entry (3) empties the whole list.
        // {"success":false} is not treated as an error and gives an empty list. A non-JSON body or
        // a top-level array is a parse error.
        QTest::newRow("list: items at the top") << 200 << QByteArray(R"({"items":[{"id":1,"name":"A"},{"id":2}]})")
                                                << list << u"1:A,2:"_s;
        QTest::newRow("list: one number empties the list") << 200 << QByteArray(R"({"items":[{"id":1},3]})") << list
                                                           << QString();
        QTest::newRow("list: refusal is not looked at") << 200 << QByteArray(R"({"success":false})") << list
                                                        << QString();
        QTest::newRow("list: not JSON") << 200 << QByteArray("<html>") << list << u"error: 数据解析失败"_s;
        QTest::newRow("list: array") << 200 << QByteArray("[]") << list << u"error: 数据解析失败"_s;
        // The agent is read at the top level. Nested under "data", nothing is found, so the
        // defaults show: id 0, empty name, priority 100.
        QTest::newRow("one: read at the top level") << 200 << QByteArray(R"({"id":5,"name":"B","priority":3})") << one
                                                    << u"5:B:3"_s;
        QTest::newRow("one: nested under data gives defaults")
            << 200 << QByteArray(R"({"data":{"id":5,"name":"B"}})") << one << u"0::100"_s;
        // The id comes from data.id and counts only as a whole JSON number above zero. The string
        // "17", 0, 1.5 or a missing data object all give "no id".
        QTest::newRow("create: id 17") << 200 << QByteArray(R"({"success":true,"data":{"id":17}})") << create
                                       << u"17"_s;
        QTest::newRow("create: id as text is no id") << 200 << QByteArray(R"({"data":{"id":"17"}})") << create
                                                     << u"no id"_s;
        QTest::newRow("create: no data is no id") << 200 << QByteArray(R"({"success":true})") << create << u"no id"_s;
        QTest::newRow("create: id 0 is no id") << 200 << QByteArray(R"({"data":{"id":0}})") << create << u"no id"_s;
        QTest::newRow("create: fractional id is no id") << 200 << QByteArray(R"({"data":{"id":1.5}})") << create
                                                        << u"no id"_s;
        // A refusal without a message gives the default text. An empty message is kept as it is,
        // giving "error: ".
        QTest::newRow("create: refused") << 200 << QByteArray(R"({"success":false})") << create
                                         << u"error: 创建失败"_s;
        QTest::newRow("create: refused with empty message") << 200 << QByteArray(R"({"success":false,"message":""})")
                                                            << create << u"error: "_s;
        QTest::newRow("switch: refused") << 200 << QByteArray(R"({"success":false})") << toggle
                                         << u"error: 操作失败"_s;
        QTest::newRow("switch: not an object") << 200 << QByteArray("true") << toggle << u"error: 数据解析失败"_s;
        // For delete, a 200 or 204 with no body counts as success, while a body that is not JSON
        // is a parse error.
        QTest::newRow("delete: empty body is success") << 200 << QByteArray() << remove << u"ok"_s;
        QTest::newRow("delete: 204") << 204 << QByteArray() << remove << u"ok"_s;
        QTest::newRow("delete: refused") << 200 << QByteArray(R"({"success":false})") << remove
                                         << u"error: 删除失败"_s;
        QTest::newRow("delete: not JSON") << 200 << QByteArray("done") << remove << u"error: 数据解析失败"_s;
        // is_active defaults to on when absent. A list nested under "data" is not read, so the
        // result is empty.
        QTest::newRow("tool servers: items at the top")
            << 200 << QByteArray(R"({"items":[{"id":1,"name":"订单"},{"id":2,"name":"物流","is_active":false}]})")
            << servers << u"1:订单:on,2:物流:off"_s;
        QTest::newRow("tool servers: not under data") << 200 << QByteArray(R"({"data":{"items":[{"id":1}]}})")
                                                      << servers << QString();
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        // An empty reply is sent with Response::empty, carrying only the status and no body.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, reply.isEmpty() ? FakeServer::Response::empty(status)
                                                                    : FakeServer::Response::json(reply, status));
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestAgentServices)
#include "tst_agentservices.moc"
