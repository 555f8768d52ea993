/*
 * Implements an HTTP and WebSocket test server that listens on localhost only. Each request enters
 * through FakeHttpServer, which passes it to Impl::handle. That function builds a Request with
 * lower-cased headers and both the raw and decoded path, records it, emits it, and then answers
 * through the first exact route or else the longest prefix route. WebSocket upgrades are accepted
 * by returning true without writing anything. A refused upgrade stores its answer per socket, and
 * missing() writes that answer when the server calls it. Accepted sockets are collected by
 * takeWebSockets(), and their incoming frames are kept by decoded path.
 */
#include "FakeServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// An upgrade path must start with this prefix and have something after it. The bare prefix gets
// 404.
const QString kChatSocketPrefix = QStringLiteral("/api/v1/chat-new/ws/");

// route() stores methods in upper case, so these names compare directly. Methods outside this list
// become "UNKNOWN", which only a "*" route matches.
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

// The text is only cosmetic. Codes missing from the table get "Status", and clients read the
// number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// The wire form of an answer. Written straight to the socket so that any
// status code (also ones Qt has no name for) and any header set can be sent.
QByteArray serialize(const FakeServer::Response &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : response.headers) {
        // The check ignores case so that an explicit length, such as the one cutShort() sets, is
        // not sent twice. A 10-byte body sent with "Content-Length: 50" leaves the client waiting
        // for 40 more bytes.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            hasLength = true;
        out += name + ": " + value + "\r\n";
    }
    // 1xx, 204 and 304 answers carry neither a body nor an added length, even if a body is set.
    const bool bodyless = response.status == 204 || response.status == 304
        || (response.status >= 100 && response.status < 200);
    if (!hasLength && !bodyless)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n";
    if (!bodyless)
        out += response.body;
    return out;
}

// "a%20b" becomes "a b", which matches how frames are keyed.
QString decodedPath(const QString &path)
{
    return QUrl::fromPercentEncoding(path.toUtf8());
}

// This is an exact comparison against either form, with no normalisation, so "/x" and "/x/"
// differ.
bool pathMatches(const QString &wanted, const QString &path, const QString &rawPath)
{
    return wanted == path || wanted == rawPath;
}

// method holds "WS" for upgrade routes and "*" for any ordinary method. prefix switches the match
// from equality to starts-with.
struct Route {
    QString method;
    QString path;
    bool prefix = false;
    FakeServer::Handler handler;
};

// Hands every request to the owner. Returning true without writing an answer
// to an upgrade request lets the server turn the connection into a WebSocket.
class FakeHttpServer final : public QAbstractHttpServer
{
public:
    using HandleFn = std::function<bool(const QHttpServerRequest &, QTcpSocket *)>;
    using MissingFn = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;

    FakeHttpServer(HandleFn handle, MissingFn missing)
        : m_handle(std::move(handle)), m_missing(std::move(missing))
    {
    }

protected:
    // Returning true means the request was handled or is to be upgraded. Returning false makes the
    // server call missingHandler().
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        return m_handle(request, socket);
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_missing(request, socket);
    }

private:
    HandleFn m_handle;
    MissingFn m_missing;
};

} // namespace

struct FakeServer::Impl {
    struct Socket {
        QWebSocket *socket = nullptr;
        QString path;    // decoded
        QString rawPath; // as sent
    };

    explicit Impl(FakeServer *owner);

    bool handle(const QHttpServerRequest &request, QTcpSocket *socket);
    void missing(const QHttpServerRequest &request, QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);
    const Route *findRoute(const Request &request, bool webSocket) const;
    void takeWebSockets();
    QList<QWebSocket *> openSocketsFor(const QString &path) const;

    FakeServer *q;
    std::unique_ptr<FakeHttpServer> http;
    quint16 port = 0;
    QList<Route> routes;
    QList<Socket> sockets;
    // Both text and binary frames are stored as bytes, in arrival order.
    QHash<QString, QList<QByteArray>> frames; // by decoded path
    // The key is the socket pointer. The entry is taken out in missing() as the refusal is
    // written.
    QHash<QTcpSocket *, Response> refusals;   // upgrades refused, answered in missing()
};


