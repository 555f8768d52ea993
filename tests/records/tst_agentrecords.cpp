/*
 * Checks how agents, their linked items and tool servers decode from server JSON, and how an agent
 * builds its save payload. Field rows go through the shared macro and a reader table. List fields
 * are flattened to string lists so one QVariant comparison covers a whole list. The payload and
 * linked-item slots build records directly and inspect the produced JSON objects.
 */
#include "RecordTestUtil.h"
#include "TestRegistry.h"

#include "Models/Agent.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Built once. mcpIds becomes decimal strings, and each linked item becomes id() + "/" + title, so
// a row can give a whole list as a QStringList.
const RecordTest::Fields<Agent> &agentReaders()
{
    static const RecordTest::Fields<Agent> f{
        {"priority", [](const Agent &a) { return QVariant(a.priority); }},
        {"isActive", [](const Agent &a) { return QVariant(a.isActive); }},
        {"skipRefund", [](const Agent &a) { return QVariant(a.skipRefund); }},
        {"skipPaid", [](const Agent &a) { return QVariant(a.skipPaid); }},
        {"riskAction", [](const Agent &a) { return QVariant(a.riskAction); }},
        {"keywords", [](const Agent &a) { return QVariant(a.keywords); }},
        {"mcpIds", [](const Agent &a) {
             QStringList ids;
             for (qint64 id : a.mcpIds)
                 ids.append(QString::number(id));
             return QVariant(ids);
         }},
        {"linked", [](const Agent &a) {
             QStringList out;
             for (const LinkedItem &l : a.linked)
                 out.append(l.id() + u'/' + l.title);
             return QVariant(out);
         }},
        {"name", [](const Agent &a) { return QVariant(a.name); }},
        {"id", [](const Agent &a) { return QVariant(a.id); }},
    };
    return f;
}

} // namespace

