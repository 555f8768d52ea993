#pragma once

#include "Core/CancelToken.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

// Per-account connection and after-sale settings: the proxy, refund
// cancellation and deliver-after-agreement. Every reply is an envelope whose
// "data" object holds the settings; a refused reply fails with the server's
// message or the operation's fallback text.
namespace API {

// One account's proxy, every field as text as the page edits it.
struct ProxyConfig
{
    QString type = QStringLiteral("none"); // "none" = no proxy
    QString host;
    QString port; // empty unless a positive number was stored
    QString user;
    QString pass;

    static ProxyConfig fromJson(const QJsonObject &data);
    // The save body; throws APIError "代理端口无效" when the type is not
    // "none" and the port is not a whole number from 1 to 65535.
    QJsonObject payload() const;
    friend bool operator==(const ProxyConfig &, const ProxyConfig &) = default;
};

struct RefundCancelConfig
{
    bool enabled = false;
    QString url;
    qint64 timeout = 1; // seconds, at least 1
    friend bool operator==(const RefundCancelConfig &, const RefundCancelConfig &) = default;
};

struct AgreeDeliverConfig
{
    bool enabled = false;
    QString message; // "notify_message"
    QString url;     // "pickup_url"
    friend bool operator==(const AgreeDeliverConfig &, const AgreeDeliverConfig &) = default;
};

struct PickupSuggestion
{
    QString url;
    QString warning; // empty when there is none
    friend bool operator==(const PickupSuggestion &, const PickupSuggestion &) = default;
};

QCoro::Task<ProxyConfig> proxyConfig(QString accountId, CancelToken cancel = {});
QCoro::Task<void> saveProxyConfig(QString accountId, ProxyConfig config, CancelToken cancel = {});

QCoro::Task<RefundCancelConfig> refundCancel(QString accountId, CancelToken cancel = {});
// `url` is sent only while enabled (JSON null otherwise).
QCoro::Task<void> saveRefundCancel(QString accountId, bool enabled, QString url, qint64 timeout,
                                   CancelToken cancel = {});

QCoro::Task<AgreeDeliverConfig> agreeDeliver(QString accountId, CancelToken cancel = {});
// An empty message or address is sent as JSON null.
QCoro::Task<void> saveAgreeDeliver(QString accountId, bool enabled, QString message, QString url,
                                   CancelToken cancel = {});

// The address of the server's own pickup page, with a note to show beside it.
QCoro::Task<PickupSuggestion> pickupSuggestion(CancelToken cancel = {});

} // namespace API
