/*
 * Checks the card-status and buyer-summary endpoint functions against the fixture's fake server.
 * One table pins the path, query and timeout that each call sends. The other serves canned JSON
 * bodies and compares a one-line rendering of the parsed result, or the error text. statusesText
 * and summaryText build those lines, so every expected string in replies_data depends on their
 * exact format. init starts a new fixture and cleanup drops it, so routes and recorded requests
 * from one run do not reach the next.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/CardStatusServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Renders "configured " or "unconfigured ", then the orders joined by ';', each as
// orderNo[code/statusText,...]. An order with no number and no readable cards renders as "[]",
// which the mixed-orders reply row expects.
QString statusesText(const API::CardStatuses &s)
{
    QStringList orders;
    for (const OrderCardStatus &o : s.orders) {
        QStringList codes;
        for (const CardStatusItem &c : o.cards)
            codes.append(c.code + u'/' + c.statusText);
        orders.append(o.orderNo + u'[' + codes.join(u',') + u']');
    }
    // The trailing space stays even with no orders, which is why an empty result reads "configured
    // " with a space.
    return (s.configured ? u"configured "_s : u"unconfigured "_s) + orders.join(u';');
}

QString summaryText(const BuyerSummary &b)
{
    // rateCount is optional; an absent count prints "none", so an empty summary is not confused
    // with a count of zero.
    return u"rate=%1 total=%2 deal=%3 amount=%4 first=%5"_s
        .arg(b.rateCount ? QString::number(*b.rateCount) : u"none"_s)
        .arg(b.total)
        .arg(b.deal)
        .arg(b.dealAmount)
        .arg(b.firstOrderAt);
}

} // namespace

// Card-key statuses per order and per buyer, and the buyer summary.
class TestCardStatusServices : public QObject
{
    Q_OBJECT

private:
    // Owns the fake server and request probe for one run; resetting it in cleanup tears both down.
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");

        // With refresh false the query string is left empty rather than carrying refresh=false.
        QTest::newRow("order, no refresh: no query at all")
            << Call([] { return discard(API::cardStatusForOrder(u"4001"_s, false)); })
            << u"/api/v1/card-status/order/4001"_s << QString();
        QTest::newRow("order, refresh") << Call([] { return discard(API::cardStatusForOrder(u"4001"_s, true)); })
                                        << u"/api/v1/card-status/order/4001"_s << u"refresh=true"_s;
        // Slash, question mark, hash and percent are percent-encoded, so the order number stays
        // one path segment and nothing spills into a query or fragment.
        QTest::newRow("order number is one segment")
            << Call([] { return discard(API::cardStatusForOrder(u"40/01?x#y%"_s, false)); })
            << u"/api/v1/card-status/order/40%2F01%3Fx%23y%25"_s << QString();
        QTest::newRow("buyer") << Call([] { return discard(API::cardStatusForBuyer(u"acc1"_s, u"b9"_s, false)); })
                               << u"/api/v1/card-status/buyer/acc1/b9"_s << QString();
        QTest::newRow("buyer, refresh, ids encoded")
            << Call([] { return discard(API::cardStatusForBuyer(u"acc 1"_s, u"b?9"_s, true)); })
            << u"/api/v1/card-status/buyer/acc%201/b%3F9"_s << u"refresh=true"_s;
        QTest::newRow("summary") << Call([] { return discard(API::buyerSummary(u"acc1"_s, u"b9"_s, false)); })
                                 << u"/api/v1/chat-new/buyer-summary/acc1/b9"_s << QString();
        QTest::newRow("summary, refresh") << Call([] { return discard(API::buyerSummary(u"acc1"_s, u"b9"_s, true)); })
                                          << u"/api/v1/chat-new/buyer-summary/acc1/b9"_s << u"refresh=true"_s;
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        QFETCH(QString, query);
        // Any method on any path under /api/v1/ answers success, so the row checks only what was
        // sent, including the expected timeout value 60000.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, u"GET"_s, path, query, QByteArray(), 60000);
    }

    void replies_data()
    {
        addReplyColumns();

        const Render order = [] { return mapTo(API::cardStatusForOrder(u"4001"_s, false), statusesText); };
        const Render buyer = [] { return mapTo(API::cardStatusForBuyer(u"a"_s, u"b"_s, false), statusesText); };
        const Render summary = [] { return mapTo(API::buyerSummary(u"a"_s, u"b"_s, false), summaryText); };

        // A success reply without data still yields a configured result with no orders.
        QTest::newRow("statuses: no data") << QByteArray(R"({"success":true})") << order << u"configured "_s;
        QTest::newRow("statuses: not configured") << QByteArray(R"({"data":{"configured":false}})") << order
                                                  << u"unconfigured "_s;
        // The numeric code 42 is read as text "42", the missing status_text becomes empty, and the
        // second order keeps its place with no cards because its cards field is not a list.
        QTest::newRow("statuses: orders and cards")
            << QByteArray(R"({"data":{"orders":[{"order_no":"4001","cards":[{"code":42,"status_text":"未兑换"},{"code":"K2"}]},{"cards":"none"}]}})")
            << order << u"configured 4001[42/未兑换,K2/];[]"_s;
        // A single non-object entry drops the whole order list, not just that entry, while
        // configured stays true.
        QTest::newRow("statuses: one non-object order drops them all")
            << QByteArray(R"({"data":{"orders":[{"order_no":"4001"},"x"]}})") << buyer << u"configured "_s;
        // An empty refusal message falls back to the endpoint's fixed text; the next row shows
        // that a non-empty message is passed through unchanged.
        QTest::newRow("statuses: refused") << QByteArray(R"({"success":false,"message":""})") << buyer
                                           << u"error: 查询卡密状态失败"_s;
        QTest::newRow("statuses: refused with message") << QByteArray(R"({"success":false,"message":"卡密系统未配置"})")
                                                        << order << u"error: 卡密系统未配置"_s;
        // A top-level array and a body that is not JSON both end in the same parse error.
        QTest::newRow("statuses: not an object") << QByteArray("[]") << order << u"error: 数据解析失败"_s;
        QTest::newRow("statuses: not JSON") << QByteArray("<html>") << order << u"error: 数据解析失败"_s;

        // rate_count is given as the string "12" and still comes out as the number 12.
        QTest::newRow("summary: read from data")
            << QByteArray(R"({"data":{"rate_count":"12","orders":{"total":3,"deal":2,"deal_amount":59.5,"first_order_at":"2024-01-02 03:04:05"}}})")
            << summary << u"rate=12 total=3 deal=2 amount=59.5 first=2024-01-02 03:04:05"_s;
        // An empty object is not an error: every field takes its default.
        QTest::newRow("summary: no data is an empty summary") << QByteArray("{}") << summary
                                                              << u"rate=none total=0 deal=0 amount=0 first="_s;
        QTest::newRow("summary: refused without message") << QByteArray(R"({"success":false,"message":""})") << summary
                                                          << u"error: 加载买家信息失败"_s;
        QTest::newRow("summary: not an object") << QByteArray("1") << summary << u"error: 数据解析失败"_s;
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        // The same canned body answers every route, so each row's render sees exactly that reply.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(reply));
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestCardStatusServices)
#include "tst_cardstatusservices.moc"
