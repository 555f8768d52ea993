#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct CardKey;

// The state of one card key as the card-status endpoints report it.
struct CardStatusItem
{
    QString code;
    QString status;     // the card-key system's state word ("disabled", "used", …)
    QString statusText; // the server's readable text for it
    QString injectedAt;
    QString redeemedAt;
    QString expiresAt;
    QString vpnState;   // filled later by the card-key client
    bool vpnStale = false;

    struct Remaining
    {
        QString text;
        QColor color;
        friend bool operator==(const Remaining &, const Remaining &) = default;
    };

    const QString &id() const { return code; }

    static CardStatusItem fromJson(const QJsonObject &obj);
    // The status entry of a key of the card-key system (its own VPN state kept).
    static CardStatusItem fromCard(const CardKey &card);

    // The time left until expiry: "永久有效", "已过期", "1天1小时", "1小时1分钟" or
    // "N分钟", green or red; nothing when the expiry cannot be read.
    std::optional<Remaining> remaining(const QDateTime &now) const;
    std::optional<Remaining> remaining() const { return remaining(QDateTime::currentDateTime()); }

    // The short label of the key's state.
    QString displayLabel() const;

    friend bool operator==(const CardStatusItem &, const CardStatusItem &) = default;
};

size_t qHash(const CardStatusItem &c, size_t seed = 0);

// The card keys that belong to one order (or to a group such as "手动发卡").
struct OrderCardStatus
{
    QString orderNo;
    QList<CardStatusItem> cards;

    friend bool operator==(const OrderCardStatus &, const OrderCardStatus &) = default;
};

// A buyer's order statistics and rating count for the buyer panel.
struct BuyerSummary
{
    std::optional<qint64> rateCount;
    bool rateCached = false;
    qint64 total = 0;
    qint64 deal = 0;
    qint64 refund = 0;
    qint64 closed = 0;
    qint64 pending = 0;
    double dealAmount = 0;
    QString firstOrderAt;
    QString lastOrderAt;

    static BuyerSummary fromJson(const QJsonObject &obj);

    // The list cache form; decoding requires every key but "rateCount" with
    // its exact type and fails as a whole.
    QJsonObject toCacheJson() const;
    static std::optional<BuyerSummary> fromCacheJson(const QJsonObject &obj);
    QByteArray encodeCache() const;
    static std::optional<BuyerSummary> decodeCache(const QByteArray &bytes);

    friend bool operator==(const BuyerSummary &, const BuyerSummary &) = default;
};
