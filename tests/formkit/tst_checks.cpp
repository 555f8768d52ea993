/*
 * Tests the form kit's check and choice controls by driving them with simulated mouse clicks and
 * key presses, then reading their state, geometry and signals. Covered are checkboxes and their
 * focus ring, FormChecks and FormCheckList selections that hold keys matching no option, switch
 * and toggle rows, option lists, radios, cards, buttons, notices and link labels. It also checks
 * that a button title keeps ampersands literally and defines no keyboard mnemonic. Tests that
 * depend on focus or key sequences first show a window and wait for it to become active.
 */
#include "TestRegistry.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormChecks.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormOptionList.h"
#include "UI/Form/FormRadios.h"
#include "UI/Look/FocusRing.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormToggleRow.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Keys = QSet<QString>;

// Check boxes, groups, checklists, switch rows, and the option controls
// that pick one value.
class TestChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first click lands 3 px inside the right edge, on the title. The second, at x=20 between
    // the box and the title, flips it back, so the whole width reacts. With no title, the hint is
    // the bare 16x16 box, and Space toggles it once it has focus.
    void checkboxFlipsOnBoxAndTitle()
    {
        FormCheckbox titled(QStringLiteral("自动发货"), false);
        titled.resize(titled.sizeHint());
        titled.show();
        QTest::mouseClick(&titled, Qt::LeftButton, {}, QPoint(titled.width() - 3, titled.height() / 2));
        QVERIFY(titled.isOn());
        QTest::mouseClick(&titled, Qt::LeftButton, {}, QPoint(20, titled.height() / 2)); // the gap
        QVERIFY(!titled.isOn());

        FormCheckbox bare(QString(), false);
        QCOMPARE(bare.sizeHint(), QSize(16, 16));
        bare.show();
        QTest::mouseClick(&bare, Qt::LeftButton);
        QVERIFY(bare.isOn());
        bare.setFocus();
        QTest::keyClick(&bare, Qt::Key_Space);
        QVERIFY(!bare.isOn());
    }

    // A checked box's ring sits outside it, where the accent fill cannot
    // swallow it.
    void checkedBoxShowsItsRing()
    {
        // Focus is cleared and set again with Qt::TabFocusReason after the window is active, so
        // the box gets a tab-style focus change. QTRY_VERIFY polls until the ring exists and is
        // showing. The ring's geometry must contain the box's, which holds only if the ring is
        // drawn outside the box.
        QWidget window;
        auto *box = new FormCheckbox(QStringLiteral("记住密码"), true, &window);
        box->move(20, 20);
        window.resize(200, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->clearFocus();
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(FocusRing::of(box) && FocusRing::of(box)->isShowing());
        QVERIFY(FocusRing::of(box)->geometry().contains(box->geometry()));
    }

    // 'ghost' matches no option but stays in the selection through every click. The clicks add b,
    // then remove a and b, which leaves only ghost. Each of the three clicks emits selectedChanged
    // once.
    void checksKeepUnknownKeys()
    {
        FormChecks checks({{QStringLiteral("a"), QStringLiteral("甲")}, {QStringLiteral("b"), QStringLiteral("乙")}},
                        {QStringLiteral("ghost"), QStringLiteral("a")});
        checks.resize(400, 60);
        checks.show();
        QSignalSpy changed(&checks, &FormChecks::selectedChanged);
        QVERIFY(checks.boxes().at(0)->isOn());
        QVERIFY(!checks.boxes().at(1)->isOn());
        QTest::mouseClick(checks.boxes().at(1), Qt::LeftButton);
        QCOMPARE(checks.selected(), (Keys{QStringLiteral("ghost"), QStringLiteral("a"), QStringLiteral("b")}));
        QTest::mouseClick(checks.boxes().at(0), Qt::LeftButton);
        QTest::mouseClick(checks.boxes().at(1), Qt::LeftButton);
        QCOMPARE(checks.selected(), Keys{QStringLiteral("ghost")});
        QCOMPARE(changed.count(), 3);
    }

    // n rows give n-1 dividers, so zero or one row has none.
    void checkListRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dividers");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("three") << 3 << 2;
    }

    void checkListRows()
    {
        QFETCH(int, count);
        QFETCH(int, dividers);
        QList<FormCheckList::Option> options;
        for (int i = 0; i < count; ++i)
            options.append({QStringLiteral("id%1").arg(i), QStringLiteral("账号%1").arg(i), QString()});
        FormCheckList list(options, {}, 420);
        QCOMPARE(list.dividerCount(), dividers);
        QCOMPARE(list.sizeHint().width(), 420);
        // Every divider starts under the titles and stops inside the frame.
        for (int i = 0; i < dividers; ++i) {
            const QRectF divider = list.dividerRect(i);
            QCOMPARE(divider.left(), qreal(qRound(list.textLeft())));
            QVERIFY(divider.right() <= 420 - 1);
            QCOMPARE(divider.top(), qreal(list.rowRect(i).bottom() + 1));
        }
        if (count == 0)
            QVERIFY(list.sizeHint().height() > 32); // "暂无可选项" inset 16 above and below
    }

    // The initial selection holds 'a' and 'other', which matches no row. Clicking row 0 removes a,
    // clicking row 1 adds b, and Space then removes b again, so the row that Space flips is the
    // one clicked last. 'other' is never touched.
    void checkListFlipsOnlyTheClickedId()
    {
        FormCheckList list({{QStringLiteral("a"), QStringLiteral("甲"), QStringLiteral("在线")},
                          {QStringLiteral("b"), QStringLiteral("乙"), QString()}},
                         {QStringLiteral("a"), QStringLiteral("other")}, 420);
        list.resize(list.sizeHint());
        list.show();
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.rowRect(0).center());
        QCOMPARE(list.selected(), Keys{QStringLiteral("other")});
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.rowRect(1).center());
        QCOMPARE(list.selected(), (Keys{QStringLiteral("other"), QStringLiteral("b")}));
        // The tag capsule follows the title directly; an untagged row has none.
        QVERIFY(!list.tagRect(0).isEmpty());
        // The tag capsule begins 12 px right of the title's right edge.
        QCOMPARE(list.tagRect(0).left(), list.titleRight(0) + 12);
        QVERIFY(list.tagRect(1).isEmpty());
        // Keyboard: Space flips the focused row.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.selected(), (Keys{QStringLiteral("other")}));
    }

    void switchRows()
    {
        // With no subtitle, subtitleText() must be null, and the title alone sets the vertical
        // layout checked below.
        FormSwitchRow row(QStringLiteral("自动发货"), QString(), false, 480);
        row.show();
        QCOMPARE(row.width(), 480);
        QVERIFY(row.subtitleText() == nullptr);
        QSignalSpy toggled(&row, &FormSwitchRow::toggled);
        // Only the switch reacts.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(40, row.height() / 2));
        QVERIFY(!row.isOn());
        // A click on the switch itself turns it on and emits toggled once.
        QTest::mouseClick(row.toggle(), Qt::LeftButton);
        QVERIFY(row.isOn());
        QCOMPARE(toggled.count(), 1);
        // Without a subtitle the title is centred beside the switch.
        const int titleMid = row.titleText()->geometry().center().y();
        // Allows 1 px for the integer rounding of both centres.
        QVERIFY(qAbs(titleMid - row.height() / 2) <= 1);

        // With an empty second argument, the inner switch row takes the label as its title. With a
        // non-empty one, that text is the title instead. An empty third argument leaves hint()
        // null.
        FormToggleRow toggle(QStringLiteral("AI 回复"), QString(), QString(), true, 420);
        QCOMPARE(toggle.label(), QStringLiteral("AI 回复"));
        QCOMPARE(toggle.switchRow()->title(), QStringLiteral("AI 回复"));
        QVERIFY(toggle.switchRow()->isOn());
        QVERIFY(toggle.hint() == nullptr);
        FormToggleRow titled(QStringLiteral("AI 回复"), QStringLiteral("开启 AI"), QStringLiteral("提示"), false, 420);
        QCOMPARE(titled.switchRow()->title(), QStringLiteral("开启 AI"));
    }

    void optionListAndRadios()
    {
        // Option 1 has a detail line and option 2 does not, so row 0 is taller. Two rows give one
        // separator, and a single row gives none. Clicking row 1 selects value 2 and emits
        // selectionChanged once.
        FormOptionList list({{1, QStringLiteral("一"), QStringLiteral("第一")}, {2, QStringLiteral("二"), QString()}}, 1,
                          300);
        list.resize(list.sizeHint());
        list.show();
        QCOMPARE(list.width(), 300);
        QCOMPARE(list.separatorCount(), 1);
        QVERIFY(list.rowRect(0).height() > list.rowRect(1).height()); // a detail adds a line
        QSignalSpy changed(&list, &FormOptionList::selectionChanged);
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.rowRect(1).center());
        QCOMPARE(list.selection().toInt(), 2);
        QCOMPARE(changed.count(), 1);
        FormOptionList single({{1, QStringLiteral("一"), QString()}}, 0, 300);
        QCOMPARE(single.separatorCount(), 0);

        FormRadios radios({{QStringLiteral("a"), QStringLiteral("甲")}, {QStringLiteral("b"), QStringLiteral("乙")}},
                        QStringLiteral("a"));
        radios.resize(radios.sizeHint());
        radios.show();
        // The first option starts 7 px from the top, and the gap between options is 22 px; right()
        // is inclusive, hence the -1. Key_Left then moves the selection from b back to a.
        QCOMPARE(radios.optionRect(0).top(), 7);
        QCOMPARE(radios.optionRect(1).left() - radios.optionRect(0).right() - 1, 22);
        QTest::mouseClick(&radios, Qt::LeftButton, {}, radios.optionRect(1).center());
        QCOMPARE(radios.selection().toString(), QStringLiteral("b"));
        radios.setFocus();
        QTest::keyClick(&radios, Qt::Key_Left);
        QCOMPARE(radios.selection().toString(), QStringLiteral("a"));

        // Equal values: both entries show as selected.
        FormRadios twins({{1, QStringLiteral("甲")}, {1, QStringLiteral("乙")}}, 1);
        // The selection is the value 1, which both entries carry.
        QVERIFY(twins.isSelected(0) && twins.isSelected(1));
    }

    void cards()
    {
        FormCards cards({{0, QStringLiteral("浅色"), QStringLiteral("明亮")}, {1, QStringLiteral("深色"), QStringLiteral("护眼")}},
                      0, 130);
        // Two 130 px cards plus a 12 px gap give 272 px of width; the height is 58.
        QCOMPARE(cards.sizeHint(), QSize(2 * 130 + 12, 58));
        cards.resize(cards.sizeHint());
        cards.show();
        QTest::mouseClick(&cards, Qt::LeftButton, {}, cards.cardRect(1).center());
        QCOMPARE(cards.selection().toInt(), 1);
        // A disabled control ignores the click on card 0, so the selection stays 1.
        cards.setEnabled(false);
        QTest::mouseClick(&cards, Qt::LeftButton, {}, cards.cardRect(0).center());
        QCOMPARE(cards.selection().toInt(), 1);
        // The disabled selected card keeps its accent border (at 75 %).
        const QImage img = cards.grab().toImage();
        const QRect r = cards.cardRect(1);
        // Samples the middle of card 1's top edge. Its hue must be within 12 of the accent's hue,
        // which shows the border keeps an accent tint while disabled.
        const QColor edge = img.pixelColor(r.center().x(), r.top());
        const QColor accent = FormStyle::accent(cards.palette());
        QVERIFY(qAbs(edge.hue() - accent.hue()) < 12);
    }

    void buttonsAndFaces()
    {
        FormButton both(QStringLiteral("保存"), FormButton::Look::Primary);
        // With both flags true, the face resolves to Primary.
        QCOMPARE(FormButtonFace::lookFor(true, true), FormButtonFace::Look::Primary);
        QCOMPARE(both.sizeHint().height(), 32);
        FormButton longer(QStringLiteral("保存并继续编辑下一条记录"));
        QVERIFY(longer.sizeHint().width() > both.sizeHint().width());
        int pressed = 0;
        // The callback runs only while the button is enabled: the click while disabled leaves
        // pressed at 0, and the next click raises it to 1.
        FormButton off(QStringLiteral("保存"), FormButton::Look::Primary, [&] { ++pressed; });
        off.setEnabled(false);
        off.show();
        QTest::mouseClick(&off, Qt::LeftButton);
        QCOMPARE(pressed, 0);
        off.setEnabled(true);
        QTest::mouseClick(&off, Qt::LeftButton);
        QCOMPARE(pressed, 1);

        // The 160-character text wraps within the fixed 300 px width, so the hint stays 300 wide
        // but is taller than that of a one-word notice.
        FormNotice notice(QString(QStringLiteral("说明文字")).repeated(40), QStringLiteral("info.circle"), Qt::blue, 300);
        FormNotice shortNotice(QStringLiteral("说明"), QStringLiteral("info.circle"), Qt::blue, 300);
        QCOMPARE(notice.sizeHint().width(), 300);
        QVERIFY(notice.sizeHint().height() > shortNotice.sizeHint().height());

        FormLinkLabel link(QStringLiteral("人脸验证"));
        // A link label's hint is 480x38, with the title 12 px from the left. A click at (240, 19),
        // in the empty middle, still emits clicked.
        QCOMPARE(link.sizeHint(), QSize(480, 38));
        QCOMPARE(link.titleX(), 12.0);
        link.show();
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(240, 19)); // the empty middle
        QCOMPARE(clicked.count(), 1);
    }

    // A title is shown as it is: an "&" in a folder or category name is
    // drawn and measured as written and makes no Alt shortcut.
    void titlesShowAmpersandsLiterally_data()
    {
        // stored is the title with every & doubled. That is the escaped form
        // QAbstractButton::text() needs to draw each ampersand literally.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("保存") << QStringLiteral("保存");
        QTest::newRow("ampersand") << QStringLiteral("A&B") << QStringLiteral("A&&B");
        QTest::newRow("two") << QStringLiteral("A&&B") << QStringLiteral("A&&&&B");
        QTest::newRow("last") << QStringLiteral("图&") << QStringLiteral("图&&");
        QTest::newRow("folder move") << QStringLiteral("图片先移到「B&Q」再删除")
                                     << QStringLiteral("图片先移到「B&&Q」再删除");
    }
    void titlesShowAmpersandsLiterally()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        QWidget window;
        int pressed = 0;
        auto *button = new FormButton(title, FormButton::Look::Plain, [&pressed] { ++pressed; }, &window);
        QCOMPARE(button->title(), title);
        QCOMPARE(button->text(), stored);
        // The hint comes from FormButtonFace::sizeFor applied to the unescaped title.
        QCOMPARE(button->sizeHint(), FormButtonFace::sizeFor(title));
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        // Setting another title and then the original again must give the same escaped text, not a
        // text escaped twice.
        button->setTitle(QStringLiteral("保存"));
        button->setTitle(title);
        QCOMPARE(button->title(), title);
        QCOMPARE(button->text(), stored);

        // Alt and the letter after the "&" press nothing, where a plain push
        // button with the same text (in a window of its own) is pressed.
        const QKeySequence mnemonic = QKeySequence::mnemonic(title);
        // Only titles with a real mnemonic go on: "plain", "two" (escaped &&) and "last" (trailing
        // &) return here, while "ampersand" and "folder move" continue.
        if (mnemonic.isEmpty())
            return;
        // A plain QPushButton in its own window serves as the control. Alt plus the letter presses
        // it once, which proves the key sequence is delivered, before the same sequence goes to
        // the kit button's window, where it must press nothing.
        QWidget control;
        auto *plain = new QPushButton(title, &control);
        QSignalSpy plainPressed(plain, &QAbstractButton::pressed);
        control.show();
        QApplication::setActiveWindow(&control);
        QVERIFY(QTest::qWaitForWindowActive(&control));
        QTest::keySequence(&control, mnemonic);
        QCOMPARE(plainPressed.count(), 1);
        control.hide();

        QSignalSpy kitPressed(button, &QAbstractButton::pressed);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keySequence(&window, mnemonic);
        QCOMPARE(kitPressed.count(), 0);
        QCOMPARE(pressed, 0);
    }
};

VELMORA_TEST(TestChecks)
#include "tst_checks.moc"
