/*
 * Qt Test cases for the popover menu and the drop-down field built on it. Each test opens the
 * popup by a click, a key or setOpen, then checks the popup's size and position, what a click or
 * key on a row does, and whether the menu closes before a row's callback runs. Rows come from the
 * actions helper, whose callbacks report their index, and are hit by pixel position through rowAt.
 * Because of this, the padding, row height and gap figures in the tests must match the menu's
 * layout. The drop-down is checked through menu(), whose items mark the chosen key as checked.
 */
#include "TestRegistry.h"

#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/FormStyle.h"

#include <QtMath>

#include <QFrame>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds n action rows labelled from 1. Each callback captures its 0-based index and a copy of
// ran, so it stays usable after this function returns, and it does nothing when ran is empty.
QList<FormMenuItem> actions(int n, std::function<void(int)> ran = {})
{
    QList<FormMenuItem> items;
    for (int i = 0; i < n; ++i)
        items.append(FormMenuItem::action(QStringLiteral("第 %1 项").arg(i + 1), [ran, i] {
            if (ran)
                ran(i);
        }));
    return items;
}

// The popup's child under a point of the popup.
QWidget *rowAt(QFrame *popup, QPoint pos)
{
    // childAt takes popup-local coordinates and returns the deepest child at that point, or null
    // when the point hits no child.
    return popup->childAt(pos);
}

} // namespace

