/*
 * Holds a fake HTTP server plus the replies it gives, so a room test can change what the next
 * request gets. start() listens, installs the routes, then points the shared AuthStore at the
 * server and stores fixed sign-in values. routes() registers handlers that capture this and read
 * the reply members each time a request arrives. A test can therefore assign recallReply,
 * sendReplies or history after start() and the next matching request sees the new value. Handlers
 * reach the FakeServer through this, so it must not outlive the RoomServer that owns it.
 */
#pragma once

#include "Core/AuthStore.h"

#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

// The fake server of a room's tests: account "acc1" with conversation "c1"
// of buyer "buyer1" ("小明"), a history of messages served 30 per page
// (newest first pages, the cursor counting messages from the newest), the
// seller's profile, recall, quick phrases and the auto-reply block.
struct RoomServer
{
    std::unique_ptr<FakeServer> server = std::make_unique<FakeServer>();
    QList<QJsonObject> history; // oldest first
    // Each handler returns a copy of one of these members when its request arrives, so changing
    // one mid-test affects only later requests.
    FakeServer::Response recallReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    FakeServer::Response blockReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    FakeServer::Response saveReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    // Used only by the messages route through after(), to delay history pages; other routes answer
    // without delay.
    int messageDelayMs = 0;
    // Sending: each text send takes the next scripted answer (success when
    // none is left); image sends answer `imageReply`.
    QList<FakeServer::Response> sendReplies;
    FakeServer::Response imageReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    std::function<void()> onSendText; // runs when a text send arrives
    FakeServer::Response connectReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    // Defaults to a 500 failure, so the buyer summary fails unless a test sets a success reply.
    FakeServer::Response summaryReply = FakeServer::Response::json(QJsonObject{{"success", false}}, 500);
    FakeServer::Response blockedReply =
        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", false}}}});
    FakeServer::Response blacklistedReply =
        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", false}}}});
    FakeServer::Response blacklistChangeReply =
        FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "操作成功"}});

    static inline const QString kMessages = QStringLiteral("/api/v1/chat-new/messages/acc1/c1");
    static inline const QString kSendText = QStringLiteral("/api/v1/chat-new/send-message/acc1");
    static inline const QString kSendImage = QStringLiteral("/api/v1/chat-new/send-image/acc1");
    static inline const QString kConnect = QStringLiteral("/api/v1/chat-new/connect/acc1");

    static QJsonObject message(const QString &id, qint64 time, bool self, const QString &text)
    {
        return QJsonObject{{"messageId", id}, {"time", time}, {"isSelf", self}, {"text", text}, {"type", "text"}};
    }

    // `count` buyer and seller texts a minute apart, ending `endMs`.
    void fill(int count, qint64 endMs)
    {
        history.clear();
        // Example: fill(3, E) gives m0 at E-120000 (isSelf, since 0 % 3 == 0), m1 at E-60000 and
        // m2 at E. Every third message from the oldest is the seller's.
        for (int i = 0; i < count; ++i)
            history.append(message(QStringLiteral("m%1").arg(i), endMs - qint64(count - 1 - i) * 60'000, i % 3 == 0,
                                   QStringLiteral("第 %1 条消息").arg(i)));
    }

    bool start()
    {
        // If listening fails, nothing else is set up and the AuthStore is left unchanged.
        if (!server->listen())
            return false;
        routes();
        AuthStore::shared().setServerURL(server->baseUrl());
        AuthStore::shared().save(QStringLiteral("tok"), QStringLiteral("ref"), QStringLiteral("operator"), false);
        return true;
    }

    void routes()
    {
        // Clearing first makes a second routes() call reset the server to these defaults, dropping
        // any route a test added or replaced.
        server->clearRoutes();
        server->route(QStringLiteral("GET"), kMessages, [this](const FakeServer::Request &r) {
            // The cursor counts messages already served from the newest end, so an absent cursor
            // means nothing was served yet.
            const qsizetype offset = r.hasQueryItem(QStringLiteral("cursor"))
                                         ? r.queryValue(QStringLiteral("cursor")).toLongLong()
                                         : 0;
            // Trace with 70 messages: no cursor gives end 70 and begin 40 (m40..m69, nextCursor
            // 30); cursor 30 gives 10..39 and nextCursor 60; cursor 60 gives 0..9 with hasMore
            // false. A cursor past the size clamps to an empty page.
            const qsizetype end = std::max<qsizetype>(0, history.size() - offset);
            const qsizetype begin = std::max<qsizetype>(0, end - 30);
            QJsonArray items;
            for (qsizetype i = begin; i < end; ++i)
                items.append(history.at(i));
            QJsonObject data{{"messages", items}, {"hasMore", begin > 0}};
            // nextCursor is sent only while older messages remain, so the last page carries none.
            if (begin > 0)
                data.insert("nextCursor", qint64(offset + 30));
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", data}}).after(messageDelayMs);
        });
        // Unlike most routes, the profile, quick-phrase list and read routes return fixed
        // responses. Tests can only change them by routing the same path again.
        server->routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/chat-new/account-profile/"),
                            FakeServer::Response::json(QJsonObject{
                                {"data", QJsonObject{{"avatar", "http://127.0.0.1:9/seller.png"}, {"nick", "店"}}}}));
        server->routePrefix(QStringLiteral("POST"), QStringLiteral("/api/v1/chat-new/recall-message/"),
                            [this](const FakeServer::Request &) { return recallReply; });
        server->routePrefix(QStringLiteral("PUT"), QStringLiteral("/api/v1/chat-new/auto-reply-block/"),
                            [this](const FakeServer::Request &) { return blockReply; });
        server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/chat-new/quick-phrases"),
                      FakeServer::Response::json(QJsonObject{
                          {"success", true},
                          {"data", QJsonArray{QJsonObject{{"id", 1}, {"sort_order", 4}},
                                              QJsonObject{{"id", 2}, {"sort_order", 9}}}}}));
        server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/chat-new/quick-phrases"),
                      [this](const FakeServer::Request &) { return saveReply; });
        server->routePrefix(QStringLiteral("POST"), QStringLiteral("/api/v1/chat-new/read/"),
                            FakeServer::Response::json(QJsonObject{{"success", true}}));
        server->route(QStringLiteral("POST"), kSendText, [this](const FakeServer::Request &) {
            if (onSendText)
                onSendText();
            // onSendText runs before the reply is chosen, so it can append to sendReplies and
            // shape the answer to this very send. Scripted replies are used once each, in order.
            return sendReplies.isEmpty() ? FakeServer::Response::json(QJsonObject{{"success", true}})
                                         : sendReplies.takeFirst();
        });
        server->route(QStringLiteral("POST"), kSendImage, [this](const FakeServer::Request &) { return imageReply; });
        server->route(QStringLiteral("POST"), kConnect, [this](const FakeServer::Request &) { return connectReply; });
        server->routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/chat-new/buyer-summary/"),
                            [this](const FakeServer::Request &) { return summaryReply; });
        server->routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/chat-new/auto-reply-block/"),
                            [this](const FakeServer::Request &) { return blockedReply; });
        server->routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/chat-new/official-blacklist/"),
                            [this](const FakeServer::Request &) { return blacklistedReply; });
        server->routePrefix(QStringLiteral("POST"), QStringLiteral("/api/v1/chat-new/official-blacklist/"),
                            [this](const FakeServer::Request &) { return blacklistChangeReply; });
    }

    // The texts sent, in order (the "text" of each body).
    QStringList sentTexts() const
    {
        QStringList texts;
        // Requests come back in arrival order. A body with no "text" field adds an empty string,
        // because QJsonValue::toString() gives one for a missing value.
        for (const FakeServer::Request &r : server->requestsTo(QStringLiteral("POST"), kSendText))
            texts << r.json().toObject().value(QStringLiteral("text")).toString();
        return texts;
    }

    // Lets tests check how many history pages were fetched, for example after scrolling or
    // reloading.
    int messageRequests() const { return server->requestCount(kMessages); }
};
