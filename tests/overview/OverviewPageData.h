#pragma once

#include "OverviewServer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

// The data set of the statistics page tests: a fixed clock, a trend of days
// ending on its day, and three accounts whose figures sum to 40 orders of
// which 10 were refunded.
namespace OverviewPageData {

using namespace Qt::StringLiterals;

inline QDateTime now() { return QDateTime(QDate(2025, 3, 20), QTime(12, 0)); }

// `n` days ending on the clock's day: count 10 + i % 7, amount count × 12.5;
// the last two days (when there are two) hold 4 orders worth ¥5.00 and 5
// orders worth ¥4.00 (+25% and -20% against the day before).
inline QJsonArray trend(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        const QString date = now().date().addDays(i - n + 1).toString(u"MM-dd"_s);
        qint64 count = 10 + i % 7;
        double amount = double(count) * 12.5;
        if (n >= 2 && i == n - 2) {
            count = 4;
            amount = 5;
        } else if (n >= 2 && i == n - 1) {
            count = 5;
            amount = 4;
        }
        list.append(OverviewServer::trendPoint(date, amount, count));
    }
    return list;
}

inline QJsonObject statusCounts(qint64 scale)
{
    return QJsonObject{{u"pending_payment"_s, 1 * scale}, {u"pending_ship"_s, 2 * scale}, {u"pending"_s, 1 * scale},
                       {u"paid"_s, 1 * scale},            {u"shipped"_s, 3 * scale},      {u"completed"_s, 6 * scale},
                       {u"refunding"_s, 1 * scale},       {u"refunded"_s, 1 * scale},     {u"cancelled"_s, 4 * scale}};
}

// Accounts 1–3 ("主店", an account without a remark, "数码回收站").
inline QJsonArray accounts()
{
    return QJsonArray{OverviewServer::account(1, u"acc1"_s, u"主店"_s), OverviewServer::account(2, u"acc2"_s),
                      OverviewServer::account(3, u"acc3"_s, u"数码回收站"_s)};
}

// Serves the accounts, their figures and the trend.
inline std::shared_ptr<OverviewServer::Script> serve(FakeServer &server, int trendDays = 30)
{
    OverviewServer::serveAccounts(server, accounts());
    auto script = OverviewServer::serveSummaries(server);
    script->replies.insert(1, OverviewServer::summaryOk(OverviewServer::summaryData(20, 5, 12.5, statusCounts(2))));
    script->replies.insert(2, OverviewServer::summaryOk(OverviewServer::summaryData(12, 3, 8, statusCounts(1))));
    script->replies.insert(3, OverviewServer::summaryOk(OverviewServer::summaryData(8, 2, 30, statusCounts(1))));
    OverviewServer::serveTrend(server, trend(trendDays));
    return script;
}

} // namespace OverviewPageData
