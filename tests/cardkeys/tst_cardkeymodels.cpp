/*
 * Tests the value types read from the card-key system's replies, with no fixture or server.
 * Readers are lenient: numbers may arrive as numeric text, wrong types fall back to defaults, and
 * one bad element in an array empties the whole array. Derived values are checked: the display
 * label, expiry and its colour, option labels, session id and inject colour. Equality and hashing
 * are checked against the fields they compare. The list copy's path is traced from cache JSON
 * through encode and seal, then back through open and decode.
 */
#include "TestRegistry.h"

#include "Core/CardKeys/CardKeyListCopy.h"
#include "Models/CardKey.h"
#include "Models/CardKeyOptions.h"
#include "Models/NamedColor.h"
#include "Models/VPNSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// The values of the card-key system's replies: lenient readers, derived
// texts and colours, identities and the list copy's form.
class TestCardKeyModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectGivesDefaults()
    {
        // An empty object gives exactly the default key, whose label falls back, which is not
        // expired and whose expiry colour is green.
        const CardKey c = CardKey::fromJson(QJsonObject{});
        QCOMPARE(c, CardKey{});
        QCOMPARE(c.displayLabel(), u"未知"_s);
        QVERIFY(!c.isExpired());
        QCOMPARE(c.expiryColor(), NamedColor::green());
        QVERIFY(c.form.isEmpty());
        QVERIFY(c.vpnState.isEmpty());
    }

    void readsEveryField()
    {
        // Types are mixed on purpose: numbers as text, text as numbers and 0/1 as booleans.
        const QJsonObject o{
            {"code", "K-1"}, {"status", "in_use"}, {"status_text", "使用中"}, {"used", true}, {"disabled", 0},
            {"permanent", false}, {"note", "n"}, {"product_id", 7}, {"product_name", "月卡"},
            {"extra_product_id", "e"}, {"extra_product_name", "周卡"}, {"channel_id", "c"}, {"channel_name", "香港"},
            {"product_pending", 1}, {"created_at", "2026-01-01 10:00:00"}, {"redeemed_at", "r"},
            {"injected_at", "i"}, {"expires_at", "x"}, {"duration_minutes", 12.9}, {"free_renewals", "3"},
            {"free_renewals_used", 1}, {"redeemed_by", "buyer"}, {"vpn_state", "online"}, {"vpn_connections", 2},
            {"vpn_online_seconds", "61"}, {"vpn_remote_ip", "1.2.3.4"}, {"vpn_has_rate", true},
            {"vpn_rate_in_bps", "1.5"}, {"vpn_rate_out_bps", 2}, {"vpn_bytes_in", 3}, {"vpn_bytes_out", 4},
            {"vpn_stale", true}};
        const CardKey c = CardKey::fromJson(o);
        QCOMPARE(c.code, u"K-1"_s);
        // A numeric product id is read as its text, "7".
        QCOMPARE(c.productId, u"7"_s);
        QVERIFY(c.used);
        // Numbers are read as booleans: disabled 0 is false and product_pending 1 is true.
        QVERIFY(!c.disabled);
        QVERIFY(c.productPending);
        QCOMPARE(c.durationMinutes, 12); // cut toward zero
        // Integer text is parsed: "3" becomes 3, and "61" for online seconds becomes 61.
        QCOMPARE(c.freeRenewals, 3);     // a decimal text
        QCOMPARE(c.vpnOnlineSeconds, 61);
        QCOMPARE(c.vpnRateIn, 1.5);
        QCOMPARE(c.vpnRateOut, 2.0);
        QCOMPARE(c.vpnBytesOut, 4.0);
        QVERIFY(c.vpnStale);
        QCOMPARE(c.channelName, u"香港"_s);
        QCOMPARE(c.redeemedBy, u"buyer"_s);
    }

    void wrongTypesGiveDefaults()
    {
        // Text "true" is not a boolean, and decimal text "12.5" is not an integer (whole-number
        // text like "3" is), so both fall back to defaults.
        const CardKey c = CardKey::fromJson(QJsonObject{{"code", QJsonArray{}}, {"used", "true"},
                                                        {"duration_minutes", "12.5"}, {"vpn_rate_in_bps", "x"},
                                                        {"form", QJsonArray{QJsonObject{{"key", "a"}}, 5}}});
        QVERIFY(c.code.isEmpty());
        QVERIFY(!c.used);
        QCOMPARE(c.durationMinutes, 0);
        QCOMPARE(c.vpnRateIn, 0.0);
        QVERIFY(c.form.isEmpty()); // one element that is no object: no form at all
    }

    void displayLabel_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("label");
        // The status text is used as is; when it is missing, the fallback label is used.
        QTest::newRow("plain") << QJsonObject{{"status_text", "已使用"}} << u"已使用"_s;
        // A disabled key gets a suffix that depends on whether it was used.
        QTest::newRow("frozen unused") << QJsonObject{{"disabled", true}} << u"未知 · 未使用"_s;
        QTest::newRow("frozen used") << QJsonObject{{"status_text", "已冻结"}, {"disabled", true}, {"used", true}}
                                     << u"已冻结 · 曾使用"_s;
    }
    void displayLabel()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, label);
        QCOMPARE(CardKey::fromJson(json).displayLabel(), label);
    }

    void expiry()
    {
        // One now is passed to every call, so the past and future texts are judged against the
        // same instant.
        const QDateTime now = QDateTime::currentDateTime();
        const QString past = now.addSecs(-60).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        const QString future = now.addSecs(3600).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        CardKey c;
        c.expiresAt = past;
        QVERIFY(c.isExpired(now));
        QCOMPARE(c.expiryColor(now), NamedColor::red());
        // Permanent overrides a past expiry: not expired, and green.
        c.permanent = true;
        QVERIFY(!c.isExpired(now));
        QCOMPARE(c.expiryColor(now), NamedColor::green());
        c.permanent = false;
        c.expiresAt = future;
        QVERIFY(!c.isExpired(now));
        // Text that does not parse as a time is not expired and stays green.
        c.expiresAt = u"soon"_s;
        QVERIFY(!c.isExpired(now));
        QCOMPARE(c.expiryColor(now), NamedColor::green());
    }

    void formField()
    {
        // Option values arrive as numbers and are read as text; displayValue maps the value "2" to
        // its option's label.
        const CardFormField f = CardFormField::fromJson(QJsonObject{
            {"key", "device"}, {"label", "设备"}, {"type", "select"}, {"value", "2"}, {"required", 1},
            {"options", QJsonArray{QJsonObject{{"label", "iPhone"}, {"value", 1}},
                                   QJsonObject{{"label", "Android"}, {"value", 2}}}}});
        QCOMPARE(f.options.size(), 2);
        QCOMPARE(f.options.at(1).value, u"2"_s);
        QCOMPARE(f.displayValue(), u"Android"_s);
        QVERIFY(f.required);
        CardFormField other = f;
        other.placeholder = u"x"_s;
        other.type = u"text"_s;
        other.required = false;
        other.options.clear();
        // Equality and hash ignore placeholder, type, required and options, but not value.
        QCOMPARE(other, f);
        QCOMPARE(qHash(other), qHash(f));
        other.value = u"1"_s;
        QVERIFY(!(other == f));
        QCOMPARE(CardFormField{}.displayValue(), QString());
        // With no options, displayValue is the typed value itself.
        CardFormField free;
        free.value = u"typed"_s;
        QCOMPARE(free.displayValue(), u"typed"_s);
        // An option whose value is no text or number reads as empty.
        const CardFormField odd = CardFormField::fromJson(
            QJsonObject{{"options", QJsonArray{QJsonObject{{"label", true}, {"value", QJsonValue::Null}}}}});
        QCOMPARE(odd.options.at(0).label, QString());
    }

    void keyEquality()
    {
        // vpnRateIn is part of equality, so changing it breaks equality.
        CardKey a = CardKey::fromJson(QJsonObject{{"code", "K"}, {"vpn_rate_in_bps", 1}});
        CardKey b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.vpnRateIn = 2;
        QVERIFY(!(a == b));
        a.vpnRateIn = 0.0;
        // 0.0 and -0.0 compare equal as doubles, so the hash must also give them the same value.
        b.vpnRateIn = -0.0;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
    }

    void vpnSession()
    {
        const VPNSession s = VPNSession::fromJson(QJsonObject{{"username", "K-1"}, {"ike_id", "ike-3"},
                                                              {"established_seconds", "90"}, {"rate_in_bps", 10},
                                                              {"has_rate", true}, {"inject_css", "ok"}});
        QCOMPARE(s.code, u"K-1"_s);
        // The id is ike_id followed by the code with nothing between: "ike-3" + "K-1".
        QCOMPARE(s.id(), u"ike-3K-1"_s);
        // Integer text is accepted here too: "90" becomes 90.
        QCOMPARE(s.establishedSeconds, 90);
        QCOMPARE(s.rateIn, 10.0);
        QCOMPARE(s.injectColor(), NamedColor::green());
        QCOMPARE(VPNSession{}.id(), QString());
        // A default session has an empty id, and an empty object reads as the default.
        QCOMPARE(VPNSession::fromJson({}), VPNSession{});
    }

    void injectColor_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QColor>("color");
        // Each recognised word maps to a colour by exact, lowercase match.
        for (const char *w : {"ok", "success", "green"})
            QTest::newRow(w) << QString::fromLatin1(w) << NamedColor::green();
        for (const char *w : {"warn", "warning"})
            QTest::newRow(w) << QString::fromLatin1(w) << NamedColor::orange();
        for (const char *w : {"danger", "error", "red"})
            QTest::newRow(w) << QString::fromLatin1(w) << NamedColor::red();
        // Capitals and empty text are not matched and give gray.
        QTest::newRow("capitals") << u"OK"_s << NamedColor::gray();
        QTest::newRow("empty") << QString() << NamedColor::gray();
    }
    void injectColor()
    {
        QFETCH(QString, css);
        QFETCH(QColor, color);
        VPNSession s;
        s.injectCSS = css;
        QCOMPARE(s.injectColor(), color);
    }

    void statsAndOptions()
    {
        // Counts accept numeric text, as with cards: "4" becomes 4.
        const CardKeyStats s = CardKeyStats::fromJson(QJsonObject{{"total", 9}, {"unredeemed", "4"}, {"in_use", 2},
                                                                  {"used", 1}, {"expired", 1}, {"disabled", 1}});
        QCOMPARE(s.total, 9);
        QCOMPARE(s.unredeemed, 4);
        QCOMPARE(CardKeyStats::fromJson({}), CardKeyStats{});

        const CardKeyOptions o = CardKeyOptions::fromJson(QJsonObject{
            {"items", QJsonArray{QJsonObject{{"id", "p1"}, {"name", ""}}, QJsonObject{{"id", 2}, {"name", "桶"}, {"bundle", true}}}},
            {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"type", "ikev2"}}, 3}},
            {"default_channel_id", "c1"},
            {"default_duration_minutes", "60"},
            {"default_free_renewals", 1}});
        QCOMPARE(o.products.size(), 2);
        // An empty name falls back to the product id.
        QCOMPARE(o.products.at(0).name, u"p1"_s); // the id when unnamed
        QCOMPARE(o.products.at(1).id, u"2"_s);
        QVERIFY(o.products.at(1).bundle);
        // One element is the number 3, so no channels are read at all.
        QVERIFY(o.channels.isEmpty()); // one element is no object
        QCOMPARE(o.defaultChannelId, u"c1"_s);
        QCOMPARE(o.defaultDurationMinutes, 60);
        QCOMPARE(o.defaultFreeRenewals, 1);
    }

    void batchResult()
    {
        // succeeded and failed are taken from the reply, and failures are built from the results
        // array.
        const CardKeyBatchResult r = CardKeyBatchResult::fromJson(QJsonObject{
            {"succeeded", 1},
            {"failed", 5},
            {"results", QJsonArray{QJsonObject{{"code", "A"}, {"ok", true}},
                                   QJsonObject{{"code", "B"}, {"ok", false}, {"message", "冻结失败"}},
                                   QJsonObject{{"code", 42}},
                                   QJsonObject{{"code", "D"}, {"ok", 2}},
                                   QJsonObject{{"code", "E"}, {"ok", "true"}}}}});
        QCOMPARE(r.succeeded, 1);
        QCOMPARE(r.failed, 5); // the system's count, not recomputed
        // Only B, 42 and E are failures: A is ok, and D's ok of 2 counts as true, while E's ok
        // "true" is text and does not.
        QCOMPARE(r.failures.size(), 3);
        QCOMPARE(r.failures.at(0), (CardKeyBatchResult::Failure{u"B"_s, u"冻结失败"_s}));
        // A result with no ok is a failure, and its numeric code is read as text.
        QCOMPARE(r.failures.at(1), (CardKeyBatchResult::Failure{u"42"_s, QString()}));
        QCOMPARE(r.failures.at(2).code, u"E"_s);
    }

    void listCopyRoundTrip()
    {
        QJsonObject full{{"code", "K-9"}, {"status", "in_use"}, {"status_text", "使用中"}, {"used", true},
                         {"disabled", false}, {"permanent", true}, {"note", "备注"}, {"product_id", "p"},
                         {"product_name", "月卡"}, {"created_at", "c"}, {"redeemed_at", "r"}, {"injected_at", "i"},
                         {"expires_at", "x"}, {"duration_minutes", 60}, {"free_renewals", 2},
                         {"free_renewals_used", 1}, {"redeemed_by", "b"}, {"channel_name", "香港"},
                         {"extra_product_id", "e"}, {"product_pending", true}, {"vpn_state", "online"},
                         {"form", QJsonArray{QJsonObject{{"key", "k"}}}}};
        const CardKey card = CardKey::fromJson(full);
        const QJsonObject cached = card.toCacheJson();
        // The cache object keeps 17 keys and leaves out the five listed below.
        QCOMPARE(cached.size(), 17);
        for (const QString &k : {u"channel_name"_s, u"extra_product_id"_s, u"product_pending"_s, u"vpn_state"_s,
                                 u"form"_s})
            QVERIFY2(!cached.contains(k), qPrintable(k));
        // Types are kept: used stays a JSON boolean and duration a JSON number.
        QVERIFY(cached.value("used").isBool());
        QVERIFY(cached.value("duration_minutes").isDouble());

        const QByteArray plain = CardKeyListCopy::encode({card});
        // encode writes the list; seal turns it into the bytes stored on disk, and open reverses
        // seal.
        const QByteArray sealed = CardKeyListCopy::seal(plain);
        QVERIFY(!sealed.isEmpty());
        QVERIFY(!sealed.contains("K-9")); // no code in clear on disk
        const std::optional<QByteArray> opened = CardKeyListCopy::open(sealed);
        QVERIFY(opened);
        const std::optional<QList<CardKey>> rows = CardKeyListCopy::decode(*opened);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        // The decoded row equals the card with the fields the cache drops reset to their defaults.
        CardKey expected = card;
        expected.extraProductId.clear();
        expected.channelName.clear();
        expected.productPending = false;
        expected.vpnState.clear();
        expected.form.clear();
        QCOMPARE(rows->at(0), expected);

        // decode refuses an object, an array holding a non-object, and text that is not JSON; an
        // empty array gives an empty list.
        QVERIFY(!CardKeyListCopy::decode("{}"));
        QVERIFY(!CardKeyListCopy::decode("[1]"));
        QVERIFY(!CardKeyListCopy::decode("nope"));
        QCOMPARE(CardKeyListCopy::decode("[]")->size(), 0);
        QVERIFY(!CardKeyListCopy::open(plain)); // a copy in clear does not open
    }
};

// Registers the class with the test registry.
VELMORA_TEST(TestCardKeyModels)
#include "tst_cardkeymodels.moc"
