/*
 * Test fixture for the conversation-list tests. ListServer wraps a FakeServer and answers the
 * account list, seller list, per-account conversation pages, connect and disconnect, read marks
 * and chat sockets from JSON fields that tests edit directly. Call start() first: it listens and
 * then installs the routes. The handlers read accounts, sellers, conversations and convReplies at
 * request time, so edits made after start() show up in later replies. login() points the shared
 * AuthStore at this server, and push() sends socket frames to one account.
 */
#pragma once

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Platform/TitleBadge.h"
#include "Platform/Notifier.h"

#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QString>

#include <memory>

using namespace Qt::StringLiterals;

// Desktop services that show nothing, for the coordinator the chat view starts.
class QuietNotifier : public Notifier
{
public:
    using Notifier::Notifier;
    void prepare() override {}
    void post(const LocalNotification &) override {}
};

// Keeps the last label in memory so a test can read back what the chat view set on the title.
class QuietBadge : public TitleBadge
{
public:
    using TitleBadge::TitleBadge;
    void setLabel(const QString &label) override { m_label = label; }
    QString label() const override { return m_label; }

private:
    QString m_label;
};

// The fake server of the conversation-list tests: the chat accounts, each
// account's first page of conversations (scriptable per account), the seller
// list with today's replies, connect and disconnect, read marks, and the chat
// socket of every account.
struct ListServer
{
    static inline const QString kAccounts = u"/api/v1/chat-new/accounts"_s;
    // The account id is whatever follows this prefix; both the route handler and convRequests()
    // append it, as in ".../conversations/a1".
    static inline const QString kConvPrefix = u"/api/v1/chat-new/conversations/"_s;
    static inline const QString kConnectPrefix = u"/api/v1/chat-new/connect/"_s;
    static inline const QString kDisconnectPrefix = u"/api/v1/chat-new/disconnect/"_s;

    std::unique_ptr<FakeServer> server = std::make_unique<FakeServer>();
    QJsonArray accounts;
    QJsonArray sellers; // the seller list: "id", "today_reply_count"
    QHash<QString, QJsonArray> conversations;
    // An entry here wins over the conversations page for that account, so a test can script a
    // custom or failing reply.
    QHash<QString, FakeServer::Response> convReplies; // overrides, per account

    static QJsonObject account(const QString &id, const QString &remark, bool connected = true,
                               const QString &status = u"active"_s)
    {
        // The display name comes from the id, so id "a1" gives "name-a1".
        return QJsonObject{{"account_id", id}, {"display_name", "name-" + id}, {"remark", remark},
                           {"connected", connected}, {"status", status}};
    }

    static QJsonObject conv(const QString &cid, const QString &name, qint64 time, qint64 unread = 0,
                            const QString &summary = u"好的，谢谢"_s, const QString &item = u"九成新机械键盘"_s)
    {
        // The other user's id comes from the cid, so cid "c1" gives "u-c1".
        return QJsonObject{{"cid", cid},           {"otherUserId", "u-" + cid}, {"otherUserName", name},
                           {"lastMessageSummary", summary}, {"itemTitle", item},   {"lastMessageTime", time},
                           {"unreadCount", unread}};
    }

    static QJsonObject page(const QJsonArray &convs, bool hasMore = false)
    {
        // hasMore defaults to false, so by default each account has a single page.
        return QJsonObject{{"success", true}, {"data", QJsonObject{{"conversations", convs}, {"hasMore", hasMore}}}};
    }

    bool start()
    {
        // Routes are installed only after listen() succeeds; otherwise start() reports false and
        // nothing is routed.
        if (!server->listen())
            return false;
        routes();
        return true;
    }

    void routes()
    {
        // Drops earlier routes before installing this set.
        server->clearRoutes();
        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accounts}, {"hasMore", false}});
        });
        server->route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s, [this](const FakeServer::Request &) {
            // total is the array size, matching a single page that holds the whole list.
            return FakeServer::Response::json(QJsonObject{{"data", sellers}, {"total", sellers.size()}});
        });
        server->routePrefix(u"GET"_s, kConvPrefix, [this](const FakeServer::Request &r) {
            // For "/api/v1/chat-new/conversations/a1" this gives "a1"; an unknown id gets an empty
            // conversations array from value().
            const QString id = r.path.mid(kConvPrefix.size());
            if (convReplies.contains(id))
                return convReplies.value(id);
            return FakeServer::Response::json(page(conversations.value(id)));
        });
        // A connect or disconnect the server takes changes what the account
        // list says from then on, as on the real server.
        for (const bool on : {true, false}) {
            const QString prefix = on ? kConnectPrefix : kDisconnectPrefix;
            // prefix and on are captured by value because the loop variables are gone by the time
            // a request arrives.
            server->routePrefix(u"POST"_s, prefix, [this, on, prefix](const FakeServer::Request &r) {
                setConnected(r.path.mid(prefix.size()), on);
                return FakeServer::Response::json(QJsonObject{{"success", true}});
            });
        }
        // The remaining routes return fixed bodies and do not depend on any fixture state.
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/read/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}}));
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/avatars/"_s,
                            FakeServer::Response::json(QJsonObject{{"data", QJsonObject{}}}));
        server->routePrefix(u"GET"_s, u"/api/v1/chat-new/account-profile/"_s,
                            FakeServer::Response::json(QJsonObject{{"data", QJsonObject{}}}));
        server->routePrefix(u"GET"_s, u"/api/v1/chat-new/messages/"_s,
                            FakeServer::Response::json(QJsonObject{
                                {"success", true}, {"data", QJsonObject{{"messages", QJsonArray{}}, {"hasMore", false}}}}));
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }

    // The server's own record of whether an account is connected.
    void setConnected(const QString &accountId, bool on)
    {
        // The loop does not stop at the first match, so every entry with this id is updated; an
        // unknown id changes nothing.
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            QJsonObject a = accounts.at(i).toObject();
            if (a.value("account_id"_L1).toString() == accountId) {
                a.insert("connected"_L1, on);
                // toObject() gives a separate object, so the edited one must be written back into
                // the array.
                accounts.replace(i, a);
            }
        }
    }

    // Each login is another user, so no test finds the list cache of an
    // earlier one.
    void login()
    {
        // The counter is shared by every ListServer in the process, so the first login is
        // "operator1", the next "operator2", and so on.
        static int session = 0;
        // Clears any manual disconnects an earlier test saved, so accounts start out eligible to
        // connect.
        QSettings().remove(ChatStore::kManualDisconnectedKey);
        AuthStore::shared().setServerURL(server->baseUrl());
        AuthStore::shared().save(u"tok"_s, u"ref"_s, u"operator%1"_s.arg(++session), false);
    }

    void push(const QString &accountId, const QString &cid, const QString &text, qint64 time)
    {
        // cid "c1", text "hi" and time 5 give
        // {"event":"new_message","cid":"c1","message":{"text":"hi","time":5}}.
        const QString frame = QStringLiteral(R"({"event":"new_message","cid":"%1","message":{"text":"%2","time":%3}})")
                                  .arg(cid, text)
                                  .arg(time);
        server->pushText(u"/api/v1/chat-new/ws/"_s + accountId, frame.toUtf8());
    }

    // Counts requests to the exact conversations path of this account.
    int convRequests(const QString &accountId) const { return server->requestCount(kConvPrefix + accountId); }
};
