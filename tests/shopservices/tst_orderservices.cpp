#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/OrderServices.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

QString trendText(const QList<API::TrendPoint> &points)
{
    QStringList out;
    for (const auto &p : points)
        out.append(u"%1|%2|%3"_s.arg(p.date).arg(p.amount).arg(p.count));
    return out.join(u';');
}

QJsonObject orderNo(const QString &no)
{
    QJsonObject body;
    body.insert(u"order_no"_s, no);
    return body;
}

Render describe(QString price, QString instruction = {})
{
    return [=] {
        return API::generateProductDescription(u"标题"_s, QString(), QString(), QString(), QString(), price,
                                               instruction);
    };
}

} // namespace

// Order detail, order actions, the buyer's chat, trend, statistics and the AI
// product description.
class TestOrderServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        addRequestColumns();
        QTest::addColumn<int>("timeout");

        QTest::newRow("detail: refresh false is sent")
            << Call([] { return discard(API::orderDetail(u"4001"_s, false)); }) << u"GET"_s << u"/api/v1/orders/4001"_s
            << u"refresh=false"_s << QByteArray() << 60000;
        QTest::newRow("detail: order number is one segment")
            << Call([] { return discard(API::orderDetail(u"40/01?x"_s, true)); }) << u"GET"_s
            << u"/api/v1/orders/40%2F01%3Fx"_s << u"refresh=true"_s << QByteArray() << 60000;
        QTest::newRow("manual delivery")
            << Call([] { return discard(API::orderAction(API::kManualDelivery, orderNo(u"4001"_s), API::kOrderActionTimeout)); })
            << u"POST"_s << u"/api/v1/orders/manual-delivery"_s << QString() << QByteArray(R"({"order_no":"4001"})")
            << 120000;
        QTest::newRow("delivery without logistics")
            << Call([] { return discard(API::orderAction(API::kNoLogisticsDelivery, orderNo(u"4001"_s), API::kNoLogisticsTimeout)); })
            << u"POST"_s << u"/api/v1/orders/no-logistics-delivery"_s << QString()
            << QByteArray(R"({"order_no":"4001"})") << 600000;
        QTest::newRow("cancel")
            << Call([] { return discard(API::orderAction(API::kCancelOrder, orderNo(u"4001"_s), API::kOrderActionTimeout)); })
            << u"POST"_s << u"/api/v1/orders/cancel"_s << QString() << QByteArray(R"({"order_no":"4001"})") << 120000;
        QTest::newRow("resend goods") << Call([] { return discard(API::resendCard(u"4001"_s)); }) << u"POST"_s
                                      << u"/api/v1/orders/manual-delivery"_s << QString()
                                      << QByteArray(R"({"order_no":"4001","resend_card":true})") << 120000;
        QTest::newRow("chat id") << Call([] { return discard(API::orderChatId(u"4001"_s)); }) << u"POST"_s
                                 << u"/api/v1/orders/4001/chat"_s << QString() << QByteArray() << 60000;
        QTest::newRow("trend") << Call([] { return discard(API::orderTrend()); }) << u"GET"_s
                               << u"/api/v1/cookies/stats/order-trend"_s << QString() << QByteArray() << 60000;
        QTest::newRow("summary: empty range still sent")
            << Call([] { return discard(API::orderSummary(3, u"today"_s, QString())); }) << u"POST"_s
            << u"/api/v1/data-analysis/order-summary"_s << QString()
            << QByteArray(R"({"account_id":3,"date_type":"today","date_range":""})") << 60000;
        QTest::newRow("summary: custom range")
            << Call([] { return discard(API::orderSummary(3, u"customDate"_s, u"20240501|20240507"_s)); }) << u"POST"_s
            << u"/api/v1/data-analysis/order-summary"_s << QString()
            << QByteArray(R"({"account_id":3,"date_type":"customDate","date_range":"20240501|20240507"})") << 60000;
        QTest::newRow("description: only the title, a price that is no number left out")
            << Call([] { return discard(describe(u"abc"_s)()); }) << u"POST"_s
            << u"/api/v1/custom-ai-material/description/generate"_s << QString() << QByteArray(R"({"title":"标题"})")
            << 60000;
        QTest::newRow("description: every key, price 0 as a number")
            << Call([] {
                   return discard(API::generateProductDescription(u"t"_s, u"d"_s, u"c"_s, u"b"_s, u"9成新"_s, u"0"_s,
                                                                  u"写短点"_s));
               })
            << u"POST"_s << u"/api/v1/custom-ai-material/description/generate"_s << QString()
            << QByteArray(R"({"title":"t","description":"d","category":"c","brand":"b","condition":"9成新","price":0,"instruction":"写短点"})")
            << 60000;
        QTest::newRow("description: decimal price")
            << Call([] { return discard(describe(u"12.50"_s)()); }) << u"POST"_s
            << u"/api/v1/custom-ai-material/description/generate"_s << QString()
            << QByteArray(R"({"title":"标题","price":12.5})") << 60000;
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(int, timeout);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QByteArray(R"({"success":true,"data":{"chat_id":"c","trend":[],"description":"x"}})")));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, query, body, timeout);
        if (path.endsWith(u"order-summary"_s))
            QVERIFY(f->server.requests().first().json()[u"account_id"_s].isDouble());
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("error");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("action with a NaN amount") << Call([nan] {
            QJsonObject body = orderNo(u"1"_s);
            body.insert(u"amount"_s, nan);
            return discard(API::orderAction(API::kManualDelivery, body, API::kOrderActionTimeout));
        }) << u"金额或数量无效"_s;
        QTest::newRow("action with an infinite price in a list") << Call([inf] {
            QJsonObject body = orderNo(u"1"_s);
            body.insert(u"skus"_s, QJsonArray{QJsonObject{{u"price"_s, -inf}}});
            return discard(API::orderAction(API::kManualDelivery, body, API::kOrderActionTimeout));
        }) << u"金额或数量无效"_s;
        QTest::newRow("description with price nan") << Call([] { return discard(describe(u"nan"_s)()); })
                                                     << u"金额或数量无效"_s;
        QTest::newRow("description with price inf") << Call([] { return discard(describe(u"inf"_s)()); })
                                                    << u"金额或数量无效"_s;
        QTest::newRow("detail of an empty order number") << Call([] { return discard(API::orderDetail(QString(), false)); })
                                                         << u"请求参数无效"_s;
        QTest::newRow("action '..'") << Call([] {
            return discard(API::orderAction(u".."_s, orderNo(u"1"_s), API::kOrderActionTimeout));
        }) << u"请求参数无效"_s;
    }

    void refusedBeforeSending()
    {
        QFETCH(Call, call);
        QFETCH(QString, error);
        QCOMPARE(errorOf(call), error);
        QCOMPARE(f->server.requests().size(), 0);
    }

    void replies_data()
    {
        addReplyColumns();

        const Render detail = [] {
            return mapTo(API::orderDetail(u"4001"_s, false), [](const std::optional<Order> &o) {
                return o ? u"%1 x%2 %3"_s.arg(o->orderId).arg(o->quantity).arg(o->status) : u"none"_s;
            });
        };
        const Render action = [] { return API::orderAction(API::kCancelOrder, orderNo(u"1"_s), API::kOrderActionTimeout); };
        const Render chat = [] { return API::orderChatId(u"4001"_s); };
        const Render trend = [] { return mapTo(API::orderTrend(), trendText); };
        const Render summary = [] {
            return mapTo(API::orderSummary(1, u"today"_s, QString()), [](const OrderSummary &s) {
                return u"%1/%2"_s.arg(s.total.count).arg(s.total.amount);
            });
        };
        const Render description = describe(u"10"_s);

        QTest::newRow("detail: data null") << QByteArray(R"({"data":null})") << detail << u"none"_s;
        QTest::newRow("detail: data text") << QByteArray(R"({"data":"x"})") << detail << u"none"_s;
        QTest::newRow("detail: lenient order") << QByteArray(R"({"data":{"order_id":"4001","quantity":"3"}})") << detail
                                               << u"4001 x3 "_s;
        QTest::newRow("detail: not JSON") << QByteArray("oops") << detail << u"error: 数据解析失败：…"_s;

        QTest::newRow("action: success without message") << QByteArray(R"({"success":true})") << action << QString();
        QTest::newRow("action: refused with empty message") << QByteArray(R"({"success":false,"message":""})") << action
                                                            << u"error: 操作失败"_s;
        QTest::newRow("action: only a message") << QByteArray(R"({"message":"订单已取消"})") << action
                                                << u"订单已取消"_s;

        QTest::newRow("chat id: no success key") << QByteArray(R"({"data":{"chat_id":"c9"}})") << chat << u"c9"_s;
        QTest::newRow("chat id: empty id") << QByteArray(R"({"success":true,"data":{"chat_id":""}})") << chat
                                           << u"error: 无法获取会话"_s;
        QTest::newRow("chat id: refusal wins over an id")
            << QByteArray(R"({"success":false,"message":"订单不存在","data":{"chat_id":"c9"}})") << chat
            << u"error: 订单不存在"_s;

        QTest::newRow("trend: refusal with an empty list is read")
            << QByteArray(R"({"success":false,"data":{"trend":[]}})") << trend << QString();
        QTest::newRow("trend: readings")
            << QByteArray(R"({"data":{"trend":[{"date":"2024-05-01","amount":"12","count":3.9},{"date":5,"amount":2.5,"count":1e30}]}})")
            << trend << u"2024-05-01|0|3;|2.5|0"_s;
        QTest::newRow("trend: one non-object fails with the message")
            << QByteArray(R"({"message":"趋势异常","data":{"trend":[{},1]}})") << trend << u"error: 趋势异常"_s;
        QTest::newRow("trend: no trend") << QByteArray(R"({"data":{}})") << trend << u"error: 获取订单趋势失败"_s;
        QTest::newRow("trend: empty message is used") << QByteArray(R"({"message":""})") << trend << u"error: "_s;
        QTest::newRow("trend: not an object") << QByteArray("[]") << trend << u"error: 数据解析失败"_s;

        QTest::newRow("summary: refused with empty message") << QByteArray(R"({"success":false,"message":""})")
                                                             << summary << u"error: "_s;
        QTest::newRow("summary: success without data") << QByteArray(R"({"success":true})") << summary
                                                       << u"error: 获取订单统计失败"_s;
        QTest::newRow("summary: empty object") << QByteArray("{}") << summary << u"error: 获取订单统计失败"_s;
        QTest::newRow("summary: data read") << QByteArray(R"({"success":"no","data":{"total":{"count":2,"amount":10.5}}})")
                                            << summary << u"2/10.5"_s;

        QTest::newRow("description: text") << QByteArray(R"({"data":{"description":"九成新，功能完好"}})") << description
                                           << u"九成新，功能完好"_s;
        QTest::newRow("description: empty text gives the message")
            << QByteArray(R"({"message":"额度不足","data":{"description":""}})") << description << u"error: 额度不足"_s;
        QTest::newRow("description: empty text, no message") << QByteArray(R"({"data":{"description":""}})")
                                                              << description << u"error: AI 生成失败"_s;
        QTest::newRow("description: refused") << QByteArray(R"({"success":false,"data":{"description":"x"}})")
                                              << description << u"error: AI 生成失败"_s;
        QTest::newRow("description: empty object") << QByteArray("{}") << description << u"error: AI 生成失败"_s;
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(reply));
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestOrderServices)
#include "tst_orderservices.moc"
