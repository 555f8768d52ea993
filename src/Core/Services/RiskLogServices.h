#pragma once

#include "Core/CancelToken.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

// The server's log of marketplace risk-control events: pages with filters,
// today's success counts and rates, and clearing the log.
namespace API {

struct RiskLogItem
{
    QString id;
    QString accountId; // "cookie_id", else "cookie_name"
    QString type;
    QString message;
    QString result;
    QString status;
    QString engine;
    QString callType;
    QString callUser;
    QString error;
    QString createdAt; // the server's date-time text

    static RiskLogItem fromJson(const QJsonObject &obj);
    friend bool operator==(const RiskLogItem &, const RiskLogItem &) = default;
};

struct RiskRate
{
    qint64 total = 0;
    qint64 success = 0;
    double rate = 0;
    qint64 localTotal = 0;
    qint64 localSuccess = 0;
    double localRate = 0;
    qint64 remoteTotal = 0;
    qint64 remoteSuccess = 0;
    double remoteRate = 0;
    qint64 processing = 0;

    static RiskRate fromJson(const QJsonObject &data);
    friend bool operator==(const RiskRate &, const RiskRate &) = default;
};

struct RiskLogPage
{
    QList<RiskLogItem> items;
    qint64 total = 0;
};

// Filters left empty are not sent.
QCoro::Task<RiskLogPage> riskLogs(int offset, int limit, QString accountId, QString start, QString end,
                                  QString status, QString callType, CancelToken cancel = {});
QCoro::Task<RiskRate> riskTodayRate(CancelToken cancel = {});

// Clears the log of one account, or of every account when `accountId` is
// empty. An id that is blank (spaces only) is refused ("账号无效") rather than
// sent, since a server that trims it would clear every account's log.
QCoro::Task<void> clearRiskLogs(QString accountId, CancelToken cancel = {});

} // namespace API
