/*
 * Tests APIClient against an in-process FakeServer. Areas covered are URL and query building,
 * headers and bodies, error texts, cancelling and timeouts, the 401 → token refresh → retry path,
 * logging out when the session expires, multipart uploads and envelope helpers. Each slot drives
 * coroutines through the Await.h helpers while the fake server records every request it gets. init
 * resets the routes, points AuthStore at the server, stores the session old/r1 and then clears the
 * record. cleanup logs out and waits until every server logout has arrived, so one test's late
 * logout never shows up among the next test's requests. APIClient and AuthStore are shared
 * singletons, so state carries from slot to slot.
 */
#include "Await.h"
#include "FakeServer.h"
#include "TestRegistry.h"

#include "Core/APIClient.h"
#include "Core/NetworkErrorText.h"
#include "Core/APIEnvelopes.h"
#include "Core/AuthStore.h"
#include "Core/Keychain.h"
#include "Core/RequestPath.h"
#include "Core/Services/AuthServices.h"
#include "Core/Services/QRLoginServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The message every request fails with once the session ends because refresh was refused, missing
// or overtaken.
const QString kExpired = u"登录已过期，请重新登录"_s;

// Lower-cases the name because the recorded headers are looked up in lower case; the slots also
// check absence with lowercase keys such as "content-type".
QByteArray header(const FakeServer::Request &r, const QByteArray &name)
{
    return r.headers.value(name.toLower());
}

// The 401 reply that starts a token refresh for a request that carried the bearer.
FakeServer::Response unauthorized()
{
    return FakeServer::Response::json(QJsonObject{{"detail", "Token expired"}}, 401);
}

// The only reply shape the refresh is shown to accept: status 200, success true, and text token
// and refresh_token. refreshRefused varies each part.
FakeServer::Response refreshed(const QString &token, const QString &refresh)
{
    return FakeServer::Response::json(
        QJsonObject{{"success", true}, {"token", token}, {"refresh_token", refresh}});
}

// Answers 200 to the bearer `good`, 401 to anything else.
FakeServer::Handler acceptOnly(const QByteArray &good)
{
    // Captures the token by value, so the handler stays valid after acceptOnly returns.
    return [good](const FakeServer::Request &r) {
        if (header(r, "Authorization") == "Bearer " + good)
            return FakeServer::Response::json(QJsonObject{{"ok", true}});
        return unauthorized();
    };
}

// A screen-like object: starts a load from a member coroutine and checks a
// guard of itself after the await before touching a member.
class FakeScreen : public QObject
{
public:
    // Static because the counting happens after the screen is deleted. It counts loads whose
    // screen was gone when the await resumed.
    static inline int dropped = 0;
    // Of those dropped loads, the ones that ended with a cancelled APIError, which is expected
    // only when the request was tied to the screen.
    static inline int droppedCancelled = 0;

    QString text;
    QString error;

    // The coroutine frame outlives the object, so after each resume it checks guard before
    // touching text or error. Without the check, a reply arriving after delete would write to
    // freed memory.
    QCoro::Task<void> load(QString path, bool abortOnClose)
    {
        // QPointer becomes null when the object is destroyed, which is what tells the resumed
        // coroutine that the screen is gone.
        QPointer<FakeScreen> guard(this);
        try {
            // With abortOnClose, the token is tied to this object; screenClosedBeforeAnswer shows
            // that deleting it aborts the request as cancelled. A default token leaves the request
            // running, so the answer arrives late and is dropped.
            const CancelToken cancel = abortOnClose ? CancelToken(this) : CancelToken();
            const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, {}, {}, {},
                                                                       std::nullopt, cancel);
            // The answer arrived after the screen was deleted; it is counted and thrown away.
            if (!guard) {
                ++dropped;
                co_return;
            }
            text = QString::fromUtf8(bytes);
        } catch (const APIError &e) {
            // The request failed after the screen was gone; cancelled tells apart an abort caused
            // by the deletion.
            if (!guard) {
                ++dropped;
                droppedCancelled += e.cancelled ? 1 : 0;
                co_return;
            }
            error = e.message;
        }
    }
};

// A minimal record with a fromJson, enough for APIClient::decode to build a DataList<Phrase>.
struct Phrase
{
    qint64 id = 0;
    QString title;
    static Phrase fromJson(const QJsonObject &o)
    {
        // A missing title reads as an empty string, so the second phrase in endpointExamples still
        // decodes.
        return {o.value("id"_L1).toInteger(), o.value("title"_L1).toString()};
    }
};

// Endpoints written the way the client's header shows them.
QCoro::Task<QList<Phrase>> quickPhrases(CancelToken cancel)
{
    // The reply's "data" array is decoded into Phrase values. Per the test, the cancel token is
    // passed down to send.
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::GET, u"/api/v1/quick-phrases"_s, {}, {}, {}, {}, cancel);
    co_return APIClient::decode<DataList<Phrase>>(bytes).data;
}

QCoro::Task<void> deletePhrase(QString id)
{
    // segment encodes '/' so "7/8" stays one path segment. endpointExamples shows that ".." is
    // refused without reaching the server, and that success false becomes the given message.
    co_await API::ok(HTTPMethod::DELETE, u"/api/v1/quick-phrases/"_s + RequestPath::segment(id),
                     std::nullopt, u"删除失败"_s);
}

} // namespace

// The server, the two logout counters and the shared AuthStore live across all slots.
class APIClientTest : public QObject
{
    Q_OBJECT

    FakeServer *server = nullptr;
    // Counts AuthStore::loggedOut signals; cleanup waits until logoutsReceived catches up with it.
    int logoutsSent = 0;
    // Counts logout requests that reached the fake server, whichever test sent them.
    int logoutsReceived = 0;

    AuthStore &auth() { return AuthStore::shared(); }

    // The defaults old/r1 are the bearer and refresh token the slots expect unless they log in
    // again.
    void login(const QString &token = u"old"_s, const QString &refresh = u"r1"_s)
    {
        auth().save(token, refresh, u"operator"_s, false);
    }

