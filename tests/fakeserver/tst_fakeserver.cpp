/*
 * Exercises a fake HTTP and WebSocket server end to end through real Qt network clients. For each
 * test slot, init makes a fresh listening server and a new QNetworkAccessManager, and cleanup
 * destroys the manager before the server. A test registers routes or canned responses, sends
 * requests through the manager or a QWebSocket, and then checks two things: what the client
 * received, and what the server recorded in its request log, socket list and received frames. The
 * helpers build URLs from the server's base address, block on reply or connect signals with a
 * timeout, and provide small coroutines for the task-awaiting checks.
 */
#include "FakeServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

namespace {

// Chat socket path for account acc1. refusedUpgrades shows that a path outside this prefix, or one
// with no account id after it, is refused, so tests that need an accepted socket use this one.
const QString kSocketPath = QStringLiteral("/api/v1/chat-new/ws/acc1");

// QUrl::fromEncoded takes the bytes as already percent-encoded, so escapes such as %2F are sent
// exactly as written instead of becoming path separators. restRoundTripIsRecorded depends on that.
QNetworkRequest requestFor(const FakeServer &server, const QByteArray &encodedPathAndQuery)
{
    QNetworkRequest request(QUrl::fromEncoded(server.baseUrl().toUtf8() + encodedPathAndQuery));
    return request;
}

bool waitFinished(QNetworkReply *reply, int timeoutMs = 10000)
{
    // A reply that has already finished will not emit finished again, so a spy made afterwards
    // would wait out the whole timeout and report failure. The result is false only on timeout.
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    return spy.wait(timeoutMs);
}

// Opens a client socket to the fake server and waits until it is connected.
std::unique_ptr<QWebSocket> openSocket(const FakeServer &server, const QString &pathAndQuery)
{
    auto socket = std::make_unique<QWebSocket>();
    // The spy is attached before open so that a connection completing quickly is not missed. On
    // timeout the function returns null, which is why callers QVERIFY the pointer.
    QSignalSpy connected(socket.get(), &QWebSocket::connected);
    socket->open(QUrl(server.wsBaseUrl() + pathAndQuery));
    if (!connected.wait(10000))
        return nullptr;
    return socket;
}

// Suspends for 20 ms before producing the sum, so awaitTask must run the event loop to get a
// result; addLater(2, 3) yields 5.
QCoro::Task<int> addLater(int a, int b)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return a + b;
}

// The exception is thrown after a suspension, inside the resumed coroutine rather than at the
// call. This checks that awaitTask carries it back to the caller.
QCoro::Task<int> failLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error("boom");
}

// The flag is set only after 300 ms. It is held through a shared_ptr, so the coroutine's copy
// keeps it alive if the task is abandoned and resumes later.
QCoro::Task<int> slowTask(std::shared_ptr<bool> finished)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    *finished = true;
    co_return 1;
}

} // namespace

