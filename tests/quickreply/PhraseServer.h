/*
 * Sets up the fake server for quick-phrase tests and builds the lists it serves. start brings up
 * the harness fixture, installs the demo data, logs in as demo and saves the returned tokens so
 * later API calls are signed in; tests replace single routes after it. phrases turns compact rows
 * into JSON, and servePhrases serves such a list with a reorder that rewrites it. ids and reorders
 * turn model lists and recorded requests into comma-joined id strings for comparison.
 */
#pragma once

#include "EndpointHarness.h"

#include "Models/ChatSide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The fake server with the demo data set and the session signed in to it;
// tests replace single routes to script failures and odd lists.
namespace PhraseServer {

inline const QString kBase = QStringLiteral("/api/v1/chat-new/");
inline const QString kPhrases = kBase + QStringLiteral("quick-phrases");
inline const QString kCategories = kBase + QStringLiteral("quick-phrase-categories");
inline const QString kReorder = kBase + QStringLiteral("quick-phrases/reorder");

// Returns false without logging in when the fixture fails to start. Otherwise it waits on the
// login task and saves whatever token and refresh_token the reply holds, as empty strings if
// absent.
[[nodiscard]] inline bool start(std::unique_ptr<EndpointHarness::Fixture> &f)
{
    if (!EndpointHarness::startFixture(f))
        return false;
    f->server.installDemoData();
    QJsonObject login;
    login.insert(QStringLiteral("username"), QStringLiteral("demo"));
    login.insert(QStringLiteral("password"), QStringLiteral("demo"));
    const QJsonObject reply =
        awaitTask(APIClient::shared().jsonAny(HTTPMethod::POST, QStringLiteral("/api/v1/auth/login"), login))
            .toObject();
    AuthStore::shared().save(reply.value(QStringLiteral("token")).toString(),
                             reply.value(QStringLiteral("refresh_token")).toString(), QStringLiteral("demo"), true);
    return true;
}

// A phrase list from "id:category:title:content" words.
inline QJsonArray phrases(const QStringList &rows)
{
    QJsonArray out;
    for (const QString &row : rows) {
        // Rows are split at every colon, so text after a fourth colon is dropped and missing
        // fields become empty strings.
        const QStringList p = row.split(u':');
        out.append(QJsonObject{{QStringLiteral("id"), p.value(0).toLongLong()},
                               {QStringLiteral("category"), p.value(1)},
                               {QStringLiteral("title"), p.value(2)},
                               {QStringLiteral("content"), p.value(3)}});
    }
    return out;
}

// Serves a fixed phrase list; reorders are accepted and change it.
inline void servePhrases(FakeServer &server, const QStringList &rows)
{
    // One list is shared by both handlers, so a reorder changes what the next GET returns.
    auto list = std::make_shared<QJsonArray>(phrases(rows));
    server.route(QStringLiteral("GET"), kPhrases, [list](const FakeServer::Request &) {
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), *list}});
    });
    server.route(QStringLiteral("POST"), kReorder, [list](const FakeServer::Request &r) {
        QJsonArray sorted;
        // Keeps the posted order: unknown ids are skipped, unposted entries are dropped, and a
        // repeated id appends its entry again.
        for (const QJsonValue &id : r.json().toObject().value(QStringLiteral("ids")).toArray()) {
            for (const QJsonValue &p : std::as_const(*list)) {
                if (p.toObject().value(QStringLiteral("id")).toInteger() == id.toInteger()) {
                    sorted.append(p);
                    break;
                }
            }
        }
        *list = sorted;
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), true}});
    });
}

// Joins a model list's ids, such as "1,2,3", in the same form reorders produces, so the two can be
// compared directly.
inline QString ids(const QList<QuickPhrase> &list)
{
    QStringList out;
    for (const QuickPhrase &p : list)
        out.append(QString::number(p.id));
    return out.join(u',');
}

// The id lists of every reorder the server received, in order.
inline QStringList reorders(const FakeServer &server)
{
    QStringList out;
    for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("POST"), kReorder)) {
        QStringList one;
        for (const QJsonValue &v : r.json().toObject().value(QStringLiteral("ids")).toArray())
            one.append(QString::number(v.toInteger()));
        out.append(one.join(u','));
    }
    return out;
}

} // namespace PhraseServer