// The popover menu: its size rule, its order of closing and running, and
// the drop-down field built on it.
class TestMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Heights follow from 12 of padding, 30 per row and 1 between rows: 3 rows give 12 + 90 + 2 =
    // 104, one row 42, none 12. Forty rows would need 12 + 1200 + 39 = 1251, so the expected 380
    // shows a cap.
    void heights_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::newRow("empty") << 0 << 12;
        QTest::newRow("one row") << 1 << 42;
        QTest::newRow("three rows") << 3 << 104;
        QTest::newRow("long list") << 40 << 380;
    }

    void heights()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        // Arguments: the items, a popup width of 220, the edge to open on, and the face that is
        // clicked.
        FormMenu menu(actions(rows), 220, Qt::BottomEdge, new FormButtonFace(QStringLiteral("操作")));
        menu.show();
        QTest::mouseClick(&menu, Qt::LeftButton);
        QVERIFY(menu.isOpen());
        QVERIFY(menu.popup());
        QTRY_VERIFY(menu.popup()->isVisible());
        QCOMPARE(menu.popup()->height(), height);
        QCOMPARE(menu.popup()->width(), 220);
        // It opens below its label.
        QVERIFY(menu.popup()->geometry().top() >= menu.mapToGlobal(QPoint(0, menu.height())).y());
        menu.setOpen(false);
        QVERIFY(!menu.isOpen());
    }

    void headersAndDividers()
    {
        QList<FormMenuItem> items{FormMenuItem::header(QStringLiteral("排序")), FormMenuItem::divider()};
        items.append(actions(1));
        FormMenu menu(items, 200, Qt::BottomEdge, new FormButtonFace(QStringLiteral("操作")));
        menu.show();
        menu.setOpen(true);
        // Padding 12, the header (8 above, a line of 11.5, 3 below), a
        // divider (4 + 1 + 4), one row of 30, and 1 between entries.
        const int header = 8 + qCeil(QFontMetricsF(FormStyle::font(11.5)).height()) + 3;
        QCOMPARE(menu.popup()->height(), 12 + header + 1 + 9 + 1 + 30);
        // A click on the header does nothing and keeps the menu open.
        QWidget *head = rowAt(menu.popup(), QPoint(40, 10));
        QVERIFY(head);
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(menu.isOpen());
    }

    // While it runs, the row's callback records whether the menu is still open and its popup still
    // visible; both must already be false. openChanged must fire twice, true on opening and then
    // false.
    void closesBeforeTheActionRuns()
    {
        bool openDuringRun = true;
        bool popupShownDuringRun = true;
        int ran = -1;
        // The lambda is built before the menu exists, so it reaches the menu through this pointer,
        // which is set right after construction.
        FormMenu *menuPtr = nullptr;
        FormMenu menu(actions(3,
                            [&](int i) {
                                ran = i;
                                openDuringRun = menuPtr->isOpen();
                                popupShownDuringRun = menuPtr->popup() && menuPtr->popup()->isVisible();
                            }),
                    220, Qt::BottomEdge, new FormButtonFace(QStringLiteral("操作")));
        menuPtr = &menu;
        menu.show();
        QSignalSpy open(&menu, &FormMenu::openChanged);
        menu.setOpen(true);
        QFrame *popup = menu.popup();
        QVERIFY(popup);
        // The second row: 6 padding + 30 + 1 gap, then its middle.
        QWidget *row = rowAt(popup, QPoint(100, 6 + 31 + 15));
        QVERIFY(row);
        // The point (20, 15) is relative to the row widget and lies at its vertical middle.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(ran, 1);
        QVERIFY(!openDuringRun);
        QVERIFY(!popupShownDuringRun);
        QCOMPARE(open.count(), 2);
        QCOMPARE(open.at(1).at(0).toBool(), false);
    }

    // Space on the focused face opens the menu. The first Down lands on row 0 rather than skipping
    // it, so two presses choose index 1.
    void keyboardChoosesARow()
    {
        int ran = -1;
        FormMenu menu(actions(3, [&](int i) { ran = i; }), 220, Qt::BottomEdge,
                    new FormButtonFace(QStringLiteral("操作")));
        menu.show();
        menu.setFocus();
        QTest::keyClick(&menu, Qt::Key_Space);
        QVERIFY(menu.isOpen());
        QFrame *popup = menu.popup();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(ran, 1);
        QVERIFY(!menu.isOpen());

        menu.setOpen(true);
        // Escape closes without running anything, so ran keeps the 1 from before.
        QTest::keyClick(menu.popup(), Qt::Key_Escape);
        QVERIFY(!menu.isOpen());
        QCOMPARE(ran, 1);
    }

    // The callback deletes the very menu that runs it, so the test fails if the menu touches
    // itself after the callback returns.
    void actionMayDeleteTheMenu()
    {
        QWidget host;
        // The menu starts empty and gets its item afterwards, because the callback needs the menu
        // pointer.
        auto *menu = new FormMenu({}, 200, Qt::BottomEdge, new FormButtonFace(QStringLiteral("操作")), &host);
        bool ran = false;
        menu->setItems({FormMenuItem::action(QStringLiteral("删除"), [&] {
            ran = true;
            delete menu;
        })});
        host.show();
        menu->setOpen(true);
        QTest::keyClick(menu->popup(), Qt::Key_Down);
        QTest::keyClick(menu->popup(), Qt::Key_Return);
        QVERIFY(ran);
    }

    // Two options share the key b, and the first of them gives the shown title. A key that matches
    // no option shows the placeholder instead.
    void selectShowsChosenTitle()
    {
        FormSelect select({{QStringLiteral("a"), QStringLiteral("甲")}, {QStringLiteral("b"), QStringLiteral("乙")},
                         {QStringLiteral("b"), QStringLiteral("乙二")}},
                        QStringLiteral("b"), QStringLiteral("请选择"), 120);
        QCOMPARE(select.shownText(), QStringLiteral("乙"));
        QVERIFY(!select.showsPlaceholder());
        select.setSelection(QStringLiteral("zzz"));
        QVERIFY(select.showsPlaceholder());
        QCOMPARE(select.shownText(), QStringLiteral("请选择"));
    }

    void selectOpensWithChecks()
    {
        FormSelect select({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}, {3, QStringLiteral("三")}}, 2,
                        QStringLiteral("请选择"), 120);
        QCOMPARE(select.sizeHint(), QSize(120, 34));
        select.show();
        QSignalSpy changed(&select, &FormSelect::selectionChanged);
        QTest::mouseClick(select.menu(), Qt::LeftButton);
        QVERIFY(select.menu()->isOpen());
        // The popup is 180 wide for a 120 field, while a 320 field below keeps 320, so 180 acts as
        // a minimum. The height of 104 matches the three-row figure from heights.
        QCOMPARE(select.menu()->popup()->width(), 180);
        QCOMPARE(select.menu()->popup()->height(), 104);
        const QList<FormMenuItem> items = select.menu()->items();
        QCOMPARE(items.size(), 3);
        QVERIFY(!items.at(0).checked);
        QVERIFY(items.at(1).checked);
        QVERIFY(!items.at(2).checked);
        // As with Down, the first key starts from no active row, so Up lands on the last row and
        // Return picks 3; the checked row does not set the starting point.
        QTest::keyClick(select.menu()->popup(), Qt::Key_Up);
        QTest::keyClick(select.menu()->popup(), Qt::Key_Return);
        QCOMPARE(select.selection().toInt(), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(select.shownText(), QStringLiteral("三"));
        QVERIFY(!select.menu()->isOpen());
    }

    void wideSelectKeepsItsWidth()
    {
        FormSelect select({{1, QStringLiteral("一")}}, 1, QStringLiteral("请选择"), 320);
        select.show();
        select.menu()->setOpen(true);
        QCOMPARE(select.menu()->popup()->width(), 320);
    }

    // A disabled widget gets no mouse events, so the click does not open the menu.
    void disabledSelectDoesNotOpen()
    {
        FormSelect select({{1, QStringLiteral("一")}}, 1, QStringLiteral("请选择"), 160);
        select.setEnabled(false);
        select.show();
        QTest::mouseClick(select.menu(), Qt::LeftButton);
        QVERIFY(!select.menu()->isOpen());
    }
};

VELMORA_TEST(TestMenu)
#include "tst_menu.moc"
