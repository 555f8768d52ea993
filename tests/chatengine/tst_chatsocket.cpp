/*
 * Exercises ChatSocket against a FakeServer that listens locally, covering the static address
 * builder socketURL, the frame decoder decode, and the live socket's life cycle: delivery, pings,
 * reconnects, close codes, token refresh and stop. Each live test builds a ChatSocket for acc1,
 * which reads its token from the shared AuthStore and connects to the server URL stored there, so
 * init must store both before any socket starts. ChatTiming::scale is shrunk for the whole case so
 * timer-driven steps finish within the spy timeouts, and it is restored at the end. Logouts are
 * counted both as AuthStore signals and as requests the server receives, and cleanup waits until
 * they match so no request of one test reaches the next.
 */
#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatSocket.h"
#include "Core/ChatTiming.h"

#include "FakeServer.h"
#include "TestRegistry.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {
// WebSocket path the FakeServer sees for account acc1; the push, close and request lookups below
// address the connection by it.
const QString kPath = u"/api/v1/chat-new/ws/acc1"_s;

// Serialises an object as compact JSON, the form a frame carries on the wire.
QByteArray frame(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Builds a new_message event for a conversation; the message id is "m-" plus the text, so each
// distinct text yields a distinct id.
QJsonObject newMessage(const QString &cid, const QString &text)
{
    return QJsonObject{{"event", "new_message"},
                       {"cid", cid},
                       {"message", QJsonObject{{"messageId", "m-" + text}, {"text", text}, {"type", "text"}}}};
}
} // namespace

