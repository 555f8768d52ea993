/*
 * Checks the text helpers behind a card-key row. CardKeyRowText turns a CardKey into its expiry
 * line, status colour, VPN tag and detail parts, and VPNFormat turns seconds and byte counts into
 * short strings. Each slot builds a CardKey or a data table and compares the returned text,
 * NamedColor and opacity with fixed values, so no window or server is needed. The expiry test
 * passes its own `now`, so no result depends on the wall clock.
 */
#include "TestRegistry.h"

#include "Features/CardKeys/CardKeyRowText.h"
#include "Features/CardKeys/VPNFormat.h"
#include "Models/NamedColor.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The texts of a card-key row and of VPN figures.
class TestCardKeyRowText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expiry()
    {
        // A fixed now of 2026-12-14 12:00. An expiresAt of 11:59 on the same day is one minute
        // past it, so it reads as 已过期 in red.
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
        CardKey c;
        // permanent wins over expiresAt: the date here is years past, yet the text stays 永久有效 in
        // green.
        c.permanent = true;
        c.expiresAt = u"2020-01-01 00:00:00"_s;
        QCOMPARE(CardKeyRowText::expiry(c, now).text, u"永久有效"_s);
        QCOMPARE(CardKeyRowText::expiry(c, now).color, NamedColor::green());
        c.permanent = false;
        // Neither permanent nor holding an expiresAt, the key reads as 未兑换.
        c.expiresAt.clear();
        QCOMPARE(CardKeyRowText::expiry(c, now).text, u"未兑换"_s);
        QVERIFY(!CardKeyRowText::expiry(c, now).color.isValid()); // the secondary colour
        c.expiresAt = u"2026-12-14 11:59:00"_s;
        QCOMPARE(CardKeyRowText::expiry(c, now).text, u"已过期"_s);
        QCOMPARE(CardKeyRowText::expiry(c, now).color, NamedColor::red());
        // A future time drops its seconds: 2026-12-20 08:30:00 becomes 到期 2026-12-20 08:30, in
        // green.
        c.expiresAt = u"2026-12-20 08:30:00"_s;
        QCOMPARE(CardKeyRowText::expiry(c, now).text, u"到期 2026-12-20 08:30"_s);
        QCOMPARE(CardKeyRowText::expiry(c, now).color, NamedColor::green());
        // A value that does not parse as a date still shows, with its T turned into a space: 下周T二
        // becomes 到期 下周 二.
        c.expiresAt = u"下周T二"_s;
        QCOMPARE(CardKeyRowText::expiry(c, now).text, u"到期 下周 二"_s);
    }

    void statusColors()
    {
        QCOMPARE(CardKeyRowText::statusColor(u"used"_s), NamedColor::green());
        QCOMPARE(CardKeyRowText::statusColor(u"unredeemed"_s), NamedColor::blue());
        QCOMPARE(CardKeyRowText::statusColor(u"in_use"_s), NamedColor::red());
        // Any status other than used, unredeemed and in_use falls back to gray, and so does the
        // empty string.
        for (const QString &s : {u"disabled"_s, u"expired"_s, QString()})
            QCOMPARE(CardKeyRowText::statusColor(s), NamedColor::gray());
    }

    void vpnTag()
    {
        CardKey c;
        // A default CardKey has no vpnState, so there is no tag; the later checks dereference the
        // result only once a state is set.
        QVERIFY(!CardKeyRowText::vpnTag(c));
        c.vpnState = u"online"_s;
        QCOMPARE(CardKeyRowText::vpnTag(c)->text, u"在线"_s);
        QCOMPARE(CardKeyRowText::vpnTag(c)->color, NamedColor::green());
        QCOMPARE(CardKeyRowText::vpnTag(c)->opacity, 1.0);
        c.vpnState = u"offline"_s;
        QCOMPARE(CardKeyRowText::vpnTag(c)->text, u"离线"_s);
        QVERIFY(!CardKeyRowText::vpnTag(c)->color.isValid());
        // An unrecognised state reads as 未知 in orange, and vpnStale lowers the opacity from 1.0 to
        // 0.5.
        c.vpnState = u"weird"_s;
        c.vpnStale = true;
        QCOMPARE(CardKeyRowText::vpnTag(c)->text, u"未知"_s);
        QCOMPARE(CardKeyRowText::vpnTag(c)->color, NamedColor::orange());
        QCOMPARE(CardKeyRowText::vpnTag(c)->opacity, 0.5);
    }

    void detailParts()
    {
        CardKey c;
        c.channelName = u"香港"_s;
        c.vpnRemoteIP = u"1.2.3.4"_s;
        c.vpnState = u"offline"_s;
        // With no product, no buyer and the VPN offline, only the channel is listed, and it keeps
        // its leading '· ' even as the first part. The remote IP is left out while offline.
        QCOMPARE(CardKeyRowText::detailParts(c), QStringList{u"· 香港"_s});
        c.productName = u"月卡"_s;
        c.redeemedBy = u"小林"_s;
        c.vpnState = u"online"_s;
        // Once online, the order is product (with no separator), channel, buyer, then remote IP,
        // each after a '· '.
        QCOMPARE(CardKeyRowText::detailParts(c),
                 (QStringList{u"月卡"_s, u"· 香港"_s, u"· 小林"_s, u"· 1.2.3.4"_s}));
    }

    void duration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // -1 prints '-'. Below 60 only seconds show, and below 3600 minutes and seconds. From 3600
        // on, hours and minutes show and seconds are dropped: 3725 is 1 h 2 min 5 s and gives 1 小时
        // 2 分. Hours never fold into days, so 90061 gives 25 小时 1 分.
        QTest::newRow("-1") << qint64(-1) << u"-"_s;
        QTest::newRow("0") << qint64(0) << u"0 秒"_s;
        QTest::newRow("59") << qint64(59) << u"59 秒"_s;
        QTest::newRow("60") << qint64(60) << u"1 分 0 秒"_s;
        QTest::newRow("125") << qint64(125) << u"2 分 5 秒"_s;
        QTest::newRow("3599") << qint64(3599) << u"59 分 59 秒"_s;
        QTest::newRow("3600") << qint64(3600) << u"1 小时 0 分"_s;
        QTest::newRow("3725") << qint64(3725) << u"1 小时 2 分"_s;
        QTest::newRow("90061") << qint64(90061) << u"25 小时 1 分"_s;
    }
    void duration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(VPNFormat::duration(seconds), text);
    }

    void bytes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Units step by 1024. Plain bytes print whole, with the fraction dropped (1023.5 gives
        // 1023 B). In a larger unit, a value under 100 keeps one decimal and 100 or more keeps
        // none: 1536 gives 1.5 KB and 102400 gives 100 KB. 1048575 is just under 1024 KB, so it
        // stays in KB. 99.96 KiB rounds to 100.0 but keeps its decimal. TB is the top unit.
        // Negative, -inf and NaN all give 0 B.
        QTest::newRow("0") << 0.0 << u"0 B"_s;
        QTest::newRow("1023") << 1023.0 << u"1023 B"_s;
        QTest::newRow("1023.5") << 1023.5 << u"1023 B"_s;
        QTest::newRow("1024") << 1024.0 << u"1.0 KB"_s;
        QTest::newRow("1536") << 1536.0 << u"1.5 KB"_s;
        QTest::newRow("102400") << 102400.0 << u"100 KB"_s;
        QTest::newRow("1048575") << 1048575.0 << u"1024 KB"_s;
        QTest::newRow("1 MiB") << 1048576.0 << u"1.0 MB"_s;
        QTest::newRow("99.96 KiB") << 99.96 * 1024 << u"100.0 KB"_s;
        QTest::newRow("huge stays TB") << std::pow(1024.0, 6) << u"1048576 TB"_s;
        QTest::newRow("-5") << -5.0 << u"0 B"_s;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << u"0 B"_s;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"0 B"_s;
    }
    void bytes()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(VPNFormat::bytes(value), text);
    }

    void bytesIgnoreTheLocale()
    {
        const QLocale before;
        // Under a German default the decimal separator would be a comma, but the text must still
        // read 1.5 KB.
        QLocale::setDefault(QLocale(QLocale::German));
        const QString text = VPNFormat::bytes(1536);
        // The old default is put back before QCOMPARE, which returns on failure, so a failing
        // check leaves no German locale for later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, u"1.5 KB"_s);
    }
};

VELMORA_TEST(TestCardKeyRowText)
#include "tst_cardkeyrowtext.moc"
