/*
 * Turns one JSON object of the device-session list into a DeviceSession and reads its time stamps.
 * fromJson reads each field through the lenient readers, so a missing or mistyped key leaves the
 * field at its default, and it hands both time fields to parse. parse relies on readStamp, which
 * takes only a fixed-width date-time head plus an optional fraction and zone. It then decides by
 * the zone whether the stamp keeps its offset or is read as UTC.
 */
#include "Models/DeviceSession.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

namespace {

// Reads exactly `count` ASCII digits starting at `from`, so "07" gives 7. A text too short for
// them or any non-digit gives false and leaves `out` untouched.
bool digitsAt(QStringView t, qsizetype from, qsizetype count, int &out)
{
    if (from + count > t.size())
        return false;
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    out = v;
    return true;
}

// "yyyy-MM-ddTHH:mm:ss" followed by an optional fraction and an optional zone.
// `fractionDigits` is -1 without a fraction; `offsetSecs` is unset without zone.
struct Stamp
{
    QDate date;
    QTime time;
    int fractionDigits = -1;
    std::optional<int> offsetSecs;
};

std::optional<Stamp> readStamp(QStringView t)
{
    int y, mo, d, h, mi, s;
    // The length test comes first, so every fixed index below stays inside the text.
    if (t.size() < 19 || !digitsAt(t, 0, 4, y) || t[4] != u'-' || !digitsAt(t, 5, 2, mo)
        || t[7] != u'-' || !digitsAt(t, 8, 2, d) || t[10] != u'T' || !digitsAt(t, 11, 2, h)
        || t[13] != u':' || !digitsAt(t, 14, 2, mi) || t[16] != u':' || !digitsAt(t, 17, 2, s))
        return std::nullopt;
    Stamp st;
    st.date = QDate(y, mo, d);
    qsizetype i = 19;
    int ms = 0;
    // The fraction may have any number of digits, but only the first three count, as milliseconds.
    // ".5" is padded to 500, ".123456" keeps 123, and `fractionDigits` still records 6 for parse
    // to check.
    if (i < t.size() && t[i] == u'.') {
        ++i;
        const qsizetype begin = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
            if (i - begin < 3)
                ms = ms * 10 + (t[i].unicode() - u'0');
            ++i;
        }
        st.fractionDigits = int(i - begin);
        // A dot with no digit after it rejects the whole stamp.
        if (st.fractionDigits == 0)
            return std::nullopt;
        for (int k = st.fractionDigits; k < 3; ++k)
            ms *= 10;
    }
    st.time = QTime(h, mi, s, ms);
    // An impossible day or hour, such as month 13, makes QDate or QTime invalid, and the stamp is
    // refused.
    if (!st.date.isValid() || !st.time.isValid())
        return std::nullopt;
    if (i == t.size())
        return st;
    // "Z" counts only as the very last character.
    if (t[i] == u'Z' && i + 1 == t.size()) {
        st.offsetSecs = 0;
        return st;
    }
    int oh, om;
    // An offset must be exactly "+HH:MM" or "-HH:MM" up to the end. For example "-05:30" gives
    // -(5*60+30)*60 = -19800 seconds.
    if ((t[i] == u'+' || t[i] == u'-') && i + 6 == t.size() && digitsAt(t, i + 1, 2, oh)
        && t[i + 3] == u':' && digitsAt(t, i + 4, 2, om) && oh < 24 && om < 60) {
        const int secs = (oh * 60 + om) * 60;
        st.offsetSecs = t[i] == u'-' ? -secs : secs;
        return st;
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> DeviceSession::parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<Stamp> st = readStamp(text);
    if (!st)
        return std::nullopt;
    if (st->offsetSecs) {
        QDateTime dt(st->date, st->time, Qt::OffsetFromUTC, *st->offsetSecs);
        if (!dt.isValid())
            return std::nullopt;
        return dt;
    }
    // Without a zone only the two server patterns count, read as UTC.
    if (st->fractionDigits != -1 && st->fractionDigits != 6)
        return std::nullopt;
    QDateTime dt(st->date, st->time, Qt::UTC);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

DeviceSession DeviceSession::fromJson(const QJsonObject &o)
{
    DeviceSession s;
    s.sid = Lenient::str(o.value(Key("sid")));
    s.platform = Lenient::str(o.value(Key("platform")));
    // A key that is absent, null, boolean or an object gives the default name. A key holding an
    // empty string stays empty.
    s.deviceName = Lenient::str(o.value(Key("device_name")), QStringLiteral("未知设备"));
    s.appVersion = Lenient::str(o.value(Key("app_version")));
    s.ip = Lenient::str(o.value(Key("ip")));
    // A time that is missing or in any other form leaves the optional empty instead of failing the
    // record.
    s.loginAt = parse(Lenient::str(o.value(Key("login_at"))));
    s.lastActiveAt = parse(Lenient::str(o.value(Key("last_active_at"))));
    s.isCurrent = Lenient::boolean(o.value(Key("is_current")), false);
    return s;
}
