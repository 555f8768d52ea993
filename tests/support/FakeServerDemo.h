#pragma once

#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// The demo data set that `velmora-fakeserver --demo` serves, for trying the
// application by hand. It is built from sections; each section is one
// install function that adds its routes to the server and shares the sign-in
// state below. A new section lives in its own file (FakeServerDemo<Area>.cpp),
// declares its install function here and is called from installDemoData().
namespace FakeServerDemo {

// The demo sign-in: one user, tokens issued by login and refresh.
struct Session {
    QString username = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    bool isAdmin = true;
    // Lifetime of an access token; 0 = until logout. A short lifetime lets
    // the client's token refresh be tried by hand.
    qint64 accessTokenLifetimeMs = 0;

    QHash<QByteArray, qint64> accessTokens; // token -> expiry (ms since epoch, 0 = never)
    QHash<QByteArray, bool> refreshTokens;

    // Issues a new token pair and returns {access, refresh}.
    std::pair<QByteArray, QByteArray> issue();
    bool accessTokenValid(const QByteArray &token) const;
    // Lets every access token issued so far run out now (refresh tokens stay).
    void expireAccessTokens();
};
using SessionPtr = std::shared_ptr<Session>;

// The bearer token of a request ("Authorization: Bearer X"), or empty.
QByteArray bearerToken(const FakeServer::Request &request);

// The 401 answer for a request without a valid access token, or nothing.
std::optional<FakeServer::Response> refuseUnauthorized(const Session &session,
                                                       const FakeServer::Request &request);

// Wraps a handler so that it only runs for signed-in requests.
FakeServer::Handler signedIn(const SessionPtr &session, FakeServer::Handler handler);

// {"success": true, "message": text}
FakeServer::Response ok(const QString &message = {});
// {"success": false, "message": text}
FakeServer::Response refused(const QString &message);

// The text after a route prefix: "/api/v1/chat-new/connect/acc1" -> "acc1".
QString lastSegment(const FakeServer::Request &request, const QString &prefix);

// Installs every section with one new sign-in state and returns it (the
// caller may change it afterwards, e.g. the token lifetime).
SessionPtr installAll(FakeServer &server);

// Sections.
void installAuth(FakeServer &server, const SessionPtr &session);
void installChat(FakeServer &server, const SessionPtr &session);
// Conversations, messages, quick replies, buyer states, orders, items, agents
// and AI channels (FakeServerDemoChat.cpp, FakeServerDemoShop.cpp).
void installChatContent(FakeServer &server, const SessionPtr &session);
// Seller accounts, automation settings, cards, webhooks, QR login, devices,
// risk logs (FakeServerDemoAccounts.cpp).
void installAccounts(FakeServer &server, const SessionPtr &session);
// Publish capability, materials, single and batch publishing, the publish
// log, product pictures, category suggestions and AI descriptions
// (FakeServerDemoPublish.cpp).
void installPublish(FakeServer &server, const SessionPtr &session);
// Scheduled publish rules, their runs and the AI generation log
// (FakeServerDemoSchedule.cpp).
void installSchedule(FakeServer &server, const SessionPtr &session);
// The image library: folders, pictures, uploads and moves
// (FakeServerDemoImagePacks.cpp).
void installImagePacks(FakeServer &server, const SessionPtr &session);
// Prompts and generation tasks of the image folders
// (FakeServerDemoImageGen.cpp).
void installImageGen(FakeServer &server, const SessionPtr &session);

} // namespace FakeServerDemo
