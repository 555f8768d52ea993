/*
 * Serves the demo's sign-in and chat sections from a FakeServer and wires in the other sections.
 * Session keeps every issued access and refresh token. signedIn wraps a handler so it first checks
 * the bearer token against that Session. installChat keeps a ChatState shared by the account list,
 * the connect switches and the chat socket check, so a connect or disconnect shows up in the next
 * list. installAll makes one Session, passes it to every section in turn and returns it, so
 * changes made later, such as expiring tokens, reach every route.
 */
#include "FakeServerDemo.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QWebSocket>

namespace FakeServerDemo {

namespace {

// The 24 bytes are filled as six 32-bit words (24 / 4), and the hex form gives 48 characters after
// the prefix.
QByteArray randomToken(const QByteArray &prefix)
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return prefix + bytes.toHex();
}

// The account id of a chat socket is the rest of the socket path after this prefix.
const QString kWsPrefix = QStringLiteral("/api/v1/chat-new/ws/");

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::pair<QByteArray, QByteArray> Session::issue()
{
    const QByteArray access = randomToken("demo-access-");
    const QByteArray refresh = randomToken("demo-refresh-");
    // A lifetime of zero or less stores expiry 0, which accessTokenValid reads as never expiring.
    const qint64 expiry = accessTokenLifetimeMs > 0
        ? QDateTime::currentMSecsSinceEpoch() + accessTokenLifetimeMs
        : 0;
    accessTokens.insert(access, expiry);
    // Each call adds a new pair and removes none, so earlier tokens stay valid until logout,
    // refresh or expiry.
    refreshTokens.insert(refresh, true);
    return {access, refresh};
}

bool Session::accessTokenValid(const QByteArray &token) const
{
    const auto it = accessTokens.constFind(token);
    if (token.isEmpty() || it == accessTokens.constEnd())
        return false;
    // Expiry 0 means no limit; any other value must still be in the future, compared in ms since
    // epoch.
    return it.value() == 0 || QDateTime::currentMSecsSinceEpoch() < it.value();
}

void Session::expireAccessTokens()
{
    for (auto it = accessTokens.begin(); it != accessTokens.end(); ++it)
        it.value() = 1; // long past
}

QByteArray bearerToken(const FakeServer::Request &request)
{
    // Header names are matched in any letter case, but the "Bearer " scheme is matched exactly, so
    // "bearer x" yields an empty token.
    const QByteArray header = request.header("authorization");
    if (!header.startsWith("Bearer "))
        return {};
    // Skips the seven characters of "Bearer " including the space.
    return header.mid(7);
}

std::optional<FakeServer::Response> refuseUnauthorized(const Session &session,
                                                       const FakeServer::Request &request)
{
    if (session.accessTokenValid(bearerToken(request)))
        return std::nullopt;
    // The refusal is a real HTTP 401, unlike refused(), which answers 200 with success false.
    return FakeServer::Response::json(QJsonObject{{"detail", "Not authenticated"}}, 401);
}

FakeServer::Handler signedIn(const SessionPtr &session, FakeServer::Handler handler)
{
    // The session is captured by shared pointer, so every call sees the tokens as they are at that
    // moment.
    return [session, handler = std::move(handler)](const FakeServer::Request &request) {
        if (auto refusal = refuseUnauthorized(*session, request))
            return *refusal;
        return handler(request);
    };
}

FakeServer::Response ok(const QString &message)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", message}});
}

FakeServer::Response refused(const QString &message)
{
    return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
}

QString lastSegment(const FakeServer::Request &request, const QString &prefix)
{
    // Falls back to the raw path when the route matched that form, and decodes the rest itself.
    if (request.path.startsWith(prefix))
        return request.path.mid(prefix.size());
    return QUrl::fromPercentEncoding(request.rawPath.mid(prefix.size()).toUtf8());
}

// ---------------------------------------------------------------------------
// Sign-in: public settings, login, refresh, logout

