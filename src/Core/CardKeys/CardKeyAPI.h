#pragma once

#include "Core/CardKeys/CardKeyConfig.h"
#include "Models/CardKey.h"
#include "Models/CardKeyOptions.h"
#include "Models/VPNSession.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// The client of the external card-key system: its own network session (no
// cache, 20 s without data or 60 s in all end a request), the configured
// domain followed by "/api/external", the communication key as bearer token.
// It never goes through the seller server's client, never retries and keeps
// nothing between calls. Every failure is an APIError whose message the
// screens show as it stands (`cancelled` always false).
//
// Every call reads the configuration once, when it starts; `via` replaces it
// for that one call (the settings sheet tries typed values this way, without
// storing them).
namespace CardKeyAPI {

using BatchResult = CardKeyBatchResult;
using Via = std::optional<CardKeyConfig::Connection>;

inline constexpr int kPageSize = 30;
// The failure of a redirect away from the card-key domain (followed by the
// address): only redirects within its own scheme, host and port are followed.
inline const QString kRedirectRefused = QStringLiteral("卡密系统把请求重定向到了其他地址，为保护通讯 Key 已拒绝：");

struct ListPage
{
    QList<CardKey> items;
    qint64 total = 0;
    CardKeyStats stats;
};

struct UpdateResult
{
    QString message;
    std::optional<CardKey> item;
    bool deleted = false;
};

struct AllCodes
{
    QStringList codes;
    bool truncated = false;
    // The most codes the system hands out at once, when it says so.
    std::optional<qsizetype> limit;
};

struct Sessions
{
    QList<VPNSession> rows;
    double totalIn = 0;
    double totalOut = 0;
};

QCoro::Task<ListPage> list(int page, QString keyword, QString status, QString productId, QString vpn, Via via = {});
QCoro::Task<CardKey> detail(QString code);
// The same, with none for a code the system does not hold (it answers 404 or
// without the key); every other failure throws.
QCoro::Task<std::optional<CardKey>> lookup(QString code);
QCoro::Task<QString> vpnKick(QString code);
QCoro::Task<UpdateResult> update(QString code, QString action, QJsonObject extra = {});
QCoro::Task<CardKeyOptions> options();
QCoro::Task<QStringList> generate(QString productId, int count, QString note, std::optional<QString> channelId,
                                  std::optional<QString> extraProductId, std::optional<int> durationHours,
                                  std::optional<int> freeRenewals, QString prefix);
QCoro::Task<BatchResult> batch(QStringList codes, QString action, QJsonObject extra = {});
QCoro::Task<AllCodes> allCodes(QString keyword, QString status);
QCoro::Task<Sessions> vpnSessions();

// The reply ladder on its own: what a reply with this status and body gives
// (the object, or the APIError thrown).
QJsonObject interpret(int status, const QByteArray &body);

// The client's own session, made on first use.
QNetworkAccessManager *session();
// Ends the session's connections and thread (tests' exit, application quit).
void endShared();

// How long a request may go without data, and how long it may take in all.
inline constexpr std::chrono::milliseconds kIdleTimeout{20'000};
inline constexpr std::chrono::milliseconds kTotalTimeout{60'000};
// Shorter time limits for tests; the defaults are kIdleTimeout and kTotalTimeout.
void setTimeouts(std::chrono::milliseconds idle, std::chrono::milliseconds total);

} // namespace CardKeyAPI
