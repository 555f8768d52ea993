/*
 * Reads the card-key system's option lists, counts and batch results from reply objects, each
 * reader leaving a member at its default when the reply lacks it. CardKeyJson::text accepts
 * numbers as well as strings, for codes, labels and messages that may arrive as either. The qHash
 * overloads fold all three fields of a product or channel.
 */
#include "Models/CardKeyOptions.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QHashFunctions>
#include <QJsonArray>

QString CardKeyJson::text(const QJsonValue &v)
{
    // Numbers are rendered through PJ::str; bools, null, arrays and objects give an empty text.
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return PJ::str(v);
    return {};
}

CardKeyStats CardKeyStats::fromJson(const QJsonObject &o)
{
    CardKeyStats s;
    s.total = PJ::integer(o.value(Key("total")));
    s.unredeemed = PJ::integer(o.value(Key("unredeemed")));
    s.inUse = PJ::integer(o.value(Key("in_use")));
    s.used = PJ::integer(o.value(Key("used")));
    s.expired = PJ::integer(o.value(Key("expired")));
    s.disabled = PJ::integer(o.value(Key("disabled")));
    return s;
}

size_t qHash(const CardKeyProduct &p, size_t seed)
{
    return qHashMulti(seed, p.id, p.name, p.bundle);
}

size_t qHash(const CardKeyChannel &c, size_t seed)
{
    return qHashMulti(seed, c.id, c.name, c.type);
}

CardKeyOptions CardKeyOptions::fromJson(const QJsonObject &reply)
{
    CardKeyOptions out;
    // A product or channel with an empty name is listed under its id.
    const auto nameOf = [](const QJsonObject &o) {
        const QString name = PJ::str(o.value(Key("name")));
        return name.isEmpty() ? PJ::str(o.value(Key("id"))) : name;
    };
    // When objectArray yields nothing the product list stays empty; the channel list below follows
    // the same rule.
    if (const std::optional<QJsonArray> items = RecordJson::objectArray(reply.value(Key("items")))) {
        for (const QJsonValue &v : *items) {
            const QJsonObject o = v.toObject();
            out.products.append({PJ::str(o.value(Key("id"))), nameOf(o), PJ::boolean(o.value(Key("bundle")), false)});
        }
    }
    if (const std::optional<QJsonArray> channels = RecordJson::objectArray(reply.value(Key("channels")))) {
        for (const QJsonValue &v : *channels) {
            const QJsonObject o = v.toObject();
            out.channels.append({PJ::str(o.value(Key("id"))), nameOf(o), PJ::str(o.value(Key("type")))});
        }
    }
    // The three defaults are read from the top level of the reply, beside the two lists.
    out.defaultChannelId = PJ::str(reply.value(Key("default_channel_id")));
    out.defaultDurationMinutes = PJ::integer(reply.value(Key("default_duration_minutes")));
    out.defaultFreeRenewals = PJ::integer(reply.value(Key("default_free_renewals")));
    return out;
}

// succeeded and failed are taken from the server's counts as given; failures lists only the
// entries not reported ok, each with its code and message as text.
CardKeyBatchResult CardKeyBatchResult::fromJson(const QJsonObject &reply)
{
    CardKeyBatchResult out;
    out.succeeded = PJ::integer(reply.value(Key("succeeded")));
    out.failed = PJ::integer(reply.value(Key("failed")));
    if (const std::optional<QJsonArray> results = RecordJson::objectArray(reply.value(Key("results")))) {
        for (const QJsonValue &v : *results) {
            const QJsonObject o = v.toObject();
            // true, 1 or any other non-zero whole number reports success.
            if (PJ::boolean(o.value(Key("ok")), false))
                continue;
            out.failures.append({CardKeyJson::text(o.value(Key("code"))), CardKeyJson::text(o.value(Key("message")))});
        }
    }
    return out;
}
