/*
 * Table-driven Qt tests for the official blacklist, the automatic-reply block and buyer order
 * calls against a fake HTTP server held by a per-function Fixture. requests rows check the method,
 * path, query string and JSON body that each call sends. replies rows serve one JSON reply on
 * every /api/v1/ path and compare the rendered value or error with the expected string. Unlike the
 * AI service tests, every reply here has the same status, and the request columns come from
 * addRequestColumns, including a query column.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/BlacklistServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Fields are joined with '|' and orders with ';'. Missing fields render empty, as "o2||||" shows.
// The numeric amount 12.5 becomes the text "12.5", and placed_at is cut to minutes.
QString ordersText(const QList<CustomerOrder> &orders)
{
    QStringList out;
    for (const CustomerOrder &o : orders)
        out.append(o.orderNo + u'|' + o.itemTitle + u'|' + o.amount + u'|' + o.status + u'|' + o.placedAt);
    return out.join(u';');
}

// Renders a bool so the state calls compare as text.
QString flag(bool b)
{
    return b ? u"true"_s : u"false"_s;
}

} // namespace

// The buyer's blacklist state, the automatic-reply block and the buyer's orders.
class TestBlacklistServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    // addRequestColumns supplies call, method, path, query and body, the order QFETCH reads them
    // in requests.
    void requests_data()
    {
        addRequestColumns();

        // The bool picks the last path segment: true gives /add and false gives /remove. Both are
        // a POST with no body.
        QTest::newRow("blacklist add") << Call([] { return discard(API::changeOfficialBlacklist(u"acc1"_s, u"c1"_s, true)); })
                                       << u"POST"_s << u"/api/v1/chat-new/official-blacklist/acc1/c1/add"_s << QString()
                                       << QByteArray();
        QTest::newRow("blacklist remove")
            << Call([] { return discard(API::changeOfficialBlacklist(u"acc1"_s, u"c1"_s, false)); }) << u"POST"_s
            << u"/api/v1/chat-new/official-blacklist/acc1/c1/remove"_s << QString() << QByteArray();
        // The '/' in the cid is sent as %2F, so the cid cannot turn an add into a remove.
        QTest::newRow("blacklist: cid cannot add path segments")
            << Call([] { return discard(API::changeOfficialBlacklist(u"acc1"_s, u"c1/remove"_s, true)); }) << u"POST"_s
            << u"/api/v1/chat-new/official-blacklist/acc1/c1%2Fremove/add"_s << QString() << QByteArray();
        QTest::newRow("blacklist state") << Call([] { return discard(API::officialBlacklisted(u"acc1"_s, u"c1"_s)); })
                                         << u"GET"_s << u"/api/v1/chat-new/official-blacklist/acc1/c1"_s << QString()
                                         << QByteArray();
        QTest::newRow("reply block state") << Call([] { return discard(API::autoReplyBlocked(u"acc1"_s, u"b9"_s)); })
                                           << u"GET"_s << u"/api/v1/chat-new/auto-reply-block/acc1/b9"_s << QString()
                                           << QByteArray();
        QTest::newRow("block with nickname")
            << Call([] { return discard(API::setAutoReplyBlocked(u"acc1"_s, u"b9"_s, true, u"晚风"_s)); }) << u"PUT"_s
            << u"/api/v1/chat-new/auto-reply-block/acc1/b9"_s << QString()
            << QByteArray(R"({"blocked":true,"buyer_nick":"晚风"})");
        // An empty nickname is sent as JSON null, not as an empty string.
        QTest::newRow("unblock, empty nickname is null")
            << Call([] { return discard(API::setAutoReplyBlocked(u"acc1"_s, u"b9"_s, false, QString())); })
            << u"PUT"_s << u"/api/v1/chat-new/auto-reply-block/acc1/b9"_s << QString()
            << QByteArray(R"({"blocked":false,"buyer_nick":null})");
        QTest::newRow("customer orders") << Call([] { return discard(API::customerOrders(u"acc1"_s, u"b9"_s, u"c1"_s)); })
                                         << u"GET"_s << u"/api/v1/chat-new/customer-orders/acc1/b9"_s << u"chat_id=c1"_s
                                         << QByteArray();
        // The chat_id parameter is sent even when it is empty.
        QTest::newRow("customer orders: empty chat id still sent")
            << Call([] { return discard(API::customerOrders(u"acc1"_s, u"b9"_s, QString())); }) << u"GET"_s
            << u"/api/v1/chat-new/customer-orders/acc1/b9"_s << u"chat_id="_s << QByteArray();
        // '=', '&' and '+' are percent-encoded, so the value stays one parameter and '+' is not
        // read as a space.
        QTest::newRow("customer orders: chat id fully encoded")
            << Call([] { return discard(API::customerOrders(u"acc1"_s, u"b9"_s, u"c=1&x+y"_s)); }) << u"GET"_s
            << u"/api/v1/chat-new/customer-orders/acc1/b9"_s << u"chat_id=c%3D1%26x%2By"_s << QByteArray();
    }

    // Every call gets {"success":true}, so errorOf must report no error before the request is
    // checked.
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, query, body, 60000);
    }

    void replies_data()
    {
        addReplyColumns();

        const Render change = [] { return API::changeOfficialBlacklist(u"a"_s, u"c"_s, true); };
        const Render listed = [] { return mapTo(API::officialBlacklisted(u"a"_s, u"c"_s), flag); };
        const Render blocked = [] { return mapTo(API::autoReplyBlocked(u"a"_s, u"b"_s), flag); };
        const Render setBlocked = [] { return API::setAutoReplyBlocked(u"a"_s, u"b"_s, true, u"n"_s); };
        const Render orders = [] { return mapTo(API::customerOrders(u"a"_s, u"b"_s, u"c"_s), ordersText); };

        // With success but no data, the state is false.
        QTest::newRow("state: success only gives false") << QByteArray(R"({"success":true})") << listed << u"false"_s;
        QTest::newRow("state: blocked true") << QByteArray(R"({"success":true,"data":{"blocked":true}})") << listed
                                             << u"true"_s;
        // A missing success key counts as success, and blocked:1 reads as true.
        QTest::newRow("state: no success key counts as success") << QByteArray(R"({"data":{"blocked":1}})")
                                                                 << listed << u"true"_s;
        // data given as text instead of an object gives false.
        QTest::newRow("state: data as text") << QByteArray(R"({"success":true,"data":"blocked"})") << listed
                                             << u"false"_s;
        // A refusal is an error with this call's fallback text, never a false state.
        QTest::newRow("state: refusal is never an unblocked state") << QByteArray(R"({"success":false})") << listed
                                                                     << u"error: 查询黑名单状态失败"_s;
        QTest::newRow("reply block: refused without message") << QByteArray(R"({"success":false})") << blocked
                                                              << u"error: 查询自动回复状态失败"_s;
        QTest::newRow("reply block: refused with message")
            << QByteArray(R"({"success":false,"message":"买家不存在"})") << blocked << u"error: 买家不存在"_s;
        QTest::newRow("change: no message is empty") << QByteArray(R"({"success":true})") << change << QString();
        QTest::newRow("change: message") << QByteArray(R"({"message":"已加入黑名单"})") << change
                                         << u"已加入黑名单"_s;
        // Here an empty message falls back to the fixed error text, unlike saving an AI channel.
        QTest::newRow("change: refused") << QByteArray(R"({"success":false,"message":""})") << change
                                         << u"error: 黑名单操作失败"_s;
        QTest::newRow("change: not an object") << QByteArray("[]") << change << u"error: 数据解析失败：…"_s;
        QTest::newRow("set block: no message is empty") << QByteArray("{}") << setBlocked << QString();
        // A numeric 0 for success counts as a refusal.
        QTest::newRow("set block: refused") << QByteArray(R"({"success":0})") << setBlocked << u"error: 操作失败"_s;
        // Orders keep the server's order. The seconds are dropped from placed_at, and the second
        // order's missing fields render empty.
        QTest::newRow("orders: in server order")
            << QByteArray(R"({"data":[{"order_no":"o1","item_title":"书","amount":12.5,"status":"completed","placed_at":"2024-05-01 10:20:30"},{"order_no":"o2"}]})")
            << orders << u"o1|书|12.5|completed|2024-05-01 10:20;o2||||"_s;
        QTest::newRow("orders: refusal with message is an error")
            << QByteArray(R"({"success":false,"message":"失败"})") << orders << u"error: 失败"_s;
        QTest::newRow("orders: refusal without message")
            << QByteArray(R"({"success":false})") << orders << u"error: 加载订单失败"_s;
        // One non-object element empties the whole list, with no error.
        QTest::newRow("orders: one non-object empties the list") << QByteArray(R"({"data":[{"order_no":"o1"},3]})")
                                                                 << orders << QString();
        QTest::newRow("orders: not an object") << QByteArray("[]") << orders << u"error: 数据解析失败：…"_s;
    }

    // Every reply is sent through Response::json on the whole /api/v1/ prefix, so one route serves
    // each Render.
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(reply));
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestBlacklistServices)
#include "tst_blacklistservices.moc"
