#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>
#include <memory>

// The project's fake seller-automation server: REST and the chat WebSocket on
// one loopback port chosen by the system. Tests script handlers by method and
// path; every request is recorded for assertions.
class FakeServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QString method;            // "GET", "POST", ...
        QString path;              // decoded path, e.g. "/api/v1/items/a%2Fb" stays encoded: see rawPath
        QString rawPath;           // the path exactly as sent (percent escapes kept)
        QString rawQuery;          // the query exactly as sent, without "?"
        QUrlQuery query;           // the parsed query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonValue json() const;   // the body parsed as JSON (undefined when not JSON)
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;           // answer only after this delay
        bool drop = false;         // close the connection without answering

        static Response json(const QJsonValue &value, int status = 200);
        static Response json(const QByteArray &raw, int status = 200);
        static Response text(const QByteArray &body, int status, const QByteArray &contentType = "text/plain");
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // Listens on 127.0.0.1 (port 0 = chosen by the system). False on failure.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;

    // Routes: exact method and path (without query). A later route for the same
    // method and path replaces the earlier one. Unrouted requests get 404 with
    // {"detail":"Not Found"}.
    void route(const QString &method, const QString &path, Handler handler);
    void route(const QString &method, const QString &path, const Response &fixed);
    // Routes a path prefix ("/api/v1/chat/" matches everything below it).
    void routePrefix(const QString &method, const QString &prefix, Handler handler);
    void clearRoutes();

    // Every request in arrival order (WebSocket upgrades included, method "WS").
    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // WebSocket: accepted on any path below "/api/v1/chat-new/ws/". Sockets are
    // kept per path (e.g. "/api/v1/chat-new/ws/acc1").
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
    // Messages received from clients per path.
    QList<QByteArray> receivedFrames(const QString &path) const;

    // Loads the small demo data set (used by velmora-fakeserver --demo).
    void installDemoData();

Q_SIGNALS:
    void requestReceived(const FakeServer::Request &request);
    void socketConnected(const QString &path);
    void socketDisconnected(const QString &path);
    void frameReceived(const QString &path, const QByteArray &frame);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QList<Request> m_requests;
    bool m_acceptWebSockets = true;
    friend struct Impl;
};