// ---------------------------------------------------------------------------
// Request and Response

QJsonValue FakeServer::Request::json() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return document.object();
        if (document.isArray())
            return document.array();
    }
    // A bare scalar at the top level: read it as the only element of a list.
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // A body of "42" becomes "[42]" and yields 42. A body of "1,2" parses as two elements and
    // yields Undefined.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return wrapped.array().at(0);
}

QByteArray FakeServer::Request::header(const QByteArray &name) const
{
    // handle() stores header names in lower case and joins repeated headers with ", ", so the
    // lookup ignores case.
    return headers.value(name.toLower());
}

QString FakeServer::Request::queryValue(const QString &name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QList<std::pair<QString, QString>> FakeServer::Request::queryItems() const
{
    QList<std::pair<QString, QString>> items;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        items.append({item.first, item.second});
    return items;
}

FakeServer::Response FakeServer::Response::json(const QJsonValue &value, int status)
{
    QByteArray raw;
    if (value.isObject()) {
        raw = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isArray()) {
        raw = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else if (value.isUndefined() || value.isNull()) {
        // Undefined and null both serialise as the literal null.
        raw = "null";
    } else {
        // A scalar: serialise it inside a list and strip the brackets.
        raw = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // A value of "hi" serialises as ["hi"]. Removing the first and last characters leaves "hi"
        // with its quotes.
        raw = raw.mid(1, raw.size() - 2);
    }
    return json(raw, status);
}

FakeServer::Response FakeServer::Response::json(const QByteArray &raw, int status)
{
    return text(raw, status, "application/json");
}

FakeServer::Response FakeServer::Response::text(const QByteArray &body, int status,
                                                const QByteArray &contentType)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

FakeServer::Response FakeServer::Response::empty(int status)
{
    Response response;
    response.status = status;
    return response;
}

FakeServer::Response FakeServer::Response::cutShort(const QByteArray &body, qsizetype contentLength,
                                                    bool close)
{
    // Because the explicit length is present, serialize() keeps it instead of the real body size.
    // With close set, the connection ends before the promised bytes arrive.
    Response response = json(body, 200);
    response.headers.append({"Content-Length", QByteArray::number(contentLength)});
    response.close = close;
    return response;
}

// The connection is aborted without any answer, after delayMs if that is positive.
FakeServer::Response FakeServer::Response::dropped(int delayMs)
{
    Response response;
    response.drop = true;
    response.delayMs = delayMs;
    return response;
}

// ---------------------------------------------------------------------------
// Impl

FakeServer::Impl::Impl(FakeServer *owner)
    : q(owner),
      http(std::make_unique<FakeHttpServer>(
          [this](const QHttpServerRequest &request, QTcpSocket *socket) {
              // The lambdas capture this. They stay valid because FakeServer owns both Impl and
              // the HTTP server through d.
              return handle(request, socket);
          },
          [this](const QHttpServerRequest &request, QTcpSocket *socket) {
              missing(request, socket);
          }))
{
    // The HTTP server hands an upgrade to its WebSocket side only while this
    // signal has a receiver.
    QObject::connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, q,
                     [this] { takeWebSockets(); });
}

bool FakeServer::Impl::handle(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    Request request;
    const QUrl url = httpRequest.url();
    request.method = methodName(httpRequest.method());
    // Both forms are kept so routes and lookups may use either the percent-encoded or the decoded
    // path.
    request.rawPath = url.path(QUrl::FullyEncoded);
    request.path = url.path(QUrl::FullyDecoded);
    request.rawQuery = url.query(QUrl::FullyEncoded);
    request.query = QUrlQuery(request.rawQuery);
    // Two "Accept" headers with values a and b are stored as "accept" with the value "a, b".
    for (const auto &[name, value] : httpRequest.headers()) {
        const QByteArray key = name.toLower();
        auto it = request.headers.find(key);
        if (it == request.headers.end())
            request.headers.insert(key, value);
        else
            *it += ", " + value;
    }
    request.body = httpRequest.body();

    // Marking the method "WS" makes upgrades findable as requestsTo("WS", path) and sends them
    // only to WS routes.
    const bool webSocket = request.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0
        && request.header("connection").toLower().contains("upgrade");
    if (webSocket)
        request.method = QStringLiteral("WS");

    // Requests are recorded before routing, so 404s and refused upgrades appear too.
    if (q->m_recordRequests)
        q->m_requests.append(request);
    Q_EMIT q->requestReceived(request);

    if (webSocket) {
        if (!q->m_acceptWebSockets) {
            refusals.insert(socket, Response::json(QJsonObject{{"detail", "Forbidden"}}, 403));
            return false;
        }
        if (!request.path.startsWith(kChatSocketPrefix)
            || request.path.size() == kChatSocketPrefix.size()) {
            refusals.insert(socket, Response::json(QJsonObject{{"detail", "Not Found"}}, 404));
            return false;
        }
        // A WS route's handler decides: any status other than 101 refuses with that answer. When
        // no WS route exists, the upgrade is accepted.
        if (const Route *route = findRoute(request, true)) {
            Response verdict = route->handler(request);
            if (verdict.status != 101) {
                refusals.insert(socket, verdict);
                return false;
            }
        }
        return true; // no answer written: the server upgrades the connection
    }

    const Route *route = findRoute(request, false);
    if (!route) {
        // The request counts as handled even though the answer is 404, so missing() is not called.
        answer(socket, Response::json(QJsonObject{{"detail", "Not Found"}}, 404));
        return true;
    }
    // Copy the handler: it may replace routes while it runs.
    const Handler handler = route->handler;
    answer(socket, handler(request));
    return true;
}

void FakeServer::Impl::missing(const QHttpServerRequest &, QTcpSocket *socket)
{
    // A socket with no stored refusal gets a plain 404.
    const Response response = refusals.contains(socket)
        ? refusals.take(socket)
        : Response::json(QJsonObject{{"detail", "Not Found"}}, 404);
    // The HTTP server closes the connection right after this; an upgrade
    // refusal cannot be delayed or dropped.
    socket->write(serialize(response));
}

void FakeServer::Impl::answer(QTcpSocket *socket, const Response &response)
{
    // With hang set, delay, drop and gate are all ignored.
    if (response.hang)
        return; // the socket stays open until the client or the server goes away

    // The guard lets a delayed or gated answer notice that the socket was deleted in the meantime.
    QPointer<QTcpSocket> guard(socket);
    auto deliver = [guard, response] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (response.drop) {
            guard->abort();
        } else {
            guard->write(serialize(response));
            if (response.close)
                guard->disconnectFromHost();
        }
    };
    // The answer is re-entered without its gate once the gate opens, so delay and drop still apply
    // afterwards. The single-shot connection fires at most once.
    if (response.gate && !response.gate->isOpen()) {
        Response opened = response;
        opened.gate.reset();
        QObject::connect(response.gate.get(), &FakeServerGate::opened, q,
                         [this, guard, opened] {
                             if (guard)
                                 answer(guard, opened);
                         },
                         Qt::SingleShotConnection);
        return;
    }
    // Precedence runs delay first, then a drop, then an immediate write.
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, q, deliver);
    else if (response.drop)
        QTimer::singleShot(0, q, deliver); // not inside the server's own read handler
    else
        deliver();
}

