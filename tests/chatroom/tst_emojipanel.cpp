/*
 * Tests EmojiPanel's fixed group table, its chars() split of text into grid cells, and the widget
 * itself. The panel is built with two callbacks, one given each picked emoji and one called for
 * each delete press. Cells are picked by mouse through cellRect, which is in panel coordinates and
 * mapped into the grid, or by arrow keys and Return. A new panel always starts on group 0.
 */
#include "UI/Chat/EmojiPanel.h"

#include "TestRegistry.h"

#include <QAbstractButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestEmojiPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupCounts()
    {
        const QList<EmojiPanel::Group> &groups = EmojiPanel::groups();
        QCOMPARE(groups.size(), 5);
        // Expected emoji count and icon name of each of the five groups, in order.
        const QList<qsizetype> counts = {85, 30, 33, 47, 33};
        const QStringList icons = {u"face.smiling"_s, u"hand.thumbsup"_s, u"heart"_s, u"leaf"_s, u"shippingbox"_s};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(groups.at(i).emoji.size(), counts.at(i));
            QCOMPARE(groups.at(i).icon, icons.at(i));
        }
    }

    void chars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        // A variation selector stays with the character before it, and a leading one is a cell of
        // its own. A zero-width joiner also stays with the character before it, leaving the next
        // emoji as a separate cell. Empty text gives no cells.
        QTest::newRow("selector stays") << u"✌️🤞"_s << QStringList{u"✌️"_s, u"🤞"_s};
        QTest::newRow("no selector") << u"🖐✋"_s << QStringList{u"🖐"_s, u"✋"_s};
        QTest::newRow("leading selector") << u"\uFE0F👍"_s << QStringList{u"\uFE0F"_s, u"👍"_s};
        QTest::newRow("joiner stays before") << u"👍\u200D👎"_s << QStringList{u"👍\u200D"_s, u"👎"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void chars()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        QCOMPARE(EmojiPanel::chars(text), cells);
    }

    void handGroupKeepsSelectors()
    {
        // The hand group keeps the selector inside its stored strings, and 🖐 is stored without
        // one.
        const QStringList hands = EmojiPanel::groups().at(1).emoji;
        QVERIFY(hands.contains(u"✌️"_s));
        QVERIFY(hands.contains(u"☝️"_s));
        QVERIFY(hands.contains(u"✍️"_s));
        QVERIFY(hands.contains(u"🖐"_s));
    }

    void pickAndDelete()
    {
        QStringList picked;
        int deletes = 0;
        EmojiPanel panel([&](const QString &e) { picked << e; }, [&] { ++deletes; });
        panel.resize(panel.sizeHint());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.group(), 0);
        const QRect first = panel.cellRect(0);
        QTest::mouseClick(panel.grid(), Qt::LeftButton, {}, panel.grid()->mapFrom(&panel, first.center()));
        // Clicking the same cell twice picks it twice.
        QTest::mouseClick(panel.grid(), Qt::LeftButton, {}, panel.grid()->mapFrom(&panel, first.center()));
        QCOMPARE(picked, (QStringList{u"😀"_s, u"😀"_s}));

        // The third group's first cell is ❤️.
        QTest::mouseClick(panel.groupButton(2), Qt::LeftButton);
        QCOMPARE(panel.group(), 2);
        QTest::mouseClick(panel.grid(), Qt::LeftButton, {}, panel.grid()->mapFrom(&panel, panel.cellRect(0).center()));
        QCOMPARE(picked.last(), u"❤️"_s);

        // Delete works whatever the composer holds.
        QTest::mouseClick(panel.deleteButton(), Qt::LeftButton);
        QTest::mouseClick(panel.deleteButton(), Qt::LeftButton);
        QCOMPARE(deletes, 2);

        // Keyboard: arrows and Return.
        panel.grid()->setFocus();
        // Moving Right from the first cell lands on 🧡, which Return picks.
        QTest::keyClick(panel.grid(), Qt::Key_Right);
        QTest::keyClick(panel.grid(), Qt::Key_Return);
        QCOMPARE(picked.last(), u"🧡"_s);

        // A new panel starts on the first group.
        EmojiPanel again([](const QString &) {}, [] {});
        QCOMPARE(again.group(), 0);
    }
};

VELMORA_TEST(TestEmojiPanel)
#include "tst_emojipanel.moc"