    // The refresh and logout requests recorded since the last clear, used to count refresh
    // attempts and logouts.
    QList<FakeServer::Request> refreshes() const { return server->requestsTo(u"/api/v1/auth/refresh"_s); }
    QList<FakeServer::Request> logouts() const { return server->requestsTo(u"/api/v1/auth/logout"_s); }

private Q_SLOTS:
    // Creates the server once for the whole run.
    void initTestCase()
    {
        server = new FakeServer(this);
        QVERIFY(server->listen());
        APIClient::shared(); // listens for logouts from now on
        // Counts every logout signal so cleanup can wait for the matching server request.
        connect(&auth(), &AuthStore::loggedOut, this, [this] { ++logoutsSent; });
        connect(server, &FakeServer::requestReceived, this, [this](const FakeServer::Request &r) {
            if (r.path == u"/api/v1/auth/logout"_s)
                ++logoutsReceived;
        });
    }

    // Routes logout first so every logout gets an answer, then sets the URL and session. Clearing
    // the record last leaves only the test's own requests in it.
    void init()
    {
        server->clearRoutes();
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        auth().setServerURL(server->baseUrl());
        login();
        server->clearRequests();
    }

    // Sets the URL back before logging out, because some slots point it at a prefix, a blank
    // address or a closed port, and the logout must reach the live fake.
    void cleanup()
    {
        // Every server logout has arrived before the next test starts, so
        // none lands among that test's requests.
        auth().setServerURL(server->baseUrl());
        auth().logout();
        QTRY_COMPARE(logoutsReceived, logoutsSent);
    }

    // ---- addresses -----------------------------------------------------------

