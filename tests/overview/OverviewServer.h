#pragma once

#include "EndpointHarness.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The statistics routes of the fake server: the account list, the order
// summary of each account (each answer scripted per account key, and held
// back until the test lets it go when asked) and the order trend.
namespace OverviewServer {

using namespace Qt::StringLiterals;

inline const QString kAccounts = u"/api/v1/cookies/details/paginated"_s;
inline const QString kSummary = u"/api/v1/data-analysis/order-summary"_s;
inline const QString kTrend = u"/api/v1/cookies/stats/order-trend"_s;

inline QJsonObject account(qint64 pk, const QString &id, const QString &remark = {})
{
    return QJsonObject{{u"pk"_s, pk}, {u"id"_s, id}, {u"remark"_s, remark}};
}

// Accounts with keys 1…n, ids "acc1"…, remarks "店1"….
inline QJsonArray accounts(int n)
{
    QJsonArray list;
    for (int i = 1; i <= n; ++i)
        list.append(account(i, u"acc%1"_s.arg(i), u"店%1"_s.arg(i)));
    return list;
}

inline void serveAccounts(FakeServer &server, const QJsonArray &list)
{
    server.route(u"GET"_s, kAccounts,
                 FakeServer::Response::json(QJsonObject{{u"success"_s, true},
                                                        {u"data"_s, list},
                                                        {u"total"_s, list.size()},
                                                        {u"total_pages"_s, 1}}));
}

inline QJsonObject metric(qint64 count, double amount) { return QJsonObject{{u"count"_s, count}, {u"amount"_s, amount}}; }

// A summary's "data": `total` orders of which `refund` were refunded, each
// worth `each`; the statuses given as key → count.
inline QJsonObject summaryData(qint64 total, qint64 refund, double each, const QJsonObject &statusCounts = {},
                               const QString &start = u"2024-05-01"_s, const QString &end = u"2024-05-07"_s)
{
    QJsonObject statuses;
    for (auto it = statusCounts.begin(); it != statusCounts.end(); ++it)
        statuses.insert(it.key(), metric(it.value().toInteger(), double(it.value().toInteger()) * each));
    return QJsonObject{{u"start"_s, start},
                       {u"end"_s, end},
                       {u"total"_s, metric(total, double(total) * each)},
                       {u"revenue"_s, metric(total - refund, double(total - refund) * each)},
                       {u"refund"_s, metric(refund, double(refund) * each)},
                       {u"statuses"_s, statuses}};
}

inline FakeServer::Response summaryOk(const QJsonObject &data)
{
    return FakeServer::Response::json(QJsonObject{{u"success"_s, true}, {u"data"_s, data}});
}

inline FakeServer::Response summaryFail(const QString &message = {})
{
    QJsonObject reply{{u"success"_s, false}};
    if (!message.isEmpty())
        reply.insert(u"message"_s, message);
    return FakeServer::Response::json(reply);
}

// The summary route, scripted per account key. With `hold` on, every answer
// waits for the gate of its account key (`gate(pk)`->open()).
struct Script
{
    QHash<qint64, FakeServer::Response> replies; // by account key; default: summaryData(1, 0, 10)
    QHash<qint64, std::shared_ptr<FakeServerGate>> gates;
    bool hold = false;
    QList<qint64> arrived;   // account keys in arrival order
    QStringList log;         // "A<pk>" per arrival

    std::shared_ptr<FakeServerGate> gate(qint64 pk)
    {
        std::shared_ptr<FakeServerGate> &g = gates[pk];
        if (!g)
            g = std::make_shared<FakeServerGate>();
        return g;
    }
};

inline std::shared_ptr<Script> serveSummaries(FakeServer &server)
{
    auto script = std::make_shared<Script>();
    server.route(u"POST"_s, kSummary, [script](const FakeServer::Request &r) {
        const qint64 pk = r.json().toObject().value(u"account_id"_s).toInteger();
        script->arrived.append(pk);
        script->log.append(u"A%1"_s.arg(pk));
        FakeServer::Response reply = script->replies.value(pk, summaryOk(summaryData(1, 0, 10)));
        if (script->hold)
            reply.heldBy(script->gate(pk));
        return reply;
    });
    return script;
}

inline QJsonObject trendPoint(const QString &date, double amount, qint64 count)
{
    return QJsonObject{{u"date"_s, date}, {u"amount"_s, amount}, {u"count"_s, count}};
}

inline void serveTrend(FakeServer &server, const QJsonArray &trend)
{
    server.route(u"GET"_s, kTrend,
                 FakeServer::Response::json(QJsonObject{{u"success"_s, true},
                                                        {u"data"_s, QJsonObject{{u"trend"_s, trend}}}}));
}

} // namespace OverviewServer
