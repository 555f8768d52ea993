/*
 * Checks the refund-webhook service calls in two tables against the harness server `s`. The
 * requests table runs each call and states the method, path and JSON body it must send, which pins
 * how a RefundWebhook becomes the fourteen save keys. The replies table serves a canned answer to
 * each call and compares one line of text made from the result. Those rows cover defaults for
 * absent or mistyped fields, server refusals, and bodies that are not a JSON object. render
 * flattens a loaded webhook so a whole parse result compares as one string.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/WebhookServices.h"

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// An empty optional gives "none" and a missing id gives "-". Newlines in the headers become '/' so
// pretty-printed JSON stays on one line. The first arg call fills %1 to %9 and the second fills
// %10 to %12. With empty query fields the line therefore ends in "query=" plus two spaces, as the
// defaults string expects.
QString render(const std::optional<API::RefundWebhook> &w)
{
    if (!w)
        return u"none"_s;
    return u"id=%1 name=%2 desc=%3 url=%4 method=%5 headers=%6 template=%7 secret=%8 active=%9 "
           "query=%10 %11 %12"_s
        .arg(w->id ? QString::number(*w->id) : u"-"_s, w->name, w->description, w->url, w->method,
             QString(w->headers).replace(u'\n', u'/'), w->templateText, w->secret,
             w->active ? u"1"_s : u"0"_s)
        .arg(w->queryUrl, w->queryMethod, w->queryTemplate);
}

// Every field is set, and several are padded with spaces, tabs or newlines, so the save row shows
// which texts are trimmed and which go as given. id and headers are set only to show that they
// stay out of the body.
API::RefundWebhook sample()
{
    API::RefundWebhook w;
    w.id = 42;
    w.name = u" 退款推送 "_s;
    w.description = u"说明"_s;
    w.url = u"  https://hook.example/refund\t"_s;
    w.method = u"PUT"_s;
    w.headers = u"{\"ignored\": 1}"_s;
    w.templateText = u"{\"order\":\"{{order_no}}\"}"_s;
    w.secret = u"s3cret"_s;
    w.active = false;
    w.queryUrl = u" https://hook.example/query\n"_s;
    w.queryMethod = u"GET"_s;
    w.queryTemplate = u"q"_s;
    return w;
}

} // namespace

class WebhookEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        QTest::newRow("a card's configuration")
            << Call([] { return discard(API::cardWebhook(12)); }) << u"GET"_s << u"/api/v1/custom-webhooks/card/12"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // The headers key comes from the QJsonObject argument, not from the webhook's headers
        // text. webhook_url loses its padding while the name is sent untrimmed. event_type,
        // target_type and the empty targets list are fixed.
        QTest::newRow("save: all fourteen keys, addresses trimmed, id and headers text not sent")
            << Call([] {
                   return discard(API::saveCardWebhook(12, sample(), QJsonObject{{"X-Token", "t"}}, u"会员卡"_s));
               })
            << u"PUT"_s << u"/api/v1/custom-webhooks/card/12"_s << QString()
            << parse(R"({"name":" 退款推送 ","description":"说明","event_type":"refund_requested",)"
                     R"("target_type":"card","webhook_url":"https:\/\/hook.example/refund","http_method":"PUT",)"
                     R"("headers":{"X-Token":"t"},"payload_template":"{\u0022order\u0022:\u0022{{order_no}}\u0022}",)"
                     R"("secret":"s3cret","is_active":false,"targets":[],)"
                     R"("query_url":"https:\/\/hook.example/query\n","query_http_method":"GET","query_template":"q"})")
            << kDefaultTimeoutMs;
        // A default-constructed webhook sends POST, is_active true, and empty strings as "" rather
        // than leaving them out. A whitespace-only name becomes the passed card name plus the
        // default-name suffix, so "会员卡" gives "会员卡退款通知".
        QTest::newRow("save: blank name takes the card's name, empty texts still sent")
            << Call([] {
                   API::RefundWebhook w;
                   w.name = u" \t "_s;
                   return discard(API::saveCardWebhook(3, w, QJsonObject(), u"会员卡"_s));
               })
            << u"PUT"_s << u"/api/v1/custom-webhooks/card/3"_s << QString()
            << parse(R"({"name":"会员卡退款通知","description":"","event_type":"refund_requested",)"
                     R"("target_type":"card","webhook_url":"","http_method":"POST","headers":{},)"
                     R"("payload_template":"","secret":"","is_active":true,"targets":[],)"
                     R"("query_url":"","query_http_method":"","query_template":""})")
            << kDefaultTimeoutMs;
        QTest::newRow("test") << Call([] { return discard(API::testWebhook(42)); }) << u"POST"_s
                              << u"/api/v1/custom-webhooks/42/test"_s << QString() << parse("{}") << kDefaultTimeoutMs;
        QTest::newRow("delete") << Call([] { return API::deleteWebhook(42); }) << u"DELETE"_s
                                << u"/api/v1/custom-webhooks/42"_s << QString() << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void replies_data()
    {
        addResponseReplyColumns();
        // Each Render runs one call and turns its result into the compared text. A failed call is
        // expected as "error: " followed by the message. remove, whose call yields nothing,
        // reports "deleted".
        const Render load = []() -> QCoro::Task<QString> { co_return render(co_await API::cardWebhook(1)); };
        const Render save = []() -> QCoro::Task<QString> {
            co_return co_await API::saveCardWebhook(1, API::RefundWebhook(), QJsonObject(), u"卡"_s);
        };
        const Render test = []() -> QCoro::Task<QString> { co_return co_await API::testWebhook(1); };
        const Render remove = []() -> QCoro::Task<QString> {
            co_await API::deleteWebhook(1);
            co_return u"deleted"_s;
        };
        // This is what a data object without usable fields loads as: no id, the fixed default
        // name, POST, headers "{}", active on and empty texts.
        const QString defaults = u"id=- name=退款通知 desc= url= method=POST headers={} template= secret= active=1 query=  "_s;

        // Missing or null data means no webhook is set up, so the load gives none rather than
        // defaults.
        QTest::newRow("load: no data") << reply(R"({"success":true})") << load << u"none"_s;
        QTest::newRow("load: data null") << reply(R"({"data":null})") << load << u"none"_s;
        QTest::newRow("load: empty data gives defaults") << reply(R"({"data":{}})") << load << defaults;
        // The headers object comes back pretty-printed with sorted keys, so "a" precedes "b"
        // although it was served second. is_active 0 reads as off.
        QTest::newRow("load: fields")
            << reply(R"({"data":{"id":42,"name":"推送","description":"d","webhook_url":"http:\/\/h","http_method":"PATCH",)"
                     R"("headers":{"b":"2","a":"1"},"payload_template":"t","secret":"s","is_active":0,)"
                     R"("query_url":"http:\/\/q","query_http_method":"GET","query_template":"qt"}})")
            << load
            << u"id=42 name=推送 desc=d url=http://h method=PATCH headers={/    \"a\": \"1\",/    \"b\": \"2\"/} "
               "template=t secret=s active=0 query=http://q GET qt"_s;
        // A string id is dropped and lower-case post becomes POST. The query method passes through
        // unchanged as "get".
        QTest::newRow("load: GET and lower-case post read as POST, string id is no id")
            << reply(R"({"data":{"id":"42","http_method":"post","query_http_method":"get"}})") << load
            << u"id=- name=退款通知 desc= url= method=POST headers={} template= secret= active=1 query= get "_s;
        // GET is not kept as the main method and falls back to POST. A non-zero is_active counts
        // as on.
        QTest::newRow("load: headers as text gives {}, active 2 is on")
            << reply(R"({"data":{"headers":"{\u0022a\u0022:1}","is_active":2,"http_method":"GET"}})") << load << defaults;
        // Fields of the wrong JSON type fall back to their defaults: a text is_active stays on,
        // and a numeric name gives the default name.
        QTest::newRow("load: active as text false keeps on")
            << reply(R"({"data":{"is_active":"false","name":5}})") << load << defaults;
        QTest::newRow("load: refused is an error, not defaults")
            << reply(R"({"success":false,"message":"无权限"})") << load << u"error: 无权限"_s;
        QTest::newRow("load: refused without message") << reply(R"({"success":false,"data":{}})") << load
                                                       << u"error: 加载失败"_s;
        QTest::newRow("load: array") << reply(R"([])") << load << u"error: 数据解析失败"_s;

        // A save reply without a message key, or with no body at all, gives the fixed success
        // text. Any message key replaces that text, even an empty one.
        QTest::newRow("save: empty object") << reply(R"({})") << save << u"保存成功"_s;
        QTest::newRow("save: empty body") << FakeServer::Response::empty(200) << save << u"保存成功"_s;
        QTest::newRow("save: server message, even empty") << reply(R"({"success":true,"message":""})") << save
                                                          << QString();
        QTest::newRow("save: server message") << reply(R"({"message":"已保存"})") << save << u"已保存"_s;
        QTest::newRow("save: refused") << reply(R"({"success":false})") << save << u"error: 保存失败"_s;
        QTest::newRow("save: refused with message") << reply(R"({"success":false,"message":"地址无效"})") << save
                                                    << u"error: 地址无效"_s;
        // A non-JSON body is a parse error even with status 200.
        QTest::newRow("save: text") << FakeServer::Response::text("ok", 200) << save << u"error: 数据解析失败"_s;

        QTest::newRow("test: no keys") << reply(R"({})") << test << u"测试已发送"_s;
        QTest::newRow("test: message") << reply(R"({"success":true,"message":"对方返回 200"})") << test
                                       << u"对方返回 200"_s;
        QTest::newRow("test: refused") << reply(R"({"success":false})") << test << u"error: 测试失败"_s;
        // A numeric success of 0 counts as refused, just like false.
        QTest::newRow("test: refused with message") << reply(R"({"success":0,"message":"连接超时"})") << test
                                                    << u"error: 连接超时"_s;

        QTest::newRow("delete: accepted") << reply(R"({"success":true})") << remove << u"deleted"_s;
        // Delete accepts an empty 204 reply, but a JSON array is still a parse error.
        QTest::newRow("delete: empty body") << FakeServer::Response::empty(204) << remove << u"deleted"_s;
        QTest::newRow("delete: refused without message") << reply(R"({"success":false})") << remove
                                                         << u"error: 删除失败"_s;
        QTest::newRow("delete: array") << reply(R"([])") << remove << u"error: 数据解析失败"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(WebhookEndpointsTest)
#include "tst_webhookendpoints.moc"
