#pragma once

#include <QString>

#include <optional>

// Where Velmora finds the external card-key system: its domain (the user
// default "cardkey.domain") and its communication key (the encrypted store's
// entry "cardkey_api_key", never anywhere else). Read afresh at every call.
namespace CardKeyConfig {

inline constexpr char kDomainSetting[] = "cardkey.domain";
inline constexpr char kKeyEntry[] = "cardkey_api_key";

// One reading of both values, taken once per request so a request never
// mixes an old domain with a new key.
struct Connection
{
    QString domain; // normalised
    QString key;
};

// Blanks cut; "https://" in front unless the text begins with "http://" or
// "https://" (any case); trailing "/" removed, then one trailing "/api".
QString normalize(const QString &text);

// The user default as stored (no normalisation); empty when unset.
QString storedDomain();
// The stored domain normalised.
QString domain();
// The stored key; none when absent or empty.
std::optional<QString> apiKey();
// Stores the key as given; an empty text removes the entry.
void setApiKey(const QString &key);

bool isConfigured();
// Both values as they are now; none when either is missing.
std::optional<Connection> current();

// Saves a configuration: the domain normalised and the key with blanks and
// line breaks cut (an empty key removes it). When the domain changes, the
// card-key list's disk copy of the old domain is deleted.
void store(const QString &domainText, const QString &keyText);
// Empties the domain, removes the key and deletes the list's disk copy.
void clear();

// True for a plain "http://" address whose host is neither loopback nor a
// private or link-local network address: the key would travel unencrypted
// over networks Velmora does not know.
bool sendsKeyInClear(const QString &normalizedDomain);

// The list cache key of the unfiltered first page for a domain.
QString listCacheKey(const QString &normalizedDomain);
// Deletes that disk copy (it holds redeemable codes).
void forgetListCopy(const QString &normalizedDomain);

} // namespace CardKeyConfig
