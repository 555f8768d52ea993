#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace CardKeyJson {
// A JSON text as is, a number as its decimal text, anything else (booleans
// included) the empty text.
QString text(const QJsonValue &v);
} // namespace CardKeyJson

// The counts that come with a page of the card-key list.
struct CardKeyStats
{
    qint64 total = 0;
    qint64 unredeemed = 0;
    qint64 inUse = 0;
    qint64 used = 0;
    qint64 expired = 0;
    qint64 disabled = 0;

    static CardKeyStats fromJson(const QJsonObject &obj);

    friend bool operator==(const CardKeyStats &, const CardKeyStats &) = default;
};

// A product keys are generated for (a bundle is a combination product).
struct CardKeyProduct
{
    QString id;
    QString name; // the id when the system gives no name
    bool bundle = false;

    const QString &identity() const { return id; }
    friend bool operator==(const CardKeyProduct &, const CardKeyProduct &) = default;
};

size_t qHash(const CardKeyProduct &p, size_t seed = 0);

// A channel a key's traffic goes through.
struct CardKeyChannel
{
    QString id;
    QString name; // the id when the system gives no name
    QString type;

    const QString &identity() const { return id; }
    friend bool operator==(const CardKeyChannel &, const CardKeyChannel &) = default;
};

size_t qHash(const CardKeyChannel &c, size_t seed = 0);

// What the card-key system offers for generating and re-targeting keys.
struct CardKeyOptions
{
    QList<CardKeyProduct> products;
    QList<CardKeyChannel> channels;
    QString defaultChannelId;
    qint64 defaultDurationMinutes = 0;
    qint64 defaultFreeRenewals = 0;

    // Products from "items", channels from "channels" (each only when an
    // array of objects), and the three defaults.
    static CardKeyOptions fromJson(const QJsonObject &reply);
};

// The outcome of one batch change: the system's two counts and one entry per
// result that did not report ok, in reply order.
struct CardKeyBatchResult
{
    struct Failure
    {
        QString code;
        QString message;
        friend bool operator==(const Failure &, const Failure &) = default;
    };

    qint64 succeeded = 0;
    qint64 failed = 0;
    QList<Failure> failures;

    static CardKeyBatchResult fromJson(const QJsonObject &reply);
};
