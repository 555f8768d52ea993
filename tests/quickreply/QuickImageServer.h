/*
 * Sets up quick-image routes on a FakeServer and gives tests helpers to script and read them.
 * serve builds a shared State from "id:title" rows and registers three routes: a GET that returns
 * the current list, a reorder POST that either hands out a queued reply or rebuilds the list in
 * the posted id order, and a prefix route that renders a PNG for each picture under /qi/. Both
 * list routes capture the same State, so a test can change the list or queue replies after serve,
 * and the next request sees the change. reorders and ids give id lists in the same comma form so
 * tests can compare them. refused and accepted build replies to queue.
 */
#pragma once

#include "FakeServer.h"
#include "TestImages.h"

#include "Models/ChatSide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// Quick images on the fake server: a fixed list whose reorders are recorded
// and, unless refused, applied; pictures under /qi/ are served as PNG.
namespace QuickImageServer {

inline const QString kImages = QStringLiteral("/api/v1/chat-new/quick-images");
inline const QString kReorder = QStringLiteral("/api/v1/chat-new/quick-images/reorder");

struct State
{
    QJsonArray list;
    // Answers of the next reorders, in order; none left: accepted.
    QList<FakeServer::Response> replies;
};

// A list from "id:title" words; each picture at "/qi/<id>.png".
inline QJsonArray images(const QStringList &rows)
{
    QJsonArray out;
    for (const QString &row : rows) {
        // section(':', 0, 0) takes the text before the first colon, and section(':', 1) below
        // takes all the rest. A title may therefore contain colons: "7:a:b" gives id 7 and title
        // "a:b".
        const QString id = row.section(u':', 0, 0);
        out.append(QJsonObject{{QStringLiteral("id"), id.toLongLong()},
                               {QStringLiteral("title"), row.section(u':', 1)},
                               {QStringLiteral("image_url"), QStringLiteral("/qi/%1.png").arg(id)}});
    }
    return out;
}

inline std::shared_ptr<State> serve(FakeServer &server, const QStringList &rows)
{
    auto state = std::make_shared<State>();
    state->list = images(rows);
    // Captures the shared state rather than the list, so a reorder applied by the POST route shows
    // up in the next GET.
    server.route(QStringLiteral("GET"), kImages, [state](const FakeServer::Request &) {
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), state->list}});
    });
    server.route(QStringLiteral("POST"), kReorder, [state](const FakeServer::Request &r) {
        // Queued replies are used in order and leave the list untouched. A test uses them to make
        // a reorder fail or arrive late.
        if (!state->replies.isEmpty())
            return state->replies.takeFirst();
        QJsonArray sorted;
        // Rebuilds the list in the posted id order. Posted ids that match no image are dropped,
        // and so are images the request does not name. Posting [3,1] over 1,2,3 leaves 3,1.
        for (const QJsonValue &id : r.json().toObject().value(QStringLiteral("ids")).toArray()) {
            for (const QJsonValue &i : std::as_const(state->list)) {
                if (i.toObject().value(QStringLiteral("id")).toInteger() == id.toInteger()) {
                    sorted.append(i);
                    // The break keeps one entry per posted id even if the list holds the id twice.
                    break;
                }
            }
        }
        state->list = sorted;
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), true}});
    });
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/qi/"), [](const FakeServer::Request &r) {
        // The seed is the last path piece without its extension: "/qi/2.png" gives 2, so each id
        // gets its own picture. A name that is not a number gives 0.
        const int seed = r.path.section(u'/', -1).section(u'.', 0, 0).toInt();
        return FakeServer::Response::text(TestImages::png(QSize(240, 240), seed), 200, "image/png");
    });
    return state;
}

// Joins ids with commas, as in "3,1,2", the same form reorders produces.
inline QString ids(const QList<QuickImage> &list)
{
    QStringList out;
    for (const QuickImage &i : list)
        out.append(QString::number(i.id));
    return out.join(u',');
}

// The id lists of every reorder the server received, in order.
inline QStringList reorders(const FakeServer &server)
{
    QStringList out;
    for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("POST"), kReorder)) {
        QStringList one;
        // Ids are read with toInteger, so JSON numbers print in the same comma form as ids().
        for (const QJsonValue &v : r.json().toObject().value(QStringLiteral("ids")).toArray())
            one.append(QString::number(v.toInteger()));
        out.append(one.join(u','));
    }
    return out;
}

// A reply to queue in State::replies: success false plus the message. The after(delayMs) call
// holds it back, with no delay by default.
inline FakeServer::Response refused(const QString &message, int delayMs = 0)
{
    return FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}})
        .after(delayMs);
}

// A success reply held back by delayMs, for queueing a slow accept ahead of other replies.
inline FakeServer::Response accepted(int delayMs)
{
    return FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), true}}).after(delayMs);
}

} // namespace QuickImageServer
