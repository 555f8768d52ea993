/*
 * Table-driven checks of CardKeyDetailText's pure text functions, with no server and no widgets.
 * Each test builds a CardKey, either from JSON through CardKey::fromJson or by setting fields
 * directly. It then calls one function and compares the exact strings or rows it returns.
 * expiryText is given a fixed now, so its rows do not depend on the clock.
 */
#include "TestRegistry.h"

#include "Features/CardKeys/CardKeyDetailText.h"
#include "Models/NamedColor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

using DetailRows = QList<CardKeyDetailText::Row>;
// Lets a row list be a QTest column; QCOMPARE then relies on Row equality.
Q_DECLARE_METATYPE(DetailRows)

// What the card-key detail shows, as functions of a key: the VPN rows, the
// renew menu, the summary strip and the section rows.
class TestCardKeyDetailText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vpnRows_data()
    {
        QTest::addColumn<QJsonObject>("key");
        QTest::addColumn<DetailRows>("rows");
        // Only the status row is produced when offline, even though a remote IP is present.
        QTest::newRow("offline, stale")
            << QJsonObject{{"vpn_state", "offline"}, {"vpn_stale", true}, {"vpn_remote_ip", "1.2.3.4"}}
            << DetailRows{{u"状态"_s, u"VPN 未连接（网关暂不可达，显示的是旧数据）"_s}};
        QTest::newRow("unknown") << QJsonObject{{"vpn_state", "unknown"}} << DetailRows{{u"状态"_s, u"VPN 状态未知"_s}};
        // The state match is case-sensitive: "Online" yields a single status row with empty text.
        QTest::newRow("Online is not online") << QJsonObject{{"vpn_state", "Online"}, {"vpn_remote_ip", "1.2.3.4"}}
                                              << DetailRows{{u"状态"_s, QString()}};
        // Worked values: 3725 s is 1 h 2 min 5 s, and the seconds are dropped. 1536 B/s shows as
        // 1.5 KB/s, so units step by 1024. 1048576 bytes shows as 1.0 MB, and a zero count shows
        // as 0 B.
        QTest::newRow("online, one connection")
            << QJsonObject{{"vpn_state", "online"}, {"vpn_remote_ip", "1.2.3.4"}, {"vpn_connections", 1},
                           {"vpn_online_seconds", 3725}, {"vpn_has_rate", true}, {"vpn_rate_in_bps", 1536},
                           {"vpn_rate_out_bps", 100}, {"vpn_bytes_in", 1048576}, {"vpn_bytes_out", 0}}
            << DetailRows{{u"状态"_s, u"VPN 在线"_s},
                          {u"来源 IP"_s, u"1.2.3.4"_s},
                          {u"在线时长"_s, u"1 小时 2 分"_s},
                          {u"实时速率"_s, u"↑ 1.5 KB/s  ↓ 100 B/s"_s},
                          {u"本次流量"_s, u"↑ 1.0 MB  ↓ 0 B"_s}};
        // A count above one is appended to the IP. Without vpn_has_rate the rate row is left out,
        // but the traffic row stays and shows zeros. Under a minute, the time is shown in seconds.
        QTest::newRow("online, three connections, no rate")
            << QJsonObject{{"vpn_state", "online"}, {"vpn_remote_ip", "1.2.3.4"}, {"vpn_connections", 3},
                           {"vpn_online_seconds", 42}}
            << DetailRows{{u"状态"_s, u"VPN 在线"_s},
                          {u"来源 IP"_s, u"1.2.3.4（3 个连接）"_s},
                          {u"在线时长"_s, u"42 秒"_s},
                          {u"本次流量"_s, u"↑ 0 B  ↓ 0 B"_s}};
        // With no remote IP, the source row and its connection count are both omitted, and missing
        // online seconds show as 0.
        QTest::newRow("online, no address")
            << QJsonObject{{"vpn_state", "online"}, {"vpn_connections", 2}}
            << DetailRows{{u"状态"_s, u"VPN 在线"_s}, {u"在线时长"_s, u"0 秒"_s}, {u"本次流量"_s, u"↑ 0 B  ↓ 0 B"_s}};
    }
    void vpnRows()
    {
        QFETCH(QJsonObject, key);
        QFETCH(DetailRows, rows);
        QCOMPARE(CardKeyDetailText::vpnRows(CardKey::fromJson(key)), rows);
    }

    // The presets come back in ascending order, and any hour count that is whole days is labelled
    // in days.
    void renewMenu()
    {
        QStringList labels;
        for (int hours : CardKeyDetailText::renewPresets())
            labels.append(CardKeyDetailText::renewLabel(hours));
        QCOMPARE(labels, (QStringList{u"续期 1 小时"_s, u"续期 6 小时"_s, u"续期 12 小时"_s, u"续期 1 天"_s,
                                      u"续期 3 天"_s, u"续期 7 天"_s}));
    }

    // Renewal needs a non-empty redeemedAt and a key that is not disabled; a frozen key fails even
    // when redeemed.
    void canRenew_data()
    {
        QTest::addColumn<QString>("redeemedAt");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("redeemed") << u"2026-01-01 10:00:00"_s << false << true;
        QTest::newRow("never redeemed") << QString() << false << false;
        QTest::newRow("frozen") << u"2026-01-01 10:00:00"_s << true << false;
    }
    void canRenew()
    {
        QFETCH(QString, redeemedAt);
        QFETCH(bool, disabled);
        QFETCH(bool, enabled);
        CardKey card;
        card.redeemedAt = redeemedAt;
        card.disabled = disabled;
        QCOMPARE(CardKeyDetailText::canRenew(card), enabled);
    }

    // permanent overrides any date, even a past one. An empty date gives a dash, and a date before
    // now gives the expired text. An ISO date with 'T' is accepted and shown to the minute with a
    // space.
    void expiry_data()
    {
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("permanent wins") << true << u"2020-01-01 00:00:00"_s << u"永久有效"_s;
        QTest::newRow("empty") << false << QString() << u"-"_s;
        QTest::newRow("past") << false << u"2026-06-01 00:00:00"_s << u"已过期"_s;
        QTest::newRow("date") << false << u"2027-03-04T05:06:07"_s << u"2027-03-04 05:06"_s;
    }
    void expiry()
    {
        QFETCH(bool, permanent);
        QFETCH(QString, expiresAt);
        QFETCH(QString, text);
        CardKey card;
        card.permanent = permanent;
        card.expiresAt = expiresAt;
        // The "past" row lies before this instant and the "date" row after it.
        const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
        QCOMPARE(CardKeyDetailText::expiryText(card, now), text);
    }

    // Shown as used / total.
    void freeRenewals()
    {
        CardKey card;
        card.freeRenewalsUsed = 1;
        card.freeRenewals = 3;
        QCOMPARE(CardKeyDetailText::freeRenewalText(card), u"1 / 3"_s);
    }

    // Minutes become whole days when divisible by 1440, otherwise whole hours when divisible by
    // 60, otherwise plain minutes. So 1500 is 25 hours rather than one day and one hour, and 1441
    // stays in minutes.
    void durationText_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1440") << qint64(1440) << u"1 天"_s;
        QTest::newRow("2880") << qint64(2880) << u"2 天"_s;
        QTest::newRow("120") << qint64(120) << u"2 小时"_s;
        QTest::newRow("1500") << qint64(1500) << u"25 小时"_s;
        QTest::newRow("90") << qint64(90) << u"90 分钟"_s;
        QTest::newRow("1441") << qint64(1441) << u"1441 分钟"_s;
    }
    void durationText()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(CardKeyDetailText::durationText(minutes), text);
    }

    // Each shown name falls back to its id when the name is empty. The extra product shows nothing
    // without an id, even when a name is set. redeemedText drops the seconds and is empty when
    // nothing was redeemed.
    void shownTexts()
    {
        CardKey card;
        card.channelId = u"c-1"_s;
        QCOMPARE(CardKeyDetailText::channelShown(card), u"c-1"_s);
        card.channelName = u"香港"_s;
        QCOMPARE(CardKeyDetailText::channelShown(card), u"香港"_s);
        card.productId = u"p-1"_s;
        QCOMPARE(CardKeyDetailText::mainProductShown(card), u"p-1"_s);
        card.extraProductName = u"不该显示"_s;
        QCOMPARE(CardKeyDetailText::extraProductShown(card), QString());
        card.extraProductId = u"p-2"_s;
        card.extraProductName.clear();
        QCOMPARE(CardKeyDetailText::extraProductShown(card), u"p-2"_s);
        QCOMPARE(CardKeyDetailText::redeemedText(card), QString());
        card.redeemedAt = u"2026-01-02 03:04:05"_s;
        QCOMPARE(CardKeyDetailText::redeemedText(card), u"2026-01-02 03:04"_s);
    }
};

VELMORA_TEST(TestCardKeyDetailText)
#include "tst_cardkeydetailtext.moc"