// Exact routes are checked first, in registration order. When both a "*" route and a method route
// match, the one added earlier wins. After that comes the longest matching prefix: for
// "/api/v1/x", "/api/v1" beats "/api". Among prefixes of equal length, the earlier one is kept.
const Route *FakeServer::Impl::findRoute(const Request &request, bool webSocket) const
{
    auto methodMatches = [&](const Route &route) {
        // Upgrades match only "WS" routes, and "*" never matches an upgrade.
        if (webSocket)
            return route.method == QLatin1String("WS");
        return route.method == request.method || route.method == QLatin1String("*");
    };
    for (const Route &route : routes) {
        if (!route.prefix && methodMatches(route)
            && pathMatches(route.path, request.path, request.rawPath))
            return &route;
    }
    const Route *best = nullptr;
    for (const Route &route : routes) {
        if (!route.prefix || !methodMatches(route))
            continue;
        // A prefix may match either the decoded or the raw path.
        if (!request.path.startsWith(route.path) && !request.rawPath.startsWith(route.path))
            continue;
        if (!best || route.path.size() > best->path.size())
            best = &route;
    }
    return best;
}

void FakeServer::Impl::takeWebSockets()
{
    while (http->hasPendingWebSocketConnections()) {
        // Ownership leaves the server's unique_ptr and is reparented to the FakeServer.
        QWebSocket *socket = http->nextPendingWebSocketConnection().release();
        if (!socket)
            break;
        socket->setParent(q);
        const QUrl url = socket->requestUrl();
        Socket entry{socket, url.path(QUrl::FullyDecoded), url.path(QUrl::FullyEncoded)};
        const QString path = entry.path;

        QObject::connect(socket, &QWebSocket::textMessageReceived, q,
                         [this, path](const QString &message) {
                             const QByteArray frame = message.toUtf8();
                             // Text frames are stored as UTF-8 bytes, beside binary frames, under
                             // the same decoded path.
                             frames[path].append(frame);
                             Q_EMIT q->frameReceived(path, frame);
                         });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, q,
                         [this, path](const QByteArray &frame) {
                             frames[path].append(frame);
                             Q_EMIT q->frameReceived(path, frame);
                         });
        QObject::connect(socket, &QWebSocket::disconnected, q, [this, socket, path] {
            // The signal fires only when an entry was really removed. The destructor clears the
            // list and cuts these connections first.
            const auto removed = sockets.removeIf(
                [socket](const Socket &s) { return s.socket == socket; });
            socket->deleteLater();
            if (removed > 0)
                Q_EMIT q->socketDisconnected(path);
        });

        sockets.append(entry);
        // Announced from the event loop, not from inside the handshake: a
        // receiver may close the socket at once.
        QTimer::singleShot(0, socket, [this, socket, path] {
            // The socket may already have disconnected and been removed before this runs, in which
            // case nothing is announced.
            const bool open = std::any_of(sockets.cbegin(), sockets.cend(),
                                          [socket](const Socket &s) { return s.socket == socket; });
            if (!open)
                return;
            Q_EMIT q->socketConnected(path);
            Q_EMIT q->webSocketOpened(socket, path);
        });
    }
}

