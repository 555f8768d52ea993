/*
 * Checks the account settings services against a fake server, covering two directions.
 * requests_data lists, for each call, the method, the encoded path, the JSON body and the timeout
 * it must send, and verifyTimedRequestRow runs each row. replies_data pairs a canned server reply
 * with a Render coroutine that flattens the returned value or error into one line, checked by
 * verifyResponseReplyRow. badProxyPorts shows that an unusable port is rejected on the client with
 * a fixed error, before any request is sent.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AccountSettingsServices.h"

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Sets all five fields, so a row can show which of them a save leaves out of the body.
API::ProxyConfig proxy(const QString &type, const QString &host, const QString &port, const QString &user,
                       const QString &pass)
{
    API::ProxyConfig p;
    p.type = type;
    p.host = host;
    p.port = port;
    p.user = user;
    p.pass = pass;
    return p;
}

// Turns a bool into 1 or 0, so rendered reply rows compare as plain text.
QString yes(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

} // namespace

class AccountSettingsEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        // Each row below gives, in order, a call, a method, a raw path, an empty string, an
        // expected body and kDefaultTimeoutMs.
        addTimedRequestColumns();
        QTest::newRow("proxy") << Call([] { return discard(API::proxyConfig(u"acc1"_s)); }) << u"GET"_s
                               << u"/api/v1/proxy/acc1"_s << QString() << noBody() << kDefaultTimeoutMs;
        // The account id is percent-encoded into the path, so "100%" becomes "100%25".
        QTest::newRow("proxy, id with percent")
            << Call([] { return discard(API::proxyConfig(u"100%"_s)); }) << u"GET"_s << u"/api/v1/proxy/100%25"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // With type none only proxy_type is sent. Host, port, user and password are dropped even
        // when they are set.
        QTest::newRow("no proxy sends only the type")
            << Call([] { return API::saveProxyConfig(u"acc1"_s, proxy(u"none"_s, u"h"_s, u"80"_s, u"u"_s, u"p"_s)); })
            << u"PUT"_s << u"/api/v1/proxy/acc1"_s << QString() << parse(R"({"proxy_type":"none"})")
            << kDefaultTimeoutMs;
        // The port is not checked for type none: "abc", which badProxyPorts rejects for http, goes
        // through here.
        QTest::newRow("no proxy with a bad port still saves")
            << Call([] { return API::saveProxyConfig(u"acc1"_s, proxy(u"none"_s, {}, u"abc"_s, {}, {})); })
            << u"PUT"_s << u"/api/v1/proxy/acc1"_s << QString() << parse(R"({"proxy_type":"none"})")
            << kDefaultTimeoutMs;
        // The port goes out as the number 8080, not as text. An empty user is left out, while a
        // password that is set is kept.
        QTest::newRow("http proxy, empty user left out")
            << Call([] { return API::saveProxyConfig(u"acc1"_s, proxy(u"http"_s, u"1.2.3.4"_s, u"8080"_s, {}, u"pw"_s)); })
            << u"PUT"_s << u"/api/v1/proxy/acc1"_s << QString()
            << parse(R"({"proxy_type":"http","proxy_host":"1.2.3.4","proxy_port":8080,"proxy_pass":"pw"})")
            << kDefaultTimeoutMs;
        // " 1080 " is trimmed and then sent as the number 1080. The empty password is left out.
        QTest::newRow("socks proxy, port trimmed, empty password left out")
            << Call([] { return API::saveProxyConfig(u"acc1"_s, proxy(u"socks5"_s, u"h"_s, u" 1080 "_s, u"me"_s, {})); })
            << u"PUT"_s << u"/api/v1/proxy/acc1"_s << QString()
            << parse(R"({"proxy_type":"socks5","proxy_host":"h","proxy_port":1080,"proxy_user":"me"})")
            << kDefaultTimeoutMs;
        // The leading plus is accepted, and 65535 is the highest port that passes.
        QTest::newRow("port with plus sign, highest port")
            << Call([] { return API::saveProxyConfig(u"acc1"_s, proxy(u"http"_s, u"h"_s, u"+65535"_s, {}, {})); })
            << u"PUT"_s << u"/api/v1/proxy/acc1"_s << QString()
            << parse(R"({"proxy_type":"http","proxy_host":"h","proxy_port":65535})") << kDefaultTimeoutMs;
        QTest::newRow("refund cancellation")
            << Call([] { return discard(API::refundCancel(u"acc1"_s)); }) << u"GET"_s
            << u"/api/v1/refund-cancel/acc1"_s << QString() << noBody() << kDefaultTimeoutMs;
        // When the feature is off, url is sent as null even though an address was given. The
        // timeout of 30 is still sent.
        QTest::newRow("refund cancellation off sends no address")
            << Call([] { return API::saveRefundCancel(u"acc1"_s, false, u"http://x"_s, 30); }) << u"PUT"_s
            << u"/api/v1/refund-cancel/acc1"_s << QString() << parse(R"({"enabled":false,"timeout":30,"url":null})")
            << kDefaultTimeoutMs;
        // When it is on, an empty address goes out as "" rather than null, and timeout 0 is sent
        // unchanged.
        QTest::newRow("refund cancellation on with empty address")
            << Call([] { return API::saveRefundCancel(u"acc1"_s, true, QString(), 0); }) << u"PUT"_s
            << u"/api/v1/refund-cancel/acc1"_s << QString() << parse(R"({"enabled":true,"timeout":0,"url":""})")
            << kDefaultTimeoutMs;
        QTest::newRow("deliver after agreement")
            << Call([] { return discard(API::agreeDeliver(u"acc1"_s)); }) << u"GET"_s
            << u"/api/v1/agree-deliver/acc1"_s << QString() << noBody() << kDefaultTimeoutMs;
        // An empty message becomes null even while the feature is on, and the pickup URL is sent
        // as given.
        QTest::newRow("deliver after agreement, empty message is null also when on")
            << Call([] { return API::saveAgreeDeliver(u"acc1"_s, true, QString(), u"http://p"_s); }) << u"PUT"_s
            << u"/api/v1/agree-deliver/acc1"_s << QString()
            << parse(R"({"enabled":true,"notify_message":null,"pickup_url":"http:\/\/p"})") << kDefaultTimeoutMs;
        // Text is sent without trimming, blanks included. An empty pickup URL becomes null.
        QTest::newRow("deliver after agreement, texts not trimmed")
            << Call([] { return API::saveAgreeDeliver(u"acc1"_s, false, u" 取货 "_s, QString()); }) << u"PUT"_s
            << u"/api/v1/agree-deliver/acc1"_s << QString()
            << parse(R"({"enabled":false,"notify_message":" 取货 ","pickup_url":null})") << kDefaultTimeoutMs;
        QTest::newRow("pickup suggestion")
            << Call([] { return discard(API::pickupSuggestion()); }) << u"GET"_s
            << u"/api/v1/agree-deliver/pickup-url/suggestion"_s << QString() << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // A proxy port the server cannot use is refused before anything is sent.
    void badProxyPorts_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"  "_s;
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("digits then letters") << u"80a"_s;
        // Only whole numbers from 1 to 65535 pass, so 0, -1 and 65536 each fail.
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-1"_s;
        QTest::newRow("above range") << u"65536"_s;
        QTest::newRow("fraction") << u"80.5"_s;
        // A value too large for 64 bits is rejected with the same error rather than being wrapped.
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s;
        // Blanks inside the text are not removed, so "80 80" is not read as a number.
        QTest::newRow("inner blank") << u"80 80"_s;
    }
    void badProxyPorts()
    {
        QFETCH(QString, port);
        // Every request would be accepted, so the expected error can only come from the client.
        s.answerAll(acceptingReply());
        QCOMPARE(outcome([port]() -> QCoro::Task<QString> {
                     co_await API::saveProxyConfig(u"acc1"_s, proxy(u"http"_s, u"h"_s, port, {}, {}));
                     co_return u"saved"_s;
                 }),
                 u"error: 代理端口无效"_s);
        // No request reaches the server for any rejected port.
        QCOMPARE(s.server.requests().size(), 0);
    }

    void replies_data()
    {
        // Each row below gives a server reply, a Render and the expected line.
        addResponseReplyColumns();
        // Each Render awaits one call and writes its result as a single line. A failed call shows
        // up in the expected text as "error: " followed by its message.
        const Render proxyRead = []() -> QCoro::Task<QString> {
            const API::ProxyConfig p = co_await API::proxyConfig(u"a"_s);
            co_return u"type=%1 host=%2 port=%3 user=%4 pass=%5"_s.arg(p.type, p.host, p.port, p.user, p.pass);
        };
        const Render refund = []() -> QCoro::Task<QString> {
            const API::RefundCancelConfig r = co_await API::refundCancel(u"a"_s);
            co_return u"enabled=%1 url=%2 timeout=%3"_s.arg(yes(r.enabled), r.url, QString::number(r.timeout));
        };
        const Render agree = []() -> QCoro::Task<QString> {
            const API::AgreeDeliverConfig a = co_await API::agreeDeliver(u"a"_s);
            co_return u"enabled=%1 message=%2 url=%3"_s.arg(yes(a.enabled), a.message, a.url);
        };
        const Render pickup = []() -> QCoro::Task<QString> {
            const API::PickupSuggestion p = co_await API::pickupSuggestion();
            co_return u"url=%1 warning=%2"_s.arg(p.url, p.warning);
        };
        const Render saveRefund = []() -> QCoro::Task<QString> {
            co_await API::saveRefundCancel(u"a"_s, true, u"http://x"_s, 5);
            co_return u"saved"_s;
        };
        const Render saveProxy = []() -> QCoro::Task<QString> {
            co_await API::saveProxyConfig(u"a"_s, proxy(u"none"_s, {}, {}, {}, {}));
            co_return u"saved"_s;
        };
        const Render saveAgree = []() -> QCoro::Task<QString> {
            co_await API::saveAgreeDeliver(u"a"_s, true, u"好"_s, {});
            co_return u"saved"_s;
        };

        QTest::newRow("proxy: fields")
            << reply(R"({"success":true,"data":{"proxy_type":"socks5","proxy_host":"h","proxy_port":1080,)"
                     R"("proxy_user":"u","proxy_pass":"p"}})")
            << proxyRead << u"type=socks5 host=h port=1080 user=u pass=p"_s;
        // A missing type reads as none, and every absent field reads as empty.
        QTest::newRow("proxy: missing type is none") << reply(R"({"data":{"proxy_host":"h"}})") << proxyRead
                                                     << u"type=none host=h port= user= pass="_s;
        // A port sent as text is read the same way as a number.
        QTest::newRow("proxy: port as text") << reply(R"({"data":{"proxy_type":"http","proxy_port":"1080"}})")
                                             << proxyRead << u"type=http host= port=1080 user= pass="_s;
        // A port of 0, like the negative port in the next row, reads as empty rather than as a
        // number.
        QTest::newRow("proxy: port 0 shows empty") << reply(R"({"data":{"proxy_type":"http","proxy_port":0}})")
                                                   << proxyRead << u"type=http host= port= user= pass="_s;
        QTest::newRow("proxy: negative port shows empty")
            << reply(R"({"data":{"proxy_type":"http","proxy_port":-5}})") << proxyRead
            << u"type=http host= port= user= pass="_s;
        // A reply with no data object, or with data that is not an object (next row), gives the
        // defaults rather than an error.
        QTest::newRow("proxy: no data") << reply(R"({"success":true})") << proxyRead
                                        << u"type=none host= port= user= pass="_s;
        QTest::newRow("proxy: data not an object") << reply(R"({"data":[1]})") << proxyRead
                                                   << u"type=none host= port= user= pass="_s;
        QTest::newRow("proxy: refused with message") << reply(R"({"success":false,"message":"账号不存在"})")
                                                     << proxyRead << u"error: 账号不存在"_s;
        // An empty message falls back to the proxy load's own fixed error text.
        QTest::newRow("proxy: refused, empty message") << reply(R"({"success":false,"message":""})") << proxyRead
                                                       << u"error: 加载代理配置失败"_s;
        // success 0 counts as a refusal, and a numeric message is shown as its digits, 404.
        QTest::newRow("proxy: refused, number message") << reply(R"({"success":0,"message":404})") << proxyRead
                                                        << u"error: 404"_s;
        // A top-level array cannot be read and gives the parse error text.
        QTest::newRow("proxy: array") << reply(R"([])") << proxyRead << u"error: 数据解析失败"_s;

        // A missing timeout reads as 1, and so does the negative timeout in the row after next.
        QTest::newRow("refund: no timeout gives 1") << reply(R"({"data":{"enabled":true,"url":"http:\/\/r"}})")
                                                    << refund << u"enabled=1 url=http://r timeout=1"_s;
        QTest::newRow("refund: timeout 30") << reply(R"({"data":{"timeout":30}})") << refund
                                            << u"enabled=0 url= timeout=30"_s;
        QTest::newRow("refund: negative timeout gives 1") << reply(R"({"data":{"timeout":-4}})") << refund
                                                          << u"enabled=0 url= timeout=1"_s;
        // "true" as a string is not a bool, so the flag reads as off.
        QTest::newRow("refund: enabled as text is off") << reply(R"({"data":{"enabled":"true"}})") << refund
                                                        << u"enabled=0 url= timeout=1"_s;
        QTest::newRow("refund: no data") << reply(R"({})") << refund << u"enabled=0 url= timeout=1"_s;
        // A refusal without a message falls back to this call's own fixed text.
        QTest::newRow("refund: refused") << reply(R"({"success":false})") << refund << u"error: 加载配置失败"_s;

        // enabled 1 counts as on.
        QTest::newRow("agree: fields")
            << reply(R"({"data":{"enabled":1,"notify_message":"点此取货","pickup_url":"http:\/\/p"}})") << agree
            << u"enabled=1 message=点此取货 url=http://p"_s;
        QTest::newRow("agree: no data") << reply(R"({"success":true})") << agree << u"enabled=0 message= url="_s;
        QTest::newRow("agree: refused") << reply(R"({"success":false,"message":"未开通"})") << agree
                                        << u"error: 未开通"_s;

        QTest::newRow("pickup: fields") << reply(R"({"data":{"pickup_url":"http:\/\/s/p","warning":"仅内网"}})")
                                        << pickup << u"url=http://s/p warning=仅内网"_s;
        QTest::newRow("pickup: refused") << reply(R"({"success":false})") << pickup
                                         << u"error: 获取提货页地址失败"_s;

        // data null in an accepted save is not an error.
        QTest::newRow("save: accepted") << reply(R"({"success":true,"data":null})") << saveRefund << u"saved"_s;
        // An empty message falls back to a fixed text here, while the automation saves show an
        // empty message as it is.
        QTest::newRow("save: refused, empty message") << reply(R"({"success":false,"message":""})") << saveRefund
                                                      << u"error: 保存失败"_s;
        QTest::newRow("save: refused with message") << reply(R"({"success":false,"message":"地址无效"})")
                                                    << saveProxy << u"error: 地址无效"_s;
        // A plain-text "ok" is not JSON and gives the parse error, even with status 200.
        QTest::newRow("save: not JSON") << FakeServer::Response::text("ok", 200) << saveProxy
                                        << u"error: 数据解析失败"_s;
        // An empty 2xx is a save the server made, as for every other save.
        QTest::newRow("save proxy: empty 200") << FakeServer::Response::empty(200) << saveProxy << u"saved"_s;
        QTest::newRow("save refund: empty 204") << FakeServer::Response::empty(204) << saveRefund << u"saved"_s;
        QTest::newRow("save agree: empty 200") << FakeServer::Response::empty(200) << saveAgree << u"saved"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(AccountSettingsEndpointsTest)
#include "tst_accountsettingsendpoints.moc"