void installAuth(FakeServer &server, const SessionPtr &session)
{
    // The captcha flag is sent as the string "false", not as a JSON boolean.
    server.route("GET", "/api/v1/system-settings/public",
                 FakeServer::Response::json(QJsonObject{
                     {"login_captcha_enabled", "false"},
                     {"site_name", "Velmora Demo"},
                 }));

    server.route("POST", "/api/v1/auth/login", [session](const FakeServer::Request &request) {
        const QJsonObject body = request.json().toObject();
        if (body.value("username").toString() != session->username
            || body.value("password").toString() != session->password) {
            // A wrong user name or password answers 200 with success false, not 401.
            return refused(QStringLiteral("用户名或密码错误"));
        }
        const auto [access, refresh] = session->issue();
        return FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"message", "登录成功"},
            {"token", QString::fromLatin1(access)},
            {"refresh_token", QString::fromLatin1(refresh)},
            {"username", session->username},
            {"is_admin", session->isAdmin},
        });
    });

    // The refresh token rotates: the old one is spent by its first use.
    server.route("POST", "/api/v1/auth/refresh", [session](const FakeServer::Request &request) {
        const QByteArray presented = bearerToken(request);
        // QHash::remove returns how many entries it removed, so a refresh token already spent
        // removes nothing and gets 401. The refresh token is sent as the bearer token, not in the
        // body.
        if (presented.isEmpty() || !session->refreshTokens.remove(presented))
            return FakeServer::Response::json(QJsonObject{{"detail", "Invalid refresh token"}}, 401);
        const auto [access, refresh] = session->issue();
        return FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"token", QString::fromLatin1(access)},
            {"refresh_token", QString::fromLatin1(refresh)},
        });
    });

    server.route("POST", "/api/v1/auth/logout", [session](const FakeServer::Request &request) {
        // Only the presented access token is dropped; refresh tokens stay. The answer is success
        // even with no token or an unknown one.
        session->accessTokens.remove(bearerToken(request));
        return ok(QStringLiteral("已退出登录"));
    });
}

// ---------------------------------------------------------------------------
// Chat: seller accounts, the connection switch and the chat socket

namespace {

struct ChatState {
    QJsonArray accounts;

    // A linear scan over the array; returns -1 when no account has that id.
    int indexOf(const QString &accountId) const
    {
        for (int i = 0; i < accounts.size(); ++i) {
            if (accounts.at(i).toObject().value("account_id").toString() == accountId)
                return i;
        }
        return -1;
    }
};

QJsonArray demoAccounts()
{
    // Three states to look at: connected and online, disconnected for an hour, and disabled with a
    // reason.
    return QJsonArray{
        QJsonObject{
            {"account_id", "demo-shop-1"},
            {"display_name", "小鹿二手店"},
            {"remark", "主店"},
            {"connected", true},
            {"status", "active"},
            {"disable_reason", ""},
            {"live_online", true},
            {"live_down_seconds", 0},
            {"live_reason", ""},
        },
        QJsonObject{
            {"account_id", "demo-shop-2"},
            {"display_name", "数码回收站"},
            {"remark", ""},
            {"connected", false},
            {"status", "active"},
            {"disable_reason", ""},
            {"live_online", false},
            {"live_down_seconds", 3600},
            {"live_reason", "连接已断开"},
        },
        QJsonObject{
            {"account_id", "demo-shop-3"},
            {"display_name", "旧书铺"},
            {"remark", "暂停营业"},
            {"connected", false},
            {"status", "disabled"},
            {"disable_reason", "账号已停用"},
            {"live_down_seconds", 0},
            {"live_reason", ""},
        },
    };
}

} // namespace

