/*
 * Checks that the API client and the card-key calls refuse a redirect that leaves the configured
 * scheme, host and port, and follow one that stays on the same server. Two fake servers live for
 * the whole test case. origin plays both the seller server and the card-key system. elsewhere
 * answers any GET or POST with success, so anything sent to it is logged rather than failed. init
 * resets origin's routes and both request logs, points AuthStore at origin and stores a seller
 * token; cleanup logs out and waits for exactly one logout request on origin. Each test routes a
 * redirect on origin, then checks the error message, the request counts and that elsewhere
 * received nothing.
 */
#include "Await.h"
#include "FakeServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/CardKeys/CardKeyAPI.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an empty-body response with the given status and a Location header. The url may be
// absolute, on another server, or a bare path that resolves against origin, as the same-server
// tests use.
FakeServer::Response redirectTo(const QString &url, int status)
{
    return FakeServer::Response::empty(status).withHeader("Location", url.toUtf8());
}

// A successful card-key list page with no items and a total of 0, enough for CardKeyAPI::list to
// return a page.
FakeServer::Response emptyCardKeyPage()
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"items", QJsonArray{}}, {"total", 0}});
}

} // namespace

// Credentials never follow a redirect away from the address the operator
// named: the seller server's token and the card-key system's key stay with
// their own scheme, host and port; a redirect within them is followed.
class TestRedirects : public QObject
{
    Q_OBJECT

    FakeServer *origin = nullptr;
    // Stands for a foreign host: any request in its log means a token, key or body left origin.
    FakeServer *elsewhere = nullptr;

    QString elsewhereUrl(const QString &path) const { return elsewhere->baseUrl() + path; }

    // Points the card-key API at origin with the key ck-secret-key; cardKeyStaysHome expects
    // exactly this key as the bearer header origin received.
    CardKeyAPI::Via cardKeySystem() const { return CardKeyConfig::Connection{origin->baseUrl(), u"ck-secret-key"_s}; }

private Q_SLOTS:
    void initTestCase()
    {
        origin = new FakeServer(this);
        elsewhere = new FakeServer(this);
        QVERIFY(origin->listen());
        QVERIFY(elsewhere->listen());
        // Prefix routes on "/" make every path answer success, so a refusal can only come from the
        // client, never from a failing foreign server.
        elsewhere->routePrefix(u"GET"_s, u"/"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        elsewhere->routePrefix(u"POST"_s, u"/"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }

    void init()
    {
        origin->clearRoutes();
        // clearRoutes drops the logout route too, and cleanup's logout posts here, so it is added
        // back before every test.
        origin->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        // Logs are cleared after the routes are set, so cleanup's count of one logout request
        // covers only this test.
        origin->clearRequests();
        elsewhere->clearRequests();
        AuthStore::shared().setServerURL(origin->baseUrl());
        AuthStore::shared().save(u"seller-token"_s, u"seller-refresh"_s, u"operator"_s, false);
    }

    void cleanup()
    {
        AuthStore::shared().logout();
        // The logout request goes out asynchronously, so the count is polled until it reaches 1.
        QTRY_COMPARE(origin->requestCount(u"/api/v1/auth/logout"_s), 1);
    }

    void sellerTokenStaysHome_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::newRow("GET 302") << u"GET"_s << 302;
        QTest::newRow("GET 301") << u"GET"_s << 301;
        QTest::newRow("POST 307") << u"POST"_s << 307;
        QTest::newRow("POST 308") << u"POST"_s << 308;
    }

    void sellerTokenStaysHome()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        // The redirect target carries a query string, yet the expected message names only the
        // path, so the refusal text is built without the query.
        origin->route(method, u"/api/v1/orders"_s, redirectTo(elsewhereUrl(u"/steal?x=1"_s), status));
        // POST rows send a JSON body, so 307 and 308, which keep the method and body on a
        // redirect, are both covered.
        const HTTPMethod verb = method == u"GET"_s ? HTTPMethod::GET : HTTPMethod::POST;
        const std::optional<QByteArray> body =
            verb == HTTPMethod::POST ? std::optional<QByteArray>("{\"a\":1}") : std::nullopt;
        const auto r = await(APIClient::shared().send(verb, u"/api/v1/orders"_s, {}, body, u"application/json"_s));
        QVERIFY(r.error);
        QVERIFY(!r.error->cancelled);
        QCOMPARE(r.error->message, APIClient::kRedirectRefused + elsewhereUrl(u"/steal"_s));
        // One request only: the original one, with no retry on origin after the refusal.
        QCOMPARE(origin->requestCount(u"/api/v1/orders"_s), 1);
        QVERIFY(elsewhere->requests().isEmpty());
        // The session goes on: a refused redirect is no expired login.
        QVERIFY(AuthStore::shared().token().has_value());
    }

