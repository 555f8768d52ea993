#pragma once

#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

// One paged list of the fake server for the list-rule tests: every query
// (the search text) holds `total` rows whose names start with the query
// ("<query>-<n>", "全部-<n>" without one), answered page by page; the answer
// can be switched to a refusal (HTTP 500 with a message) or to no answer at
// all (the connection dropped), as a server that went away.
struct ListServe
{
    enum class Mode { Answer, Refuse, Away };

    Mode mode = Mode::Answer;
    int total = 60;
    // Only answers to requests of this query fail (empty: every query).
    QString failingQuery;
    // While set, answers wait until it opens: of `heldQuery` only, or of
    // every query when that is empty.
    std::shared_ptr<FakeServerGate> gate;
    QString heldQuery;

    static inline const QString kRefusal = QStringLiteral("服务器开小差了");
    // The refusal's message (may be empty) and HTTP status.
    QString refusal = kRefusal;
    int refusalStatus = 500;

    // The row names of a page of `query`.
    QStringList names(const QString &query, int page, int size) const
    {
        QStringList out;
        const QString stem = query.isEmpty() ? QStringLiteral("全部") : query;
        for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
            out.append(stem + u'-' + QString::number(i));
        return out;
    }
    int pages(int size) const { return std::max(1, (total + size - 1) / size); }

    bool fails(const QString &query) const
    {
        return mode != Mode::Answer && (failingQuery.isEmpty() || failingQuery == query);
    }

    // The failure of the current mode.
    FakeServer::Response failure() const
    {
        if (mode == Mode::Away) {
            FakeServer::Response dropped;
            dropped.drop = true;
            return dropped;
        }
        FakeServer::Response refused = FakeServer::Response::json(
            QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), refusal}});
        refused.status = refusalStatus;
        return refused;
    }

    // The page a request asks for: its "page" (from 1), or its "offset"
    // over pages of `size` rows.
    static int pageOf(const FakeServer::Request &r, int size)
    {
        const QString offset = r.queryValue(QStringLiteral("offset"));
        if (!offset.isEmpty())
            return offset.toInt() / std::max(1, size) + 1;
        return std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    }

    // A handler that reads the query from `searchKey` and the page, and
    // builds the answer with `answer(names, page, pages)`.
    FakeServer::Handler handler(const QString &searchKey, int size,
                                std::function<QJsonObject(const QStringList &, int, int)> answer)
    {
        return [this, searchKey, size, answer](const FakeServer::Request &r) {
            const QString query = r.queryValue(searchKey);
            const int page = pageOf(r, size);
            FakeServer::Response response = fails(query)
                ? failure()
                : FakeServer::Response::json(answer(names(query, page, size), page, pages(size)));
            if (gate && (heldQuery.isEmpty() || heldQuery == query))
                response.heldBy(gate);
            return response;
        };
    }

    // A request beside the list (a count, a rate): answered with `reply`,
    // but not while the server is away.
    FakeServer::Handler beside(const QJsonObject &reply)
    {
        return [this, reply](const FakeServer::Request &) {
            return mode == Mode::Away ? failure() : FakeServer::Response::json(reply);
        };
    }
};
