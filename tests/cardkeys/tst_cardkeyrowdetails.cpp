#include "TestRegistry.h"

#include "UI/CardKeys/CardKeyRow.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

// Line 2 of a card-key row cut short: each part elided on its own, and a
// separator never the last thing before the ellipsis.
class TestCardKeyRowDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownDetails_data()
    {
        QTest::addColumn<QStringList>("parts");
        // The room: the width of this text laid out as the row lays it out
        // (the parts one space apart), plus `extra` pixels.
        QTest::addColumn<QString>("roomOf");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QStringList>("expected");
        const QStringList three{u"月卡"_s, u"· 渠道甲"_s, u"· buyer_1002"_s};
        QTest::newRow("everything fits") << three << u"月卡 · 渠道甲 · buyer_1002"_s << 2 << three;
        QTest::newRow("room for the separator and the ellipsis only")
            << three << u"月卡 · …"_s << 1 << QStringList{u"月卡"_s, u"…"_s};
        QTest::newRow("the third part's separator")
            << three << u"月卡 · 渠道甲 · …"_s << 1 << QStringList{u"月卡"_s, u"· 渠道甲"_s, u"…"_s};
        QTest::newRow("a name cut inside")
            << three << u"月卡 · 渠…"_s << 1 << QStringList{u"月卡"_s, u"· 渠…"_s};
        QTest::newRow("a name that ends in a separator")
            << QStringList{u"年卡 · 加速版 · 旗舰"_s} << u"年卡 · 加速版 · …"_s << 0
            << QStringList{u"年卡 · 加速版…"_s};
        QTest::newRow("no room") << three << QString() << 0 << QStringList{};
    }

    void shownDetails()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, roomOf);
        QFETCH(int, extra);
        QFETCH(QStringList, expected);
        QFont font;
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        const int room = metrics.horizontalAdvance(roomOf) + extra;
        const QStringList shown = CardKeyRow::shownDetails(parts, metrics, room);
        for (const QString &text : shown) {
            QVERIFY2(!text.endsWith(u"·…"_s) && !text.endsWith(u"· …"_s), qPrintable(text));
            QVERIFY2(!text.trimmed().endsWith(u'·'), qPrintable(text));
        }
        // What shows never runs past the room.
        QVERIFY(metrics.horizontalAdvance(shown.join(u' ')) <= std::max(room, 0));
        QCOMPARE(shown, expected);
    }
};

VELMORA_TEST(TestCardKeyRowDetails)
#include "tst_cardkeyrowdetails.moc"
