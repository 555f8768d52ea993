/*
 * Checks the demo data that FakeServer serves after installDemoData, using real HTTP and WebSocket
 * requests. Each test gets a new listening server with that data and a fresh manager. call() sends
 * one request with an optional bearer token and JSON body and returns the status and parsed
 * object; login() signs in with the demo credentials to get a token pair. The tests follow flows
 * across routes: sign-in, refresh and logout; paged accounts and orders; settings saved and read
 * back; and the chat socket's token and account checks.
 */
#include "FakeServer.h"
#include "FakeServerDemo.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

// The demo data set that velmora-fakeserver --demo serves.
class TestFakeServerDemo : public QObject
{
    Q_OBJECT

private:
    // A status of 0 with an empty body means no reply arrived within 10 s. A reply body that is
    // not a JSON object also comes back empty.
    struct Reply {
        int status = 0;
        QJsonObject body;
    };

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<QNetworkAccessManager> nam;

    Reply call(const QByteArray &method, const QByteArray &pathAndQuery,
               const QByteArray &bearer = {}, const QJsonObject &body = {})
    {
        // fromEncoded keeps the query strings as written. An empty bearer sends no Authorization
        // header.
        QNetworkRequest request(QUrl::fromEncoded(server->baseUrl().toUtf8() + pathAndQuery));
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer);
        QByteArray bytes;
        // An empty object sends no body and no content type, so one call covers both plain GETs
        // and JSON PUTs and POSTs.
        if (!body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        std::unique_ptr<QNetworkReply> reply(nam->sendCustomRequest(request, method, bytes));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply that has already finished will not signal again, so it is checked before
        // waiting.
        if (!reply->isFinished() && !finished.wait(10000))
            return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                QJsonDocument::fromJson(reply->readAll()).object()};
    }

    QJsonObject login()
    {
        // Only the body is returned and the status is discarded, so a failed sign-in shows up as
        // missing token fields.
        return call("POST", "/api/v1/auth/login", {},
                    QJsonObject{{"username", "demo"}, {"password", "demo"}}).body;
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        // The demo routes are installed before listen, so they are in place before any request can
        // arrive.
        server->installDemoData();
        QVERIFY(server->listen());
        nam = std::make_unique<QNetworkAccessManager>();
    }

    void cleanup()
    {
        nam.reset();
        server.reset();
    }

    void publicSettingsNeedNoCaptcha()
    {
        const Reply reply = call("GET", "/api/v1/system-settings/public");
        QCOMPARE(reply.status, 200);
        // The setting is compared as the string "false", not as a JSON boolean.
        QCOMPARE(reply.body.value("login_captcha_enabled").toString(), QString("false"));
    }

    void loginAnswersATokenPair()
    {
        const QJsonObject answer = login();
        QCOMPARE(answer.value("success").toBool(), true);
        QVERIFY(!answer.value("token").toString().isEmpty());
        QVERIFY(!answer.value("refresh_token").toString().isEmpty());
        // The access and refresh tokens must differ; refreshRotatesThePair relies on this to show
        // that an access token is refused as a refresh token.
        QVERIFY(answer.value("token") != answer.value("refresh_token"));
        QCOMPARE(answer.value("username").toString(), QString("demo"));
        QCOMPARE(answer.value("is_admin").toBool(), true);
    }

    void wrongPasswordIsRefusedAsData()
    {
        const Reply reply = call("POST", "/api/v1/auth/login", {},
                                 QJsonObject{{"username", "demo"}, {"password", "nope"}});
        QCOMPARE(reply.status, 200);
        // A wrong password comes back as status 200 with success false and a message, not as an
        // HTTP error. The default of true means a missing success key would also fail.
        QCOMPARE(reply.body.value("success").toBool(true), false);
        QCOMPARE(reply.body.value("message").toString(), QString("用户名或密码错误"));
        QVERIFY(!reply.body.contains("token"));
    }

    void refreshRotatesThePair()
    {
        const QJsonObject first = login();
        const QByteArray refresh = first.value("refresh_token").toString().toUtf8();
        // The refresh token is sent as the bearer, and the reply is a new pair whose access token
        // then works on the accounts route.
        const Reply renewed = call("POST", "/api/v1/auth/refresh", refresh);
        QCOMPARE(renewed.status, 200);
        QCOMPARE(renewed.body.value("success").toBool(), true);
        const QByteArray newAccess = renewed.body.value("token").toString().toUtf8();
        QVERIFY(!newAccess.isEmpty());
        QVERIFY(!renewed.body.value("refresh_token").toString().isEmpty());
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", newAccess).status, 200);

        // A spent refresh token and an access token are refused.
        QCOMPARE(call("POST", "/api/v1/auth/refresh", refresh).status, 401);
        QCOMPARE(call("POST", "/api/v1/auth/refresh", newAccess).status, 401);
        QCOMPARE(call("POST", "/api/v1/auth/refresh").status, 401);
    }

    void expiredAccessTokenIsRefused()
    {
        // Replaces the server made in init with one built through installAll, because the returned
        // session is needed to call expireAccessTokens. call() reads server each time, so it
        // reaches the new one.
        server = std::make_unique<FakeServer>();
        auto session = FakeServerDemo::installAll(*server);
        QVERIFY(server->listen());
        const QJsonObject pair = login();
        const QByteArray token = pair.value("token").toString().toUtf8();
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", token).status, 200);
        session->expireAccessTokens();
        // After expiry the same access token gets 401, while the refresh token issued with it
        // still renews the pair.
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", token).status, 401);
        // The refresh token still renews the pair.
        const Reply renewed = call("POST", "/api/v1/auth/refresh",
                                   pair.value("refresh_token").toString().toUtf8());
        QCOMPARE(renewed.status, 200);
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50",
                      renewed.body.value("token").toString().toUtf8()).status, 200);
    }

    void accountsNeedASignedInRequest()
    {
        // Both a missing token and an unknown one are refused with 401.
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50").status, 401);
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", "made-up").status, 401);

        const QByteArray token = login().value("token").toString().toUtf8();
        const Reply page = call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", token);
        QCOMPARE(page.status, 200);
        // With page_size 50 and at least two accounts, hasMore is false. With page_size 1 below,
        // there is one row and hasMore is true.
        QCOMPARE(page.body.value("hasMore").toBool(true), false);
        const QJsonArray accounts = page.body.value("data").toArray();
        QVERIFY(accounts.size() >= 2);
        const QJsonObject first = accounts.first().toObject();
        // Only the first account is checked for the full set of fields.
        for (const char *key : {"account_id", "display_name", "remark", "connected", "status",
                                "disable_reason", "live_down_seconds", "live_reason"})
            QVERIFY2(first.contains(key), key);

        const Reply small = call("GET", "/api/v1/chat-new/accounts?page=1&page_size=1", token);
        QCOMPARE(small.body.value("data").toArray().size(), 1);
        QCOMPARE(small.body.value("hasMore").toBool(), true);
    }

    // The order list has a second page of 20, and its filters narrow it.
    void ordersFillTwoPages()
    {
        const QByteArray token = login().value("token").toString().toUtf8();
        const Reply first = call("GET", "/api/v1/orders?page=1&page_size=20", token);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.body.value("data").toArray().size(), 20);
        // 20 rows on page 1 and total_pages 2 mean the demo has between 21 and 40 orders.
        QCOMPARE(first.body.value("total_pages").toInt(), 2);
        const Reply second = call("GET", "/api/v1/orders?page=2&page_size=20", token);
        const QJsonArray rest = second.body.value("data").toArray();
        QVERIFY(!rest.isEmpty());
        QStringList numbers;
        for (const QJsonArray &list : {first.body.value("data").toArray(), rest}) {
            for (const QJsonValue &o : list)
                numbers.append(o.toObject().value("order_id").toString());
        }
        // If the count after removing duplicate order ids still equals 20 plus the second page's
        // size, no order appears on both pages.
        numbers.removeDuplicates();
        QCOMPARE(numbers.size(), 20 + rest.size()); // every order once
        const Reply shipped = call("GET", "/api/v1/orders?page=1&page_size=20&status=shipped", token);
        // Every row the status filter returns must be shipped. An empty result would also pass.
        for (const QJsonValue &o : shipped.body.value("data").toArray())
            QCOMPARE(o.toObject().value("status").toString(), QStringLiteral("shipped"));
    }

    void connectSwitchChangesTheAccount()
    {
        const QByteArray token = login().value("token").toString().toUtf8();
        // Connecting demo-shop-2 is expected to show as connected on the second row of the account
        // list, so the list order puts that account at index 1.
        QCOMPARE(call("POST", "/api/v1/chat-new/connect/demo-shop-2", token).body.value("success").toBool(),
                 true);
        const QJsonArray accounts =
            call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", token).body.value("data").toArray();
        QCOMPARE(accounts.at(1).toObject().value("connected").toBool(), true);

        // An unknown account gets success false as data, while a missing token still gets 401.
        const Reply unknown = call("POST", "/api/v1/chat-new/disconnect/nobody", token);
        QCOMPARE(unknown.body.value("success").toBool(true), false);
        QCOMPARE(call("POST", "/api/v1/chat-new/connect/demo-shop-2").status, 401);
    }

    void logoutEndsTheAccessToken()
    {
        const QByteArray token = login().value("token").toString().toUtf8();
        // Logout ends that access token; the next signed-in call with it gets 401.
        QCOMPARE(call("POST", "/api/v1/auth/logout", token).status, 200);
        QCOMPARE(call("GET", "/api/v1/chat-new/accounts?page=1&page_size=50", token).status, 401);
    }

    // The card-only delay page's save: the hours come back with the account.
    void cardOnlyDelayIsStored()
    {
        const QByteArray token = login().value("token").toString().toUtf8();
        // 36 hours saved for demo-shop-2 must come back in the paginated details filtered to that
        // one account. An unknown account is refused as success false.
        const Reply saved = call("PUT", "/api/v1/cookies/demo-shop-2/only-send-card-delay", token,
                                 QJsonObject{{"hours", 36}});
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.body.value("success").toBool(), true);
        const QJsonArray list = call("GET", "/api/v1/cookies/details/paginated?page=1&page_size=50&account_id=demo-shop-2",
                                     token).body.value("data").toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toObject().value("only_send_card_delivery_delay_hours").toInt(), 36);

        const Reply refused = call("PUT", "/api/v1/cookies/nobody/only-send-card-delay", token,
                                   QJsonObject{{"hours", 1}});
        QCOMPARE(refused.body.value("success").toBool(true), false);
    }

    // The block rules page's load and save: the rules come back as saved,
    // the known kinds and one the client does not know.
    void blockRulesRoundTrip()
    {
        const QByteArray token = login().value("token").toString().toUtf8();
        const QByteArray path = "/api/v1/cookies/demo-shop-1/delivery-block-rules";
        QJsonArray rules = call("GET", path, token).body.value("data").toArray();
        QStringList codes;
        for (const QJsonValue &v : rules)
            codes.append(v.toObject().value("rule_code").toString());
        // The rule codes come back in this fixed order.
        QCOMPARE(codes, (QStringList{"buyer_credit_zero", "buyer_has_order", "buyer_has_order_global",
                                     "buyer_unconfirmed", "night_order"}));

        QJsonObject first = rules.first().toObject();
        // Only the first rule is sent. Reading it back shows that each saved field, including the
        // nested config and the excluded ids, is kept. rule_name is not sent, so it must come from
        // the server.
        const QJsonArray sent{QJsonObject{{"rule_code", "buyer_credit_zero"}, {"enabled", true}, {"priority", 1},
                                          {"block_reason", QStringLiteral("请联系客服")}, {"auto_close_order", true},
                                          {"only_card_after_close", true}, {"excluded_item_ids", QJsonArray{"661000"}},
                                          {"config", QJsonObject{{"threshold", 3}}}}};
        QCOMPARE(call("PUT", path, token, QJsonObject{{"rules", sent}}).body.value("success").toBool(), true);
        first = call("GET", path, token).body.value("data").toArray().first().toObject();
        QCOMPARE(first.value("block_reason").toString(), QStringLiteral("请联系客服"));
        QCOMPARE(first.value("config").toObject().value("threshold").toInt(), 3);
        QCOMPARE(first.value("excluded_item_ids").toArray(), QJsonArray{"661000"});
        QCOMPARE(first.value("rule_name").toString(), QStringLiteral("零信用买家"));

        // The item list for the same cookie must not be empty.
        const QJsonArray items = call("GET", "/api/v1/items/cookie/demo-shop-1", token).body.value("items").toArray();
        QVERIFY(!items.isEmpty());
    }

    void chatSocket_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("goodToken");
        QTest::addColumn<int>("closeCode"); // 0 = stays open
        QTest::newRow("signed in") << "demo-shop-1" << true << 0;
        // A bad token closes with 4401. An unknown or disabled account closes with 4403.
        QTest::newRow("bad token") << "demo-shop-1" << false << 4401;
        QTest::newRow("unknown account") << "nobody" << true << 4403;
        QTest::newRow("disabled account") << "demo-shop-3" << true << 4403;
    }

    void chatSocket()
    {
        QFETCH(QString, account);
        QFETCH(bool, goodToken);
        QFETCH(int, closeCode);
        const QString token = goodToken ? login().value("token").toString() : QStringLiteral("bad");

        QWebSocket client;
        QSignalSpy connected(&client, &QWebSocket::connected);
        QSignalSpy disconnected(&client, &QWebSocket::disconnected);
        QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
        // The token is percent-encoded so that any reserved characters in it stay inside the query
        // value.
        client.open(QUrl(server->wsBaseUrl() + "/api/v1/chat-new/ws/" + account + "?token="
                         + QUrl::toPercentEncoding(token)));
        // Every row connects first: the refusal arrives as a close code after the upgrade, not as
        // a failed handshake.
        QVERIFY(connected.wait());
        if (closeCode != 0) {
            QTRY_COMPARE(disconnected.size(), 1);
            QCOMPARE(int(client.closeCode()), closeCode);
            return;
        }
        // A ping frame is answered with a text frame whose event is pong. The push then reaches
        // the one open socket on that account's path.
        client.sendTextMessage(R"({"type":"ping"})");
        QVERIFY(texts.wait());
        QCOMPARE(QJsonDocument::fromJson(texts.first().first().toString().toUtf8())
                     .object().value("event").toString(),
                 QString("pong"));
        QCOMPARE(server->pushText("/api/v1/chat-new/ws/" + account, R"({"event":"hello"})"), 1);
        QVERIFY(texts.wait());
    }
};

VELMORA_TEST(TestFakeServerDemo)
#include "tst_fakeserverdemo.moc"
