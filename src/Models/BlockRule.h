#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One delivery-block rule of a seller account: when it matches a paid order
// the server does not deliver automatically.
struct BlockRule
{
    QString code; // the rule kind, e.g. "buyer_credit_zero"
    QString name;
    QString desc;
    bool enabled = false;
    qint64 priority = 0;
    QString reason; // sent to the buyer when the rule blocks
    bool autoClose = false;
    bool onlyCard = false;
    QStringList excluded; // item ids the rule does not apply to
    QJsonObject config;   // per-kind settings; unknown keys travel back unchanged

    // Never fails; see the reading rules of each field.
    static BlockRule fromJson(const QJsonObject &obj);
    // The rule object sent when saving: exactly eight keys.
    QJsonObject payload() const;

    // Per-kind settings inside `config`.
    qint64 threshold() const;
    void setThreshold(qint64 value);
    qint64 minCount() const;
    void setMinCount(qint64 value);
    bool sameItemOnly() const;
    void setSameItemOnly(bool value);

    friend bool operator==(const BlockRule &, const BlockRule &) = default;
};

// A reference to one marketplace item of an account.
struct SimpleItem
{
    QString id;
    QString title;
    QString price;

    static SimpleItem fromJson(const QJsonObject &obj);

    friend bool operator==(const SimpleItem &, const SimpleItem &) = default;
};
size_t qHash(const SimpleItem &i, size_t seed = 0);