QList<QWebSocket *> FakeServer::Impl::openSocketsFor(const QString &path) const
{
    QList<QWebSocket *> list;
    for (const Socket &s : sockets) {
        // Only currently open sockets are searched, so closed ones drop out of every push, close
        // and drop call.
        if (pathMatches(path, s.path, s.rawPath))
            list.append(s.socket);
    }
    return list;
}

// ---------------------------------------------------------------------------
// FakeServer

FakeServer::FakeServer(QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this))
{
}

FakeServer::~FakeServer()
{
    // Close the sockets while the bookkeeping still exists; no signal of ours
    // fires from here on.
    const auto open = d->sockets;
    d->sockets.clear();
    for (const Impl::Socket &s : open) {
        // Cutting our connections keeps the disconnected lambda from touching sockets or emitting
        // during teardown.
        QObject::disconnect(s.socket, nullptr, this, nullptr);
        s.socket->abort();
        delete s.socket;
    }
    d.reset();
}

bool FakeServer::listen(quint16 port)
{
    // The server binds to localhost only. Port 0 lets the system choose a free port, and that
    // bound port is what port(), baseUrl() and wsBaseUrl() report.
    const quint16 bound = d->http->listen(QHostAddress::LocalHost, port);
    if (bound == 0)
        return false;
    d->port = bound;
    return true;
}

