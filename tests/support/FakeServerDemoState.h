#pragma once

#include "FakeServer.h"
#include "FakeServerDemo.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// State shared by the chat and shop halves of the demo data set. Everything
// runs on the server's thread; the routes change it in place.
struct DemoState
{
    struct Conversation {
        QJsonObject json;               // the conversation as the list sends it
        QList<QJsonObject> messages;    // oldest first
    };
    struct Account {
        QJsonObject json;               // the chat account as the list sends it
        QString nick;
        QString avatar;
        QList<Conversation> conversations;
    };

    QList<Account> accounts;
    QList<QJsonObject> orders;          // server order objects, newest first
    QList<QJsonObject> items;           // server item objects
    QHash<QString, QJsonObject> itemReplies; // "account|item" -> default reply
    QHash<QString, QString> itemPrompts;     // "account|item" -> AI prompt
    QList<QJsonObject> phrases;
    QList<QJsonObject> categories;
    QList<QJsonObject> quickImages;
    QList<QJsonObject> agents;
    QList<QJsonObject> mcpServers;
    QList<QJsonObject> channels;
    QSet<QString> blacklisted;          // "account|cid"
    QSet<QString> replyBlocked;         // "account|buyer"
    QHash<QString, QByteArray> uploads; // path -> bytes
    qint64 nextId = 5000;

    Account *account(const QString &id);
    Conversation *conversation(const QString &accountId, const QString &cid);
};

namespace DemoSupport {

// Routes that answer only signed-in requests (the demo's session).
struct Routes
{
    FakeServer &server;
    FakeServerDemo::SessionPtr session;

    void route(const QString &method, const QString &path, FakeServer::Handler handler)
    {
        server.route(method, path, FakeServerDemo::signedIn(session, std::move(handler)));
    }
    void routePrefix(const QString &method, const QString &prefix, FakeServer::Handler handler)
    {
        server.routePrefix(method, prefix, FakeServerDemo::signedIn(session, std::move(handler)));
    }
};

// The path below `prefix`, split at "/" with each segment decoded.
QStringList segments(const FakeServer::Request &request, const QString &prefix);
FakeServer::Response ok(const QJsonObject &extra = {});
FakeServer::Response fail(const QString &message, int status = 200);
qint64 nowMs();
// "yyyy-MM-dd HH:mm:ss" of a time some minutes ago.
QString minutesAgoText(int minutes);
// Where the AI image generation's demo puts an image it made: into the
// folder `packId` of the image library's demo, marked with `promptId`
// (`seed` varies the picture). Set by the image library's section; without
// one, generation runs but adds no image.
using GeneratedPictureSink = std::function<void(qint64 packId, qint64 promptId, const QString &name, int seed)>;
void setGeneratedPictureSink(FakeServer &server, GeneratedPictureSink sink);
// A small PNG of one colour with a letter on it.
QByteArray swatchPng(const QString &seed, int size = 96);

} // namespace DemoSupport

void installShopDemoRoutes(DemoSupport::Routes &routes, const std::shared_ptr<DemoState> &state);
// One item of every kind beyond the shop's, the per-item reads and every item
// write (FakeServerDemoItems.cpp).
void installItemDemoRoutes(DemoSupport::Routes &routes, const std::shared_ptr<DemoState> &state);
// Writes of AI channels and agents (FakeServerDemoAI.cpp).
void installAIDemoRoutes(DemoSupport::Routes &routes, const std::shared_ptr<DemoState> &state);
