/*
 * Turns card-status and buyer-summary replies into CardStatusItem and BuyerSummary values, and
 * derives the values the UI shows from them. A status item comes from a server object, or through
 * fromCard from a CardKey recast as the same object, so both go through one set of conversions.
 * remaining and displayLabel then work only on the stored texts. BuyerSummary has two JSON forms:
 * the server's, read leniently, and a cache form. toCacheJson writes the cache form and
 * fromCacheJson reads it back strictly; encodeCache and decodeCache wrap them as compact bytes.
 */
#include "Models/CardStatus.h"

#include "Models/CardKey.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "Models/RecordJson.h"

#include <QJsonDocument>

CardStatusItem CardStatusItem::fromJson(const QJsonObject &o)
{
    CardStatusItem c;
    c.code = PJ::str(o.value(Key("code")));
    c.status = PJ::str(o.value(Key("status")));
    c.statusText = PJ::str(o.value(Key("status_text")));
    c.injectedAt = PJ::str(o.value(Key("injected_at")));
    c.redeemedAt = PJ::str(o.value(Key("redeemed_at")));
    c.expiresAt = PJ::str(o.value(Key("expires_at")));
    return c;
}

CardStatusItem CardStatusItem::fromCard(const CardKey &card)
{
    // The card's fields are put into a server-shaped object so fromJson does every conversion, and
    // items built from a card match items built from a reply.
    CardStatusItem c = fromJson(QJsonObject{{QStringLiteral("code"), card.code},
                                            {QStringLiteral("status"), card.status},
                                            {QStringLiteral("status_text"), card.statusText},
                                            {QStringLiteral("redeemed_at"), card.redeemedAt},
                                            {QStringLiteral("injected_at"), card.injectedAt},
                                            {QStringLiteral("expires_at"), card.expiresAt}});
    // fromJson reads no VPN fields, so they are copied after it.
    c.vpnState = card.vpnState;
    c.vpnStale = card.vpnStale;
    return c;
}

std::optional<CardStatusItem::Remaining> CardStatusItem::remaining(const QDateTime &now) const
{
    const std::optional<QDateTime> expiry = PJ::parseDate(expiresAt);
    // An expiry that cannot be parsed, or parses to an invalid time, gives nothing rather than an
    // expired label.
    if (!expiry || !expiry->isValid())
        return std::nullopt;
    // This is checked before the difference is taken. An expiry in local year 2099 or later shows
    // the fixed green text however much time is actually left.
    if (expiry->toLocalTime().date().year() >= 2099)
        return Remaining{QStringLiteral("永久有效"), NamedColor::green()};
    // Both ends are real calendar times, so the millisecond difference fits;
    // integer division truncates toward zero.
    const qint64 secs = now.msecsTo(*expiry) / 1000;
    if (secs <= 0)
        return Remaining{QStringLiteral("已过期"), NamedColor::red()};
    // Whole days and leftover hours, each truncated. 90,061 s is 1 day with 3,661 s over, which
    // gives 1 hour.
    if (secs >= 86400) {
        return Remaining{QStringLiteral("%1天%2小时").arg(secs / 86400).arg((secs % 86400) / 3600),
                         NamedColor::green()};
    }
    // 5,000 s is 1 hour with 1,400 s over, which gives 23 minutes.
    if (secs >= 3600) {
        return Remaining{QStringLiteral("%1小时%2分钟").arg(secs / 3600).arg((secs % 3600) / 60),
                         NamedColor::green()};
    }
    // Under a minute still shows 1: 30 s gives 0 minutes, raised to 1. The text is red from 1,200
    // s down, so 1,200 s (20 minutes) is red and 1,260 s (21 minutes) is green.
    const qint64 minutes = std::max<qint64>(1, secs / 60);
    return Remaining{QStringLiteral("%1分钟").arg(minutes),
                     secs <= 1200 ? NamedColor::red() : NamedColor::green()};
}

QString CardStatusItem::displayLabel() const
{
    const QString base = statusText.isEmpty() ? QStringLiteral("未知") : statusText;
    // Only a disabled key gets a suffix, chosen by whether injectedAt is empty.
    if (status == u"disabled") {
        return base + QStringLiteral(" · ")
            + (injectedAt.isEmpty() ? QStringLiteral("未使用") : QStringLiteral("曾使用"));
    }
    return base;
}