quint16 FakeServer::port() const
{
    return d->port;
}

QString FakeServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QString FakeServer::wsBaseUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(d->port);
}

void FakeServer::route(const QString &method, const QString &path, Handler handler)
{
    // A route with the same method and exact path is replaced. Prefix routes with that path are
    // kept.
    const QString upper = method.toUpper();
    d->routes.removeIf([&](const Route &r) {
        return !r.prefix && r.method == upper && r.path == path;
    });
    d->routes.append(Route{upper, path, false, std::move(handler)});
}

void FakeServer::route(const QString &method, const QString &path, const Response &fixed)
{
    // The fixed answer is captured by value, so every matching request gets the same copy.
    route(method, path, [fixed](const Request &) { return fixed; });
}

void FakeServer::routePrefix(const QString &method, const QString &prefix, Handler handler)
{
    const QString upper = method.toUpper();
    // This only replaces a prefix route with the same method and prefix. Exact routes are left
    // alone.
    d->routes.removeIf([&](const Route &r) {
        return r.prefix && r.method == upper && r.path == prefix;
    });
    d->routes.append(Route{upper, prefix, true, std::move(handler)});
}

void FakeServer::routePrefix(const QString &method, const QString &prefix, const Response &fixed)
{
    routePrefix(method, prefix, [fixed](const Request &) { return fixed; });
}

void FakeServer::clearRoutes()
{
    d->routes.clear();
}

QList<FakeServer::Request> FakeServer::requestsTo(const QString &path) const
{
    QList<Request> list;
    // Only requests recorded while m_recordRequests was set are found here.
    for (const Request &r : m_requests) {
        if (pathMatches(path, r.path, r.rawPath))
            list.append(r);
    }
    return list;
}

QList<FakeServer::Request> FakeServer::requestsTo(const QString &method, const QString &path) const
{
    QList<Request> list;
    for (const Request &r : m_requests) {
        // The given method is upper-cased before comparing, so "ws" finds upgrade requests.
        if (r.method == method.toUpper() && pathMatches(path, r.path, r.rawPath))
            list.append(r);
    }
    return list;
}

QList<QWebSocket *> FakeServer::sockets() const
{
    QList<QWebSocket *> list;
    for (const Impl::Socket &s : d->sockets)
        list.append(s.socket);
    return list;
}

QList<QWebSocket *> FakeServer::socketsFor(const QString &path) const
{
    return d->openSocketsFor(path);
}

int FakeServer::pushText(const QString &path, const QByteArray &text)
{
    int sent = 0;
    for (QWebSocket *socket : d->openSocketsFor(path)) {
        // The return value counts only sockets actually written to. 0 means no client was
        // listening on that path.
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->sendTextMessage(QString::fromUtf8(text));
        ++sent;
    }
    return sent;
}

int FakeServer::pushBinary(const QString &path, const QByteArray &data)
{
    int sent = 0;
    for (QWebSocket *socket : d->openSocketsFor(path)) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->sendBinaryMessage(data);
        ++sent;
    }
    return sent;
}

void FakeServer::closeSockets(const QString &path, int code, const QString &reason)
{
    for (QWebSocket *socket : d->openSocketsFor(path))
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void FakeServer::dropSockets(const QString &path)
{
    // Aborting fires disconnected, which removes the entry and emits socketDisconnected.
    for (QWebSocket *socket : d->openSocketsFor(path))
        socket->abort();
}

QList<QByteArray> FakeServer::receivedFrames(const QString &path) const
{
    // The path is decoded first, so either the raw or the decoded form finds the frames. An
    // unknown path gives an empty list.
    return d->frames.value(decodedPath(path));
}
