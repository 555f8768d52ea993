/*
 * Qt Test cases for AuthStore and the Keychain file that holds its tokens. Every test starts from
 * empty settings and an empty app-data folder, because init calls wipeSessionState. A restart is
 * imitated by resetting the Keychain cache and building a second AuthStore, which must read back
 * what the first one wrote. The cases cover address normalising, what logout clears and what it
 * keeps, the single file write per token pair, and the session generation. That generation rises
 * on every save and logout but not on a token refresh.
 */
#include "TestRegistry.h"

#include "SessionSandbox.h"

#include "Core/AuthStore.h"
#include "Core/Keychain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The session store: what a restart reads back, what logout keeps, and the
// session generation that tells an ended session's results apart.
class TestAuthStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so no test sees another's tokens or settings;
    // cleanupTestCase leaves nothing behind at the end.
    void init() { wipeSessionState(); }
    void cleanupTestCase() { wipeSessionState(); }

    void baseURL_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // empty: no base address

        QTest::newRow("host and port with blanks") << "  192.168.1.5:8000  " << "http://192.168.1.5:8000";
        QTest::newRow("line breaks and tabs") << "\n\tnas.local:8080\r\n" << "http://nas.local:8080";
        QTest::newRow("plain host") << "example.com" << "http://example.com";
        QTest::newRow("http kept") << "http://example.com" << "http://example.com";
        QTest::newRow("https kept") << "https://example.com" << "https://example.com";
        QTest::newRow("https with trailing slash") << "https://example.com/" << "https://example.com";
        QTest::newRow("double trailing slash") << "http://example.com//" << "http://example.com";
        QTest::newRow("path kept, slashes dropped") << "example.com/seller///" << "http://example.com/seller";
        QTest::newRow("IPv6 with port") << "http://[::1]:8000/" << "http://[::1]:8000";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   \t\n" << "";
        QTest::newRow("blank inside the host") << "my server:8000" << "";
        QTest::newRow("bad port") << "example.com:80x0" << "";
    }

    void baseURL()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const auto url = AuthStore::normalizeBaseURL(typed);
        QCOMPARE(url.has_value(), !expected.isEmpty());
        if (url)
            QCOMPARE(url->toString(), expected);

        // The store keeps the address as typed and derives baseURL from it, which must equal the
        // static function's result.
        AuthStore store;
        store.setServerURL(typed);
        QCOMPARE(store.baseURL(), url);
        QCOMPARE(store.serverURL(), typed); // kept as typed
    }

    void freshStartIsLoggedOut()
    {
        AuthStore store;
        QVERIFY(!store.isLoggedIn());
        QVERIFY(store.serverURL().isEmpty());
        QVERIFY(store.username().isEmpty());
        QVERIFY(!store.isAdmin());
        QVERIFY(!store.token());
        QVERIFY(!store.refreshToken());
        QVERIFY(!store.baseURL());
        QVERIFY(store.rememberPassword()); // never written: true
    }

    void saveIsReadBackAfterRestart()
    {
        AuthStore store;
        QSignalSpy loggedIn(&store, &AuthStore::isLoggedInChanged);
        QSignalSpy name(&store, &AuthStore::usernameChanged);
        QSignalSpy admin(&store, &AuthStore::isAdminChanged);
        store.setServerURL(QStringLiteral(" 10.0.0.2:8000 "));
        // The generation is read before save, which must raise it so work started under an earlier
        // session can be told apart.
        const quint64 before = store.sessionGeneration();
        store.save(QStringLiteral("access-1"), QStringLiteral("refresh-1"), QStringLiteral("alice"), true);

        QVERIFY(store.sessionGeneration() > before);
        QVERIFY(store.isLoggedIn());
        // Each changed signal fires exactly once for this single save.
        QCOMPARE(loggedIn.size(), 1);
        QCOMPARE(loggedIn.first().first().toBool(), true);
        QCOMPARE(name.size(), 1);
        QCOMPARE(admin.size(), 1);

        Keychain::resetCacheForTesting(); // as a new process would
        AuthStore restarted;
        QVERIFY(restarted.isLoggedIn());
        QCOMPARE(restarted.serverURL(), QStringLiteral(" 10.0.0.2:8000 "));
        QCOMPARE(restarted.baseURL()->toString(), QStringLiteral("http://10.0.0.2:8000"));
        QCOMPARE(restarted.username(), QStringLiteral("alice"));
        QVERIFY(restarted.isAdmin());
        QCOMPARE(restarted.token(), QStringLiteral("access-1"));
        QCOMPARE(restarted.refreshToken(), QStringLiteral("refresh-1"));

        // The settings hold no secret.
        QSettings settings;
        // Checks every settings value for the access token text, printing the key name if one
        // contains it.
        for (const QString &key : settings.allKeys())
            QVERIFY2(!settings.value(key).toString().contains(QLatin1String("access-1")), qPrintable(key));
    }

    void tokenWithoutRefreshTokenIsLoggedIn()
    {
        // Writes under the key "token" directly, the key the store reads its access token from.
        Keychain::set(QStringLiteral("token"), QStringLiteral("only-access"));
        AuthStore store;
        QVERIFY(store.isLoggedIn());
        QCOMPARE(store.token(), QStringLiteral("only-access"));
        QVERIFY(!store.refreshToken());
    }

    // storeTokens replaces the pair without starting a new session, so the generation stays the
    // same while the new pair survives a restart.
    void storeTokensKeepsTheSession()
    {
        AuthStore store;
        store.save(QStringLiteral("a1"), QStringLiteral("r1"), QStringLiteral("bob"), false);
        const quint64 generation = store.sessionGeneration();
        store.storeTokens(QStringLiteral("a2"), QStringLiteral("r2"));
        QCOMPARE(store.sessionGeneration(), generation);
        QVERIFY(store.isLoggedIn());
        Keychain::resetCacheForTesting();
        AuthStore restarted;
        QCOMPARE(restarted.token(), QStringLiteral("a2"));
        QCOMPARE(restarted.refreshToken(), QStringLiteral("r2"));
    }

    // The token pair reaches the file in one write, so a crash between two
    // writes can never leave a new access token beside an old refresh token.
    void tokenPairIsOneWrite_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("login") << QStringLiteral("save");
        QTest::newRow("refresh") << QStringLiteral("storeTokens");
        QTest::newRow("logout") << QStringLiteral("logout");
    }
    void tokenPairIsOneWrite()
    {
        QFETCH(QString, change);
        AuthStore store;
        store.save(QStringLiteral("a1"), QStringLiteral("r1"), QStringLiteral("bob"), false);
        // fileWritesForTesting counts writes of the store file, and each kind of change must add
        // exactly 1.
        const int before = Keychain::fileWritesForTesting();
        if (change == u"save")
            store.save(QStringLiteral("a2"), QStringLiteral("r2"), QStringLiteral("bob"), false);
        else if (change == u"storeTokens")
            store.storeTokens(QStringLiteral("a2"), QStringLiteral("r2"));
        else
            store.logout();
        QCOMPARE(Keychain::fileWritesForTesting() - before, 1);
        Keychain::resetCacheForTesting();
        AuthStore restarted;
        // After logout both tokens are gone from the file; after the other two changes, the new
        // pair is read back.
        if (change == u"logout") {
            QVERIFY(!restarted.token());
            QVERIFY(!restarted.refreshToken());
        } else {
            QCOMPARE(restarted.token(), QStringLiteral("a2"));
            QCOMPARE(restarted.refreshToken(), QStringLiteral("r2"));
        }
    }

    // Logout clears only the tokens. The address, user name, admin flag, remembered credentials
    // and other Keychain entries all outlive it, both in this store and after a restart.
    void logoutKeepsAddressAndRememberedLogin()
    {
        AuthStore store;
        store.setServerURL(QStringLiteral("https://shop.example"));
        store.setRememberPassword(true);
        store.saveCredentials(QStringLiteral("alice"), QStringLiteral("s3cret"));
        store.save(QStringLiteral("access-1"), QStringLiteral("refresh-1"), QStringLiteral("alice"), true);
        Keychain::set(QStringLiteral("cardkey_api_key"), QStringLiteral("ck"));

        QSignalSpy loggedOut(&store, &AuthStore::loggedOut);
        QSignalSpy loggedIn(&store, &AuthStore::isLoggedInChanged);
        // The old token is announced before the state changes.
        bool stillHadToken = false;
        // The slot reads the token while the signal is being delivered; finding it still there
        // shows that the signal is emitted before the tokens are cleared.
        connect(&store, &AuthStore::loggedOut, this, [&] { stillHadToken = store.token().has_value(); });
        const quint64 generation = store.sessionGeneration();
        store.logout();

        QCOMPARE(loggedOut.size(), 1);
        // loggedOut carries the old access token as its argument.
        QCOMPARE(loggedOut.first().first().toString(), QStringLiteral("access-1"));
        QVERIFY(stillHadToken);
        QVERIFY(store.sessionGeneration() > generation);
        QVERIFY(!store.isLoggedIn());
        QCOMPARE(loggedIn.size(), 1);
        QVERIFY(!store.token());
        QVERIFY(!store.refreshToken());
        QCOMPARE(store.serverURL(), QStringLiteral("https://shop.example"));
        QCOMPARE(store.username(), QStringLiteral("alice"));
        QVERIFY(store.isAdmin());

        Keychain::resetCacheForTesting();
        AuthStore restarted;
        QVERIFY(!restarted.isLoggedIn());
        QVERIFY(!restarted.token());
        QVERIFY(!restarted.refreshToken());
        QCOMPARE(restarted.serverURL(), QStringLiteral("https://shop.example"));
        QCOMPARE(restarted.username(), QStringLiteral("alice"));
        QVERIFY(restarted.isAdmin());
        QVERIFY(restarted.rememberPassword());
        QCOMPARE(AuthStore::savedUsername(), QStringLiteral("alice"));
        QCOMPARE(AuthStore::savedPassword(), QStringLiteral("s3cret"));
        QCOMPARE(Keychain::get(QStringLiteral("cardkey_api_key")), QStringLiteral("ck"));
    }

    // With no token, logout emits no loggedOut but still raises the generation.
    void logoutWithoutTokenSendsNothing()
    {
        AuthStore store;
        QSignalSpy loggedOut(&store, &AuthStore::loggedOut);
        const quint64 generation = store.sessionGeneration();
        store.logout();
        QCOMPARE(loggedOut.size(), 0);
        QVERIFY(!store.isLoggedIn());
        QVERIFY(store.sessionGeneration() > generation);
    }

    void everySessionHasItsOwnGeneration()
    {
        AuthStore store;
        const quint64 g0 = store.sessionGeneration();
        store.save(QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("u"), false);
        const quint64 g1 = store.sessionGeneration();
        store.logout();
        const quint64 g2 = store.sessionGeneration();
        store.save(QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("u"), false);
        const quint64 g3 = store.sessionGeneration();
        // The strict order shows that every login and logout yields a value greater than all
        // earlier ones in this store.
        QVERIFY(g0 < g1 && g1 < g2 && g2 < g3);
    }

    // Turning remember off erases the saved credentials at once, and saveCredentials stores
    // nothing while it stays off; the off setting survives a restart.
    void rememberSwitchOffForgetsTheLogin()
    {
        AuthStore store;
        store.saveCredentials(QStringLiteral("alice"), QStringLiteral("pw")); // never written: remembers
        QCOMPARE(AuthStore::savedPassword(), QStringLiteral("pw"));
        store.setRememberPassword(false);
        QVERIFY(!store.rememberPassword());
        QVERIFY(!AuthStore::savedUsername());
        QVERIFY(!AuthStore::savedPassword());

        store.saveCredentials(QStringLiteral("alice"), QStringLiteral("pw"));
        QVERIFY(!AuthStore::savedUsername());
        QVERIFY(!AuthStore::savedPassword());

        AuthStore restarted;
        QVERIFY(!restarted.rememberPassword());
    }

    // A stored value that is not a boolean falls back to the default of true, while a real false
    // is honoured.
    void rememberReadsOnlyBooleans()
    {
        QSettings().setValue(QStringLiteral("remember_password"), QStringLiteral("maybe"));
        QVERIFY(AuthStore().rememberPassword());
        QSettings().setValue(QStringLiteral("remember_password"), false);
        QVERIFY(!AuthStore().rememberPassword());
    }

    // Setting the same address twice emits only once, and both a new store and QSettings see the
    // address at once, with no save call.
    void addressIsWrittenAtOnce()
    {
        AuthStore store;
        QSignalSpy changed(&store, &AuthStore::serverURLChanged);
        store.setServerURL(QStringLiteral("a.example"));
        store.setServerURL(QStringLiteral("a.example"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(AuthStore().serverURL(), QStringLiteral("a.example"));
        QCOMPARE(QSettings().value(QStringLiteral("server_url")).toString(), QStringLiteral("a.example"));
    }

    // Overwrites the store file with bytes it cannot read. The restarted store treats this as
    // having no tokens and starts logged out, while the user name kept in settings survives.
    void unreadableStoreStartsLoggedOut()
    {
        AuthStore store;
        store.save(QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("u"), false);
        QFile file(Keychain::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("broken");
        file.close();
        Keychain::resetCacheForTesting();
        AuthStore restarted;
        QVERIFY(!restarted.isLoggedIn());
        QCOMPARE(restarted.username(), QStringLiteral("u"));
    }
};

VELMORA_TEST(TestAuthStore)
#include "tst_authstore.moc"
