/*
 * Keeps the card-key system's domain in QSettings and its key in the keychain, and reads both
 * afresh on every call. normalize turns typed text into a base address. domain, apiKey and current
 * build on the stored values, and current gives nothing unless both are present. store and clear
 * overwrite the stored values and delete the old domain's sealed list copy through forgetListCopy,
 * so the old domain must be read before the new one is written. sendsKeyInClear judges an address
 * by its scheme and host alone.
 */
#include "Core/CardKeys/CardKeyConfig.h"

#include "Core/DiskCache.h"
#include "Core/Keychain.h"
#include "Models/Blanks.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace CardKeyConfig {

QString normalize(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    // A bare host that merely begins with "http" ("httpkeys.example") still
    // needs its scheme.
    if (!s.startsWith("http://"_L1, Qt::CaseInsensitive) && !s.startsWith("https://"_L1, Qt::CaseInsensitive))
        s.prepend("https://"_L1);
    while (s.endsWith(u'/'))
        s.chop(1);
    if (s.endsWith("/api"_L1, Qt::CaseInsensitive))
        s.chop(4);
    return s;
}

QString storedDomain()
{
    return QSettings().value(QLatin1StringView(kDomainSetting)).toString();
}

QString domain()
{
    return normalize(storedDomain());
}

std::optional<QString> apiKey()
{
    std::optional<QString> key = Keychain::get(QLatin1StringView(kKeyEntry));
    // An empty stored entry counts as no key, so isConfigured and current agree with a removed
    // one.
    if (key && key->isEmpty())
        return std::nullopt;
    return key;
}

void setApiKey(const QString &key)
{
    // An empty text is passed as no value, which removes the entry instead of storing "".
    Keychain::set(QLatin1StringView(kKeyEntry), key.isEmpty() ? std::nullopt : std::optional<QString>(key));
}

bool isConfigured()
{
    return !domain().isEmpty() && apiKey().has_value();
}

std::optional<Connection> current()
{
    const QString d = domain();
    if (d.isEmpty())
        return std::nullopt;
    const std::optional<QString> key = apiKey();
    if (!key)
        return std::nullopt;
    return Connection{d, *key};
}

void store(const QString &domainText, const QString &keyText)
{
    // This is read before the write below, because afterwards domain() would already return the
    // new value.
    const QString before = domain();
    const QString after = normalize(domainText);
    QSettings().setValue(QLatin1StringView(kDomainSetting), after);
    setApiKey(keyText.trimmed());
    // Re-saving the same domain keeps its copy. Nothing is deleted when no domain was set before.
    if (!before.isEmpty() && before != after)
        forgetListCopy(before);
}

void clear()
{
    const QString before = domain();
    QSettings().setValue(QLatin1StringView(kDomainSetting), QString());
    setApiKey(QString());
    // Unlike store, this deletes unconditionally, even when no domain was set.
    forgetListCopy(before);
}

bool sendsKeyInClear(const QString &normalizedDomain)
{
    const QUrl url(normalizedDomain);
    if (url.scheme().compare("http"_L1, Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0 || host.endsWith(".localhost"_L1, Qt::CaseInsensitive))
        return false;
    QHostAddress address;
    if (!address.setAddress(host))
        return true; // a name: where it leads is not known here
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return false;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        const bool privateNet = (v4 >> 24) == 10u                        // 10.0.0.0/8
            || (v4 >> 20) == ((172u << 4) | 1u)                          // 172.16.0.0/12
            || (v4 >> 16) == ((192u << 8) | 168u)                        // 192.168.0.0/16
            || (v4 >> 22) == ((100u << 2) | 1u);                         // 100.64.0.0/10
        if (privateNet)
            return false;
    }
    return true;
}

QString listCacheKey(const QString &normalizedDomain)
{
    return u"cardkeys|"_s + normalizedDomain;
}

void forgetListCopy(const QString &normalizedDomain)
{
    DiskCache::remove(listCacheKey(normalizedDomain));
}

} // namespace CardKeyConfig