    void queryOrder()
    {
        // The Query items are sorted by key (a before b), the item with no value (c) is dropped,
        // and the path's own query follows in its written order. That gives "a=2&b=1&z=9&y=8".
        server->route(u"GET"_s, u"/api/v1/items"_s, FakeServer::Response::json(QJsonObject{}));
        const Query query{{u"b"_s, u"1"_s}, {u"a"_s, u"2"_s}, {u"c"_s, std::nullopt}};
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/items?z=9&y=8"_s, query));
        QVERIFY(!r.error);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().rawQuery, u"a=2&b=1&z=9&y=8"_s);
    }

    // Every reserved character in a value (&, =, +, space, #, %) and non-ASCII text is
    // percent-encoded. The query written into the path through queryValue gets the same treatment,
    // so both decode back exactly.
    void queryValuesFullyEncoded()
    {
        server->route(u"GET"_s, u"/api/v1/search"_s, FakeServer::Response::json(QJsonObject{}));
        const Query query{{u"q"_s, u"a&b=c+d #%张"_s}};
        const QString pathQuery = u"/api/v1/search?tag="_s + RequestPath::queryValue(u"x&y=1+1"_s);
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, pathQuery, query));
        QVERIFY(!r.error);
        const auto request = server->requests().first();
        QCOMPARE(request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"a&b=c+d #%张"_s);
        QCOMPARE(request.query.queryItemValue(u"tag"_s, QUrl::FullyDecoded), u"x&y=1+1"_s);
        QVERIFY(request.rawQuery.startsWith(u"q=a%26b%3Dc%2Bd%20%23%25"_s));
        QVERIFY(request.rawQuery.endsWith(u"&tag=x%26y%3D1%2B1"_s));
    }

    // '/', '?' and '#' inside an id are encoded, so the server sees one segment and no query; the
    // decoded path shows the original characters.
    void idIsOneSegment()
    {
        server->routePrefix(u"GET"_s, u"/api/v1/items/"_s, FakeServer::Response::json(QJsonObject{}));
        const auto r = await(APIClient::shared().send(
            HTTPMethod::GET, u"/api/v1/items/"_s + RequestPath::segment(u"a/b?c#d"_s) + u"/detail"_s));
        QVERIFY(!r.error);
        const auto request = server->requests().first();
        QCOMPARE(request.rawPath, u"/api/v1/items/a%2Fb%3Fc%23d/detail"_s);
        QCOMPARE(request.path, u"/api/v1/items/a/b?c#d/detail"_s);
        QVERIFY(request.rawQuery.isEmpty());
    }

    // The base address's path is kept as a prefix, and its trailing slashes do not double when the
    // request path is joined.
    void basePathPrefix()
    {
        auth().setServerURL(server->baseUrl() + u"/prefix//"_s);
        server->route(u"GET"_s, u"/prefix/api/v1/ping"_s, FakeServer::Response::json(QJsonObject{}));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/ping"_s));
        QVERIFY(!r.error);
        QCOMPARE(server->requests().first().rawPath, u"/prefix/api/v1/ping"_s);
    }

    // A blank address fails with a fixed message before anything is sent.
    void noServerAddress()
    {
        auth().setServerURL(u"   "_s);
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/ping"_s));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, u"请先填写服务器地址"_s);
        QVERIFY(server->requests().isEmpty());
    }

    // ---- headers and bodies --------------------------------------------------

    void headers()
    {
        // Both requests carry the platform, device name, app version and bearer headers. Only the
        // POST with a JSON body gets Content-Type application/json; the bodiless GET gets none.
        server->route(u"POST"_s, u"/api/v1/things"_s, FakeServer::Response::json(QJsonObject{}));
        server->route(u"GET"_s, u"/api/v1/things"_s, FakeServer::Response::json(QJsonObject{}));
        QVERIFY(!await(APIClient::shared().jsonAny(HTTPMethod::POST, u"/api/v1/things"_s,
                                                   QJsonObject{{"name", "x"}})).error);
        QVERIFY(!await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s)).error);
        QCOMPARE(server->requests().size(), 2);
        const auto post = server->requests().at(0);
        QCOMPARE(post.method, u"POST"_s);
        QCOMPARE(header(post, "X-Platform"), QByteArray("mac"));
        QCOMPARE(header(post, "X-Device-Name"), DeviceInfo::deviceName());
        QCOMPARE(header(post, "X-App-Version"), DeviceInfo::version().toUtf8());
        QCOMPARE(header(post, "Authorization"), QByteArray("Bearer old"));
        QCOMPARE(header(post, "Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.json().toObject(), (QJsonObject{{"name", "x"}}));
        const auto get = server->requests().at(1);
        QVERIFY(!get.headers.contains("content-type"));
        QCOMPARE(header(get, "Authorization"), QByteArray("Bearer old"));
    }

    void methods()
    {
        // Routes all four methods on one path, so each request's method is the only thing that
        // differs.
        for (const QString &m : {u"GET"_s, u"POST"_s, u"PUT"_s, u"DELETE"_s})
            server->route(m, u"/api/v1/m"_s, FakeServer::Response::json(QJsonObject{}));
        for (HTTPMethod m : {HTTPMethod::GET, HTTPMethod::POST, HTTPMethod::PUT, HTTPMethod::DELETE})
            QVERIFY(!await(APIClient::shared().send(m, u"/api/v1/m"_s)).error);
        QStringList seen;
        for (const auto &r : server->requests())
            seen << r.method;
        QCOMPARE(seen, (QStringList{u"GET"_s, u"POST"_s, u"PUT"_s, u"DELETE"_s}));
    }

    // ---- failures --------------------------------------------------------------

    void failedReplies_data()
    {
        // The message comes from a text detail, or else from a text message, or else from a
        // generic text with the status code. A list detail with a text message uses the message; a
        // number message falls back to the status text, as do HTML and empty bodies.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 html") << 500 << QByteArray("<html><body>Internal error</body></html>") << u"请求失败（500）"_s;
        QTest::newRow("422 list detail, text message")
            << 422 << QByteArray(R"({"detail":[{"loc":["body","name"]}],"message":"名称不能为空"})") << u"名称不能为空"_s;
        QTest::newRow("404 detail") << 404 << QByteArray(R"({"detail":"Not Found"})") << u"Not Found"_s;
        QTest::newRow("400 number message") << 400 << QByteArray(R"({"message":5})") << u"请求失败（400）"_s;
        QTest::newRow("502 empty") << 502 << QByteArray() << u"请求失败（502）"_s;
        QTest::newRow("403 on auth path stays") << 403 << QByteArray(R"({"detail":"禁止"})") << u"禁止"_s;
    }
    // No error here is a cancel, and none of these statuses ends the session; only 401 is handled
    // differently.
    void failedReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Every body is served as text/html, so the message is taken from what the body parses to,
        // not from its content type.
        server->route(u"GET"_s, u"/api/v1/fail"_s, FakeServer::Response::text(body, status, "text/html"));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/fail"_s));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, message);
        QVERIFY(!r.error->cancelled);
        QVERIFY(auth().isLoggedIn());
    }

    // A 204 with no body is a success carrying an empty byte array, not an error.
    void emptySuccessBody()
    {
        server->route(u"DELETE"_s, u"/api/v1/x"_s, FakeServer::Response::text({}, 204));
        const auto r = await(APIClient::shared().send(HTTPMethod::DELETE, u"/api/v1/x"_s));
        QVERIFY(r.value);
        QVERIFY(r.value->isEmpty());
    }

    // A reply that breaks off after a 2xx status line is a network failure,
    // never a success with the part that arrived.
    void brokenReplies_data()
    {
        // cutShort announces contentLength bytes but sends fewer, then either closes or stalls.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("contentLength");
        QTest::addColumn<bool>("close");
        QTest::newRow("short body, then closed") << u"GET"_s << QByteArray(R"({"data":[1,2)") << 40 << true;
        QTest::newRow("headers only, then closed") << u"DELETE"_s << QByteArray() << 20 << true;
        QTest::newRow("short body, then stalled") << u"GET"_s << QByteArray(R"({"data":[1,2)") << 40 << false;
        QTest::newRow("headers only, then stalled") << u"PUT"_s << QByteArray() << 20 << false;
    }
    // Each broken reply must end as a network error that is not a cancel and leaves the session
    // alone; the message shows any bytes wrongly returned as a value.
    void brokenReplies()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(int, contentLength);
        QFETCH(bool, close);
        server->route(method, u"/api/v1/broken"_s, FakeServer::Response::cutShort(body, contentLength, close));
        // The rows use only GET, PUT and DELETE, so any other name maps to DELETE.
        const HTTPMethod m = method == u"GET"_s ? HTTPMethod::GET
            : method == u"PUT"_s               ? HTTPMethod::PUT
                                               : HTTPMethod::DELETE;
        // The 300 ms timeout is what ends the stalled rows; without it they would wait for the
        // full await limit.
        const auto r = await(APIClient::shared().send(m, u"/api/v1/broken"_s, {}, {}, {},
                                                      std::chrono::milliseconds(300)));
        QVERIFY2(r.error, r.value ? r.value->constData() : "");
        QVERIFY2(r.error->message.startsWith(u"网络错误："_s), qPrintable(r.error->message));
        QVERIFY(!r.error->cancelled);
        QVERIFY(auth().isLoggedIn());
    }

    // Requests of a method that carries a body say so also when it is empty.
    void bodilessContentLength_data()
    {
        // An empty expected value means no Content-Length header was sent at all.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("contentLength"); // empty: no such header
        QTest::newRow("GET") << u"GET"_s << QByteArray();
        QTest::newRow("POST") << u"POST"_s << QByteArray("0");
        QTest::newRow("PUT") << u"PUT"_s << QByteArray("0");
        QTest::newRow("DELETE") << u"DELETE"_s << QByteArray("0");
    }
    // Only GET sends no Content-Length; POST, PUT and DELETE send "0". None has a body or a
    // Content-Type.
    void bodilessContentLength()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, contentLength);
        server->route(method, u"/api/v1/m"_s, FakeServer::Response::json(QJsonObject{}));
        const HTTPMethod m = method == u"GET"_s ? HTTPMethod::GET
            : method == u"POST"_s              ? HTTPMethod::POST
            : method == u"PUT"_s               ? HTTPMethod::PUT
                                               : HTTPMethod::DELETE;
        QVERIFY(!await(APIClient::shared().send(m, u"/api/v1/m"_s)).error);
        const auto request = server->requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(header(request, "Content-Length"), contentLength);
        QVERIFY(!request.headers.contains("content-type"));
        QVERIFY(request.body.isEmpty());
    }

    // jsonAny accepts only an object or an array. An empty body, a bare number or a bare string
    // fails with the parse message.
    void jsonAnyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("number") << QByteArray("42") << false;
        QTest::newRow("text") << QByteArray("\"x\"") << false;
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true;
        QTest::newRow("array") << QByteArray(R"([1,2])") << true;
    }
    // For accepted bodies, checks that the value kept the array-versus-object shape of what was
    // sent.
    void jsonAnyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        server->route(u"GET"_s, u"/api/v1/j"_s, FakeServer::Response::json(body, 200));
        const auto r = await(APIClient::shared().jsonAny(HTTPMethod::GET, u"/api/v1/j"_s));
        if (ok) {
            QVERIFY(r.value);
            QCOMPARE(QJsonDocument::fromJson(body).isArray(), r.value->isArray());
        } else {
            QVERIFY(r.error);
            QCOMPARE(r.error->message, u"数据解析失败"_s);
        }
    }

    // The server in the inner block listens and is then destroyed, so its address refuses
    // connections. The message is the client's own text, while Qt's description goes into detail.
    void connectionRefused()
    {
        QString url;
        {
            FakeServer gone;
            QVERIFY(gone.listen());
            url = gone.baseUrl();
        }
        auth().setServerURL(url);
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/ping"_s));
        QVERIFY(r.error);
        // Our own words; Qt's description is only the detail.
        QCOMPARE(r.error->message, u"网络错误：连接被拒绝"_s);
        QVERIFY(!r.error->detail.isEmpty());
        QVERIFY(!r.error->cancelled);
    }

    // Every failure of the connection itself reads in Chinese of our own.
    void connectionFailureTexts_data()
    {
        // NetworkError values are passed as int in the data table and cast back in the test.
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << u"连接被拒绝"_s;
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << u"找不到服务器"_s;
        QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << u"服务器断开了连接"_s;
        QTest::newRow("timeout") << int(QNetworkReply::TimeoutError) << u"连接超时"_s;
        QTest::newRow("tls") << int(QNetworkReply::SslHandshakeFailedError) << u"安全连接失败"_s;
        QTest::newRow("proxy") << int(QNetworkReply::ProxyConnectionRefusedError) << u"无法连接代理服务器"_s;
        QTest::newRow("unknown") << int(QNetworkReply::UnknownNetworkError) << u"无法连接服务器"_s;
    }
    void connectionFailureTexts()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QCOMPARE(NetworkErrorText::describe(QNetworkReply::NetworkError(error)), text);
    }

    // ---- cancelling ------------------------------------------------------------

    void cancelWhileWaiting()
    {
        // The answer is delayed 5 s, and the cancel comes after the request reached the server.
        // Finishing within 2 s proves the request was aborted rather than left to wait. A cancel
        // still reads as a network error, with cancelled set.
        server->route(u"GET"_s, u"/api/v1/slow"_s, [](const FakeServer::Request &) {
            auto response = FakeServer::Response::json(QJsonObject{});
            response.delayMs = 5000;
            return response;
        });
        QSignalSpy received(server, &FakeServer::requestReceived);
        const CancelToken cancel = CancelToken::make();
        auto out = start(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/slow"_s, {}, {}, {}, std::nullopt, cancel));
        QVERIFY(received.wait());
        cancel.cancel();
        QVERIFY(finish(out, 2000));
        QVERIFY(out->error);
        QVERIFY(out->error->cancelled);
        QVERIFY(out->error->message.startsWith(u"网络错误："_s));
    }

    // A token cancelled before send fails at once as cancelled, and nothing reaches the server.
    void cancelledBeforeStart()
    {
        const CancelToken cancel = CancelToken::make();
        cancel.cancel();
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/x"_s, {}, {}, {}, std::nullopt, cancel));
        QVERIFY(r.error);
        QVERIFY(r.error->cancelled);
        QVERIFY(r.error->message.startsWith(u"网络错误："_s));
        QVERIFY(server->requests().isEmpty());
    }

    // A 200 ms timeout against a 3 s answer fails with the network prefix, but cancelled stays
    // false, which is what tells a timeout from a cancel.
    void timeoutIsNotCancel()
    {
        server->route(u"GET"_s, u"/api/v1/slow"_s, [](const FakeServer::Request &) {
            auto response = FakeServer::Response::json(QJsonObject{});
            response.delayMs = 3000;
            return response;
        });
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/slow"_s, {}, {}, {},
                                                      std::chrono::milliseconds(200)));
        QVERIFY(r.error);
        QVERIFY(!r.error->cancelled);
        QVERIFY(r.error->message.startsWith(u"网络错误："_s));
    }

    // false keeps a default token, so the late answer is dropped; true ties the token to the
    // screen, so the request is aborted.
    void screenClosedBeforeAnswer_data()
    {
        QTest::addColumn<bool>("abortOnClose");
        QTest::newRow("answer dropped") << false;
        QTest::newRow("request aborted") << true;
    }
    // Deletes the screen after the server has the request but before its 300 ms answer. Either way
    // exactly one load is dropped; only the tied token ends in a cancelled error.
    void screenClosedBeforeAnswer()
    {
        QFETCH(bool, abortOnClose);
        server->route(u"GET"_s, u"/api/v1/slow"_s, [](const FakeServer::Request &) {
            auto response = FakeServer::Response::json(QJsonObject{{"a", 1}});
            response.delayMs = 300;
            return response;
        });
        FakeScreen::dropped = 0;
        FakeScreen::droppedCancelled = 0;
        QSignalSpy received(server, &FakeServer::requestReceived);
        auto *screen = new FakeScreen;
        screen->load(u"/api/v1/slow"_s, abortOnClose);
        QVERIFY(received.wait());
        // The load coroutine is still suspended here, so its guard must stop it from writing into
        // the deleted object.
        delete screen;
        QTRY_COMPARE(FakeScreen::dropped, 1);
        QCOMPARE(FakeScreen::droppedCancelled, abortOnClose ? 1 : 0);
    }

    // ---- 401 and the token refresh --------------------------------------------

    void unauthorizedOnAuthPath()
    {
        // A 401 from sign-in returns the server's own detail. It starts no refresh and leaves the
        // stored session untouched.
        server->route(u"POST"_s, u"/api/v1/auth/login"_s,
                      FakeServer::Response::json(QJsonObject{{"detail", "用户名或密码错误"}}, 401));
        const auto r = await(API::login(u"u"_s, u"p"_s, std::nullopt));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, u"用户名或密码错误"_s);
        QVERIFY(refreshes().isEmpty());
        QVERIFY(auth().isLoggedIn());
        QCOMPARE(auth().token(), u"old"_s);
        // The sign-in carries no bearer, also while a session is stored.
        QVERIFY(!server->requests().first().headers.contains("authorization"));
    }

    // Whether a 401 refreshes depends on whether the request carried the
    // bearer, not on its path.
    void unauthorizedByBearer_data()
    {
        // Session endpoints under /auth/ carry the bearer and so do refresh. The public settings
        // and captcha calls go out without it even when logged in, so their 401 comes back as is,
        // and so does any 401 without a stored session.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("expectRefresh");
        QTest::newRow("device sessions under /auth/") << u"GET"_s << u"/api/v1/auth/sessions"_s << true << true;
        QTest::newRow("revoke others under /auth/")
            << u"POST"_s << u"/api/v1/auth/sessions/revoke-others"_s << true << true;
        QTest::newRow("ordinary path") << u"GET"_s << u"/api/v1/things"_s << true << true;
        QTest::newRow("public settings") << u"GET"_s << u"/api/v1/system-settings/public"_s << true << false;
        QTest::newRow("captcha") << u"GET"_s << u"/api/v1/geetest/register"_s << true << false;
        QTest::newRow("no session, no bearer") << u"GET"_s << u"/api/v1/things"_s << false << false;
    }
    // The API functions are called for the special paths because they decide whether the bearer is
    // sent; other paths go through send.
    void unauthorizedByBearer()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, loggedIn);
        QFETCH(bool, expectRefresh);
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, refreshed(u"new"_s, u"r2"_s));
        // Only the refreshed bearer "new" is accepted, so a refresh followed by a retry is the
        // only way to succeed.
        server->route(u"*"_s, path, [](const FakeServer::Request &r) {
            if (header(r, "Authorization") == "Bearer new")
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonArray{}}});
            return FakeServer::Response::json(QJsonObject{{"detail", "未授权"}}, 401);
        });
        // For the row without a session, waits for that logout to reach the server before
        // clearing, so it is not counted against the row.
        if (!loggedIn)
            auth().logout();
        QTRY_COMPARE(logoutsReceived, logoutsSent);
        server->clearRequests();

        std::optional<APIError> error;
        if (path == u"/api/v1/auth/sessions"_s)
            error = await(API::deviceSessions()).error;
        else if (path.endsWith(u"revoke-others"_s))
            error = await(API::revokeOtherDeviceSessions()).error;
        else if (path.endsWith(u"public"_s))
            error = await(API::publicSettings()).error;
        else if (path.contains(u"geetest"_s))
            error = await(API::geetestRegister()).error;
        else
            error = await(APIClient::shared().send(method == u"GET"_s ? HTTPMethod::GET : HTTPMethod::POST, path)).error;

        // A refresh means the path was requested twice and the token was replaced; the refresh
        // POST sends Content-Length 0. Without one, the 401 detail is returned and the login state
        // is unchanged.
        QCOMPARE(refreshes().size(), expectRefresh ? 1 : 0);
        if (expectRefresh) {
            QVERIFY2(!error, error ? qPrintable(error->message) : "");
            QCOMPARE(server->requestsTo(path).size(), 2);
            QCOMPARE(auth().token(), u"new"_s);
            QCOMPARE(header(refreshes().first(), "Content-Length"), QByteArray("0"));
        } else {
            QVERIFY(error);
            QCOMPARE(error->message, u"未授权"_s);
            QCOMPARE(server->requestsTo(path).size(), 1);
            QCOMPARE(auth().isLoggedIn(), loggedIn);
        }
    }

    // The refresh is delayed 100 ms, so all 50 first 401s arrive while it is still pending.
    // Exactly one refresh goes out, carrying the refresh token r1 as its bearer and no body. Every
    // request is retried once with the new token. The new pair is stored in AuthStore and the
    // keychain, and nothing logs out.
    void fiftyConcurrentUnauthorized()
    {
        server->route(u"GET"_s, u"/api/v1/things"_s, acceptOnly("new"));
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, [](const FakeServer::Request &) {
            auto response = refreshed(u"new"_s, u"r2"_s);
            response.delayMs = 100;
            return response;
        });
        QList<std::shared_ptr<Outcome<QByteArray>>> outs;
        for (int i = 0; i < 50; ++i)
            outs << start(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s, {{u"n"_s, QString::number(i)}}));
        for (const auto &out : outs) {
            QVERIFY(finish(out));
            QVERIFY2(out->value, out->error ? qPrintable(out->error->message) : "");
        }
        QCOMPARE(refreshes().size(), 1);
        const auto refresh = refreshes().first();
        QCOMPARE(header(refresh, "Authorization"), QByteArray("Bearer r1"));
        QCOMPARE(header(refresh, "X-Platform"), QByteArray("mac"));
        QVERIFY(refresh.body.isEmpty());
        // Each request went out once with the old token and once with the new.
        QHash<QString, QList<QByteArray>> perRequest;
        for (const auto &r : server->requestsTo(u"/api/v1/things"_s))
            perRequest[r.query.queryItemValue(u"n"_s)] << header(r, "Authorization");
        QCOMPARE(perRequest.size(), 50);
        for (const auto &bearers : std::as_const(perRequest))
            QCOMPARE(bearers, (QList<QByteArray>{"Bearer old", "Bearer new"}));
        QCOMPARE(auth().token(), u"new"_s);
        QCOMPARE(auth().refreshToken(), u"r2"_s);
        QCOMPARE(Keychain::get(u"token"_s), u"new"_s);
        QCOMPARE(Keychain::get(u"refresh_token"_s), u"r2"_s);
        QVERIFY(auth().isLoggedIn());
        QVERIFY(logouts().isEmpty());
    }

    // Each row breaks one part of the accepted reply: a status other than 200, a missing
    // refresh_token, success absent or 1 instead of true, a numeric token, a 401, or a non-JSON
    // body.
    void refreshRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray good = R"({"success":true,"token":"new","refresh_token":"r2"})";
        QTest::newRow("201") << 201 << good;
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("no refresh_token") << 200 << QByteArray(R"({"success":true,"token":"new"})");
        QTest::newRow("success absent") << 200 << QByteArray(R"({"token":"new","refresh_token":"r2"})");
        QTest::newRow("success as 1") << 200 << QByteArray(R"({"success":1,"token":"new","refresh_token":"r2"})");
        QTest::newRow("numeric token") << 200 << QByteArray(R"({"success":true,"token":5,"refresh_token":"r2"})");
        QTest::newRow("401") << 401 << QByteArray(R"({"detail":"expired"})");
        QTest::newRow("not json") << 200 << QByteArray("ok");
    }
    // Called directly, a refused refresh returns false and keeps old/r1 in AuthStore and the
    // keychain. Reached through a 401, it fails the request with the expiry text and logs out
    // once. That is the second refresh counted. The logout carries the old bearer and no platform
    // header.
    void refreshRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, FakeServer::Response::json(body, status));

        // Asked directly: false, the stored pair stays.
        const auto direct = await(APIClient::shared().refreshAccessToken());
        QVERIFY(direct.value);
        QCOMPARE(*direct.value, false);
        QCOMPARE(auth().token(), u"old"_s);
        QCOMPARE(auth().refreshToken(), u"r1"_s);
        QCOMPARE(Keychain::get(u"token"_s), u"old"_s);
        QCOMPARE(Keychain::get(u"refresh_token"_s), u"r1"_s);
        QVERIFY(auth().isLoggedIn());

        // Started by a 401: nothing stored, logged out once.
        server->route(u"GET"_s, u"/api/v1/things"_s, acceptOnly("new"));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, kExpired);
        QVERIFY(!auth().isLoggedIn());
        QVERIFY(!auth().token());
        QCOMPARE(refreshes().size(), 2);
        QTRY_COMPARE(logouts().size(), 1);
        QCOMPARE(header(logouts().first(), "Authorization"), QByteArray("Bearer old"));
        QVERIFY(!logouts().first().headers.contains("x-platform"));
    }

    // Quitting waits a little for a logout under way, so that it reaches the
    // server, and aborts one that takes too long; nothing stays pending.
    void quitSettlesLogouts_data()
    {
        // hang means the logout never gets an answer; waitMs is how long settleLogouts may wait.
        QTest::addColumn<bool>("hang");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("slow answer arrives") << false << 5000;
        QTest::newRow("no answer is aborted") << true << 200;
    }

    // Counts pending logouts before and after, since one from the previous test may still be
    // running. After settling, none is pending either way. Staying under 4 s shows that the 5 s
    // wait ended when the 300 ms answer came, and that the hanging one was cut at 200 ms. The
    // server still records the logout with the old bearer and Content-Length 0.
    void quitSettlesLogouts()
    {
        QFETCH(bool, hang);
        QFETCH(int, waitMs);
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, [hang](const FakeServer::Request &) {
            auto response = FakeServer::Response::json(QJsonObject{{"success", true}});
            response.delayMs = 300;
            response.hang = hang;
            return response;
        });
        // The previous test's logout may still be finishing on our side.
        const int before = APIClient::shared().pendingLogouts();
        auth().logout();
        QCOMPARE(APIClient::shared().pendingLogouts(), before + 1);
        QElapsedTimer clock;
        clock.start();
        APIClient::shared().settleLogouts(std::chrono::milliseconds(waitMs));
        QCOMPARE(APIClient::shared().pendingLogouts(), 0);
        QVERIFY(clock.elapsed() < 4000);
        QTRY_COMPARE(logouts().size(), 1);
        QCOMPARE(header(logouts().last(), "Authorization"), QByteArray("Bearer old"));
        QCOMPARE(header(logouts().last(), "Content-Length"), QByteArray("0"));
        // Restores the plain logout route so cleanup's logout is answered at once.
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }

    // With an empty refresh token, a 401 skips the refresh entirely and ends the session with the
    // expiry text.
    void noRefreshToken()
    {
        login(u"old"_s, QString());
        server->route(u"GET"_s, u"/api/v1/things"_s, acceptOnly("new"));
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, refreshed(u"new"_s, u"r2"_s));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, kExpired);
        QVERIFY(refreshes().isEmpty());
        QVERIFY(!auth().isLoggedIn());
    }

    // When the retry with the new token is also refused, the client does not refresh a second
    // time. It ends the session and sends the logout with the new bearer.
    void secondUnauthorizedLogsOut()
    {
        server->route(u"GET"_s, u"/api/v1/things"_s, unauthorized());
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, refreshed(u"new"_s, u"r2"_s));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, kExpired);
        QCOMPARE(refreshes().size(), 1);
        const auto things = server->requestsTo(u"/api/v1/things"_s);
        QCOMPARE(things.size(), 2);
        QCOMPARE(header(things.at(1), "Authorization"), QByteArray("Bearer new"));
        QVERIFY(!auth().isLoggedIn());
        QTRY_COMPARE(logouts().size(), 1);
        QCOMPARE(header(logouts().first(), "Authorization"), QByteArray("Bearer new"));
    }

    // Five requests hit 401 while one 100 ms refresh fails. All of them get the expiry text, only
    // one refresh is sent, and exactly one logout follows. The zero-length wait lets queued events
    // run before the count is checked again, so a late second logout would show.
    void refreshFailsForMany()
    {
        server->route(u"GET"_s, u"/api/v1/things"_s, unauthorized());
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, [](const FakeServer::Request &) {
            auto response = FakeServer::Response::json(QJsonObject{{"detail", "expired"}}, 401);
            response.delayMs = 100;
            return response;
        });
        QList<std::shared_ptr<Outcome<QByteArray>>> outs;
        for (int i = 0; i < 5; ++i)
            outs << start(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        for (const auto &out : outs) {
            QVERIFY(finish(out));
            QVERIFY(out->error);
            QCOMPARE(out->error->message, kExpired);
        }
        QCOMPARE(refreshes().size(), 1);
        QVERIFY(!auth().isLoggedIn());
        QTRY_COMPARE(logouts().size(), 1);
        QTest::qWait(0);
        QCOMPARE(logouts().size(), 1);
    }

    // A logout or a new login while the refresh is under way: the refresh
    // stores nothing and the waiting request fails without a second logout.
    void refreshOutlivesSession_data()
    {
        // false logs out and true logs in again, each while the refresh is still waiting for its
        // answer.
        QTest::addColumn<bool>("newLogin");
        QTest::newRow("logout") << false;
        QTest::newRow("new login") << true;
    }
    // The session changes during the refresh's 1 s delay. The refresh result is then not stored,
    // the request is not retried (one request to things), and it fails with the expiry text. A new
    // login keeps its own pair and sends no logout; a plain logout sends exactly one.
    void refreshOutlivesSession()
    {
        QFETCH(bool, newLogin);
        server->route(u"GET"_s, u"/api/v1/things"_s, acceptOnly("new"));
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, [](const FakeServer::Request &) {
            auto response = refreshed(u"new"_s, u"r2"_s);
            response.delayMs = 1000;
            return response;
        });
        QSignalSpy received(server, &FakeServer::requestReceived);
        auto out = start(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        // Pumps events until the refresh request has reached the server, so the session changes
        // while the refresh is under way.
        while (refreshes().isEmpty())
            QVERIFY(received.wait());
        if (newLogin)
            login(u"fresh"_s, u"rf"_s);
        else
            auth().logout();
        QVERIFY(finish(out));
        QVERIFY(out->error);
        QCOMPARE(out->error->message, kExpired);
        QCOMPARE(server->requestsTo(u"/api/v1/things"_s).size(), 1);
        if (newLogin) {
            QVERIFY(auth().isLoggedIn());
            QCOMPARE(auth().token(), u"fresh"_s);
            QCOMPARE(auth().refreshToken(), u"rf"_s);
            QCOMPARE(Keychain::get(u"token"_s), u"fresh"_s);
            QCOMPARE(Keychain::get(u"refresh_token"_s), u"rf"_s);
            QVERIFY(logouts().isEmpty());
        } else {
            QVERIFY(!auth().isLoggedIn());
            QVERIFY(!auth().token());
            QVERIFY(!auth().refreshToken());
            QTRY_COMPARE(logouts().size(), 1);
        }
    }

    // The repetition after a good refresh is refused, but meanwhile the user
    // logged in again: the new session stays.
    void repetitionOutlivesSession()
    {
        // The retry with "new" is answered with a 401 after 1 s. Logging in again during that wait
        // means the refused retry fails the request but does not end the fresh session or send a
        // logout.
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s, refreshed(u"new"_s, u"r2"_s));
        server->route(u"GET"_s, u"/api/v1/things"_s, [](const FakeServer::Request &r) {
            auto response = unauthorized();
            if (header(r, "Authorization") == "Bearer new")
                response.delayMs = 1000;
            return response;
        });
        QSignalSpy received(server, &FakeServer::requestReceived);
        auto out = start(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/things"_s));
        while (server->requestsTo(u"/api/v1/things"_s).size() < 2)
            QVERIFY(received.wait());
        login(u"fresh"_s, u"rf"_s);
        QVERIFY(finish(out));
        QVERIFY(out->error);
        QCOMPARE(out->error->message, kExpired);
        QVERIFY(auth().isLoggedIn());
        QCOMPARE(auth().token(), u"fresh"_s);
        QVERIFY(logouts().isEmpty());
    }

    // Logout is a POST with the stored bearer, no device-name header, an empty body and
    // Content-Length 0. A second logout without a token sends nothing, which the short wait gives
    // time to show.
    void logoutEndsServerSession()
    {
        login(u"tok-9"_s, u"r"_s);
        auth().logout();
        QTRY_COMPARE(logouts().size(), 1);
        const auto r = logouts().first();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(header(r, "Authorization"), QByteArray("Bearer tok-9"));
        QVERIFY(!r.headers.contains("x-device-name"));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(header(r, "Content-Length"), QByteArray("0"));
        auth().logout(); // no token: nothing sent
        QTest::qWait(50);
        QCOMPARE(logouts().size(), 1);
    }

    // The phrase list decodes both entries, including one without a title. A delete answered with
    // success false fails with the message passed in. The '/' in the id is encoded in the raw
    // path, and ".." never reaches the server: only two requests are recorded.
    void endpointExamples()
    {
        server->route(u"GET"_s, u"/api/v1/quick-phrases"_s,
                      FakeServer::Response::json(QByteArray(R"({"data":[{"id":1,"title":"你好"},{"id":2}]})"), 200));
        server->routePrefix(u"DELETE"_s, u"/api/v1/quick-phrases/"_s,
                            FakeServer::Response::json(QByteArray(R"({"success":false})"), 200));
        const auto list = await(quickPhrases({}));
        QVERIFY(list.value);
        QCOMPARE(list.value->size(), 2);
        QCOMPARE(list.value->first().title, u"你好"_s);
        const auto removed = await(deletePhrase(u"7/8"_s));
        QVERIFY(removed.error);
        QCOMPARE(removed.error->message, u"删除失败"_s);
        QCOMPARE(server->requests().last().rawPath, u"/api/v1/quick-phrases/7%2F8"_s);
        const auto refused = await(deletePhrase(u".."_s));
        QVERIFY(refused.error);
        QCOMPARE(server->requests().size(), 2);
    }

    // ---- uploads ---------------------------------------------------------------

    void uploadManyBody_data()
    {
        // The empty list gives only the closing boundary. Each file becomes one part named "files"
        // with its filename and type. The PNG bytes are built with an explicit length of 7 so the
        // NUL byte is kept. The non-ASCII filename is sent as UTF-8. Quotes, CR and LF in a
        // filename are percent-encoded so they cannot start a new header line.
        QTest::addColumn<QList<UploadFile>>("files");
        QTest::addColumn<QByteArray>("expected"); // with "B" standing for the boundary
        QTest::newRow("none") << QList<UploadFile>{} << QByteArray("--B--\r\n");
        QTest::newRow("two")
            << QList<UploadFile>{{u"a.png"_s, u"image/png"_s, QByteArray("\x89PNG\0\r\n", 7)},
                                 {u"图.jpg"_s, u"image/jpeg"_s, QByteArray("JPEG")}}
            << (QByteArray("--B\r\nContent-Disposition: form-data; name=\"files\"; filename=\"a.png\"\r\n"
                           "Content-Type: image/png\r\n\r\n")
                + QByteArray("\x89PNG\0\r\n", 7)
                + "\r\n--B\r\nContent-Disposition: form-data; name=\"files\"; filename=\"" + u"图.jpg"_s.toUtf8()
                + "\"\r\nContent-Type: image/jpeg\r\n\r\nJPEG\r\n--B--\r\n");
        QTest::newRow("escaped name")
            << QList<UploadFile>{{u"x\"y\r\nContent-Type: text/html\".png"_s, u"image/png"_s, QByteArray("P")}}
            << QByteArray("--B\r\nContent-Disposition: form-data; name=\"files\"; "
                          "filename=\"x%22y%0D%0AContent-Type: text/html%22.png\"\r\n"
                          "Content-Type: image/png\r\n\r\nP\r\n--B--\r\n");
    }
    // The boundary follows "Boundary-" in the Content-Type: 9 characters of prefix plus 36 more.
    // Replacing each "--B" in the expected text with the real boundary allows an exact byte
    // comparison of the body.
    void uploadManyBody()
    {
        QFETCH(QList<UploadFile>, files);
        QFETCH(QByteArray, expected);
        server->route(u"POST"_s, u"/api/v1/images/upload"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        const auto r = await(APIClient::shared().uploadMany(u"/api/v1/images/upload"_s, u"files"_s, files));
        QVERIFY(r.value);
        QCOMPARE(r.value->value("success"_L1).toBool(), true);
        const auto request = server->requests().first();
        const QByteArray type = header(request, "Content-Type");
        QVERIFY2(type.startsWith("multipart/form-data; boundary=Boundary-"), type.constData());
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        QCOMPARE(boundary.size(), 9 + 36);
        QCOMPARE(request.body, QByteArray(expected).replace("--B", "--" + boundary));
    }

    // An upload reply that is JSON but not an object, here an array, fails with the parse message.
    void uploadManyNotObject()
    {
        server->route(u"POST"_s, u"/api/v1/images/upload"_s, FakeServer::Response::json(QByteArray("[1]"), 200));
        const auto r = await(APIClient::shared().uploadMany(u"/api/v1/images/upload"_s, u"files"_s, {}));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, u"数据解析失败"_s);
    }

    // ---- envelope operations over the wire ---------------------------------------

    void okAndToggle_data()
    {
        // A null QString means success is expected. An object without success also counts as
        // success. success false uses the server message, or a default text when the message is
        // empty or missing. A non-object reply fails with the parse-error prefix.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error"); // null: success
        QTest::newRow("success") << QByteArray(R"({"success":true})") << QString();
        QTest::newRow("empty object") << QByteArray("{}") << QString();
        QTest::newRow("refused with message") << QByteArray(R"({"success":false,"message":"账号不存在"})") << u"账号不存在"_s;
        QTest::newRow("refused, empty message") << QByteArray(R"({"success":false,"message":""})") << u"操作失败"_s;
        QTest::newRow("refused, no message") << QByteArray(R"({"success":false})") << u"操作失败"_s;
        QTest::newRow("not an object") << QByteArray("[]") << u"数据解析失败："_s;
    }
    void okAndToggle()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        // The route is given with the id already encoded, as segment produces it for "a/1".
        server->route(u"PUT"_s, u"/api/v1/accounts/a%2F1/enabled"_s, FakeServer::Response::json(reply, 200));
        const auto r = await(API::toggle(u"/api/v1/accounts/"_s + RequestPath::segment(u"a/1"_s) + u"/enabled"_s,
                                         QJsonObject{{"enabled", true}}));
        QCOMPARE(server->requests().size(), 1);
        const auto request = server->requests().first();
        QCOMPARE(request.method, u"PUT"_s);
        QCOMPARE(request.json().toObject(), (QJsonObject{{"enabled", true}}));
        // startsWith is used because the parse-error text may go on after its prefix.
        if (error.isNull()) {
            QVERIFY(r.value);
        } else {
            QVERIFY(r.error);
            QVERIFY2(r.error->message.startsWith(error), qPrintable(r.error->message));
        }
    }
};

VELMORA_TEST(APIClientTest)
#include "tst_apiclient.moc"
