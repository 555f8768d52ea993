/*
 * Scripts the quick-image endpoints of the fake server for the image manager's tests. serve
 * installs a GET that returns a shared State list and a POST reorder that rebuilds that list in
 * the posted id order, so the next GET reflects it. The returned State lets a test read or replace
 * the list. reorders and uploads read back the requests the server recorded: reorders as
 * comma-joined id lists, uploads by cutting each multipart body into its image and title parts.
 */
#pragma once

#include "FakeServer.h"
#include "PhraseServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Quick images on the fake server for the manager's tests: a scripted list that reorders and renames
// change, and the uploads it received.
namespace ImageManagerServer {

// Both paths extend PhraseServer's base, so they share its chat-new prefix.
inline const QString kImages = PhraseServer::kBase + QStringLiteral("quick-images");
inline const QString kReorder = kImages + QStringLiteral("/reorder");

struct Upload
{
    QString fileName;
    QString contentType;
    QString title;
    QByteArray data;
};

// "id:title:address" words; the address defaults to "/static/q/<id>.png".
inline QJsonArray images(const QStringList &rows)
{
    QJsonArray out;
    for (const QString &row : rows) {
        const QStringList p = row.split(u':');
        // A row "5:cat" gets the address /static/q/5.png, while "5:cat:/a:b" rejoins the split
        // tail to /a:b, so addresses may contain colons. A non-numeric id becomes 0.
        const QString address = p.size() > 2 ? p.mid(2).join(u':') : QStringLiteral("/static/q/%1.png").arg(p.value(0));
        out.append(QJsonObject{{QStringLiteral("id"), p.value(0).toLongLong()},
                               {QStringLiteral("title"), p.value(1)},
                               {QStringLiteral("image_url"), address}});
    }
    return out;
}

struct State
{
    QJsonArray list;
};

inline std::shared_ptr<State> serve(FakeServer &server, const QStringList &rows)
{
    auto state = std::make_shared<State>();
    state->list = images(rows);
    // Both handlers hold the shared_ptr, so the list lives as long as the routes even if the test
    // drops the returned pointer.
    server.route(QStringLiteral("GET"), kImages, [state](const FakeServer::Request &) {
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), state->list}});
    });
    server.route(QStringLiteral("POST"), kReorder, [state](const FakeServer::Request &r) {
        // Ids missing from the list are skipped, and entries whose id was not posted drop out of
        // the list. A repeated id appends the same entry twice.
        QJsonArray sorted;
        for (const QJsonValue &id : r.json().toObject().value(QStringLiteral("ids")).toArray()) {
            for (const QJsonValue &p : std::as_const(state->list)) {
                if (p.toObject().value(QStringLiteral("id")).toInteger() == id.toInteger()) {
                    sorted.append(p);
                    break;
                }
            }
        }
        state->list = sorted;
        return FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), true}});
    });
    return state;
}

inline QStringList reorders(const FakeServer &server)
{
    QStringList out;
    for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("POST"), kReorder)) {
        QStringList one;
        for (const QJsonValue &v : r.json().toObject().value(QStringLiteral("ids")).toArray())
            one.append(QString::number(v.toInteger()));
        // Each recorded request becomes one string such as "3,1,2", in the order received.
        out.append(one.join(u','));
    }
    return out;
}

// The part of a multipart body named `name`: its header block and content.
inline std::pair<QByteArray, QByteArray> part(const QByteArray &body, const QByteArray &name)
{
    // Uses the first name="…" marker. The header block starts at the line break before it, so it
    // keeps that leading \r\n and leaves out the boundary line.
    const QByteArray marker = "name=\"" + name + "\"";
    const qsizetype at = body.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype headerStart = body.lastIndexOf("\r\n", at);
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", at);
    if (headerEnd < 0)
        return {};
    // Content runs from just after the blank line to the next \r\n-- boundary.
    const qsizetype contentEnd = body.indexOf("\r\n--", headerEnd + 4);
    return {body.mid(headerStart, headerEnd - headerStart), body.mid(headerEnd + 4, contentEnd - headerEnd - 4)};
}

inline QList<Upload> uploads(const FakeServer &server)
{
    QList<Upload> out;
    for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("POST"), kImages)) {
        Upload u;
        const auto [imageHead, imageData] = part(r.body, "image");
        // 10 is the length of filename=", so start lands on the first character of the file name.
        const qsizetype f = imageHead.indexOf("filename=\"");
        if (f >= 0) {
            const qsizetype start = f + 10;
            u.fileName = QString::fromUtf8(imageHead.mid(start, imageHead.indexOf('"', start) - start));
        }
        // The header name is matched in lowercase, but the value is cut from the original header,
        // after the 13 characters of content-type: and up to the next \r.
        const qsizetype t = imageHead.toLower().indexOf("content-type:");
        if (t >= 0)
            u.contentType = QString::fromUtf8(imageHead.mid(t + 13).split('\r').value(0).trimmed());
        u.data = imageData;
        // The title is a separate part; if it is missing, part returns empty arrays and the title
        // stays empty.
        u.title = QString::fromUtf8(part(r.body, "title").second);
        out.append(u);
    }
    return out;
}

} // namespace ImageManagerServer
