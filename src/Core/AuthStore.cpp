/*
 * Keeps the operator's session: the server address, user name and admin flag in QSettings, and the
 * token pair and remembered login in the Keychain. The constructor reads all of it back. save(),
 * storeTokens() and logout() write memory and storage together, so a restart sees the same state.
 * save() and logout() also bump the session generation that running work compares against.
 */
#include "Core/AuthStore.h"

#include "Core/Keychain.h"

#include <QSettings>

namespace {

const QString kServerURLKey = QStringLiteral("server_url");
const QString kUsernameKey = QStringLiteral("username");
const QString kIsAdminKey = QStringLiteral("is_admin");
const QString kRememberPasswordKey = QStringLiteral("remember_password");

const QString kTokenKey = QStringLiteral("token");
const QString kRefreshTokenKey = QStringLiteral("refresh_token");
const QString kSavedUsernameKey = QStringLiteral("saved_username");
const QString kSavedPasswordKey = QStringLiteral("saved_password");

} // namespace

AuthStore &AuthStore::shared()
{
    // Lives as long as the process, like the application's other singletons.
    static AuthStore *const instance = new AuthStore();
    return *instance;
}

AuthStore::AuthStore(QObject *parent)
    : QObject(parent)
{
    QSettings settings;
    m_serverURL = settings.value(kServerURLKey).toString();
    m_username = settings.value(kUsernameKey).toString();
    m_isAdmin = settings.value(kIsAdminKey, false).toBool();
    m_token = Keychain::get(kTokenKey);
    m_refreshToken = Keychain::get(kRefreshTokenKey);
    // Being logged in depends only on a stored token; a user name kept in settings alone does not
    // count.
    m_isLoggedIn = m_token.has_value();
}

void AuthStore::setServerURL(const QString &url)
{
    // The address is stored even when unchanged; only a real change is announced.
    const bool changed = url != m_serverURL;
    m_serverURL = url;
    QSettings().setValue(kServerURLKey, url);
    if (changed)
        Q_EMIT serverURLChanged(m_serverURL);
}

std::optional<QUrl> AuthStore::baseURL() const
{
    return normalizeBaseURL(m_serverURL);
}

std::optional<QUrl> AuthStore::normalizeBaseURL(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Self-hosted servers on a local network are often plain HTTP: no https
    // is guessed.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void AuthStore::save(const QString &token, const QString &refreshToken, const QString &username, bool isAdmin)
{
    // Bumped before anything else changes, so work from the previous session already sees a new
    // generation when the signals below run.
    ++m_generation;
    m_token = token;
    m_refreshToken = refreshToken;

    if (m_username != username) {
        m_username = username;
        Q_EMIT usernameChanged(m_username);
    }
    if (m_isAdmin != isAdmin) {
        m_isAdmin = isAdmin;
        Q_EMIT isAdminChanged(m_isAdmin);
    }

    Keychain::setMany({{kTokenKey, token}, {kRefreshTokenKey, refreshToken}});

    QSettings settings;
    settings.setValue(kUsernameKey, username);
    settings.setValue(kIsAdminKey, isAdmin);

    if (!m_isLoggedIn) {
        m_isLoggedIn = true;
        Q_EMIT isLoggedInChanged(true);
    }
    Q_EMIT sessionStarted();
}

void AuthStore::storeTokens(const QString &token, const QString &refreshToken)
{
    m_token = token;
    m_refreshToken = refreshToken;
    Keychain::setMany({{kTokenKey, token}, {kRefreshTokenKey, refreshToken}});
}

void AuthStore::logout()
{
    ++m_generation;
    if (m_token)
        Q_EMIT loggedOut(*m_token);

    // Only the tokens are dropped; the user name and admin flag stay as they were, in memory and
    // in settings.
    m_token.reset();
    m_refreshToken.reset();
    Keychain::setMany({{kTokenKey, std::nullopt}, {kRefreshTokenKey, std::nullopt}});

    if (m_isLoggedIn) {
        m_isLoggedIn = false;
        Q_EMIT isLoggedInChanged(false);
    }
}

bool AuthStore::rememberPassword() const
{
    const QVariant stored = QSettings().value(kRememberPasswordKey);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // The settings file keeps a Boolean as its text.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == u"true")
            return true;
        if (text == u"false")
            return false;
    }
    // Absent, of another type, or text other than "true" or "false" (e.g. "1"): remembering stays
    // on by default.
    return true;
}

void AuthStore::setRememberPassword(bool remember)
{
    QSettings().setValue(kRememberPasswordKey, remember);
    // Turning it off also forgets any login already remembered.
    if (!remember)
        clearSavedCredentials();
}

void AuthStore::saveCredentials(const QString &username, const QString &password)
{
    // The stored choice decides, so a login made while remembering is off also wipes an older
    // remembered login.
    if (!rememberPassword()) {
        clearSavedCredentials();
        return;
    }
    Keychain::set(kSavedUsernameKey, username);
    Keychain::set(kSavedPasswordKey, password);
}

void AuthStore::clearSavedCredentials()
{
    Keychain::set(kSavedUsernameKey, std::nullopt);
    Keychain::set(kSavedPasswordKey, std::nullopt);
}

std::optional<QString> AuthStore::savedUsername()
{
    return Keychain::get(kSavedUsernameKey);
}

std::optional<QString> AuthStore::savedPassword()
{
    return Keychain::get(kSavedPasswordKey);
}
