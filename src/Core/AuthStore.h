#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The operator's session with the server: the address as typed, the user name,
// the administrator flag and the token pair. One instance (`shared()`), used on
// the GUI thread. Settings live in QSettings, the tokens and the remembered
// login in the encrypted store (`Keychain`).
class AuthStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString username READ username NOTIFY usernameChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY isAdminChanged)

public:
    static AuthStore &shared();

    // A fresh store that reads the persisted state again (tests use it to
    // check what a restart sees).
    explicit AuthStore(QObject *parent = nullptr);

    bool isLoggedIn() const { return m_isLoggedIn; }
    QString serverURL() const { return m_serverURL; }
    void setServerURL(const QString &url);
    QString username() const { return m_username; }
    bool isAdmin() const { return m_isAdmin; }
    std::optional<QString> token() const { return m_token; }
    std::optional<QString> refreshToken() const { return m_refreshToken; }

    // The normalised server address, or none when empty or unparsable.
    std::optional<QUrl> baseURL() const;
    static std::optional<QUrl> normalizeBaseURL(const QString &typed);

    // Bumped by `save` and `logout`: work that belongs to a session compares
    // it before storing a result, so an ended session's answer is dropped.
    quint64 sessionGeneration() const { return m_generation; }

    void save(const QString &token, const QString &refreshToken, const QString &username, bool isAdmin);
    // Replaces the token pair after a refresh (does not change the generation).
    void storeTokens(const QString &token, const QString &refreshToken);
    void logout();

    bool rememberPassword() const;
    void setRememberPassword(bool remember);
    void saveCredentials(const QString &username, const QString &password);
    void clearSavedCredentials();
    // The remembered login as the login screen fills its fields with.
    static std::optional<QString> savedUsername();
    static std::optional<QString> savedPassword();

Q_SIGNALS:
    void isLoggedInChanged(bool loggedIn);
    void serverURLChanged(const QString &url);
    void usernameChanged(const QString &name);
    void isAdminChanged(bool admin);
    // Emitted by `logout` with the token it ended, before the state changes
    // (not at all when no token was stored); the request road sends the
    // server logout from it.
    void loggedOut(const QString &oldToken);
    // Emitted by `save` after every login, also one that replaces a session
    // without a logout in between (the session generation changed).
    void sessionStarted();

private:
    bool m_isLoggedIn = false;
    QString m_serverURL;
    QString m_username;
    bool m_isAdmin = false;
    std::optional<QString> m_token;
    std::optional<QString> m_refreshToken;
    quint64 m_generation = 0;
};
