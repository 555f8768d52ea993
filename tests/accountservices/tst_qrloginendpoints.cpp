/*
 * Checks the client calls for QR login, face-verification screenshots and device sessions against
 * a fake server, in two table-driven passes. The request rows call each API function, discarding
 * any returned value, and give the method, path, query, body and timeout the server must receive.
 * The reply rows give a canned response to a coroutine that renders the decoded result as one line
 * of text, which is compared with the expected line; a failed call shows up in that line as
 * "error: " followed by its message. Every row runs against the one Server member, which
 * initTestCase checks before any row.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/QRLoginServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Flattens a QR status into one line so a reply row can check every field at once; the flag prints
// as 1 or 0, so an absent flag and a false one render alike.
QString render(const API::QRStatus &s)
{
    // The multi-argument arg fills %1 to %5 in a single pass, so a field that itself contains "%2"
    // is not substituted again.
    return u"status=%1 message=%2 face=%3 account=%4 new=%5"_s.arg(s.status, s.message, s.faceQR, s.accountId,
                                                                   s.isNewAccount ? u"1"_s : u"0"_s);
}

} // namespace

class QRLoginEndpointsTest : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot and row, so its state carries from one row to the next.
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        // Each row below gives the call, then the method, path, query (a null QString when there
        // is none), body and timeout.
        addTimedRequestColumns();
        // Generate posts an empty JSON object as its body, while the revoke-others POST below
        // sends no body at all.
        QTest::newRow("generate") << Call([] { return discard(API::generateQRLogin()); }) << u"POST"_s
                                  << u"/api/v1/qr-login/generate"_s << QString() << parse("{}") << kDefaultTimeoutMs;
        QTest::newRow("status") << Call([] { return discard(API::qrLoginStatus(u"abc-123"_s)); }) << u"GET"_s
                                << u"/api/v1/qr-login/status/abc-123"_s << QString() << noBody()
                                << kDefaultTimeoutMs;
        // The id becomes one path segment, so / is sent as %2F and # as %23; sent raw, they would
        // split the path or start a fragment and reach another route.
        QTest::newRow("status, id with slash and hash")
            << Call([] { return discard(API::qrLoginStatus(u"a/b#c"_s)); }) << u"GET"_s
            << u"/api/v1/qr-login/status/a%2Fb%23c"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("face screenshot") << Call([] { return discard(API::faceScreenshot(u"acc1"_s)); }) << u"GET"_s
                                         << u"/api/v1/face-verification/screenshot/acc1"_s << QString()
                                         << noBody() << kDefaultTimeoutMs;
        // Delete and revoke yield no value, so their tasks are used without discard; the space in
        // the id is sent as %20.
        QTest::newRow("delete face screenshot")
            << Call([] { return API::deleteFaceScreenshot(u"acc 1"_s); }) << u"DELETE"_s
            << u"/api/v1/face-verification/screenshot/acc%201"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("device sessions") << Call([] { return discard(API::deviceSessions()); }) << u"GET"_s
                                         << u"/api/v1/auth/sessions"_s << QString() << noBody()
                                         << kDefaultTimeoutMs;
        QTest::newRow("revoke one session") << Call([] { return API::revokeDeviceSession(u"sid/1"_s); })
                                            << u"DELETE"_s << u"/api/v1/auth/sessions/sid%2F1"_s << QString()
                                            << noBody() << kDefaultTimeoutMs;
        QTest::newRow("revoke the others") << Call([] { return discard(API::revokeOtherDeviceSessions()); })
                                           << u"POST"_s << u"/api/v1/auth/sessions/revoke-others"_s << QString()
                                           << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void replies_data()
    {
        // Each reply row gives the canned response, the renderer and the expected line.
        addResponseReplyColumns();
        // Joins session id and code with one space, so an empty session id gives a line that
        // starts with a space.
        const Render generate = []() -> QCoro::Task<QString> {
            const API::QRLogin q = co_await API::generateQRLogin();
            co_return q.sessionId + u' ' + q.qrCode;
        };
        const Render status = []() -> QCoro::Task<QString> { co_return render(co_await API::qrLoginStatus(u"s"_s)); };
        const Render face = []() -> QCoro::Task<QString> {
            // An absent screenshot renders "none", which keeps it apart from a screenshot whose
            // path is empty ("path= time=").
            const std::optional<API::FaceScreenshot> shot = co_await API::faceScreenshot(u"a"_s);
            co_return shot ? u"path=%1 time=%2"_s.arg(shot->path, shot->time) : u"none"_s;
        };
        const Render deleteFace = []() -> QCoro::Task<QString> {
            co_await API::deleteFaceScreenshot(u"a"_s);
            co_return u"deleted"_s;
        };
        const Render sessions = []() -> QCoro::Task<QString> {
            QStringList out;
            // Each session renders as sid:name, with ":current" on the current one; with no
            // sessions the line ends right after "sessions=".
            for (const DeviceSession &d : co_await API::deviceSessions())
                out.append(d.sid + u':' + d.deviceName + (d.isCurrent ? u":current"_s : QString()));
            co_return u"sessions="_s + out.join(u',');
        };
        const Render revoke = []() -> QCoro::Task<QString> {
            co_await API::revokeDeviceSession(u"s1"_s);
            co_return u"revoked"_s;
        };
        const Render revokeOthers = []() -> QCoro::Task<QString> {
            co_return u"message="_s + co_await API::revokeOtherDeviceSessions();
        };

        // A reply with no success key still decodes, so an absent flag is not read as a refusal.
        QTest::newRow("generate: without success")
            << reply(R"({"data":{"session_id":"s1","qr_code_url":"data:image/png;base64,AAAA"}})") << generate
            << u"s1 data:image/png;base64,AAAA"_s;
        QTest::newRow("generate: empty session id is accepted")
            << reply(R"({"success":true,"data":{"session_id":"","qr_code_url":"http:\/\/q.png"}})") << generate
            << u" http://q.png"_s;
        // An empty QR code is an error: it carries the server message when there is one and falls
        // back to a fixed text otherwise, as the next row shows.
        QTest::newRow("generate: empty code with message")
            << reply(R"({"success":true,"message":"闲鱼繁忙","data":{"session_id":"s","qr_code_url":""}})")
            << generate << u"error: 闲鱼繁忙"_s;
        QTest::newRow("generate: empty code without message")
            << reply(R"({"success":true,"data":{"session_id":"s","qr_code_url":""}})") << generate
            << u"error: 生成二维码失败"_s;
        // A success of 0 is a refusal, and with no message it gets the same fallback text as an
        // empty code.
        QTest::newRow("generate: success 0 is refused")
            << reply(R"({"success":0,"data":{"session_id":"s","qr_code_url":"q"}})") << generate
            << u"error: 生成二维码失败"_s;
        // An explicit refusal with an empty message keeps that empty text, unlike an empty code
        // with no message, which gets the fallback.
        QTest::newRow("generate: refused with empty message")
            << reply(R"({"success":false,"message":""})") << generate << u"error: "_s;
        // A numeric session id is refused rather than turned into text, while an array reply is a
        // parse error.
        QTest::newRow("generate: session id a number") << reply(R"({"data":{"session_id":5,"qr_code_url":"q"}})")
                                                       << generate << u"error: 生成二维码失败"_s;
        QTest::newRow("generate: array") << reply("[]") << generate << u"error: 数据解析失败"_s;

        // A status poll on a well-formed object never fails: an absent status becomes "error" and
        // every other field stays empty.
        QTest::newRow("status: empty object") << reply("{}") << status
                                              << u"status=error message= face= account= new=0"_s;
        QTest::newRow("status: face verification")
            << reply(R"({"data":{"status":"verification_required","face_qr_url":"http:\/\/f.png"}})") << status
            << u"status=verification_required message= face=http://f.png account= new=0"_s;
        // A numeric account_id 123 becomes the text "123", and an is_new_account of 1 is true, but
        // 2 and the text "true" in the next two rows are false.
        QTest::newRow("status: success with numeric account")
            << reply(R"({"data":{"status":"success","account_info":{"account_id":123,"is_new_account":1}}})")
            << status << u"status=success message= face= account=123 new=1"_s;
        QTest::newRow("status: is_new_account 2 or text true is false")
            << reply(R"({"data":{"status":"success","account_info":{"account_id":"a","is_new_account":2}}})")
            << status << u"status=success message= face= account=a new=0"_s;
        // With no status key the status reads "error" even though account_info is present.
        QTest::newRow("status: is_new_account as text")
            << reply(R"({"data":{"account_info":{"is_new_account":"true"}}})") << status
            << u"status=error message= face= account= new=0"_s;
        // The top-level message wins over the inner one; a non-text outer message, such as 3 in
        // the next row, counts as missing, so the inner message is used.
        QTest::newRow("status: top-level message wins")
            << reply(R"({"message":"外层","data":{"status":"scanned","message":"内层"}})") << status
            << u"status=scanned message=外层 face= account= new=0"_s;
        QTest::newRow("status: inner message when outer is missing")
            << reply(R"({"message":3,"data":{"status":"expired","message":"已过期"}})") << status
            << u"status=expired message=已过期 face= account= new=0"_s;
        // A refused poll is still returned as a status, with the server message, rather than
        // raised as an error.
        QTest::newRow("status: refused poll is a status")
            << reply(R"({"success":false,"message":"会话不存在"})") << status
            << u"status=error message=会话不存在 face= account= new=0"_s;
        // A body that is not JSON is the one status case here that ends in an error.
        QTest::newRow("status: not JSON") << FakeServer::Response::text("x", 200) << status
                                          << u"error: 数据解析失败"_s;

        QTest::newRow("face: screenshot")
            << reply(R"({"success":true,"data":{"screenshot":{"path":"/static/face/a.png","created_time_str":"2024-05-01 08:30:00"}}})")
            << face << u"path=/static/face/a.png time=2024-05-01 08:30:00"_s;
        QTest::newRow("face: no time") << reply(R"({"data":{"screenshot":{"path":"/p.png"}}})") << face
                                       << u"path=/p.png time="_s;
        // An empty path still counts as a screenshot; a refusal, a missing screenshot or a
        // non-text path give none, and only an array reply fails.
        QTest::newRow("face: empty path is a screenshot") << reply(R"({"data":{"screenshot":{"path":""}}})") << face
                                                          << u"path= time="_s;
        QTest::newRow("face: refused is no screenshot")
            << reply(R"({"success":false,"data":{"screenshot":{"path":"/p.png"}}})") << face << u"none"_s;
        QTest::newRow("face: no screenshot") << reply(R"({"data":{}})") << face << u"none"_s;
        QTest::newRow("face: path not text") << reply(R"({"data":{"screenshot":{"path":1}}})") << face << u"none"_s;
        QTest::newRow("face: array") << reply("[]") << face << u"error: 数据解析失败"_s;

        // Deletion accepts an object with no success key; a refusal gives a fixed fallback text
        // unless the server sends a message.
        QTest::newRow("delete face: accepted") << reply("{}") << deleteFace << u"deleted"_s;
        QTest::newRow("delete face: refused") << reply(R"({"success":false})") << deleteFace
                                              << u"error: 删除失败"_s;
        QTest::newRow("delete face: refused with message") << reply(R"({"success":false,"message":"不存在"})")
                                                           << deleteFace << u"error: 不存在"_s;

        // The second entry has no device_name, so it renders with the fallback device name.
        QTest::newRow("sessions: list")
            << reply(R"({"data":[{"sid":"a","device_name":"MacBook","is_current":true},{"sid":"b"}]})") << sessions
            << u"sessions=a:MacBook:current,b:未知设备"_s;
        QTest::newRow("sessions: no data") << reply("{}") << sessions << u"sessions="_s;
        // A single non-object entry empties the whole list instead of being skipped.
        QTest::newRow("sessions: one element not an object") << reply(R"({"data":[{"sid":"a"},1]})") << sessions
                                                              << u"sessions="_s;
        // (A 401 of the sessions list runs the token refresh like any request
        // that carried the bearer; the request-road tests cover it.)
        QTest::newRow("sessions: error status is an ordinary error") << reply(R"({"detail":"未登录"})", 403)
                                                                     << sessions << u"error: 未登录"_s;

        QTest::newRow("revoke: accepted") << reply(R"({"success":true})") << revoke << u"revoked"_s;
        // An empty message on a refused revoke gets the fallback text, unlike a refused generate,
        // which keeps the empty message.
        QTest::newRow("revoke: refused without message") << reply(R"({"success":false,"message":""})") << revoke
                                                         << u"error: 操作失败"_s;
        // Revoking the others returns the server message as its value; with no message the value
        // is empty, and a refusal is an error.
        QTest::newRow("revoke others: message") << reply(R"({"success":true,"message":"已下线 2 台设备"})")
                                                << revokeOthers << u"message=已下线 2 台设备"_s;
        QTest::newRow("revoke others: no message") << reply("{}") << revokeOthers << u"message="_s;
        QTest::newRow("revoke others: refused") << reply(R"({"success":false})") << revokeOthers
                                                << u"error: 操作失败"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(QRLoginEndpointsTest)
#include "tst_qrloginendpoints.moc"
