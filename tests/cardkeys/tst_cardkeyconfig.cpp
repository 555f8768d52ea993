/*
 * Pins the card-key configuration rules through CardKeyConfig's static calls and the types around
 * it. It covers how a typed domain is normalized, and that the API key goes to the keychain while
 * only the domain reaches QSettings. It also covers that storing another domain or clearing
 * deletes that domain's cached list copy, and which plain-http domains count as sending the key in
 * clear. The last two checks are how the stats summary line is built and that blank trimming keeps
 * line breaks. init runs before every test and resets the shared auth store, the configuration and
 * the disk cache, so no test sees state left by another.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"

#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/CardKeys/CardKeyListCopy.h"
#include "Core/DiskCache.h"
#include "Core/Keychain.h"
#include "Features/CardKeys/CardKeyConfigModel.h"
#include "Models/Blanks.h"

#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the card-key system is: the domain's normal form, the key in the
// encrypted store only, and what saving and clearing do to the list's copy.
class TestCardKeyConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clearing and flushing here means each test starts with no domain, no key and no list copy on
    // disk, whatever the previous test stored.
    void init()
    {
        AuthStore::shared().setServerURL(u"http://127.0.0.1:9"_s);
        AuthStore::shared().save(u"t1"_s, u"r1"_s, u"tester"_s, false);
        CardKeyConfig::clear();
        DiskCache::flush();
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks") << u"  \t\n "_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("bare host") << u" keys.example.com/api/ "_s << u"https://keys.example.com"_s;
        QTest::newRow("capital scheme and api") << u"HTTP://x/API"_s << u"HTTP://x"_s;
        QTest::newRow("double slash before api") << u"host//api"_s << u"https://host/"_s;
        QTest::newRow("host beginning with http") << u"httpkeys.example"_s << u"https://httpkeys.example"_s;
        QTest::newRow("https kept") << u"https://keys.example.com/"_s << u"https://keys.example.com"_s;
        QTest::newRow("mixed-case https") << u"HtTpS://k.example///"_s << u"HtTpS://k.example"_s;
        QTest::newRow("api only once") << u"https://k.example/api/api"_s << u"https://k.example/api"_s;
        QTest::newRow("path kept") << u"https://k.example/ck/"_s << u"https://k.example/ck"_s;
    }
    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(CardKeyConfig::normalize(typed), stored);
    }

    // Being configured needs both a non-empty normalized domain and a stored key. The key is
    // trimmed before storing, so " secret \n" is kept as "secret".
    void configuredNeedsDomainAndKey()
    {
        QVERIFY(!CardKeyConfig::isConfigured());
        CardKeyConfig::store(u"keys.example.com"_s, u" secret \n"_s);
        QVERIFY(CardKeyConfig::isConfigured());
        QCOMPARE(QSettings().value("cardkey.domain").toString(), u"https://keys.example.com"_s);
        QCOMPARE(Keychain::get(u"cardkey_api_key"_s), std::optional<QString>(u"secret"_s));
        // The key lives in the encrypted store only, never in the settings file.
        QSettings settings;
        // Every settings value is read as a string and searched for the key text, with the
        // settings key used as the failure message.
        for (const QString &k : settings.allKeys())
            QVERIFY2(!settings.value(k).toString().contains(u"secret"_s), qPrintable(k));

        // Setting an empty key deletes the keychain entry rather than storing an empty string.
        CardKeyConfig::setApiKey(QString());
        QVERIFY(!Keychain::get(u"cardkey_api_key"_s).has_value());
        QVERIFY(!CardKeyConfig::isConfigured());

        // A blank domain normalizes to empty, so even with a key present neither isConfigured nor
        // current reports a configuration.
        CardKeyConfig::store(u"   "_s, u"secret"_s);
        QVERIFY(!CardKeyConfig::isConfigured());
        QVERIFY(!CardKeyConfig::current().has_value());
    }

    // Clearing leaves the domain entry in the settings with an empty value instead of removing it,
    // and deletes the key from the keychain.
    void clearEmptiesBoth()
    {
        CardKeyConfig::store(u"keys.example.com"_s, u"secret"_s);
        CardKeyConfig::clear();
        QVERIFY(QSettings().contains("cardkey.domain"));
        QCOMPARE(QSettings().value("cardkey.domain").toString(), QString());
        QVERIFY(!Keychain::get(u"cardkey_api_key"_s).has_value());
        QVERIFY(!CardKeyConfig::isConfigured());
    }

    // The list copy is tied to the normalized domain. Re-storing the same domain written another
    // way keeps it, while storing a different domain or clearing deletes it.
    void listCopyGoesWithItsDomain()
    {
        CardKeyConfig::store(u"a.example"_s, u"k"_s);
        const QString keyA = CardKeyConfig::listCacheKey(u"https://a.example"_s);
        CardKeyListCopy::write(keyA, {CardKey::fromJson(QJsonObject{{"code", "A-1"}})});
        DiskCache::flush();
        QVERIFY(QFile::exists(DiskCache::file(keyA)));

        // The same domain again: the copy stays.
        CardKeyConfig::store(u"https://a.example/"_s, u"k2"_s);
        DiskCache::flush();
        QVERIFY(QFile::exists(DiskCache::file(keyA)));

        // Another domain: the old domain's codes are deleted.
        CardKeyConfig::store(u"b.example"_s, u"k"_s);
        // The cached copy is unreadable at once, before any flush; the file itself is only checked
        // as gone after the flush.
        QVERIFY(!CardKeyListCopy::read(keyA).has_value());
        DiskCache::flush();
        QVERIFY(!QFile::exists(DiskCache::file(keyA)));

        const QString keyB = CardKeyConfig::listCacheKey(u"https://b.example"_s);
        CardKeyListCopy::write(keyB, {CardKey::fromJson(QJsonObject{{"code", "B-1"}})});
        CardKeyConfig::clear();
        QVERIFY(!CardKeyListCopy::read(keyB).has_value());
        DiskCache::flush();
        QVERIFY(!QFile::exists(DiskCache::file(keyB)));
    }

    void keyInClear_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("warn");
        QTest::newRow("https") << u"https://keys.example.com"_s << false;
        QTest::newRow("http public name") << u"http://keys.example.com"_s << true;
        QTest::newRow("http public address") << u"http://203.0.113.5:8080"_s << true;
        QTest::newRow("loopback") << u"http://127.0.0.1:41235"_s << false;
        QTest::newRow("localhost") << u"http://localhost:8000"_s << false;
        QTest::newRow("ipv6 loopback") << u"http://[::1]:8000"_s << false;
        QTest::newRow("10/8") << u"http://10.1.2.3"_s << false;
        QTest::newRow("172.16/12") << u"http://172.20.0.9"_s << false;
        QTest::newRow("172.32 is public") << u"http://172.32.0.9"_s << true;
        QTest::newRow("192.168/16") << u"HTTP://192.168.1.20"_s << false;
        QTest::newRow("link-local") << u"http://169.254.10.1"_s << false;
        QTest::newRow("ipv6 unique local") << u"http://[fd00::5]"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void keyInClear()
    {
        QFETCH(QString, domain);
        QFETCH(bool, warn);
        QCOMPARE(CardKeyConfig::sendsKeyInClear(domain), warn);
    }

    // The summary always lists the first three states, even at zero, and lists frozen and expired
    // only when present. Whatever the listed states leave of the total goes into one extra
    // segment. In "every state", 36+4+3+3+2 = 48 matches the total, so no extra segment appears.
    // In "a state of its own", 4+3+2+1 = 10 of 12 leaves 2. An empty object gives zeros
    // throughout.
    void connectionCountsAddUp_data()
    {
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<QString>("text");
        QTest::newRow("every state") << QJsonObject{{"total", 48}, {"unredeemed", 36}, {"in_use", 4}, {"used", 3},
                                                    {"disabled", 3}, {"expired", 2}}
                                     << u"共 48 张（未兑换 36 · 使用中 4 · 已使用 3 · 已冻结 3 · 已过期 2）"_s;
        QTest::newRow("nothing frozen or expired")
            << QJsonObject{{"total", 9}, {"unredeemed", 4}, {"in_use", 3}, {"used", 2}}
            << u"共 9 张（未兑换 4 · 使用中 3 · 已使用 2）"_s;
        QTest::newRow("a state of its own") << QJsonObject{{"total", 12}, {"unredeemed", 4}, {"in_use", 3},
                                                           {"used", 2}, {"expired", 1}}
                                            << u"共 12 张（未兑换 4 · 使用中 3 · 已使用 2 · 已过期 1 · 其他 2）"_s;
        QTest::newRow("empty system") << QJsonObject{} << u"共 0 张（未兑换 0 · 使用中 0 · 已使用 0）"_s;
    }
    void connectionCountsAddUp()
    {
        QFETCH(QJsonObject, stats);
        QFETCH(QString, text);
        QCOMPARE(CardKeyConfigModel::statsText(CardKeyStats::fromJson(stats)), text);
    }

    // Blanks::trimmed strips spaces and tabs from both ends but not newlines, so "\n a " keeps its
    // leading line break.
    void trimBlanksKeepsLineBreaks()
    {
        QCOMPARE(Blanks::trimmed(u" \t a b \t"_s), u"a b"_s);
        QCOMPARE(Blanks::trimmed(u"\n a "_s), u"\n a"_s);
    }
};

VELMORA_TEST(TestCardKeyConfig)
#include "tst_cardkeyconfig.moc"
