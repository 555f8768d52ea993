/*
 * Checks the sign-in client calls: public settings, whether login needs a captcha, captcha
 * registration and validation, and login itself. Besides the request and reply tables, captchaFlag
 * gives one public-settings reply per row and checks the decoded boolean.
 * captchaFlagWhenServerUnreachable points the shared AuthStore at a closed port and then at an
 * empty URL, and calls s.select() at its end. loginUnauthorizedDoesNotRefresh checks that a 401
 * from login leaves the client's refresh count unchanged and sends no second request.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"

#include <QStringList>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Prints a flag as 1 or 0 so that rendered lines compare as text.
QString signinYes(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

QString render(const GeetestParams &p)
{
    return u"ok=%1 message=%2 gt=%3 challenge=%4 offline=%5 new=%6"_s.arg(signinYes(p.ok), p.message, p.gt, p.challenge,
                                                                          signinYes(p.offline), signinYes(p.newCaptcha));
}

QString render(const LoginResult &r)
{
    return u"success=%1 message=%2 token=%3 refresh=%4 user=%5 admin=%6"_s.arg(
        signinYes(r.success), r.message, r.token, r.refreshToken, r.username, signinYes(r.isAdmin));
}

} // namespace

class SignInEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        QTest::newRow("public settings") << Call([] { return discard(API::publicSettings()); }) << u"GET"_s
                                         << u"/api/v1/system-settings/public"_s << QString() << noBody()
                                         << kDefaultTimeoutMs;
        QTest::newRow("captcha flag reads the public settings")
            << Call([] { return discard(API::loginCaptchaEnabled()); }) << u"GET"_s
            << u"/api/v1/system-settings/public"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("captcha registration") << Call([] { return discard(API::geetestRegister()); }) << u"GET"_s
                                              << u"/api/v1/geetest/register"_s << QString() << noBody()
                                              << kDefaultTimeoutMs;
        // The three result values go to challenge, validate and seccode in that order, and the
        // pipe in the seccode is sent unchanged inside the JSON.
        QTest::newRow("captcha check")
            << Call([] { return discard(API::geetestValidate({u"c1"_s, u"v1"_s, u"s1|jordan"_s})); }) << u"POST"_s
            << u"/api/v1/geetest/validate"_s << QString()
            << parse(R"({"challenge":"c1","validate":"v1","seccode":"s1|jordan"})") << kDefaultTimeoutMs;
        // With no captcha the body has exactly two keys, and the password keeps its surrounding
        // spaces instead of being trimmed.
        QTest::newRow("login without captcha: exactly two keys")
            << Call([] { return discard(API::login(u"admin"_s, u" p@ss w "_s, std::nullopt)); }) << u"POST"_s
            << u"/api/v1/auth/login"_s << QString() << parse(R"({"username":"admin","password":" p@ss w "})")
            << kDefaultTimeoutMs;
        // A captcha result adds three prefixed keys; the non-ASCII user name is sent as is.
        QTest::newRow("login with captcha")
            << Call([] { return discard(API::login(u"运营"_s, u"pw"_s, GeetestResult{u"c"_s, u"v"_s, u"s"_s})); })
            << u"POST"_s << u"/api/v1/auth/login"_s << QString()
            << parse(R"({"username":"运营","password":"pw","geetest_challenge":"c","geetest_validate":"v",)"
                     R"("geetest_seccode":"s"})")
            << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // Whether the sign-in needs a captcha, by the public settings' answer.
    void captchaFlag_data()
    {
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<bool>("required");
        // The flag call requests the same settings path, and the rows match reading its text map.
        // A missing or empty value means required; otherwise only "true" in any case or "1" mean
        // required. So the number 0 becomes "0" and is off, booleans and null become empty text
        // and count as required, and any failed request also counts as required.
        QTest::newRow("empty object") << reply("{}") << true;
        QTest::newRow("no flag") << reply(R"({"site_name":"x"})") << true;
        QTest::newRow("true") << reply(R"({"login_captcha_enabled":"true"})") << true;
        QTest::newRow("TRUE") << reply(R"({"login_captcha_enabled":"TRUE"})") << true;
        QTest::newRow("True") << reply(R"({"login_captcha_enabled":"True"})") << true;
        QTest::newRow("1") << reply(R"({"login_captcha_enabled":"1"})") << true;
        QTest::newRow("false") << reply(R"({"login_captcha_enabled":"false"})") << false;
        QTest::newRow("0") << reply(R"({"login_captcha_enabled":"0"})") << false;
        QTest::newRow("yes") << reply(R"({"login_captcha_enabled":"yes"})") << false;
        QTest::newRow("on") << reply(R"({"login_captcha_enabled":"on"})") << false;
        QTest::newRow("empty text") << reply(R"({"login_captcha_enabled":""})") << true;
        QTest::newRow("number 1") << reply(R"({"login_captcha_enabled":1})") << true;
        QTest::newRow("number 1.0") << reply(R"({"login_captcha_enabled":1.0})") << true;
        QTest::newRow("number 0") << reply(R"({"login_captcha_enabled":0})") << false;
        QTest::newRow("boolean true") << reply(R"({"login_captcha_enabled":true})") << true;
        QTest::newRow("boolean false") << reply(R"({"login_captcha_enabled":false})") << true;
        QTest::newRow("null") << reply(R"({"login_captcha_enabled":null})") << true;
        QTest::newRow("array reply") << reply(R"([{"login_captcha_enabled":"false"}])") << true;
        QTest::newRow("not JSON") << FakeServer::Response::text("<html>", 200) << true;
        QTest::newRow("server error") << reply(R"({"login_captcha_enabled":"false"})", 500) << true;
        QTest::newRow("network error: connection dropped") << FakeServer::Response::dropped() << true;
    }
    void captchaFlag()
    {
        QFETCH(FakeServer::Response, reply);
        QFETCH(bool, required);
        s.select();
        // Routes are cleared first so that only this row's reply answers the settings request.
        s.server.clearRoutes();
        s.server.route(u"GET"_s, u"/api/v1/system-settings/public"_s, reply);
        QCOMPARE(awaitTask(API::loginCaptchaEnabled()), required);
    }

    void captchaFlagWhenServerUnreachable()
    {
        // A port nobody listens on: connection refused.
        QTcpServer probe;
        // Listening on an address with no port chosen takes a free one, and closing it straight
        // away leaves a port where connections are refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        // The server URL lives in shared state, so the slot ends with s.select() before later
        // slots use the client.
        AuthStore::shared().setServerURL(u"http://127.0.0.1:%1"_s.arg(port));
        QCOMPARE(awaitTask(API::loginCaptchaEnabled()), true);
        // An empty server URL also gives true, the same as a refused connection.
        AuthStore::shared().setServerURL(QString());
        QCOMPARE(awaitTask(API::loginCaptchaEnabled()), true);
        s.select();
    }

    void replies_data()
    {
        addResponseReplyColumns();
        const Render settings = []() -> QCoro::Task<QString> {
            // The map iterates in sorted key order, so the rendered line is stable.
            const QMap<QString, QString> map = co_await API::publicSettings();
            QStringList out;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                out.append(it.key() + u'=' + it.value());
            co_return out.join(u';');
        };
        const Render reg = []() -> QCoro::Task<QString> { co_return render(co_await API::geetestRegister()); };
        const Render check = []() -> QCoro::Task<QString> {
            const GeetestResult solved{u"c"_s, u"v"_s, u"s"_s};
            co_return signinYes(co_await API::geetestValidate(solved));
        };
        const Render login = []() -> QCoro::Task<QString> {
            co_return render(co_await API::login(u"u"_s, u"p"_s, std::nullopt));
        };

        // Numbers become text (2.0 becomes "2", while 2.5 stays "2.5"); booleans, null, objects
        // and arrays become empty text.
        QTest::newRow("settings: every value as text")
            << reply(R"({"a":"x","b":2,"c":2.5,"d":2.0,"e":true,"f":null,"g":{"x":1},"h":[1]})") << settings
            << u"a=x;b=2;c=2.5;d=2;e=;f=;g=;h="_s;
        QTest::newRow("settings: empty") << reply("{}") << settings << QString();
        QTest::newRow("settings: array") << reply("[]") << settings << u"error: 数据解析失败：*"_s;

        // ok comes from the top-level success; offline is the inverse of data.success, and
        // new_captcha is true when absent.
        QTest::newRow("register: all fields")
            << reply(R"({"success":true,"data":{"gt":"g1","challenge":"c1","success":1,"new_captcha":true}})") << reg
            << u"ok=1 message= gt=g1 challenge=c1 offline=0 new=1"_s;
        // With no data, offline stays 0 and new_captcha keeps its default of true.
        QTest::newRow("register: no data")
            << reply(R"({"success":false,"message":"未配置"})") << reg
            << u"ok=0 message=未配置 gt= challenge= offline=0 new=1"_s;
        QTest::newRow("register: data success 0 is offline")
            << reply(R"({"success":true,"data":{"gt":"g","success":0,"new_captcha":false}})") << reg
            << u"ok=1 message= gt=g challenge= offline=1 new=0"_s;
        // A data.success given as the text "0" also marks offline.
        QTest::newRow("register: data success as text 0 is offline")
            << reply(R"({"success":true,"data":{"success":"0"}})") << reg
            << u"ok=1 message= gt= challenge= offline=1 new=1"_s;
        // A data value that is not an object leaves every captcha field at its default.
        QTest::newRow("register: data not an object") << reply(R"({"success":true,"data":"x"})") << reg
                                                      << u"ok=1 message= gt= challenge= offline=0 new=1"_s;
        QTest::newRow("register: array") << reply("[]") << reg << u"error: 数据解析失败：*"_s;

        // Validation passes on an object with no success key; a refusal uses the server message or
        // a fixed fallback.
        QTest::newRow("check: empty object passes") << reply("{}") << check << u"1"_s;
        QTest::newRow("check: refused without message") << reply(R"({"success":false})") << check
                                                        << u"error: 验证失败"_s;
        QTest::newRow("check: refused with message") << reply(R"({"success":false,"message":"验证码已过期"})")
                                                     << check << u"error: 验证码已过期"_s;

        QTest::newRow("login: accepted")
            << reply(R"({"success":true,"token":"t1","refresh_token":"r1","username":"admin","is_admin":true})")
            << login << u"success=1 message= token=t1 refresh=r1 user=admin admin=1"_s;
        // A refused login is returned as a result with success 0, while an error status with a
        // detail field, in the row below, is raised as an error.
        QTest::newRow("login: refused is data") << reply(R"({"success":false,"message":"密码错误"})") << login
                                                << u"success=0 message=密码错误 token= refresh= user= admin=0"_s;
        QTest::newRow("login: success with empty token is decoded") << reply(R"({"success":true,"token":""})")
                                                                    << login
                                                                    << u"success=1 message= token= refresh= user= admin=0"_s;
        // The number 42 becomes the user name "42", and the text "yes" sets admin, although the
        // same text turns the captcha flag off.
        QTest::newRow("login: number as user name") << reply(R"({"username":42,"is_admin":"yes"})") << login
                                                    << u"success=0 message= token= refresh= user=42 admin=1"_s;
        QTest::newRow("login: error status with detail") << reply(R"({"detail":"用户名或密码错误"})", 401) << login
                                                         << u"error: 用户名或密码错误"_s;
        QTest::newRow("login: array") << reply("[]") << login << u"error: 数据解析失败：*"_s;
    }
    void replies() { verifyResponseReplyRow(s); }

    // A 401 of the login is an ordinary failure: no token refresh, no logout.
    void loginUnauthorizedDoesNotRefresh()
    {
        // Resetting first gives the slot only its own route and an empty request list.
        s.reset();
        s.server.route(u"POST"_s, u"/api/v1/auth/login"_s, reply(R"({"detail":"用户名或密码错误"})", 401));
        // The refresh count is read before the call, so the check below sees only refreshes caused
        // by this login.
        const int refreshes = APIClient::shared().refreshCount();
        QCOMPARE(outcome([]() -> QCoro::Task<QString> {
                     co_return render(co_await API::login(u"u"_s, u"p"_s, std::nullopt));
                 }),
                 u"error: 用户名或密码错误"_s);
        QCOMPARE(APIClient::shared().refreshCount(), refreshes);
        // Only the login request reaches the server: no refresh call is made and the login is not
        // retried.
        QCOMPARE(s.server.requests().size(), 1);
    }
};

VELMORA_TEST(SignInEndpointsTest)
#include "tst_signinendpoints.moc"