    void signInBodyStaysHome()
    {
        // Logs out first so sendPublic runs with no stored token, and waits for that logout before
        // routing the login.
        AuthStore::shared().logout();
        QTRY_COMPARE(origin->requestCount(u"/api/v1/auth/logout"_s), 1);
        origin->route(u"POST"_s, u"/api/v1/auth/login"_s, redirectTo(elsewhereUrl(u"/login"_s), 307));
        const auto r = await(APIClient::shared().sendPublic(HTTPMethod::POST, u"/api/v1/auth/login"_s,
                                                            QByteArray("{\"password\":\"pw\"}"),
                                                            u"application/json"_s));
        QVERIFY(r.error);
        QVERIFY(r.error->message.startsWith(APIClient::kRedirectRefused));
        QVERIFY(elsewhere->requests().isEmpty());
        // Restores the token and clears origin's log, so cleanup's logout again counts exactly one
        // request.
        AuthStore::shared().save(u"seller-token"_s, u"seller-refresh"_s, u"operator"_s, false);
        origin->clearRequests();
    }

    void sameServerRedirectIsFollowed()
    {
        origin->route(u"GET"_s, u"/api/v1/items"_s, redirectTo(u"/api/v1/items/"_s, 307));
        origin->route(u"GET"_s, u"/api/v1/items/"_s, FakeServer::Response::json(QJsonObject{{"ok", true}}));
        const auto r = await(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/items"_s));
        QVERIFY(!r.error);
        const QList<FakeServer::Request> followed = origin->requestsTo(u"/api/v1/items/"_s);
        QCOMPARE(followed.size(), 1);
        // The followed request still carries the seller token, because the redirect kept scheme,
        // host and port.
        QCOMPARE(followed.first().header("authorization"), QByteArray("Bearer seller-token"));
        QVERIFY(elsewhere->requests().isEmpty());
    }

    void cardKeyStaysHome_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
    }

    void cardKeyStaysHome()
    {
        QFETCH(int, status);
        // Redirects to the same path on elsewhere, so only the host and port differ from the
        // request.
        origin->route(u"GET"_s, u"/api/external/cards/list"_s, redirectTo(elsewhereUrl(u"/api/external/cards/list"_s), status));
        QString listError;
        try {
            // awaitTask throws APIError on failure; with no throw listError stays empty and the
            // comparison below fails.
            awaitTask(CardKeyAPI::list(1, {}, {}, {}, {}, cardKeySystem()));
        } catch (const APIError &e) {
            listError = e.message;
        }
        QCOMPARE(listError, CardKeyAPI::kRedirectRefused + elsewhereUrl(u"/api/external/cards/list"_s));
        QVERIFY(elsewhere->requests().isEmpty());
        // origin did receive the key, showing it was sent only to the configured host before the
        // refusal.
        QCOMPARE(origin->requestsTo(u"/api/external/cards/list"_s).first().header("authorization"),
                 QByteArray("Bearer ck-secret-key"));
    }

    void cardKeySameDomainRedirectIsFollowed()
    {
        origin->route(u"GET"_s, u"/api/external/cards/list"_s, redirectTo(u"/api/external/cards/list/"_s, 302));
        origin->route(u"GET"_s, u"/api/external/cards/list/"_s, emptyCardKeyPage());
        const CardKeyAPI::ListPage page = awaitTask(CardKeyAPI::list(1, {}, {}, {}, {}, cardKeySystem()));
        QCOMPARE(page.items.size(), 0);
        QCOMPARE(origin->requestsTo(u"/api/external/cards/list/"_s).size(), 1);
        QVERIFY(elsewhere->requests().isEmpty());
    }
};

VELMORA_TEST(TestRedirects)
#include "tst_redirects.moc"