// Agents, their linked items and tool servers.
class TestAgentRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty object must equal a default-constructed Agent, which ties fromJson's defaults to
    // the struct's own.
    void emptyIsNewAgent()
    {
        const Agent a = Agent::fromJson({});
        QCOMPARE(a, Agent{});
        QVERIFY(a.skipRefund && a.isActive && !a.skipPaid && !a.keywordsEnabled);
        QCOMPARE(a.priority, 100);
        QCOMPARE(a.riskAction, QStringLiteral("skip_all"));
    }

    // priority takes only a whole, in-range JSON number: 5.0 gives 5, while text, 5.5 or 1e30 fall
    // back to 100. is_active reads any nonzero number, 1.5 included, as true but ignores text, so
    // "false" keeps the default true. A numeric risk_action keeps "skip_all". Keywords turn
    // numbers into text but need an array.
    void agentFields_data()
    {
        RECORD_FIELD_COLUMNS();
        QTest::newRow("priority text") << QByteArray(R"({"priority":"5"})") << "priority" << QVariant(qint64(100));
        QTest::newRow("priority 5.0") << QByteArray(R"({"priority":5.0})") << "priority" << QVariant(qint64(5));
        QTest::newRow("priority fraction") << QByteArray(R"({"priority":5.5})") << "priority" << QVariant(qint64(100));
        QTest::newRow("priority huge") << QByteArray(R"({"priority":1e30})") << "priority" << QVariant(qint64(100));
        QTest::newRow("id null") << QByteArray(R"({"id":null})") << "id" << QVariant(qint64(0));
        QTest::newRow("active text false") << QByteArray(R"({"is_active":"false"})") << "isActive" << QVariant(true);
        QTest::newRow("active 0") << QByteArray(R"({"is_active":0})") << "isActive" << QVariant(false);
        QTest::newRow("active 2") << QByteArray(R"({"is_active":2})") << "isActive" << QVariant(true);
        QTest::newRow("active 1.5") << QByteArray(R"({"is_active":1.5})") << "isActive" << QVariant(true);
        QTest::newRow("skip refund missing") << QByteArray(R"({})") << "skipRefund" << QVariant(true);
        QTest::newRow("skip paid missing") << QByteArray(R"({})") << "skipPaid" << QVariant(false);
        QTest::newRow("action number") << QByteArray(R"({"risk_action":3})") << "riskAction" << QVariant("skip_all");
        QTest::newRow("action other kept") << QByteArray(R"({"risk_action":"other"})") << "riskAction" << QVariant("other");
        QTest::newRow("keywords mixed") << QByteArray(R"({"risk_keywords":[12,"投诉"]})") << "keywords" << QVariant(QStringList{"12", "投诉"});
        QTest::newRow("keywords not array") << QByteArray(R"({"risk_keywords":"投诉"})") << "keywords" << QVariant(QStringList());
        // A usable mcp_servers list wins. Entries without an id are skipped, duplicates are kept,
        // and mcp_server_ids is ignored. An empty list, or one holding a non-object, falls back to
        // mcp_server_ids, where text such as "4" is dropped. A text id inside a server object is
        // dropped too.
        QTest::newRow("servers skip missing ids") << QByteArray(R"({"mcp_servers":[{"id":1},{"name":"x"},{"id":1}],"mcp_server_ids":[9]})") << "mcpIds" << QVariant(QStringList{"1", "1"});
        QTest::newRow("ids fallback") << QByteArray(R"({"mcp_servers":[],"mcp_server_ids":[3,"4",5]})") << "mcpIds" << QVariant(QStringList{"3", "5"});
        QTest::newRow("text id not taken") << QByteArray(R"({"mcp_servers":[{"id":"7"}]})") << "mcpIds" << QVariant(QStringList());
        QTest::newRow("servers with text fall back") << QByteArray(R"({"mcp_servers":[{"id":1},"x"],"mcp_server_ids":[2]})") << "mcpIds" << QVariant(QStringList{"2"});
        // cookie_id 123 and item_id "9" give the id "123|9"; the missing title leaves the trailing
        // slash. A non-object element empties the list.
        QTest::newRow("linked") << QByteArray(R"({"linked_items":[{"cookie_id":123,"item_id":"9"}]})") << "linked" << QVariant(QStringList{"123|9/"});
        QTest::newRow("linked with text") << QByteArray(R"({"linked_items":[{"item_id":"9"},"x"]})") << "linked" << QVariant(QStringList());
        QTest::newRow("name number") << QByteArray(R"({"name":5})") << "name" << QVariant("");
    }
    void agentFields() { RECORD_CHECK_FIELD(Agent, agentReaders()); }

    // payload(false) has 15 keys and payload(true) has 19, and neither carries id, item_links or
    // mcp_server_ids. The name loses its surrounding ideographic space and tab. The last check
    // shows a trailing newline is kept.
    void payload()
    {
        Agent a;
        a.name = QStringLiteral("\u3000 客服 A\t");
        a.keywords = {QStringLiteral("退款")};
        a.linked.append(LinkedItem{});
        a.mcpIds.append(3);
        const QJsonObject noPrompts = a.payload(false);
        QCOMPARE(noPrompts.size(), 15);
        QCOMPARE(noPrompts.value(u"name").toString(), QStringLiteral("客服 A"));
        QCOMPARE(noPrompts.value(u"image_trigger_keywords"), QJsonValue(QString()));
        QCOMPARE(noPrompts.value(u"image_reply_enabled"), QJsonValue(false));
        QCOMPARE(noPrompts.value(u"risk_keywords"), QJsonValue(QJsonArray{QStringLiteral("退款")}));
        QCOMPARE(noPrompts.value(u"priority").toInteger(), 100);
        const QJsonObject withPrompts = a.payload(true);
        QCOMPARE(withPrompts.size(), 19);
        for (const QJsonObject &p : {noPrompts, withPrompts}) {
            QVERIFY(!p.contains(u"id") && !p.contains(u"item_links") && !p.contains(u"mcp_server_ids"));
        }
        a.name = QStringLiteral("名\n");
        QCOMPARE(a.payload(false).value(u"name").toString(), QStringLiteral("名\n"));
    }

    // A numeric title reads as empty. toJson writes 5 keys with cookie_id as text, and reading
    // that back gives an equal item. MCPServer follows Agent's is_active rule and reads 4.0 as id
    // 4.
    void linkedItemAndServer()
    {
        const LinkedItem l = LinkedItem::fromJson(RecordTest::object(R"({"cookie_id":123,"item_id":"9","item_title":5})"));
        QCOMPARE(l.id(), QStringLiteral("123|9"));
        QVERIFY(l.title.isEmpty());
        const QJsonObject wire = l.toJson();
        QCOMPARE(wire.size(), 5);
        QCOMPARE(wire.value(u"cookie_id"), QJsonValue(QStringLiteral("123")));
        QCOMPARE(LinkedItem::fromJson(wire), l);

        QVERIFY(MCPServer::fromJson({}).isActive);
        QVERIFY(!MCPServer::fromJson(RecordTest::object(R"({"is_active":0})")).isActive);
        QVERIFY(MCPServer::fromJson(RecordTest::object(R"({"is_active":2})")).isActive);
        QVERIFY(MCPServer::fromJson(RecordTest::object(R"({"is_active":"false"})")).isActive);
        QCOMPARE(MCPServer::fromJson(RecordTest::object(R"({"id":4.0,"name":"n"})")).id, 4);
    }
};

VELMORA_TEST(TestAgentRecords)
#include "tst_agentrecords.moc"
