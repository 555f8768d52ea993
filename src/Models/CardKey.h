#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One field of the form a buyer filled in when redeeming a card key.
struct CardFormField
{
    struct Option
    {
        QString label;
        QString value;
        friend bool operator==(const Option &, const Option &) = default;
    };

    QString key;
    QString label;
    QString type; // "select": a choice among `options`
    QString value;
    bool required = false;
    QString placeholder;
    QList<Option> options;

    static CardFormField fromJson(const QJsonObject &obj);

    const QString &id() const { return key; }
    // The chosen option's label for a choice, else the value itself.
    QString displayValue() const;

    // Two fields are the same answer when key, value and label agree.
    friend bool operator==(const CardFormField &a, const CardFormField &b)
    {
        return a.key == b.key && a.value == b.value && a.label == b.label;
    }
};

size_t qHash(const CardFormField &f, size_t seed = 0);

// A redeemable code of the card-key system with its state, validity,
// product, channel, the buyer's form and the live VPN figures. Built from a
// reply object by a reader that never fails: every member missing or of the
// wrong type gives its default.
struct CardKey
{
    QString code;
    QString status;
    QString statusText;
    bool used = false;
    bool disabled = false;
    bool permanent = false;
    QString note;
    QString productId;
    QString productName;
    QString extraProductId;
    QString extraProductName;
    QString channelId;
    QString channelName;
    bool productPending = false;
    QString createdAt;
    QString redeemedAt;
    QString injectedAt;
    QString expiresAt;
    qint64 durationMinutes = 0;
    qint64 freeRenewals = 0;
    qint64 freeRenewalsUsed = 0;
    QString redeemedBy;
    QList<CardFormField> form;
    // Live VPN figures; an empty state means the reply carried none.
    QString vpnState;
    qint64 vpnConnections = 0;
    qint64 vpnOnlineSeconds = 0;
    QString vpnRemoteIP;
    bool vpnHasRate = false;
    double vpnRateIn = 0;
    double vpnRateOut = 0;
    double vpnBytesIn = 0;
    double vpnBytesOut = 0;
    bool vpnStale = false;

    static CardKey fromJson(const QJsonObject &obj);

    const QString &id() const { return code; }

    // The state's label: the system's text ("未知" when empty); a frozen key
    // adds " · 曾使用" or " · 未使用".
    QString displayLabel() const;
    // Not permanent and the expiry lies before `now`.
    bool isExpired(const QDateTime &now) const;
    bool isExpired() const { return isExpired(QDateTime::currentDateTime()); }
    // Red once expired, green otherwise (also when the expiry is unreadable).
    QColor expiryColor(const QDateTime &now) const;
    QColor expiryColor() const { return expiryColor(QDateTime::currentDateTime()); }

    // Takes the ten VPN figures of `other`.
    void copyVPN(const CardKey &other);

    // The form of the list's disk copy: exactly seventeen members (no extra
    // product, channel, pending flag, form or VPN figures), read back with
    // fromJson.
    QJsonObject toCacheJson() const;

    friend bool operator==(const CardKey &, const CardKey &) = default;
};

size_t qHash(const CardKey &c, size_t seed = 0);

Q_DECLARE_METATYPE(CardKey)
