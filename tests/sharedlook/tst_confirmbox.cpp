/*
 * Tests the confirmation box that ConfirmDialog::ask and ConfirmDialog::present open over a parent
 * window, reading its labels, buttons and window title back through FormConfirmBox. Each slot
 * builds a plain parent widget, settles it with ScreenTest::settle, opens a box over it, waits for
 * the box to be exposed before measuring geometry, and ends with reject() or a key press that
 * closes the box. Line counts come from confirmLineCount, which turns a label's height into lines
 * of its font. Data-driven slots supply the texts and key choices, and the last slot writes light
 * and dark screenshots at scale 1 and 2.
 */
#include "Platform/Appearance.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Estimates how many lines a label shows by dividing its height by the font's line spacing and
// rounding to the nearest whole line. With a spacing of 20, a height of 20 gives (20+10)/20 = 1,
// 38 gives (38+10)/20 = 2, and 29 gives 1. This only holds while the label is sized to its wrapped
// text.
int confirmLineCount(const QLabel *label)
{
    const int line = QFontMetrics(label->font()).lineSpacing();
    return (label->height() + line / 2) / line;
}

} // namespace

// The one confirmation every screen asks with: wide enough for its texts,
// no icon gutter, the action as the window's name, "&" shown as written,
// the right default and Esc as cancel.
class TestConfirmBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The last row has an empty message, so the test expects the message label to be hidden rather
    // than kept as an empty line.
    void shortTextsStayOnOneLine_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("order delivery") << u"手动发货"_s << u"将为订单 3012345678901234567 执行发货。"_s;
        QTest::newRow("card key") << u"冻结这张卡密？"_s << u"冻结后这张卡密不能再使用，直到解冻。"_s;
        QTest::newRow("long card name")
            << u"确定删除「会员月卡·年度大促专用·第二批次」的退款通知配置吗？"_s << QString();
    }

    void shortTextsStayOnOneLine()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QWidget window;
        window.resize(900, 700);
        ScreenTest::settle(&window);
        // Held in a QPointer so that a box deleting itself after it closes leaves a null pointer
        // instead of a dangling one.
        QPointer<FormConfirmBox> box = ConfirmDialog::ask(&window, title, message, u"确认"_s, false, {});
        // Label and button geometry is final only once the box is shown, so every measurement
        // waits for exposure.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(confirmLineCount(box->titleLabel()), 1);
        if (!message.isEmpty())
            QCOMPARE(confirmLineCount(box->messageLabel()), 1);
        else
            QVERIFY(!box->messageLabel()->isVisible());
        // Even short texts keep the box at least kMinTextWidth wide. For the margin check below, a
        // box 400 wide whose confirm button ends at x 375 leaves 400 - 375 - 1 = 24, so the title
        // must start at x 24.
        QVERIFY(box->width() >= FormConfirmBox::kMinTextWidth);
        // No icon gutter: the texts start at the dialog's margin, where the
        // buttons' row ends on the other side.
        QCOMPARE(box->titleLabel()->x(), box->width() - box->confirmButton()->geometry().right() - 1);
        // The window is named after the action, not the question again.
        QCOMPARE(box->windowTitle(), u"确认"_s);
        // reject() closes the box as a cancel before the parent window goes out of scope.
        box->reject();
    }

    // Three copies of the sentence are too long for one line, so the label must stop at exactly
    // kMaxTextWidth and wrap onto more than one line, while informativeText still returns the
    // whole string unchanged.
    void aLongMessageWrapsWithinAReadableWidth()
    {
        QWidget window;
        ScreenTest::settle(&window);
        const QString message = QString(u"删除后无法恢复，已关联商品将失去该卡券，请确认不再需要它。"_s).repeated(3);
        QPointer<FormConfirmBox> box = ConfirmDialog::present(&window, u"确认删除卡券？"_s, message, u"删除"_s, {});
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->messageLabel()->width(), FormConfirmBox::kMaxTextWidth);
        QVERIFY(confirmLineCount(box->messageLabel()) > 1);
        QCOMPARE(box->informativeText(), message);
        box->reject();
    }

    // The "&" in both the title and the button must show as written, and Alt+B must not fire the
    // confirm button, which is what would happen if "&B" were read as a mnemonic.
    void ampersandShowsAndMakesNoShortcut()
    {
        QWidget window;
        ScreenTest::settle(&window);
        bool confirmed = false;
        QPointer<FormConfirmBox> box = ConfirmDialog::present(&window, u"删除「A&B」？"_s, QString(), u"删除「A&B」"_s,
                                                              [&confirmed] { confirmed = true; });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->confirmButton()->title(), u"删除「A&B」"_s);
        QCOMPARE(box->text(), u"删除「A&B」？"_s);
        QCOMPARE(box->titleLabel()->textFormat(), Qt::PlainText);
        // Key events go to the active window, so the box is activated before Alt+B is sent.
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, Qt::Key_B, Qt::AltModifier);
        // Lets any shortcut that did fire run its callback before confirmed is checked.
        QCoreApplication::processEvents();
        QVERIFY(!confirmed);
        // A null QPointer here would mean that Alt+B closed and deleted the box.
        QVERIFY(box && box->isVisible());
        box->reject();
    }

    // A title and message that look like HTML must stay plain text, so the <img> tag shows as its
    // characters and is not rendered. This slot checks only text, so it does not wait for
    // exposure.
    void markupShowsAsWritten()
    {
        QWidget window;
        ScreenTest::settle(&window);
        QPointer<FormConfirmBox> box = ConfirmDialog::present(&window, u"<b>删除</b>？"_s, u"<img src=x>"_s, u"删除"_s, {});
        QCOMPARE(box->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(box->messageLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(box->messageLabel()->text(), u"<img src=x>"_s);
        box->reject();
    }

    // For a destructive action, Return lands on the cancel button, so both keys cancel. For a
    // plain action, Return confirms. Esc cancels in every row.
    void defaultButtonAndKeys_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("destructive: Return cancels") << true << int(Qt::Key_Return) << false;
        QTest::newRow("destructive: Esc cancels") << true << int(Qt::Key_Escape) << false;
        QTest::newRow("plain: Return confirms") << false << int(Qt::Key_Return) << true;
        QTest::newRow("plain: Esc cancels") << false << int(Qt::Key_Escape) << false;
    }

    void defaultButtonAndKeys()
    {
        QFETCH(bool, destructive);
        QFETCH(int, key);
        QFETCH(bool, confirms);
        QWidget window;
        ScreenTest::settle(&window);
        int confirmed = 0;
        int dismissed = 0;
        // ask takes two callbacks here, one counted on confirm and one counted on dismiss.
        QPointer<FormConfirmBox> box = ConfirmDialog::ask(
            &window, u"立即执行「早间上新」？"_s, u"将马上按规则发布一轮。"_s, u"立即执行"_s, destructive,
            [&confirmed] { ++confirmed; }, [&dismissed] { ++dismissed; });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Cancel is the default button for a destructive action and confirm is the default
        // otherwise. Only the destructive confirm button is drawn as danger.
        QCOMPARE(box->defaultButton(), destructive ? box->cancelButton() : box->confirmButton());
        QVERIFY(box->defaultButton()->isDefault());
        QCOMPARE(box->confirmButton()->isDanger(), destructive);
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, Qt::Key(key));
        // Either key closes and deletes the box, which nulls the QPointer. QTRY_VERIFY keeps
        // running the event loop until that happens.
        QTRY_VERIFY(!box);
        QCOMPARE(confirmed, confirms ? 1 : 0);
        // dismissed is expected to be 1 in every row, including when Return confirms, so the
        // dismiss callback runs on every close and not only on cancel.
        QCOMPARE(dismissed, 1);
    }

    // For each tone, two boxes are built and captured at scale 1 and at scale 2 (saved with an @2x
    // suffix): an order question with a message, and a long delete question with "&" in both
    // texts.
    void screenshots()
    {
        QWidget window;
        window.resize(900, 700);
        ScreenTest::settle(&window);
        for (const bool dark : {false, true}) {
            window.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            const QString tone = dark ? u"dark"_s : u"light"_s;
            QPointer<FormConfirmBox> order = ConfirmDialog::ask(
                &window, u"手动发货"_s, u"将为订单 3012345678901234567 执行发货。"_s, u"手动发货"_s, false, {});
            // A box that is its own window does not inherit its parent's palette, so the tone is
            // copied over explicitly before capturing.
            order->setPalette(window.palette());
            // capture returns the saved path, and an empty path fails the test.
            QVERIFY(!ScreenTest::capture(order, u"confirm-order-"_s + tone).isEmpty());
            QVERIFY(!ScreenTest::captureAt(order, u"confirm-order-"_s + tone + u"@2x"_s, 2).isEmpty());
            order->reject();
            QPointer<FormConfirmBox> named = ConfirmDialog::present(
                &window, u"确定删除「会员月卡·A&B 年度大促专用」的退款通知配置吗？"_s, QString(),
                u"删除「A&B」"_s, {});
            named->setPalette(window.palette());
            QVERIFY(!ScreenTest::capture(named, u"confirm-delete-"_s + tone).isEmpty());
            QVERIFY(!ScreenTest::captureAt(named, u"confirm-delete-"_s + tone + u"@2x"_s, 2).isEmpty());
            named->reject();
        }
    }
};

VELMORA_TEST(TestConfirmBox)

#include "tst_confirmbox.moc"
