/*
 * Owns a FakeServer and points the shared AuthStore session at it, so code under test talks to the
 * fake. start must succeed before the route helpers are useful. The static builders produce the
 * JSON shapes for folders and images, and uploadNames reads file names back out of a multipart
 * body.
 */
#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QStringList>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>

// A fake server with the session pointed at it, for the image-library
// endpoints, view model and page.
struct ImagePacksFixture
{
    FakeServer server;

    // Returns false when the server cannot listen, and in that case leaves AuthStore untouched. On
    // success it stores fixed tokens and a user, so requests go out signed in.
    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        return true;
    }

    static QJsonObject pack(qint64 id, const QString &name, int images = 0, int materials = 0,
                            const QJsonArray &previews = {})
    {
        return QJsonObject{{"id", id},
                           {"name", name},
                           {"image_count", images},
                           {"material_count", materials},
                           {"previews", previews}};
    }

    // The caller's extra fields are kept, but id, pack_id, image_url and original_name are always
    // overwritten. The URL comes from the id, so id 3 gives "/static/packs/3.png".
    static QJsonObject item(qint64 id, qint64 packId, const QString &name = {}, QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("pack_id", packId);
        extra.insert("image_url", QStringLiteral("/static/packs/%1.png").arg(id));
        extra.insert("original_name", name);
        return extra;
    }

    // The file names of a multipart upload's parts, in order.
    static QStringList uploadNames(const FakeServer::Request &r)
    {
        QStringList names;
        const QByteArray marker = "filename=\"";
        // Each pass finds the next filename=" marker and takes the text up to the following quote.
        // The search then resumes one byte past the marker just found.
        for (qsizetype at = r.body.indexOf(marker); at >= 0; at = r.body.indexOf(marker, at + 1)) {
            const qsizetype start = at + marker.size();
            names.append(QString::fromUtf8(r.body.mid(start, r.body.indexOf('"', start) - start)));
        }
        return names;
    }

    void routePacks(const QJsonArray &packs)
    {
        server.route("GET", "/api/v1/image-packs",
                     FakeServer::Response::json(QJsonObject{{"success", true}, {"data", packs}}));
    }

    // One folder's images, answered 200 a page with their total.
    void routeItems(qint64 packId, const QList<QJsonObject> &items, int delayMs = 0)
    {
        server.route("GET", QStringLiteral("/api/v1/image-packs/%1/items").arg(packId),
                     [items, delayMs](const FakeServer::Request &r) {
                         // Missing or non-numeric page and page_size values read as 0 and are
                         // raised to 1. With page 2 and page_size 3, items at indexes 3 to 5 are
                         // returned, fewer at the end. total is always the full count.
                         const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
                         const int size = std::max(1, r.queryValue(QStringLiteral("page_size")).toInt());
                         QJsonArray list;
                         for (int i = (page - 1) * size; i < page * size && i < items.size(); ++i)
                             list.append(items.at(i));
                         FakeServer::Response answer = FakeServer::Response::json(QJsonObject{
                             {"success", true},
                             {"data", QJsonObject{{"items", list}, {"total", int(items.size())}}}});
                         // A delay of 0 answers at once; a larger value lets tests catch a request
                         // in flight.
                         return answer.after(delayMs);
                     });
    }

    static FakeServer::Response done() { return FakeServer::Response::json(QJsonObject{{"success", true}}); }
};
