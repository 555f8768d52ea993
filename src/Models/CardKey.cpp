/*
 * Reads card-key records and their buyer form fields from reply objects, derives display text and
 * expiry state, and writes the reduced disk-cache form. fromJson reads each member through the PJ
 * helpers and the form through RecordJson::objectArray, so no key is required. copyVPN lets a
 * caller merge fresh VPN figures into a key whose other members are kept. The hashes agree with
 * the equality operators: CardFormField hashes only key and value, both of which its == compares,
 * and CardKey hashes every member with signed zeros folded.
 */
#include "Models/CardKey.h"

#include "Models/CardKeyOptions.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "Models/RecordJson.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace {

// -0.0 and 0.0 are equal, so they must hash alike.
double cardKeyHashable(double d)
{
    // -0.0 + 0.0 yields +0.0 under the default rounding, while any other value comes back
    // unchanged.
    return d + 0.0;
}

} // namespace

CardFormField CardFormField::fromJson(const QJsonObject &o)
{
    CardFormField f;
    f.key = PJ::str(o.value(Key("key")));
    f.label = PJ::str(o.value(Key("label")));
    f.type = PJ::str(o.value(Key("type")));
    f.value = PJ::str(o.value(Key("value")));
    f.required = PJ::boolean(o.value(Key("required")), false);
    f.placeholder = PJ::str(o.value(Key("placeholder")));
    // Options are read only when objectArray yields an array; each label and value accepts a
    // string or a number through CardKeyJson::text.
    if (const std::optional<QJsonArray> options = RecordJson::objectArray(o.value(Key("options")))) {
        f.options.reserve(options->size());
        for (const QJsonValue &v : *options) {
            const QJsonObject option = v.toObject();
            f.options.append({CardKeyJson::text(option.value(Key("label"))), CardKeyJson::text(option.value(Key("value")))});
        }
    }
    return f;
}

// An empty answer shows nothing even if some option has an empty value; otherwise the first option
// whose value matches gives its label, e.g. value "2" with option {"Two", "2"} shows "Two", and an
// unmatched value shows as is. The field's type is not checked.
QString CardFormField::displayValue() const
{
    if (value.isEmpty())
        return {};
    for (const Option &option : options) {
        if (option.value == value)
            return option.label;
    }
    return value;
}

size_t qHash(const CardFormField &f, size_t seed)
{
    // Label is left out; fields equal under == share key and value, so they still hash alike.
    return qHashMulti(seed, f.key, f.value);
}

CardKey CardKey::fromJson(const QJsonObject &o)
{
    CardKey c;
    c.code = PJ::str(o.value(Key("code")));
    c.status = PJ::str(o.value(Key("status")));
    c.statusText = PJ::str(o.value(Key("status_text")));
    c.used = PJ::boolean(o.value(Key("used")), false);
    c.disabled = PJ::boolean(o.value(Key("disabled")), false);
    c.permanent = PJ::boolean(o.value(Key("permanent")), false);
    c.note = PJ::str(o.value(Key("note")));
    c.productId = PJ::str(o.value(Key("product_id")));
    c.productName = PJ::str(o.value(Key("product_name")));
    c.extraProductId = PJ::str(o.value(Key("extra_product_id")));
    c.extraProductName = PJ::str(o.value(Key("extra_product_name")));
    c.channelId = PJ::str(o.value(Key("channel_id")));
    c.channelName = PJ::str(o.value(Key("channel_name")));
    c.productPending = PJ::boolean(o.value(Key("product_pending")), false);
    c.createdAt = PJ::str(o.value(Key("created_at")));
    c.redeemedAt = PJ::str(o.value(Key("redeemed_at")));
    c.injectedAt = PJ::str(o.value(Key("injected_at")));
    c.expiresAt = PJ::str(o.value(Key("expires_at")));
    c.durationMinutes = PJ::integer(o.value(Key("duration_minutes")));
    c.freeRenewals = PJ::integer(o.value(Key("free_renewals")));
    c.freeRenewalsUsed = PJ::integer(o.value(Key("free_renewals_used")));
    c.redeemedBy = PJ::str(o.value(Key("redeemed_by")));
    if (const std::optional<QJsonArray> form = RecordJson::objectArray(o.value(Key("form")))) {
        c.form.reserve(form->size());
        for (const QJsonValue &v : *form)
            c.form.append(CardFormField::fromJson(v.toObject()));
    }
    c.vpnState = PJ::str(o.value(Key("vpn_state")));
    c.vpnConnections = PJ::integer(o.value(Key("vpn_connections")));
    c.vpnOnlineSeconds = PJ::integer(o.value(Key("vpn_online_seconds")));
    c.vpnRemoteIP = PJ::str(o.value(Key("vpn_remote_ip")));
    c.vpnHasRate = PJ::boolean(o.value(Key("vpn_has_rate")), false);
    c.vpnRateIn = PJ::dbl(o.value(Key("vpn_rate_in_bps")));
    c.vpnRateOut = PJ::dbl(o.value(Key("vpn_rate_out_bps")));
    c.vpnBytesIn = PJ::dbl(o.value(Key("vpn_bytes_in")));
    c.vpnBytesOut = PJ::dbl(o.value(Key("vpn_bytes_out")));
    c.vpnStale = PJ::boolean(o.value(Key("vpn_stale")), false);
    return c;
}

