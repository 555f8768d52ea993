/*
 * Tests the long-press menu of chat messages. ChatRoomController::menuActions picks the entries
 * for a message. MessageMenu orders them by group and takes a height of 12 + 38 per row + 9 per
 * extra group. MessageMenuOverlay places the 150 px wide menu at the press point, kept 8 px inside
 * the room. A click outside the menu or Esc closes it through the controller, and the dismiss
 * callback runs before the chosen action.
 */
#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/MessageMenu.h"
#include "UI/Chat/MessageMenuOverlay.h"

#include "TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each action gets a fresh id and the same icon; run defaults to an empty function.
MenuAction action(const QString &title, int group, std::function<void()> run = {})
{
    return MenuAction{QUuid::createUuid(), u"doc.on.doc"_s, title, group, std::move(run)};
}

// The id decides some entries: a "local-" id is a local echo, and an empty text stands for an
// image.
ChatMessage menuMessage(const QString &id, const QString &text, bool self, bool failed = false)
{
    ChatMessage m;
    m.messageId = id;
    m.text = text;
    m.isSelf = self;
    m.failed = failed;
    m.time = 1000;
    return m;
}

QStringList titles(const QList<MenuAction> &actions)
{
    QStringList out;
    for (const MenuAction &a : actions)
        out << a.title;
    return out;
}

} // namespace

class TestMessageMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<qreal>("height");
        // Own server text gets copy, quote, save and recall. Own image gets recall only. A local
        // echo or a failed send loses recall, and buyer text gets the first three. A buyer image
        // gets nothing. Four rows in two groups give 12 + 4 * 38 + 9 = 173, three rows in one
        // group give 126, one row gives 50 and none gives 12.
        QTest::newRow("own text from the server") << menuMessage(u"s1"_s, u"好的"_s, true)
                                                  << QStringList{u"复制"_s, u"引用"_s, u"保存"_s, u"撤回"_s} << 173.0;
        QTest::newRow("own image, no text") << menuMessage(u"s2"_s, {}, true) << QStringList{u"撤回"_s} << 50.0;
        QTest::newRow("local echo") << menuMessage(u"local-1"_s, u"好的"_s, true)
                                    << QStringList{u"复制"_s, u"引用"_s, u"保存"_s} << 126.0;
        QTest::newRow("failed own") << menuMessage(u"s3"_s, u"好的"_s, true, true)
                                    << QStringList{u"复制"_s, u"引用"_s, u"保存"_s} << 126.0;
        QTest::newRow("buyer text") << menuMessage(u"b1"_s, u"在吗"_s, false)
                                    << QStringList{u"复制"_s, u"引用"_s, u"保存"_s} << 126.0;
        QTest::newRow("buyer image") << menuMessage(u"b2"_s, {}, false) << QStringList{} << 12.0;
    }

    void entries()
    {
        QFETCH(ChatMessage, message);
        QFETCH(QStringList, titles);
        QFETCH(qreal, height);
        // A null store with an empty account and conversation is enough to ask for entries.
        ChatRoomController room(nullptr, ChatAccount{}, Conversation{});
        const QList<MenuAction> actions = room.menuActions(message);
        QCOMPARE(::titles(actions), titles);
        QCOMPARE(MessageMenu::height(actions), height);
    }

    void heightFormula_data()
    {
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<qreal>("height");
        // Group counts: {1,0,0} has two groups, 12 + 3 * 38 + 9 = 135; three in one group, 126;
        // {0,5}, 12 + 2 * 38 + 9 = 97; empty is the 12 of padding alone.
        QTest::newRow("1,0,0") << QList<int>{1, 0, 0} << 135.0;
        QTest::newRow("one group of three") << QList<int>{0, 0, 0} << 126.0;
        QTest::newRow("0 and 5") << QList<int>{0, 5} << 97.0;
        QTest::newRow("empty") << QList<int>{} << 12.0;
    }

    void heightFormula()
    {
        QFETCH(QList<int>, groups);
        QFETCH(qreal, height);
        QList<MenuAction> actions;
        for (const int g : groups)
            actions << action(QString::number(g), g);
        QCOMPARE(MessageMenu::height(actions), height);
        MessageMenu menu(actions, [] {});
        // The widget's size hint matches the formula, truncated to int.
        QCOMPARE(menu.sizeHint().height(), int(height));
    }

    void groupsShownInOrder()
    {
        // Shown ordered by group, with the original order kept within a group.
        MessageMenu menu({action(u"b"_s, 1), action(u"a1"_s, 0), action(u"a2"_s, 0)}, [] {});
        QCOMPARE(titles(menu.shownActions()), (QStringList{u"a1"_s, u"a2"_s, u"b"_s}));
        // The third row's top is 6 of top padding, two rows of 38, and one 9 px group gap.
        QCOMPARE(menu.rowRect(2).top(), 6 + 2 * 38 + 9);
    }

    void dismissBeforeRun()
    {
        QStringList order;
        // The dismiss callback must run before the action's own run.
        MessageMenu menu({action(u"a"_s, 0, [&] { order << u"run"_s; })}, [&] { order << u"dismiss"_s; });
        menu.resize(menu.sizeHint());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.rowRect(0).center());
        QCOMPARE(order, (QStringList{u"dismiss"_s, u"run"_s}));
    }

    void placement_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("menuHeight");
        QTest::addColumn<QPoint>("corner");
        // The room's top-left corner lies at (100, 50) of the window.
        QTest::newRow("inside") << QPointF(300, 200) << QSizeF(800, 600) << 173.0 << QPoint(200, 150);
        QTest::newRow("bottom right pushed back") << QPointF(895, 645) << QSizeF(800, 600) << 173.0
                                                  << QPoint(800 - 150 - 8, 600 - 173 - 8);
        QTest::newRow("top left pushed in") << QPointF(101, 51) << QSizeF(800, 600) << 173.0 << QPoint(8, 8);
        QTest::newRow("narrow room") << QPointF(200, 200) << QSizeF(160, 600) << 50.0 << QPoint(8, 150);
        QTest::newRow("short room") << QPointF(200, 200) << QSizeF(800, 100) << 173.0 << QPoint(100, 8);
    }

    void placement()
    {
        QFETCH(QPointF, point);
        QFETCH(QSizeF, size);
        QFETCH(qreal, menuHeight);
        QFETCH(QPoint, corner);
        QCOMPARE(MessageMenuOverlay::placement(point, QPointF(100, 50), size, menuHeight), corner);
    }

    // The catcher covers the whole room; a click on it closes the menu and
    // runs nothing; the menu stays 8 px inside the room.
    void overlayCoversTheRoom()
    {
        QWidget window;
        window.resize(900, 700);
        auto *room = new QWidget(&window);
        room->setGeometry(100, 50, 700, 600);
        // The same bare controller as in entries, now also the owner of the shown menu message.
        ChatRoomController controller(nullptr, ChatAccount{}, Conversation{});
        auto *overlay = new MessageMenuOverlay(room, &controller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        controller.showMenu(menuMessage(u"b2"_s, {}, false), QPoint(300, 300));
        // A buyer image has no entries, so the overlay is not shown.
        QVERIFY(!overlay->isVisible()); // no entries: nothing drawn, nothing caught

        // (795, 645) lies near the room's bottom-right corner, so the menu is pushed back inside
        // it as in placement.
        controller.showMenu(menuMessage(u"s1"_s, u"好的"_s, true), QPoint(795, 645));
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), room->rect());
        QVERIFY(overlay->menu());
        const QRect menu = overlay->menu()->geometry();
        QCOMPARE(menu.topLeft(), QPoint(700 - 150 - 8, 600 - 173 - 8));
        QVERIFY(menu.right() <= 700 - 8);
        QVERIFY(menu.bottom() < 600 - 8);

        // (20, 20) is outside the menu; the menu message clears at once, while the overlay hides a
        // moment later.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!controller.menuMessage());
        QTRY_VERIFY(!overlay->isVisible());

        // Esc closes it too.
        controller.showMenu(menuMessage(u"s1"_s, u"好的"_s, true), QPoint(300, 300));
        // The menu must hold focus for Esc to reach it.
        QTRY_VERIFY(overlay->menu() && overlay->menu()->hasFocus());
        QTest::keyClick(overlay->menu(), Qt::Key_Escape);
        QVERIFY(!controller.menuMessage());
    }
};

VELMORA_TEST(TestMessageMenu)
#include "tst_messagemenu.moc"