size_t qHash(const CardStatusItem &c, size_t seed)
{
    // Every field that operator== compares is hashed, the VPN ones included, so equal items hash
    // alike.
    return qHashMulti(seed, c.code, c.status, c.statusText, c.injectedAt, c.redeemedAt,
                      c.expiresAt, c.vpnState, c.vpnStale);
}

// BuyerSummary

BuyerSummary BuyerSummary::fromJson(const QJsonObject &o)
{
    BuyerSummary b;
    const QJsonValue rate = o.value(Key("rate_count"));
    // rateCount stays empty when the key is missing or null, so "no count" stays distinct from a
    // count of 0.
    if (!rate.isUndefined() && !rate.isNull())
        b.rateCount = PJ::integer(rate);
    b.rateCached = PJ::boolean(o.value(Key("rate_cached")), false);
    const QJsonValue ordersValue = o.value(Key("orders"));
    // A missing or non-object "orders" reads as an empty object, so every count below is read from
    // an absent value.
    const QJsonObject orders = ordersValue.isObject() ? ordersValue.toObject() : QJsonObject();
    b.total = PJ::integer(orders.value(Key("total")));
    b.deal = PJ::integer(orders.value(Key("deal")));
    b.refund = PJ::integer(orders.value(Key("refund")));
    b.closed = PJ::integer(orders.value(Key("closed")));
    b.pending = PJ::integer(orders.value(Key("pending")));
    b.dealAmount = PJ::dbl(orders.value(Key("deal_amount")));
    b.firstOrderAt = PJ::str(orders.value(Key("first_order_at")));
    b.lastOrderAt = PJ::str(orders.value(Key("last_order_at")));
    return b;
}

QJsonObject BuyerSummary::toCacheJson() const
{
    QJsonObject o;
    // An empty rateCount is left out, and fromCacheJson reads the missing key back as empty.
    if (rateCount)
        o.insert(QLatin1StringView("rateCount"), *rateCount);
    o.insert(QLatin1StringView("rateCached"), rateCached);
    o.insert(QLatin1StringView("total"), total);
    o.insert(QLatin1StringView("deal"), deal);
    o.insert(QLatin1StringView("refund"), refund);
    o.insert(QLatin1StringView("closed"), closed);
    o.insert(QLatin1StringView("pending"), pending);
    // JSON has no infinity or NaN; such an amount is stored as 0.
    o.insert(QLatin1StringView("dealAmount"), std::isfinite(dealAmount) ? dealAmount : 0.0);
    o.insert(QLatin1StringView("firstOrderAt"), firstOrderAt);
    o.insert(QLatin1StringView("lastOrderAt"), lastOrderAt);
    return o;
}

std::optional<BuyerSummary> BuyerSummary::fromCacheJson(const QJsonObject &o)
{
    using namespace RecordJson;
    BuyerSummary b;
    const QJsonValue rate = o.value(Key("rateCount"));
    // A rateCount that is present but not a whole number fails the whole decode.
    if (!rate.isUndefined() && !rate.isNull()) {
        const std::optional<qint64> n = wholeNumber(rate);
        if (!n)
            return std::nullopt;
        b.rateCount = *n;
    }
    // The && chain stops at the first key that is missing or has the wrong type, and any such
    // failure discards the whole record.
    const bool ok = takeBool(o, Key("rateCached"), b.rateCached) && takeInt(o, Key("total"), b.total)
        && takeInt(o, Key("deal"), b.deal) && takeInt(o, Key("refund"), b.refund)
        && takeInt(o, Key("closed"), b.closed) && takeInt(o, Key("pending"), b.pending)
        && takeNumber(o, Key("dealAmount"), b.dealAmount)
        && takeText(o, Key("firstOrderAt"), b.firstOrderAt)
        && takeText(o, Key("lastOrderAt"), b.lastOrderAt);
    if (!ok)
        return std::nullopt;
    return b;
}

QByteArray BuyerSummary::encodeCache() const
{
    return QJsonDocument(toCacheJson()).toJson(QJsonDocument::Compact);
}

std::optional<BuyerSummary> BuyerSummary::decodeCache(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Bytes that fail to parse, or parse to something other than an object, give nothing.
    if (!doc.isObject())
        return std::nullopt;
    return fromCacheJson(doc.object());
}