class TestChatSocket : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Count loggedOut signals from AuthStore and logout requests reaching the server; cleanup
    // waits until the two are equal.
    int logoutsSent = 0;
    int logoutsReceived = 0;
    // AuthStore is a process-wide singleton, so the tokens saved here are the ones every
    // ChatSocket in these tests reads.
    AuthStore &auth() { return AuthStore::shared(); }

    // Starts a socket for acc1 and waits until the server holds its connection.
    QWebSocket *startAndWait(ChatSocket &socket)
    {
        // The spy is made before start() so that a connection opening at once is not missed.
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        socket.start();
        if (!opened.wait(5000))
            return nullptr;
        // The server holding the connection and the client reaching Open are two separate events;
        // both must hold before a test pushes frames or closes. Either timeout returns null, so
        // callers fail on QVERIFY.
        if (!QTest::qWaitFor([&] { return socket.state() == ChatSocket::State::Open; }, 5000))
            return nullptr;
        // The signal's first argument is the server-side peer of this connection, through which
        // tests read the request URL and the close code.
        return opened.last().at(0).value<QWebSocket *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ChatTiming::scale = 0.01; // ping 200 ms, retry 30 ms
        APIClient::shared(); // sends the server logout from now on
        server = std::make_unique<FakeServer>();
        QVERIFY(server->listen());
        // Each loggedOut signal counts as one logout the server is expected to receive.
        connect(&auth(), &AuthStore::loggedOut, this, [this] { ++logoutsSent; });
        // Only requests to the logout path are counted, whatever else the server receives.
        connect(server.get(), &FakeServer::requestReceived, this, [this](const FakeServer::Request &r) {
            if (r.path == u"/api/v1/auth/logout"_s)
                ++logoutsReceived;
        });
    }

    void cleanupTestCase()
    {
        // The scale is global, so it is restored for any test case that runs later in the same
        // process.
        ChatTiming::scale = 1.0;
        server.reset();
    }

    void init()
    {
        // Routes and recorded requests are cleared so each test's request counts start at zero.
        server->clearRoutes();
        server->clearRequests();
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        // Points AuthStore at the FakeServer and stores tok1, the token the tests expect in the
        // socket's query.
        auth().setServerURL(server->baseUrl());
        auth().save(u"tok1"_s, u"ref1"_s, u"operator"_s, false);
    }

    void cleanup()
    {
        // retriesWhileTheServerIsAway points AuthStore at a closed port; resetting the URL first
        // sends this logout to the live server, otherwise logoutsReceived could never catch up
        // with logoutsSent.
        auth().setServerURL(server->baseUrl());
        auth().logout();
        // Every server logout has arrived before the next test starts.
        QTRY_COMPARE(logoutsReceived, logoutsSent);
    }

    // Each row pairs a base server URL and token with the full expected address: http maps to ws,
    // https to wss, port and user info stay, and the base's own path, query and fragment are
    // dropped.
    void socketURL_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https with port") << u"https://h.example:8443"_s << u"t"_s
                                         << u"wss://h.example:8443/api/v1/chat-new/ws/acc1?token=t"_s;
        QTest::newRow("http") << u"http://h.example"_s << u"t"_s << u"ws://h.example/api/v1/chat-new/ws/acc1?token=t"_s;
        QTest::newRow("upper-case scheme") << u"HTTPS://h.example"_s << u"t"_s
                                           << u"wss://h.example/api/v1/chat-new/ws/acc1?token=t"_s;
        QTest::newRow("path and query replaced") << u"https://h.example/base/x?a=1#f"_s << u"t"_s
                                                 << u"wss://h.example/api/v1/chat-new/ws/acc1?token=t"_s;
        // '+', '&', '=' and '/' become %2B, %26, %3D and %2F, so the token can neither split nor
        // end the query.
        QTest::newRow("token encoded") << u"http://h.example"_s << u"a+b&c=d/e"_s
                                       << u"ws://h.example/api/v1/chat-new/ws/acc1?token=a%2Bb%26c%3Dd%2Fe"_s;
        QTest::newRow("user info kept") << u"http://u:p@h.example:81"_s << u"t"_s
                                        << u"ws://u:p@h.example:81/api/v1/chat-new/ws/acc1?token=t"_s;
    }

    void socketURL()
    {
        QFETCH(QString, base);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        // The upper-case row: QUrl folds the scheme to lower case, so the
        // socket sees "https" as the address reading says; the raw text of
        // the operator never reaches this function.
        const std::optional<QUrl> url = ChatSocket::socketURL(QUrl(base), u"acc1"_s, token);
        QVERIFY(url);
        // The fully encoded form is compared so the percent escapes of the token and the account
        // segment are checked exactly.
        QCOMPARE(url->toString(QUrl::FullyEncoded), expected);
    }

    // The account id is one encoded path segment, as in every other request.
    void socketURLAccountSegment_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<QString>("expected"); // empty: no address
        QTest::newRow("plain") << u"acc1"_s << u"ws://h.example/api/v1/chat-new/ws/acc1?token=t"_s;
        // The id is escaped as one segment: '/', '?', '#' and '%' become %2F, %3F, %23 and %25, so
        // it cannot add segments or start a query or fragment.
        QTest::newRow("slash, query, fragment, percent")
            << u"a/b?c#d%e"_s << u"ws://h.example/api/v1/chat-new/ws/a%2Fb%3Fc%23d%25e?token=t"_s;
        // ".." and an empty id make socketURL return no value; the test reads an empty expected
        // string as that case.
        QTest::newRow("dot dot") << u".."_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void socketURLAccountSegment()
    {
        QFETCH(QString, accountId);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = ChatSocket::socketURL(QUrl(u"http://h.example"_s), accountId, u"t"_s);
        if (expected.isEmpty()) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        QCOMPARE(url->toString(QUrl::FullyEncoded), expected);
    }

    // A base without a host, whether a file URL or an empty QUrl, also yields no address.
    void socketURLWithoutHost()
    {
        QVERIFY(!ChatSocket::socketURL(QUrl(u"file:///x"_s), u"acc1"_s, u"t"_s));
        QVERIFY(!ChatSocket::socketURL(QUrl(), u"acc1"_s, u"t"_s));
    }

    // Only the first row is delivered: event must be the string new_message, cid a string and
    // message an object. A number, a string, null or a missing key in any of these rejects the
    // frame, as do a JSON array and text that is not JSON.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("new message") << frame(newMessage(u"c1"_s, u"hi"_s)) << true;
        QTest::newRow("numeric cid") << QByteArray(R"({"event":"new_message","cid":5,"message":{}})") << false;
        QTest::newRow("string message") << QByteArray(R"({"event":"new_message","cid":"c","message":"x"})") << false;
        QTest::newRow("no cid") << QByteArray(R"({"event":"new_message","message":{}})") << false;
        QTest::newRow("null message") << QByteArray(R"({"event":"new_message","cid":"c","message":null})") << false;
        QTest::newRow("other event") << QByteArray(R"({"event":"pong","cid":"c","message":{}})") << false;
        QTest::newRow("no event") << QByteArray(R"({"cid":"c","message":{}})") << false;
        QTest::newRow("numeric event") << QByteArray(R"({"event":1,"cid":"c","message":{}})") << false;
        QTest::newRow("array") << QByteArray(R"([1,2])") << false;
        QTest::newRow("not json") << QByteArray("new_message") << false;
    }

    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, delivered);
        QCOMPARE(ChatSocket::decode(json).has_value(), delivered);
    }

    // Six frames are pushed and two must arrive: three text frames fail decode and one two-byte
    // binary frame is not JSON. The two good frames, one text and one binary, carry non-ASCII
    // text, so both paths must keep UTF-8 intact.
    void deliversTextAndBinaryFramesAndDropsOthers()
    {
        ChatSocket socket(u"acc1"_s);
        QSignalSpy received(&socket, &ChatSocket::messageReceived);
        QWebSocket *peer = startAndWait(socket);
        QVERIFY(peer);
        // The query holds the token saved in init.
        QCOMPARE(peer->requestUrl().query(), u"token=tok1"_s);

        server->pushText(kPath, R"({"event":"new_message","cid":7,"message":{}})");
        server->pushText(kPath, R"({"event":"new_message","cid":"c1","message":"x"})");
        server->pushText(kPath, R"({"event":"other","cid":"c1","message":{}})");
        server->pushText(kPath, frame(newMessage(u"c1"_s, u"文本"_s)));
        server->pushBinary(kPath, QByteArray("\xff\xfe", 2));
        server->pushBinary(kPath, frame(newMessage(u"c2"_s, u"二进制"_s)));
        // Both deliveries are awaited; the order checked below matches the push order, the text
        // frame before the binary one.
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toString(), u"c1"_s);
        QCOMPARE(received.at(0).at(1).value<ChatMessage>().text, u"文本"_s);
        QCOMPARE(received.at(1).at(0).toString(), u"c2"_s);
        QCOMPARE(received.at(1).at(1).value<ChatMessage>().text, u"二进制"_s);
        // Bad frames leave the connection open, and the single WS request shows none of them set
        // off a reconnect.
        QCOMPARE(socket.state(), ChatSocket::State::Open);
        QCOMPARE(server->requestsTo(u"WS"_s, kPath).size(), 1);
    }

    void sendsPings()
    {
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        // The spy starts after Open, so only frames the client sends on the open connection are
        // counted.
        QSignalSpy frames(server.get(), &FakeServer::frameReceived);
        // At scale 0.01 two pings fit well within 5 s; every frame seen must be exactly the
        // compact ping text, so the client sends nothing else unprompted.
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 2, 5000);
        for (const auto &args : frames)
            QCOMPARE(args.at(1).toByteArray(), QByteArray(R"({"type":"ping"})"));
    }

    // 1011 and 1000 are close frames with those codes; a negative code makes the test call
    // dropSockets, a drop with no close frame.
    void reconnectsAfterServerClose_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("1011") << 1011;
        QTest::newRow("1000") << 1000;
        QTest::newRow("dropped") << -1;
    }

    void reconnectsAfterServerClose()
    {
        QFETCH(int, code);
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        // The next attempt reads the token afresh.
        auth().storeTokens(u"tok2"_s, u"ref2"_s);
        // The spy is made before the close so the reconnect's open is caught.
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        if (code < 0)
            server->dropSockets(kPath);
        else
            server->closeSockets(kPath, code);
        QVERIFY(opened.wait(5000));
        // The new connection carries tok2, stored after the first one opened, so each attempt
        // reads the token when it is made.
        QCOMPARE(opened.last().at(0).value<QWebSocket *>()->requestUrl().query(), u"token=tok2"_s);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Open);
    }

    void forbiddenEndsTheSocket()
    {
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        // After 4403 the socket reaches Ended and hasEnded is true, and the request count stays at
        // one, so no reconnect follows.
        server->closeSockets(kPath, 4403);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Ended);
        QVERIFY(socket.hasEnded());
        QCOMPARE(server->requestsTo(u"WS"_s, kPath).size(), 1);
    }

    void expiredTokenRefreshesAndReconnectsOnce()
    {
        // The refresh route hands out tok-new, which the next connection must carry.
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s,
                      FakeServer::Response::json(
                          QJsonObject{{"success", true}, {"token", "tok-new"}, {"refresh_token", "ref-new"}}));
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        // 4401 on an open socket sets off exactly one refresh and a reconnect with the fresh
        // token.
        server->closeSockets(kPath, 4401);
        QVERIFY(opened.wait(5000));
        QCOMPARE(opened.last().at(0).value<QWebSocket *>()->requestUrl().query(), u"token=tok-new"_s);
        QCOMPARE(server->requestCount(u"/api/v1/auth/refresh"_s), 1);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Open);

        // The new token is refused at once as well: no second refresh, the socket ends.
        server->closeSockets(kPath, 4401);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Ended);
        QCOMPARE(server->requestCount(u"/api/v1/auth/refresh"_s), 1);
        // Ending after the second 4401 leaves the session logged in, unlike the failed refresh in
        // the next test.
        QVERIFY(auth().isLoggedIn());
    }

    void expiredTokenWithFailedRefreshLogsOut()
    {
        // A 401 from refresh makes the test expect a logout and an Ended socket, with no second
        // connection.
        server->route(u"POST"_s, u"/api/v1/auth/refresh"_s,
                      FakeServer::Response::json(QJsonObject{{"detail", "expired"}}, 401));
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        server->closeSockets(kPath, 4401);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Ended);
        QVERIFY(!auth().isLoggedIn());
        QCOMPARE(server->requestsTo(u"WS"_s, kPath).size(), 1);
    }

    void stopSendsGoingAwayAndNeverReconnects()
    {
        ChatSocket socket(u"acc1"_s);
        QWebSocket *peer = startAndWait(socket);
        QVERIFY(peer);
        // The server emits socketDisconnected once the client's close is done; the close code is
        // read from the peer as it disconnects.
        QSignalSpy gone(server.get(), &FakeServer::socketDisconnected);
        int closeCode = 0;
        connect(peer, &QWebSocket::disconnected, this, [&] { closeCode = int(peer->closeCode()); });
        socket.stop();
        QVERIFY(gone.wait(5000));
        // 1001 is the WebSocket going-away code.
        QCOMPARE(closeCode, 1001);
        QCOMPARE(socket.state(), ChatSocket::State::Stopped);
        socket.start(); // a stopped socket is never started again
        QCOMPARE(socket.state(), ChatSocket::State::Stopped);
        // One WS request in total shows the start() after stop made no connection.
        QCOMPARE(server->requestsTo(u"WS"_s, kPath).size(), 1);
    }

    void stopDuringTheRetryPause()
    {
        ChatSocket socket(u"acc1"_s);
        QVERIFY(startAndWait(socket));
        // 1011 is an ordinary close, so the socket enters Waiting, its retry pause, where stop()
        // is called next.
        server->closeSockets(kPath, 1011);
        QTRY_COMPARE(socket.state(), ChatSocket::State::Waiting);
        socket.stop();
        // stop() acts at once: the state is Stopped on return, without waiting for any event.
        QCOMPARE(socket.state(), ChatSocket::State::Stopped);
        // The pause's timer is gone with the stop, so nothing is left to run.
        QCOMPARE(server->requestsTo(u"WS"_s, kPath).size(), 1);
    }

    void retriesWhileTheServerIsAway()
    {
        QString url;
        {
            // A free port is found by listening and destroying the server, so every connection
            // attempt to it is refused.
            FakeServer away;
            QVERIFY(away.listen());
            url = away.baseUrl();
        } // the port is closed now
        auth().setServerURL(url);
        ChatSocket socket(u"acc1"_s);
        int waits = 0;
        // Counts entries into Waiting; three show the socket keeps retrying after each failed
        // attempt instead of ending.
        connect(&socket, &ChatSocket::stateChanged, this, [&](ChatSocket::State s) {
            if (s == ChatSocket::State::Waiting)
                ++waits;
        });
        socket.start();
        QTRY_VERIFY_WITH_TIMEOUT(waits >= 3, 5000);
        // stop() also ends the retry loop from Waiting.
        socket.stop();
        QCOMPARE(socket.state(), ChatSocket::State::Stopped);
    }

    void noTokenEndsWithoutRetry()
    {
        // With no token stored, start() goes straight to Ended, checked at once with no wait, so
        // no connection or pause is tried.
        auth().logout();
        ChatSocket socket(u"acc1"_s);
        socket.start();
        QCOMPARE(socket.state(), ChatSocket::State::Ended);
    }
};

VELMORA_TEST(TestChatSocket)
#include "tst_chatsocket.moc"