QString CardKey::displayLabel() const
{
    // e.g. an empty statusText on a disabled, unused key gives "未知 · 未使用"; a key that is not
    // disabled gets no suffix.
    QString label = statusText.isEmpty() ? QStringLiteral("未知") : statusText;
    if (!disabled)
        return label;
    return label + QStringLiteral(" · ") + (used ? QStringLiteral("曾使用") : QStringLiteral("未使用"));
}

bool CardKey::isExpired(const QDateTime &now) const
{
    // A permanent key never expires, whatever expiresAt holds.
    if (permanent)
        return false;
    // When parseDate yields nothing or an invalid time, the key counts as not expired.
    const std::optional<QDateTime> expiry = PJ::parseDate(expiresAt);
    // The comparison is strict, so an expiry equal to now is not yet expired.
    return expiry && expiry->isValid() && *expiry < now;
}

QColor CardKey::expiryColor(const QDateTime &now) const
{
    return isExpired(now) ? NamedColor::red() : NamedColor::green();
}

// Copies exactly the ten vpn members, leaving the rest of this key as it was.
void CardKey::copyVPN(const CardKey &other)
{
    vpnState = other.vpnState;
    vpnConnections = other.vpnConnections;
    vpnOnlineSeconds = other.vpnOnlineSeconds;
    vpnRemoteIP = other.vpnRemoteIP;
    vpnHasRate = other.vpnHasRate;
    vpnRateIn = other.vpnRateIn;
    vpnRateOut = other.vpnRateOut;
    vpnBytesIn = other.vpnBytesIn;
    vpnBytesOut = other.vpnBytesOut;
    vpnStale = other.vpnStale;
}

// Members left out here read back as their defaults through fromJson, so a key restored from this
// form has no extra product, channel, form or VPN figures.
QJsonObject CardKey::toCacheJson() const
{
    return QJsonObject{
        {QStringLiteral("code"), code},
        {QStringLiteral("status"), status},
        {QStringLiteral("status_text"), statusText},
        {QStringLiteral("used"), used},
        {QStringLiteral("disabled"), disabled},
        {QStringLiteral("permanent"), permanent},
        {QStringLiteral("note"), note},
        {QStringLiteral("product_id"), productId},
        {QStringLiteral("product_name"), productName},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("redeemed_at"), redeemedAt},
        {QStringLiteral("injected_at"), injectedAt},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("duration_minutes"), durationMinutes},
        {QStringLiteral("free_renewals"), freeRenewals},
        {QStringLiteral("free_renewals_used"), freeRenewalsUsed},
        {QStringLiteral("redeemed_by"), redeemedBy},
    };
}

size_t qHash(const CardKey &c, size_t seed)
{
    // Three qHashMulti stages, with each form field folded in list order between them and each
    // result seeding the next, cover every member the defaulted == compares.
    size_t h = qHashMulti(seed, c.code, c.status, c.statusText, c.used, c.disabled, c.permanent, c.note,
                          c.productId, c.productName, c.extraProductId, c.extraProductName, c.channelId,
                          c.channelName, c.productPending, c.createdAt, c.redeemedAt, c.injectedAt);
    h = qHashMulti(h, c.expiresAt, c.durationMinutes, c.freeRenewals, c.freeRenewalsUsed, c.redeemedBy);
    for (const CardFormField &f : c.form)
        h = qHash(f, h);
    // The four doubles pass through cardKeyHashable so keys holding 0.0 and -0.0, equal under ==,
    // get the same hash.
    return qHashMulti(h, c.vpnState, c.vpnConnections, c.vpnOnlineSeconds, c.vpnRemoteIP, c.vpnHasRate,
                      cardKeyHashable(c.vpnRateIn), cardKeyHashable(c.vpnRateOut),
                      cardKeyHashable(c.vpnBytesIn), cardKeyHashable(c.vpnBytesOut), c.vpnStale);
}
