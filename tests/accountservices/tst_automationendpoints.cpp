/*
 * Checks the automation services against a fake server. Request rows fix the method, the encoded
 * path and the JSON body of each read and save. The upload slot fixes the exact multipart body and
 * the upload timeout. Reply rows fix how each reply becomes a config, a rule list, an image
 * address or an error line. The render overloads and sampleRule turn configs and rules into text,
 * so each row compares one string.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AutomationServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

QString automationYes(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

// The render overloads turn each config into one line. Bools are shown as 1 or 0 and the timeout
// as its number.
QString render(const API::ConfirmReceiptConfig &c)
{
    return u"enabled=%1 content=%2 image=%3"_s.arg(automationYes(c.enabled), c.content, c.image);
}

QString render(const API::AutoRateConfig &c)
{
    return u"enabled=%1 type=%2 text=%3 api=%4"_s.arg(automationYes(c.enabled), c.type, c.text, c.apiUrl);
}

QString render(const API::DefaultReplyConfig &c)
{
    return u"enabled=%1 once=%2 type=%3 content=%4 image=%5 api=%6 timeout=%7"_s.arg(
        automationYes(c.enabled), automationYes(c.once), c.type, c.content, c.image, c.apiUrl, QString::number(c.apiTimeout));
}

// The reason has blanks around it and comes out trimmed in the saved body. The excluded ids and
// the config object are sent as they are.
BlockRule sampleRule()
{
    BlockRule r;
    r.code = u"buyer_credit_zero"_s;
    r.enabled = true;
    r.priority = 3;
    r.reason = u" 信用不足 "_s;
    r.autoClose = true;
    r.onlyCard = true;
    r.excluded = {u"11"_s, u"12"_s};
    r.config = QJsonObject{{"threshold", 5}};
    return r;
}

// The same bytes go into the call and into the expected multipart body, so the upload check can
// compare the body byte for byte.
QByteArray pngBytes()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');
}

} // namespace

class AutomationEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        QTest::newRow("receipt message")
            << Call([] { return discard(API::confirmReceipt(u"acc1"_s)); }) << u"GET"_s
            << u"/api/v1/confirm-receipt-messages/acc1"_s << QString() << noBody() << kDefaultTimeoutMs;
        // The blank becomes %20 and the slash %2F, so the id stays one path segment.
        QTest::newRow("receipt message, id with blank and slash")
            << Call([] { return discard(API::confirmReceipt(u"a b/c"_s)); }) << u"GET"_s
            << u"/api/v1/confirm-receipt-messages/a%20b%2Fc"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("save receipt message")
            << Call([] {
                   // The fields are enabled, content and image, in that order; they are sent as
                   // message_content and message_image.
                   return API::saveConfirmReceipt(u"acc1"_s, {true, u"谢谢惠顾"_s, u"/static/r.png"_s});
               })
            << u"PUT"_s << u"/api/v1/confirm-receipt-messages/acc1"_s << QString()
            << parse(R"({"enabled":true,"message_content":"谢谢惠顾","message_image":"/static/r.png"})")
            << kDefaultTimeoutMs;
        QTest::newRow("automatic rating")
            << Call([] { return discard(API::autoRate(u"acc1"_s)); }) << u"GET"_s << u"/api/v1/auto-rate/acc1"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // The rating text is sent untrimmed, blanks included.
        QTest::newRow("save automatic rating")
            << Call([] { return API::saveAutoRate(u"acc1"_s, {false, u"api"_s, u" 好评 "_s, u"http://r"_s}); })
            << u"PUT"_s << u"/api/v1/auto-rate/acc1"_s << QString()
            << parse(R"({"enabled":false,"rate_type":"api","text_content":" 好评 ","api_url":"http:\/\/r"})")
            << kDefaultTimeoutMs;
        QTest::newRow("default reply")
            << Call([] { return discard(API::defaultReply(u"acc1"_s)); }) << u"GET"_s
            << u"/api/v1/default-replies/acc1"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("save default reply")
            << Call([] {
                   API::DefaultReplyConfig c;
                   c.enabled = true;
                   c.once = true;
                   c.type = u"text"_s;
                   c.content = u"在的"_s;
                   c.image = u"/i.png"_s;
                   // An empty apiUrl is sent as "", unlike the agree-deliver save, which turns
                   // empty text into null.
                   c.apiUrl = QString();
                   c.apiTimeout = 15;
                   return API::saveDefaultReply(u"acc1"_s, c);
               })
            << u"PUT"_s << u"/api/v1/default-replies/acc1"_s << QString()
            << parse(R"({"enabled":true,"reply_content":"在的","reply_image":"/i.png","reply_once":true,)"
                     R"("reply_type":"text","api_url":"","api_timeout":15})")
            << kDefaultTimeoutMs;
        QTest::newRow("block rules")
            << Call([] { return discard(API::deliveryBlockRules(u"acc1"_s)); }) << u"GET"_s
            << u"/api/v1/cookies/acc1/delivery-block-rules"_s << QString() << noBody() << kDefaultTimeoutMs;
        // An empty list still sends a rules key holding an empty array.
        QTest::newRow("save no block rules")
            << Call([] { return API::saveDeliveryBlockRules(u"acc1"_s, {}); }) << u"PUT"_s
            << u"/api/v1/cookies/acc1/delivery-block-rules"_s << QString() << parse(R"({"rules":[]})")
            << kDefaultTimeoutMs;
        // A rule left disabled sends priority 0, and null for its reason and config, and an empty
        // excluded list. The reason "x" and the id "9" that were set are dropped. The enabled
        // sampleRule keeps all its fields.
        QTest::newRow("save one enabled and one disabled rule")
            << Call([] {
                   BlockRule off;
                   off.code = u"repeat_buyer"_s;
                   off.reason = u"x"_s;
                   off.excluded = {u"9"_s};
                   return API::saveDeliveryBlockRules(u"acc1"_s, {sampleRule(), off});
               })
            << u"PUT"_s << u"/api/v1/cookies/acc1/delivery-block-rules"_s << QString()
            << parse(R"({"rules":[)"
                     R"({"rule_code":"buyer_credit_zero","enabled":true,"priority":3,"block_reason":"信用不足",)"
                     R"("auto_close_order":true,"only_card_after_close":true,"excluded_item_ids":["11","12"],)"
                     R"("config":{"threshold":5}},)"
                     R"({"rule_code":"repeat_buyer","enabled":false,"priority":0,"block_reason":null,)"
                     R"("auto_close_order":false,"only_card_after_close":false,"excluded_item_ids":[],"config":null}]})")
            << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // Each upload row gives the call, the expected raw path and the file name that goes into the
    // form part.
    void uploads_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("receipt image")
            << Call([] { return discard(API::uploadConfirmReceiptImage(u"acc1"_s, pngBytes())); })
            << u"/api/v1/confirm-receipt-messages/acc1/upload-image"_s << u"receipt.png"_s;
        QTest::newRow("default reply image, id encoded")
            << Call([] { return discard(API::uploadDefaultReplyImage(u"a/1"_s, pngBytes())); })
            << u"/api/v1/default-replies/a%2F1/upload-image"_s << u"reply.png"_s;
    }
    void uploads()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        s.answerAll(acceptingReply());
        // By the end, probe.last() must equal kUploadTimeoutMs, not the default timeout that the
        // other rows expect.
        TimeoutProbe probe;
        run(call);
        QCOMPARE(s.server.requests().size(), 1);
        const FakeServer::Request r = s.server.requests().constFirst();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.rawPath, path);
        QCOMPARE(r.rawQuery, QString());
        const QByteArray type = r.header("content-type");
        // The boundary has a fixed "Boundary-" prefix and a suffix that can vary, so the expected
        // body reads it back from the header.
        QVERIFY2(type.startsWith("multipart/form-data; boundary=Boundary-"), type.constData());
        // Takes everything after the first '=' in the header as the boundary.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // Builds the single form part: field name image, the row's file name, type image/png, CRLF
        // line ends, and the closing boundary ending in "--".
        const QByteArray expected = "--" + boundary + "\r\n"
            + "Content-Disposition: form-data; name=\"image\"; filename=\"" + fileName.toUtf8() + "\"\r\n"
            + "Content-Type: image/png\r\n\r\n" + pngBytes() + "\r\n--" + boundary + "--\r\n";
        QCOMPARE(r.body, expected);
        QCOMPARE(probe.last(), kUploadTimeoutMs);
    }

    void replies_data()
    {
        addResponseReplyColumns();
        // Each Render picks the render overload from the type of the awaited result.
        const Render receipt = []() -> QCoro::Task<QString> { co_return render(co_await API::confirmReceipt(u"a"_s)); };
        const Render rate = []() -> QCoro::Task<QString> { co_return render(co_await API::autoRate(u"a"_s)); };
        const Render reply1 = []() -> QCoro::Task<QString> { co_return render(co_await API::defaultReply(u"a"_s)); };
        const Render rules = []() -> QCoro::Task<QString> {
            QStringList out;
            // Each rule is written as code:name, in the order the reply lists them.
            for (const BlockRule &r : co_await API::deliveryBlockRules(u"a"_s))
                out.append(r.code + u':' + r.name);
            co_return u"rules="_s + out.join(u',');
        };
        const Render saveRate = []() -> QCoro::Task<QString> {
            // Saves a default-built config, because these rows only check how the reply is
            // handled.
            co_await API::saveAutoRate(u"a"_s, {});
            co_return u"saved"_s;
        };
        const Render saveReceipt = []() -> QCoro::Task<QString> {
            co_await API::saveConfirmReceipt(u"a"_s, {});
            co_return u"saved"_s;
        };
        const Render saveReply = []() -> QCoro::Task<QString> {
            co_await API::saveDefaultReply(u"a"_s, {});
            co_return u"saved"_s;
        };
        const Render saveRules = []() -> QCoro::Task<QString> {
            co_await API::saveDeliveryBlockRules(u"a"_s, {});
            co_return u"saved"_s;
        };
        const Render upload = []() -> QCoro::Task<QString> {
            co_return co_await API::uploadDefaultReplyImage(u"a"_s, pngBytes());
        };

        // The receipt fields are read at the top level of the reply, not under data.
        QTest::newRow("receipt: fields")
            << reply(R"({"enabled":true,"message_content":"谢谢","message_image":"/r.png"})") << receipt
            << u"enabled=1 content=谢谢 image=/r.png"_s;
        // A nonzero number counts as on, and content that is not a string reads as empty.
        QTest::newRow("receipt: enabled 2 is on, numbers are not texts")
            << reply(R"({"enabled":2,"message_content":5})") << receipt << u"enabled=1 content= image="_s;
        QTest::newRow("receipt: enabled as text true is off") << reply(R"({"enabled":"true"})") << receipt
                                                              << u"enabled=0 content= image="_s;
        QTest::newRow("receipt: refused with message")
            << reply(R"({"success":false,"message":"账号不存在"})") << receipt << u"error: 账号不存在"_s;
        // A refusal without a message falls back to a fixed error rather than giving the defaults.
        QTest::newRow("receipt: refused without message is an error, not defaults")
            << reply(R"({"success":false})") << receipt << u"error: 加载失败"_s;
        QTest::newRow("receipt: refused as 0 with empty message") << reply(R"({"success":0,"message":""})")
                                                                  << receipt << u"error: 加载失败"_s;
        QTest::newRow("receipt: array") << reply(R"([])") << receipt << u"error: 数据解析失败"_s;
        // An empty body on a read is a parse error, while an empty 2xx on a save counts as saved.
        QTest::newRow("receipt: empty body") << FakeServer::Response::empty(200) << receipt
                                             << u"error: 数据解析失败"_s;

        QTest::newRow("rating: in data") << reply(R"({"success":true,"data":{"enabled":1,"rate_type":"api",)"
                                                  R"("text_content":"好","api_url":"http:\/\/x"}})")
                                         << rate << u"enabled=1 type=api text=好 api=http://x"_s;
        // With no data object, every field takes its default and the type is text.
        QTest::newRow("rating: no data gives defaults") << reply(R"({"success":true})") << rate
                                                        << u"enabled=0 type=text text= api="_s;
        // Only exactly "api" is kept; any other spelling, such as "API", reads as text.
        QTest::newRow("rating: upper-case API is text")
            << reply(R"({"data":{"rate_type":"API"}})") << rate << u"enabled=0 type=text text= api="_s;
        // Rating fields are read only from an object under data. Top-level keys and a data array
        // both give the defaults.
        QTest::newRow("rating: keys at top level are not read")
            << reply(R"({"enabled":true,"data":[]})") << rate << u"enabled=0 type=text text= api="_s;
        QTest::newRow("rating: refused with message") << reply(R"({"success":false,"message":"无权限"})") << rate
                                                      << u"error: 无权限"_s;
        // A message that is not a string falls back to the fixed text. The proxy read, by
        // contrast, shows 404 as digits.
        QTest::newRow("rating: refused, message a number") << reply(R"({"success":false,"message":3})") << rate
                                                           << u"error: 加载失败"_s;

        QTest::newRow("default reply: fields")
            << reply(R"({"enabled":true,"reply_once":1,"reply_type":"api","reply_content":"在",)"
                     R"("reply_image":"/i.png","api_url":"http:\/\/a","api_timeout":15})")
            << reply1 << u"enabled=1 once=1 type=api content=在 image=/i.png api=http://a timeout=15"_s;
        // 0 here, and "15" as text and 1.5 in the next rows, all fall back to 80. Only the whole
        // number 15 in the fields row is kept.
        QTest::newRow("default reply: timeout 0 gives 80") << reply(R"({"api_timeout":0})") << reply1
                                                           << u"enabled=0 once=0 type=text content= image= api= timeout=80"_s;
        QTest::newRow("default reply: timeout as text gives 80") << reply(R"({"api_timeout":"15"})") << reply1
                                                                 << u"enabled=0 once=0 type=text content= image= api= timeout=80"_s;
        QTest::newRow("default reply: fractional timeout gives 80") << reply(R"({"api_timeout":1.5})") << reply1
                                                                    << u"enabled=0 once=0 type=text content= image= api= timeout=80"_s;
        // The type check is case-sensitive, so "Api" reads as text.
        QTest::newRow("default reply: upper-case type is text") << reply(R"({"reply_type":"Api"})") << reply1
                                                                << u"enabled=0 once=0 type=text content= image= api= timeout=80"_s;
        QTest::newRow("default reply: refused is an error")
            << reply(R"({"success":false,"message":"读取失败"})") << reply1 << u"error: 读取失败"_s;
        QTest::newRow("default reply: refused without message") << reply(R"({"success":false})") << reply1
                                                                << u"error: 加载失败"_s;

        // A rule with no rule_name uses its code as the name, so b becomes b:b.
        QTest::newRow("rules: in order")
            << reply(R"({"success":true,"data":[{"rule_code":"a","rule_name":"甲"},{"rule_code":"b"}]})") << rules
            << u"rules=a:甲,b:b"_s;
        // A single element that is not an object discards the whole list: the result is empty, not
        // an error.
        QTest::newRow("rules: one element not an object") << reply(R"({"data":[{"rule_code":"a"},1]})") << rules
                                                          << u"rules="_s;
        QTest::newRow("rules: missing data") << reply(R"({})") << rules << u"rules="_s;
        QTest::newRow("rules: refused") << reply(R"({"success":false})") << rules << u"error: 加载规则失败"_s;
        QTest::newRow("rules: not JSON") << FakeServer::Response::text("oops", 200) << rules
                                         << u"error: 数据解析失败"_s;

        // For saves, an empty object counts as success, and so does success given as the string
        // "false".
        QTest::newRow("save: empty object") << reply(R"({})") << saveRate << u"saved"_s;
        QTest::newRow("save: success as text counts as success") << reply(R"({"success":"false"})") << saveRate
                                                                 << u"saved"_s;
        QTest::newRow("save: refused with message") << reply(R"({"success":false,"message":"太长"})") << saveRate
                                                    << u"error: 太长"_s;
        // An empty message is shown as it is, which leaves nothing after "error: ".
        QTest::newRow("save: refused with empty message") << reply(R"({"success":false,"message":""})")
                                                          << saveRate << u"error: "_s;
        QTest::newRow("save: refused without message") << reply(R"({"success":false})") << saveRules
                                                       << u"error: 保存失败"_s;
        QTest::newRow("save: array") << reply(R"([1])") << saveRules << u"error: 数据解析失败"_s;
        // With status 400, the message in the body becomes the error.
        QTest::newRow("save: server error") << reply(R"({"message":"坏请求"})", 400) << saveRules
                                            << u"error: 坏请求"_s;
        // An empty 2xx is a save the server made, as for every other save.
        QTest::newRow("save rating: empty 200") << FakeServer::Response::empty(200) << saveRate << u"saved"_s;
        QTest::newRow("save rules: empty 204") << FakeServer::Response::empty(204) << saveRules << u"saved"_s;
        QTest::newRow("save receipt: empty 200") << FakeServer::Response::empty(200) << saveReceipt << u"saved"_s;
        QTest::newRow("save default reply: empty 200")
            << FakeServer::Response::empty(200) << saveReply << u"saved"_s;

        // An accepted upload gives back the image_url text.
        QTest::newRow("upload: address") << reply(R"({"success":true,"image_url":"/static/a.png"})") << upload
                                         << u"/static/a.png"_s;
        QTest::newRow("upload: success as 1") << reply(R"({"success":1,"image_url":"/b.png"})") << upload
                                              << u"/b.png"_s;
        // An empty address is an error even when success is true.
        QTest::newRow("upload: empty address, no message")
            << reply(R"({"success":true,"image_url":""})") << upload << u"error: 图片上传失败"_s;
        // An address alone is not enough: without success the upload counts as failed.
        QTest::newRow("upload: address without success") << reply(R"({"image_url":"/a.png"})") << upload
                                                         << u"error: 图片上传失败"_s;
        QTest::newRow("upload: refused with message")
            << reply(R"({"success":false,"message":"格式不支持"})") << upload << u"error: 格式不支持"_s;
        // A top-level array on upload gives the parse error.
        QTest::newRow("upload: not an object") << reply(R"([])") << upload << u"error: 数据解析失败：*"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(AutomationEndpointsTest)
#include "tst_automationendpoints.moc"
