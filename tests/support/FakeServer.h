#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>
#include <memory>

// The project's fake seller-automation server: REST and the chat WebSocket on
// one loopback port chosen by the system. Tests script handlers by method and
// path; every request is recorded for assertions.
//
// Everything runs on the thread that owns the server (the test's GUI thread):
// a delayed answer is a QTimer, never a sleep, so the client under test keeps
// running while the server waits.
//
//   FakeServer server;
//   QVERIFY(server.listen());
//   server.route("GET", "/api/v1/chat-new/accounts",
//                FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}));
//   server.route("POST", "/api/v1/auth/refresh", [](const FakeServer::Request &r) {
//       return r.header("authorization") == "Bearer r1"
//           ? FakeServer::Response::json(QJsonObject{{"success", true}, ...})
//           : FakeServer::Response::json(QJsonObject{{"detail", "expired"}}, 401);
//   });
//   server.route("GET", "/slow", FakeServer::Response::text("x", 200).after(300));
//   server.route("GET", "/gone", FakeServer::Response::dropped());
//   ... run the client against server.baseUrl() ...
//   QCOMPARE(server.requestsTo("GET", "/api/v1/chat-new/accounts").size(), 1);
//
// Chat socket: a client opens server.wsBaseUrl() + "/api/v1/chat-new/ws/acc1?token=...";
// wait with QTRY_COMPARE(server.socketsFor(path).size(), 1), then pushText(path, frame),
// closeSockets(path, 4401) or dropSockets(path); receivedFrames(path) holds what the
// client sent. Answers are written as sent: any status code, no extra headers
// but Content-Length.
// Holds answers back until the test opens it: a reply that must stay
// outstanding while the test checks what happens meanwhile, however slow the
// machine is (a delay would race with the checks).
class FakeServerGate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool isOpen() const { return m_open; }
    // Sends every answer held so far, and answers later ones at once.
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

class FakeServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QString method;            // "GET", "POST", ... ("WS" for a WebSocket upgrade)
        QString path;              // the path with percent escapes decoded ("/api/v1/items/a/b?c#d")
        QString rawPath;           // the path exactly as sent, escapes kept ("/api/v1/items/a%2Fb%3Fc%23d")
        QString rawQuery;          // the query exactly as sent, without "?"
        QUrlQuery query;           // the parsed query (use queryValue() for decoded values)
        QHash<QByteArray, QByteArray> headers; // names in lower case; repeated headers joined by ", "
        QByteArray body;

        QJsonValue json() const;   // the body parsed as JSON (undefined when not JSON)
        // A header by name (any letter case); empty when absent.
        QByteArray header(const QByteArray &name) const;
        // The fully decoded value of a query item ("+" stays "+"); empty when absent.
        QString queryValue(const QString &name) const;
        bool hasQueryItem(const QString &name) const { return query.hasQueryItem(name); }
        // The query items in the order they were sent, names and values decoded.
        QList<std::pair<QString, QString>> queryItems() const;
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;           // answer only after this delay
        bool drop = false;         // close the connection without answering (after delayMs)
        bool hang = false;         // never answer; the connection stays open until the client gives up
        bool close = false;        // close the connection right after writing the answer
        std::shared_ptr<FakeServerGate> gate; // answer only once this gate is open

        static Response json(const QJsonValue &value, int status = 200);
        static Response json(const QByteArray &raw, int status = 200);
        static Response text(const QByteArray &body, int status, const QByteArray &contentType = "text/plain");
        // An answer with this status and no body at all (no Content-Type either).
        static Response empty(int status = 200);
        static Response dropped(int delayMs = 0);
        // A 200 whose header promises `contentLength` bytes but whose body is
        // `body` (shorter); then the connection is closed, or, with
        // `close` false, left open with nothing more sent (a stall).
        static Response cutShort(const QByteArray &body, qsizetype contentLength, bool close = true);

        Response &after(int ms) { delayMs = ms; return *this; }
        Response &heldBy(std::shared_ptr<FakeServerGate> g) { gate = std::move(g); return *this; }
        Response &withHeader(const QByteArray &name, const QByteArray &value)
        {
            headers.append({name, value});
            return *this;
        }
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // Listens on 127.0.0.1 (port 0 = chosen by the system). False on failure.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;
    // "ws://127.0.0.1:PORT"
    QString wsBaseUrl() const;

    // Routes: exact method and path (without query). The path matches either
    // the decoded path or the raw path of a request. A later route for the same
    // method and path replaces the earlier one. Unrouted requests get 404 with
    // {"detail":"Not Found"}. Method "*" matches every method.
    void route(const QString &method, const QString &path, Handler handler);
    void route(const QString &method, const QString &path, const Response &fixed);
    // Routes a path prefix ("/api/v1/chat/" matches everything below it). Exact
    // routes win over prefix routes; among prefixes the longest wins.
    void routePrefix(const QString &method, const QString &prefix, Handler handler);
    void routePrefix(const QString &method, const QString &prefix, const Response &fixed);
    void clearRoutes();

    // Every request in arrival order (WebSocket upgrades included, method "WS").
    const QList<Request> &requests() const { return m_requests; }
    // Requests whose decoded or raw path equals path (any method).
    QList<Request> requestsTo(const QString &path) const;
    QList<Request> requestsTo(const QString &method, const QString &path) const;
    int requestCount(const QString &path) const { return int(requestsTo(path).size()); }
    void clearRequests() { m_requests.clear(); }
    // Off: requests are answered but not kept (benchmarks send thousands).
    void setRecordsRequests(bool on) { m_recordRequests = on; }

    // WebSocket: accepted on any path below "/api/v1/chat-new/ws/". Sockets are
    // kept per path (e.g. "/api/v1/chat-new/ws/acc1"); a path argument matches
    // the decoded or the raw path. A route with method "WS" may refuse an
    // upgrade: when its answer has a status other than 101 that answer is sent
    // and the connection closed.
    QList<QWebSocket *> sockets() const;
    QList<QWebSocket *> socketsFor(const QString &path) const;
    // When false, upgrades are refused with 403.
    void setWebSocketsAccepted(bool accepted) { m_acceptWebSockets = accepted; }
    // Sends a text frame to every open socket on that path; returns how many.
    int pushText(const QString &path, const QByteArray &text);
    int pushBinary(const QString &path, const QByteArray &data);
    // Closes every socket on that path with the given close code.
    void closeSockets(const QString &path, int code, const QString &reason = {});
    // Drops the TCP connection of every socket on that path without a close frame.
    void dropSockets(const QString &path);
    // Messages received from clients per path (text frames as UTF-8).
    QList<QByteArray> receivedFrames(const QString &path) const;

    // Loads the small demo data set (used by velmora-fakeserver --demo).
    void installDemoData();

Q_SIGNALS:
    void requestReceived(const FakeServer::Request &request);
    void socketConnected(const QString &path);
    void socketDisconnected(const QString &path);
    void frameReceived(const QString &path, const QByteArray &frame);
    // The same moment as socketConnected, with the socket itself (its
    // requestUrl() carries the query the client sent, e.g. the token).
    void webSocketOpened(QWebSocket *socket, const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QList<Request> m_requests;
    bool m_recordRequests = true;
    bool m_acceptWebSockets = true;
    friend struct Impl;
};

Q_DECLARE_METATYPE(FakeServer::Request)