// The fake server itself: routing, recording, delays, drops and the chat socket.
class TestFakeServer : public QObject
{
    Q_OBJECT

private:
    // Both are replaced for every test function by init, so no routes, log entries or sockets
    // carry over between tests.
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<QNetworkAccessManager> nam;

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        QVERIFY(server->listen());
        // A non-zero port shows that listen bound a real port, which baseUrl and wsBaseUrl then
        // build on.
        QVERIFY(server->port() != 0);
        nam = std::make_unique<QNetworkAccessManager>();
    }

    void cleanup()
    {
        // The manager is released first, so its connections close before the server they point at
        // is destroyed.
        nam.reset();
        server.reset();
    }

    void restRoundTripIsRecorded()
    {
        QSignalSpy received(server.get(), &FakeServer::requestReceived);
        // The handler echoes the JSON name field with status 201 and an extra header. This shows
        // that the body was parsed and that a custom status and header reach the client.
        server->route("POST", "/api/v1/items/a%2Fb%3Fc%23d", [](const FakeServer::Request &r) {
            return FakeServer::Response::json(
                       QJsonObject{{"success", true}, {"echo", r.json().toObject().value("name")}}, 201)
                .withHeader("X-Answer", "42");
        });

        // One query value holds an encoded & = + and space. There is also an empty value, and the
        // keys are out of alphabetical order. Together these check that decoding keeps items apart
        // and preserves their order.
        QNetworkRequest request = requestFor(*server,
            "/api/v1/items/a%2Fb%3Fc%23d?b=1&a=x%26y%3Dz%2B%20w&empty=");
        request.setRawHeader("Authorization", "Bearer tok-1");
        request.setRawHeader("X-Platform", "linux");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(nam->post(request, R"({"name":"茶杯"})"));
        QVERIFY(waitFinished(reply.get()));

        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->rawHeader("X-Answer"), QByteArray("42"));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("application/json"));
        // The non-ASCII name survives the round trip: UTF-8 in the request body, parsed by the
        // server, and written back in the response JSON.
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("echo").toString(), QString("茶杯"));

        // One request is logged and one requestReceived signal is emitted, and the signal's
        // argument carries the same Request as the log entry.
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(received.size(), 1);
        const FakeServer::Request r = server->requests().first();
        QCOMPARE(received.first().first().value<FakeServer::Request>().rawPath, r.rawPath);
        QCOMPARE(r.method, QString("POST"));
        // The id reached the server as one encoded segment.
        QCOMPARE(r.rawPath, QString("/api/v1/items/a%2Fb%3Fc%23d"));
        // path is the decoded form, where %2F became a slash. rawPath splits on '/' into 5 pieces:
        // the empty piece before the leading slash, then api, v1, items and the still-encoded id.
        QCOMPARE(r.path, QString("/api/v1/items/a/b?c#d"));
        QCOMPARE(r.rawPath.split('/').size(), 5);
        QCOMPARE(r.rawQuery, QString("b=1&a=x%26y%3Dz%2B%20w&empty="));
        // Traced: x%26y%3Dz%2B%20w decodes %26, %3D, %2B and %20 to give x&y=z+ w.
        QCOMPARE(r.queryValue("a"), QString("x&y=z+ w"));
        QCOMPARE(r.queryValue("b"), QString("1"));
        // empty= counts as present with an empty value, so hasQueryItem distinguishes it from a
        // key that is absent.
        QVERIFY(r.hasQueryItem("empty"));
        QVERIFY(!r.hasQueryItem("missing"));
        const QList<std::pair<QString, QString>> items{{"b", "1"}, {"a", "x&y=z+ w"}, {"empty", ""}};
        // queryItems keeps the order the items had on the wire, b before a, rather than sorting
        // them.
        QCOMPARE(r.queryItems(), items);
        // Authorization is found under the lower-case key authorization, so the raw header map is
        // keyed by lower-case names.
        QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.header("X-Platform"), QByteArray("linux"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.body, QByteArray(R"({"name":"茶杯"})"));
        QCOMPARE(r.json().toObject().value("name").toString(), QString("茶杯"));
        // The path-only lookup matches on the decoded path. The method-qualified lookup finds
        // nothing because the request was a POST, not a GET.
        QCOMPARE(server->requestsTo("/api/v1/items/a/b?c#d").size(), 1);
        QCOMPARE(server->requestsTo("GET", "/api/v1/items/a%2Fb%3Fc%23d").size(), 0);
    }

    void largeBodyIsRecordedWhole()
    {
        // Fills 3 MiB with a position-dependent pattern (for example, i = 1 gives byte 31), so a
        // truncated, reordered or partly lost body would not compare equal. The longer 30 s wait
        // allows for the upload.
        QByteArray body(3 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(i * 31 % 251);
        server->route("POST", "/upload", FakeServer::Response::json(QJsonObject{{"success", true}}));
        QNetworkRequest request = requestFor(*server, "/upload");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=B");
        std::unique_ptr<QNetworkReply> reply(nam->post(request, body));
        QVERIFY(waitFinished(reply.get(), 30000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(server->requests().first().body == body);
    }

    void jsonOfTheBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonValue>("expected");
        // The rows cover each top-level JSON kind, plus an empty body and a form-encoded body.
        // Both of the latter expect Undefined, so json() reports a body it cannot parse as
        // Undefined rather than Null.
        QTest::newRow("object") << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject{{"a", 1}});
        QTest::newRow("array") << QByteArray("[1,2]") << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("text") << QByteArray(R"("hi")") << QJsonValue("hi");
        QTest::newRow("number") << QByteArray("12.5") << QJsonValue(12.5);
        QTest::newRow("empty") << QByteArray() << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("not json") << QByteArray("a=1&b=2") << QJsonValue(QJsonValue::Undefined);
    }

    void jsonOfTheBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, expected);
        // The Request is built directly, with no network involved, so json() is tested on the body
        // bytes alone.
        FakeServer::Request request;
        request.body = body;
        QCOMPARE(request.json(), expected);
    }

    void routing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // The rows expect an exact route to win over prefixes, and the longest prefix to win over
        // a shorter one. A method mismatch or an unknown path gets a 404 with a JSON detail body.
        // The query string is ignored for matching, and an encoded path matches a route registered
        // in decoded form.
        QTest::newRow("exact") << "GET" << QByteArray("/api/v1/chat/x") << 200 << QByteArray("exact");
        QTest::newRow("exact wins over prefix") << "GET" << QByteArray("/api/v1/chat/x") << 200 << QByteArray("exact");
        QTest::newRow("longest prefix") << "GET" << QByteArray("/api/v1/chat/deep/1") << 200 << QByteArray("deep");
        QTest::newRow("short prefix") << "GET" << QByteArray("/api/v1/chat/y") << 200 << QByteArray("chat");
        // DELETE on a path routed only for GET gets the same 404 body as an unrouted path, not a
        // separate method error.
        QTest::newRow("other method") << "DELETE" << QByteArray("/api/v1/chat/x") << 404
                                      << QByteArray(R"({"detail":"Not Found"})");
        QTest::newRow("any method") << "PUT" << QByteArray("/api/v1/any") << 200 << QByteArray("any");
        QTest::newRow("unrouted") << "GET" << QByteArray("/nothing") << 404
                                  << QByteArray(R"({"detail":"Not Found"})");
        QTest::newRow("query ignored") << "GET" << QByteArray("/api/v1/chat/x?x=1") << 200 << QByteArray("exact");
        QTest::newRow("decoded path matches") << "GET" << QByteArray("/api/v1/%E8%8C%B6") << 200
                                              << QByteArray("tea");
        QTest::newRow("empty body") << "GET" << QByteArray("/api/v1/empty") << 204 << QByteArray();
        // Status 599 is outside the usual range but still reaches the client unchanged.
        QTest::newRow("odd status") << "GET" << QByteArray("/api/v1/odd") << 599 << QByteArray("odd");
    }

    void routing()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        auto fixed = [](const QByteArray &text) { return FakeServer::Response::text(text, 200); };
        // The shorter prefix is registered first, so the "longest prefix" row cannot pass merely
        // because the later registration won.
        server->routePrefix("GET", "/api/v1/chat/", fixed("chat"));
        server->routePrefix("GET", "/api/v1/chat/deep/", fixed("deep"));
        server->route("GET", "/api/v1/chat/x", fixed("old"));
        server->route("GET", "/api/v1/chat/x", fixed("exact")); // replaces "old"
        // The method "*" matches any method; the PUT row relies on this.
        server->route("*", "/api/v1/any", fixed("any"));
        server->route("GET", QStringLiteral("/api/v1/茶"), fixed("tea"));
        server->route("GET", "/api/v1/empty", FakeServer::Response::empty(204));
        server->route("GET", "/api/v1/odd", FakeServer::Response::text("odd", 599));

        std::unique_ptr<QNetworkReply> reply(
            nam->sendCustomRequest(requestFor(*server, path), method.toUtf8()));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->readAll(), body);
        // Every row, including the 404s, is logged exactly once with the method as sent.
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().method, method);
    }

    void delayedAnswerDoesNotBlock()
    {
        // after(400) holds the answer back for 400 ms once the request has arrived.
        server->route("GET", "/slow", FakeServer::Response::text("slow", 200).after(400));
        server->route("GET", "/fast", FakeServer::Response::text("fast", 200));

        std::unique_ptr<QNetworkReply> slow(nam->get(requestFor(*server, "/slow")));
        // Waits until the server has logged /slow, so the fast request goes out while the slow
        // answer is still pending. Fast finishing first shows that the delay does not stall other
        // requests.
        QTRY_COMPARE(server->requestCount("/slow"), 1);
        std::unique_ptr<QNetworkReply> fast(nam->get(requestFor(*server, "/fast")));
        QVERIFY(waitFinished(fast.get()));
        QCOMPARE(fast->readAll(), QByteArray("fast"));
        QVERIFY(!slow->isFinished()); // still held back by the server

        QVERIFY(waitFinished(slow.get()));
        QCOMPARE(slow->error(), QNetworkReply::NoError);
        QCOMPARE(slow->readAll(), QByteArray("slow"));
    }

    void droppedConnectionIsAnError_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after a delay") << 100;
    }

    void droppedConnectionIsAnError()
    {
        QFETCH(int, delayMs);
        // dropped closes the connection without an answer, either at once or after delayMs. Both
        // rows expect a client error and no HTTP status at all.
        server->route("GET", "/drop", FakeServer::Response::dropped(delayMs));

        std::unique_ptr<QNetworkReply> reply(nam->get(requestFor(*server, "/drop")));
        QVERIFY(waitFinished(reply.get()));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(), false);
        // At least one, since the client may resend a GET whose connection closed before any
        // answer arrived.
        QVERIFY(server->requestCount("/drop") >= 1);
    }

    void hangingAnswerEndsWhenTheClientGivesUp()
    {
        // With hang set, the server never answers this request.
        server->route("GET", "/hang", [](const FakeServer::Request &) {
            FakeServer::Response response;
            response.hang = true;
            return response;
        });
        QNetworkRequest request = requestFor(*server, "/hang");
        // The 200 ms transfer timeout makes the client abort, which Qt reports as
        // OperationCanceledError. Without it, waitFinished would time out instead.
        request.setTransferTimeout(200);
        std::unique_ptr<QNetworkReply> reply(nam->get(request));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    }

    void delayedAnswerToAVanishedClientIsHarmless()
    {
        server->route("GET", "/late", FakeServer::Response::text("late", 200).after(150));
        std::unique_ptr<QNetworkReply> reply(nam->get(requestFor(*server, "/late")));
        QTRY_COMPARE(server->requestCount("/late"), 1);
        // Aborting the reply and dropping the manager removes the connection while the 150 ms
        // answer timer is still pending. qWait(0) lets the close events be processed.
        reply->abort();
        reply.reset();
        nam.reset(); // closes the connections
        QTest::qWait(0);
        // The server still answers the next client after its timer fired on nothing.
        server->route("GET", "/next", FakeServer::Response::text("next", 200).after(200));
        nam = std::make_unique<QNetworkAccessManager>();
        std::unique_ptr<QNetworkReply> next(nam->get(requestFor(*server, "/next")));
        QVERIFY(waitFinished(next.get()));
        QCOMPARE(next->readAll(), QByteArray("next"));
    }

    void webSocketUpgradeIsRecorded()
    {
        QSignalSpy opened(server.get(), &FakeServer::socketConnected);
        // The token's %2B and %20 should arrive decoded as + and a space, giving "t+k n".
        auto client = openSocket(*server, kSocketPath + "?token=t%2Bk%20n");
        QVERIFY(client);
        QTRY_COMPARE(opened.size(), 1);
        // socketConnected carries the path without its query string. The same path keys socketsFor
        // and the WS entry in the request log.
        QCOMPARE(opened.first().first().toString(), kSocketPath);
        QCOMPARE(server->socketsFor(kSocketPath).size(), 1);
        QCOMPARE(server->sockets().size(), 1);

        const auto upgrades = server->requestsTo("WS", kSocketPath);
        QCOMPARE(upgrades.size(), 1);
        QCOMPARE(upgrades.first().queryValue("token"), QString("t+k n"));
        // The header is compared after toLower, so the check does not depend on how the client
        // capitalized the upgrade value.
        QCOMPARE(upgrades.first().header("upgrade").toLower(), QByteArray("websocket"));
    }

    void webSocketPushTextAndBinary()
    {
        auto client = openSocket(*server, kSocketPath + "?token=abc");
        QVERIFY(client);
        // Waits on the server's own socket list, not only on the client's connected signal, so the
        // push below has a socket to reach.
        QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 1);

        QSignalSpy texts(client.get(), &QWebSocket::textMessageReceived);
        QSignalSpy binaries(client.get(), &QWebSocket::binaryMessageReceived);
        const QByteArray frame = R"({"event":"new_message","cid":"c1","message":{"text":"你好"}})";
        // pushText returns how many sockets on that path received the frame. It is 1 here and 0
        // below for a path with no socket.
        QCOMPARE(server->pushText(kSocketPath, frame), 1);
        QVERIFY(texts.wait());
        QCOMPARE(texts.first().first().toString(), QString::fromUtf8(frame));

        // The explicit length of 5 is needed because the data starts with a zero byte, which would
        // otherwise end the conversion from a char pointer immediately.
        const QByteArray binary("\x00\x01\xff{}", 5);
        QCOMPARE(server->pushBinary(kSocketPath, binary), 1);
        QVERIFY(binaries.wait());
        QCOMPARE(binaries.first().first().toByteArray(), binary);

        QCOMPARE(server->pushText("/api/v1/chat-new/ws/other", "x"), 0);
    }

    void socketsAreKeptPerPath()
    {
        auto one = openSocket(*server, kSocketPath);
        auto two = openSocket(*server, "/api/v1/chat-new/ws/acc2");
        QVERIFY(one && two);
        // Two accounts, two paths. A push to acc2 must reach only that socket, which is checked by
        // oneTexts staying empty after two has received its frame.
        QTRY_COMPARE(server->sockets().size(), 2);
        QSignalSpy twoTexts(two.get(), &QWebSocket::textMessageReceived);
        QSignalSpy oneTexts(one.get(), &QWebSocket::textMessageReceived);
        QCOMPARE(server->pushText("/api/v1/chat-new/ws/acc2", "for two"), 1);
        QVERIFY(twoTexts.wait());
        QCOMPARE(oneTexts.size(), 0);
    }

    void closeCodeReachesTheClient_data()
    {
        QTest::addColumn<int>("code");
        // Application-range codes and the normal code 1000 each have to reach the client together
        // with the reason.
        QTest::newRow("4401") << 4401;
        QTest::newRow("4403") << 4403;
        QTest::newRow("normal") << 1000;
    }

    void closeCodeReachesTheClient()
    {
        QFETCH(int, code);
        auto client = openSocket(*server, kSocketPath);
        QVERIFY(client);
        QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 1);

        QSignalSpy closed(client.get(), &QWebSocket::disconnected);
        QSignalSpy serverSide(server.get(), &FakeServer::socketDisconnected);
        server->closeSockets(kSocketPath, code, "bye");
        QVERIFY(closed.wait());
        QCOMPARE(int(client->closeCode()), code);
        QCOMPARE(client->closeReason(), QString("bye"));
        // The server emits socketDisconnected once and removes the socket from its list.
        QTRY_COMPARE(serverSide.size(), 1);
        QCOMPARE(server->socketsFor(kSocketPath).size(), 0);
    }

    void closeRightAfterTheUpgrade()
    {
        // A receiver of the connected signal may close the socket at once (a
        // server refusing a token with 4401 does).
        connect(server.get(), &FakeServer::webSocketOpened, this,
                [](QWebSocket *socket, const QString &) {
                    // The lambda runs in the server's thread as the socket opens, so this is a
                    // close that arrives immediately after the handshake.
                    socket->close(static_cast<QWebSocketProtocol::CloseCode>(4401), "token");
                });
        QWebSocket client;
        QSignalSpy closed(&client, &QWebSocket::disconnected);
        client.open(QUrl(server->wsBaseUrl() + kSocketPath));
        QVERIFY(closed.wait());
        QCOMPARE(int(client.closeCode()), 4401);
        // Even a socket closed from inside the opened signal leaves the server's list empty.
        QTRY_COMPARE(server->sockets().size(), 0);
    }

    void droppedSocketIsAbnormalClose()
    {
        auto client = openSocket(*server, kSocketPath);
        QVERIFY(client);
        QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 1);
        QSignalSpy closed(client.get(), &QWebSocket::disconnected);
        // dropSockets cuts the connection without sending a close frame, which is why the client's
        // close reason stays empty.
        server->dropSockets(kSocketPath);
        QVERIFY(closed.wait());
        QVERIFY(client->closeReason().isEmpty()); // no close frame came
        QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 0);
    }

    void clientFramesAreRecorded()
    {
        auto client = openSocket(*server, kSocketPath + "?token=abc");
        QVERIFY(client);
        QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 1);
        // frameReceived's first argument is the socket path. receivedFrames keeps text and binary
        // frames per path, in arrival order, as bytes.
        QSignalSpy frames(server.get(), &FakeServer::frameReceived);
        client->sendTextMessage(R"({"type":"ping"})");
        client->sendBinaryMessage(QByteArray("\x01\x02", 2));
        QTRY_COMPARE(frames.size(), 2);
        QCOMPARE(frames.first().at(0).toString(), kSocketPath);
        const QList<QByteArray> expected{QByteArray(R"({"type":"ping"})"), QByteArray("\x01\x02", 2)};
        QCOMPARE(server->receivedFrames(kSocketPath), expected);
        QVERIFY(server->receivedFrames("/api/v1/chat-new/ws/other").isEmpty());
    }

    void refusedUpgrades_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<bool>("routeRefuses");
        // There are four refusals: sockets switched off, a path outside the chat prefix, the
        // prefix with no account id, and a WS route that answers 401 to any token other than
        // "good".
        QTest::newRow("not accepting") << kSocketPath << false << false;
        QTest::newRow("outside the chat path") << QString("/api/v1/other") << true << false;
        QTest::newRow("no account id") << QString("/api/v1/chat-new/ws/") << true << false;
        QTest::newRow("route refuses") << kSocketPath << true << true;
    }

    void refusedUpgrades()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepting);
        QFETCH(bool, routeRefuses);
        server->setWebSocketsAccepted(accepting);
        if (routeRefuses) {
            // A route on method "WS" decides the upgrade. empty(101) accepts it, and any other
            // response refuses it with that status.
            server->route("WS", kSocketPath, [](const FakeServer::Request &r) {
                return r.queryValue("token") == "good"
                    ? FakeServer::Response::empty(101)
                    : FakeServer::Response::json(QJsonObject{{"detail", "bad token"}}, 401);
            });
        }
        // Each refusal is expected to log a warning matching this pattern. QTest fails the row if
        // the message never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WebSocket received but"));
        QWebSocket client;
        QSignalSpy connected(&client, &QWebSocket::connected);
        QSignalSpy errors(&client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        client.open(QUrl(server->wsBaseUrl() + path + "?token=bad"));
        QVERIFY(errors.wait());
        // In every row the client sees an error and never connects. The server keeps no socket but
        // still logs exactly one WS request.
        QCOMPARE(connected.size(), 0);
        QCOMPARE(server->sockets().size(), 0);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().method, QString("WS"));

        if (routeRefuses) {
            // After a refusal, a good token on the same path still opens a socket, so refusing one
            // upgrade does not block later ones.
            auto good = openSocket(*server, kSocketPath + "?token=good");
            QVERIFY(good);
            QTRY_COMPARE(server->socketsFor(kSocketPath).size(), 1);
        }
    }

    void plainRequestsAfterWebSocket()
    {
        auto client = openSocket(*server, kSocketPath);
        QVERIFY(client);
        // The route is added after a socket is open, and a plain request is still served, so HTTP
        // handling keeps working alongside sockets.
        server->route("GET", "/after", FakeServer::Response::text("after", 200));
        std::unique_ptr<QNetworkReply> reply(nam->get(requestFor(*server, "/after")));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->readAll(), QByteArray("after"));
    }

    void awaitTaskRunsCoroutines()
    {
        // awaitTask returns the coroutine's value and passes on its exception unchanged.
        QCOMPARE(awaitTask(addLater(2, 3)), 5);
        bool threw = false;
        try {
            awaitTask(failLater());
        } catch (const std::runtime_error &e) {
            threw = QByteArray(e.what()) == "boom";
        }
        QVERIFY(threw);
        auto finished = std::make_shared<bool>(false);
        // A 20 ms limit against the 300 ms task makes runTask report timedOut with no value.
        const auto outcome = TestUtil::runTask(slowTask(finished), 20);
        QVERIFY(outcome.timedOut);
        QVERIFY(!outcome.value.has_value());
        QTRY_VERIFY(*finished); // the abandoned task still ends on its own
    }
};

VELMORA_TEST(TestFakeServer)
#include "tst_fakeserver.moc"