void installChat(FakeServer &server, const SessionPtr &session)
{
    // The state lives on in the lambdas that capture it after installChat returns.
    auto state = std::make_shared<ChatState>();
    state->accounts = demoAccounts();

    server.route("GET", "/api/v1/chat-new/accounts",
                 signedIn(session, [state](const FakeServer::Request &request) {
                     bool pageOk = false;
                     bool sizeOk = false;
                     // A missing or non-numeric page gives toInt 0 with pageOk false, and then
                     // from starts at 0.
                     const int page = qMax(1, request.queryValue("page").toInt(&pageOk));
                     const int size = qBound(1, request.queryValue("page_size").toInt(&sizeOk), 200);
                     // Example: page=2&page_size=2 gives from 2 and count 2, so only the third
                     // account is sent and hasMore is 4 < 3, false. A missing page_size means 50
                     // per page.
                     const int from = (pageOk ? page - 1 : 0) * (sizeOk ? size : 50);
                     const int count = sizeOk ? size : 50;
                     QJsonArray data;
                     for (int i = from; i < state->accounts.size() && i < from + count; ++i)
                         data.append(state->accounts.at(i));
                     return FakeServer::Response::json(QJsonObject{
                         {"success", true},
                         {"data", data},
                         {"hasMore", from + count < state->accounts.size()},
                     });
                 }));

    auto connectSwitch = [state](bool on, const QString &prefix) {
        return [state, on, prefix](const FakeServer::Request &request) {
            // The account id is whatever follows the prefix, so "/connect/demo-shop-2" switches
            // demo-shop-2.
            const int index = state->indexOf(lastSegment(request, prefix));
            if (index < 0)
                return refused(QStringLiteral("账号不存在"));
            QJsonObject account = state->accounts.at(index).toObject();
            // Only connecting is blocked for a disabled account; disconnecting one is allowed.
            if (on && account.value("status").toString() == QLatin1String("disabled"))
                return refused(account.value("disable_reason").toString());
            account.insert("connected", on);
            account.insert("live_online", on);
            account.insert("live_reason", on ? "" : "已手动断开");
            // QJsonArray holds values, so the changed copy has to be written back for later lists
            // and socket checks to see it.
            state->accounts.replace(index, account);
            return ok(on ? QStringLiteral("已连接") : QStringLiteral("已断开"));
        };
    };
    // Prefix routes, because the account id follows in the path.
    server.routePrefix("POST", "/api/v1/chat-new/connect/",
                       signedIn(session, connectSwitch(true, "/api/v1/chat-new/connect/")));
    server.routePrefix("POST", "/api/v1/chat-new/disconnect/",
                       signedIn(session, connectSwitch(false, "/api/v1/chat-new/disconnect/")));

    // The chat socket: the access token comes as the query item "token". A bad
    // token closes the socket with 4401, an unknown or disabled account with
    // 4403; a ping is answered with a pong event.
    QObject::connect(&server, &FakeServer::webSocketOpened, &server,
                     [session, state](QWebSocket *socket, const QString &path) {
                         const QUrlQuery query(socket->requestUrl());
                         const QByteArray token =
                             query.queryItemValue("token", QUrl::FullyDecoded).toUtf8();
                         if (!session->accessTokenValid(token)) {
                             socket->close(static_cast<QWebSocketProtocol::CloseCode>(4401),
                                           QStringLiteral("unauthorized"));
                             return;
                         }
                         // The token check runs first, so an unknown account with a bad token
                         // closes with 4401, not 4403.
                         const int index = state->indexOf(path.mid(kWsPrefix.size()));
                         if (index < 0
                             || state->accounts.at(index).toObject().value("status").toString()
                                 == QLatin1String("disabled")) {
                             socket->close(static_cast<QWebSocketProtocol::CloseCode>(4403),
                                           QStringLiteral("forbidden"));
                             return;
                         }
                         // Uses the socket as context, so the connection ends when the socket is
                         // destroyed. Only accepted sockets get it.
                         QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                          [socket](const QString &message) {
                                              const QJsonObject frame =
                                                  QJsonDocument::fromJson(message.toUtf8()).object();
                                              if (frame.value("type").toString() == QLatin1String("ping"))
                                                  socket->sendTextMessage(
                                                      QStringLiteral(R"({"event":"pong"})"));
                                          });
                     });
}

// ---------------------------------------------------------------------------

SessionPtr installAll(FakeServer &server)
{
    // All sections share this single session, so a token from login opens every signed-in route.
    auto session = std::make_shared<Session>();
    installAuth(server, session);
    installChat(server, session);
    installChatContent(server, session);
    installAccounts(server, session);
    installPublish(server, session);
    installSchedule(server, session);
    installImagePacks(server, session);
    installImageGen(server, session);
    return session;
}

} // namespace FakeServerDemo

void FakeServer::installDemoData()
{
    // The returned session is discarded here, so the demo keeps its default lifetime of zero:
    // tokens last until logout.
    FakeServerDemo::installAll(*this);
}
