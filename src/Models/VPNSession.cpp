/*
 * Builds VPNSession rows from the card-key system's JSON, maps the injection style word to a tag
 * colour, and hashes a session consistently with its defaulted equality.
 */
#include "Models/VPNSession.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "Models/RecordJson.h"

#include <QHashFunctions>

// Every field is read leniently, so a missing text key gives an empty string. The connection's key
// arrives under "username" and is stored as code.
VPNSession VPNSession::fromJson(const QJsonObject &o)
{
    VPNSession s;
    s.code = PJ::str(o.value(Key("username")));
    s.ikeId = PJ::str(o.value(Key("ike_id")));
    s.remoteIP = PJ::str(o.value(Key("remote_ip")));
    s.name = PJ::str(o.value(Key("name")));
    s.note = PJ::str(o.value(Key("note")));
    s.status = PJ::str(o.value(Key("status")));
    s.injection = PJ::str(o.value(Key("injection")));
    s.injectCSS = PJ::str(o.value(Key("inject_css")));
    s.injected = PJ::str(o.value(Key("injected")));
    s.expiresAt = PJ::str(o.value(Key("expires_at")));
    s.establishedSeconds = PJ::integer(o.value(Key("established_seconds")));
    s.hasRate = PJ::boolean(o.value(Key("has_rate")), false);
    s.rateIn = PJ::dbl(o.value(Key("rate_in_bps")));
    s.rateOut = PJ::dbl(o.value(Key("rate_out_bps")));
    s.bytesIn = PJ::dbl(o.value(Key("bytes_in")));
    s.bytesOut = PJ::dbl(o.value(Key("bytes_out")));
    return s;
}

QColor VPNSession::injectColor() const
{
    // Compares the style word case-sensitively, so "OK", "Green" or an empty word all fall through
    // to gray.
    if (injectCSS == u"ok" || injectCSS == u"success" || injectCSS == u"green")
        return NamedColor::green();
    if (injectCSS == u"warn" || injectCSS == u"warning")
        return NamedColor::orange();
    if (injectCSS == u"danger" || injectCSS == u"error" || injectCSS == u"red")
        return NamedColor::red();
    return NamedColor::gray();
}

size_t qHash(const VPNSession &s, size_t seed)
{
    // Adding 0.0 turns a negative zero into positive zero. As a result, -0.0 and 0.0, which
    // operator== finds equal, also hash equal.
    const auto z = [](double d) { return d + 0.0; };
    return qHashMulti(seed, s.code, s.ikeId, s.remoteIP, s.name, s.note, s.status, s.injection, s.injectCSS,
                      s.injected, s.expiresAt, s.establishedSeconds, s.hasRate, z(s.rateIn), z(s.rateOut),
                      z(s.bytesIn), z(s.bytesOut));
}
