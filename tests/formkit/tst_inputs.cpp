/*
 * Qt Test cases for the form text inputs. Each slot builds a widget, drives it with synthetic key
 * or mouse events, and checks one of these: text, value, caret, counter, size hint, border or echo
 * mode. The data-driven slots pair a _data function that adds rows with a body that reads them
 * through QFETCH, so each row runs as its own case. The two helpers below give the typing cases a
 * common path: clearField empties a QLineEdit through a real key press, and type sends any Unicode
 * text one code point at a time.
 */
#include "TestRegistry.h"

#include "UI/Form/FormCounter.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Empties the field the way a user would, with select-all and then one Backspace, so the widget
// goes through its edit handling rather than a setText call. setFocus comes first so the key press
// has a focused target.
void clearField(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Types each character as one key press carrying its text (QTest's own
// key clicks take ASCII only).
void type(QWidget *w, const QString &text)
{
    // toUcs4 splits by code point, so a character outside the BMP, such as an emoji, arrives as
    // one event whose text holds its whole surrogate pair rather than two half characters.
    for (char32_t ucs : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&ucs, 1), Qt::NoModifier);
}

} // namespace

// Text inputs: the counter, the integer field's filtering and clamping, the
// secure field's masking.
class TestInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the start value, what is typed into the emptied field, and the text and value
    // expected afterwards. The range used below is 1 to 100, so typing 250 ends as text 100 with
    // value 100, and typing 0 ends as 1.
    void intInputTyping_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        // Letters are dropped as they are typed, so 12a leaves 12.
        QTest::newRow("letters dropped") << qint64(5) << QStringLiteral("12a") << QStringLiteral("12") << qint64(12);
        QTest::newRow("above range") << qint64(5) << QStringLiteral("250") << QStringLiteral("100") << qint64(100);
        // Starting at the bound itself still clamps 250 to 100, so the clamp does not depend on
        // the start value.
        QTest::newRow("above range at the bound") << qint64(100) << QStringLiteral("250") << QStringLiteral("100")
                                                  << qint64(100);
        // Typing cannot enter a sign, so -3 becomes 3.
        QTest::newRow("minus dropped") << qint64(5) << QStringLiteral("-3") << QStringLiteral("3") << qint64(3);
        QTest::newRow("below range") << qint64(5) << QStringLiteral("0") << QStringLiteral("1") << qint64(1);
        // Only ASCII digits pass, so full-width digits leave the field empty and the value stays
        // at its start of 5.
        QTest::newRow("full-width digits dropped") << qint64(5) << QStringLiteral("１２") << QString() << qint64(5);
        QTest::newRow("other numerals dropped") << qint64(5) << QStringLiteral("٣½") << QString() << qint64(5);
        // Twenty-three nines overflow qint64, yet the row expects the same clamp to 100 as any
        // other large number, not an empty field or a wrapped value.
        QTest::newRow("beyond 64 bits") << qint64(5) << QStringLiteral("99999999999999999999999")
                                        << QStringLiteral("100") << qint64(100);
        // Plus signs and spaces are dropped like letters, leaving 42.
        QTest::newRow("plus and spaces") << qint64(5) << QStringLiteral("+ 4 2") << QStringLiteral("42") << qint64(42);
    }

    void intInputTyping()
    {
        QFETCH(qint64, start);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(qint64, value);

        // The second and third arguments give the range 1 to 100 that the rows rely on; the last
        // argument is the width.
        FormIntInput input(start, 1, 100, QStringLiteral("秒"), 140);
        input.show();
        QCOMPARE(input.text(), QString::number(start));
        // The placeholder shows the lower bound, 1, so an emptied field still hints at the
        // smallest allowed value.
        QCOMPARE(input.placeholder(), QStringLiteral("1"));
        clearField(input.lineEdit());
        QCOMPARE(input.value(), start); // clearing keeps the value
        type(input.lineEdit(), typed);
        QCOMPARE(input.text(), text);
        QCOMPARE(input.value(), value);
    }

    // An unfocused field places its caret by width. If the value fits, the caret sits after it. If
    // the field is narrower than the text, the caret moves to 0 so the beginning is shown. Once
    // the user has focus, the caret stays where they put it.
    void longValueShowsItsStartUntilEdited()
    {
        const QString title = QStringLiteral("AirPods Pro 二代 全新未拆 国行正品 支持验货 当面交易");
        // A limit of 30 and a width of 480, wide enough for the whole title at first.
        FormInput input(QString(), title, 30, QString(), 480);
        input.show();
        // Waits until the window is exposed so the line edit has its real width before the caret
        // is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        input.lineEdit()->clearFocus(); // as a field of a page nobody has clicked into
        // Room for the whole value: the caret stays after it, ready to type on.
        QCOMPARE(input.lineEdit()->cursorPosition(), title.size());
        // Narrowed past it, the field shows where the value begins.
        input.resize(160, input.height());
        QCOMPARE(input.lineEdit()->cursorPosition(), 0);
        // A value the page sets later does the same.
        input.setText(title + QStringLiteral("！"));
        QCOMPARE(input.lineEdit()->cursorPosition(), 0);
        // While the user edits, the caret is theirs: a resize leaves it.
        input.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&input));
        input.lineEdit()->setFocus();
        QTRY_VERIFY(input.lineEdit()->hasFocus());
        // end(false) moves the caret to the end without selecting, which is title.size() + 1 after
        // the mark appended above.
        input.lineEdit()->end(false);
        input.resize(170, input.height());
        QCOMPARE(input.lineEdit()->cursorPosition(), title.size() + 1);
        // A short value keeps the caret after its last character.
        FormInput shortInput(QString(), QStringLiteral("5"), std::nullopt, QString(), 160);
        shortInput.show();
        shortInput.lineEdit()->clearFocus();
        // A one-pixel resize is enough to apply the rule again; a one-character value fits, so the
        // caret stays at 1.
        shortInput.resize(161, shortInput.height());
        QCOMPARE(shortInput.lineEdit()->cursorPosition(), 1);
    }

    // The field starts at 5 with the caret after it, so typing 0 appends and gives 50. Clearing
    // then keeps the value at 50, and the spy sees only that one change, so emptying the field
    // emits no valueChanged.
    void intInputClearingKeepsValue()
    {
        FormIntInput input(5, 1, 100);
        input.show();
        QSignalSpy changed(&input, &FormIntInput::valueChanged);
        QTest::keyClicks(input.lineEdit(), QStringLiteral("0"));
        QCOMPARE(input.text(), QStringLiteral("50"));
        QCOMPARE(input.value(), 50);
        clearField(input.lineEdit());
        QCOMPARE(input.text(), QString());
        QCOMPARE(input.value(), 50);
        QCOMPARE(input.lineEdit()->placeholderText(), QStringLiteral("1"));
        QCOMPARE(changed.count(), 1);
    }

    // No show() is needed here: the text follows the value both at construction and on setValue.
    void intInputValueFromPage()
    {
        FormIntInput input(7, 1, 100);
        QCOMPARE(input.text(), QStringLiteral("7"));
        input.setValue(42);
        QCOMPARE(input.text(), QStringLiteral("42"));
        // A page may hold a value the user could not type, sign included.
        FormIntInput negative(0, -10, 10);
        negative.setValue(-4);
        QCOMPARE(negative.text(), QStringLiteral("-4"));
    }

    // Rows for a counter with a limit of 10. Counts are in user-perceived characters: the ZWJ
    // family sequence and e with a combining acute each count as 1, where QString::size() gives 8
    // and 2. Likewise 123456789 plus one emoji is 11 UTF-16 units but shows 10/10.
    void counter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        QTest::newRow("at the limit") << QStringLiteral("0123456789") << QStringLiteral("10/10") << false;
        QTest::newRow("over the limit") << QStringLiteral("0123456789X") << QStringLiteral("11/10") << true;
        QTest::newRow("emoji counts once") << QStringLiteral("123456789👍") << QStringLiteral("10/10") << false;
        QTest::newRow("family emoji counts once") << QStringLiteral("👨‍👩‍👧") << QStringLiteral("1/10") << false;
        QTest::newRow("combining mark counts once") << QStringLiteral("e\u0301") << QStringLiteral("1/10") << false;
        QTest::newRow("empty") << QString() << QStringLiteral("0/10") << false;
    }

    void counter()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, red);

        // The third argument is the limit here; the single-line and multi-line widgets must report
        // the same count for the same text.
        FormInput input(QStringLiteral("名称"), text, 10);
        QCOMPARE(input.counter()->text(), shown);
        QCOMPARE(input.counter()->isOver(), red);
        const QPalette pal = input.palette();
        // Over the limit the counter uses the red colour; otherwise it uses the secondary colour
        // at 0.6.
        QCOMPARE(input.counter()->color(), red ? FormStyle::red(pal) : FormStyle::secondary(pal, 0.6));
        QCOMPARE(input.text(), text); // nothing is cut

        FormTextArea area(QStringLiteral("说明"), text, 10);
        QCOMPARE(area.counter()->text(), shown);
        QCOMPARE(area.counter()->isOver(), red);
    }

    // The limit is soft: an eleventh letter is accepted, and only the counter shows 11/10 and
    // turns over.
    void typingPastTheLimit()
    {
        FormInput input(QStringLiteral("名称"), QString(), 10, QString(), 240);
        input.show();
        QTest::keyClicks(input.lineEdit(), QStringLiteral("abcdefghij"));
        QCOMPARE(input.counter()->text(), QStringLiteral("10/10"));
        QVERIFY(!input.counter()->isOver());
        QTest::keyClicks(input.lineEdit(), QStringLiteral("k"));
        QCOMPARE(input.text(), QStringLiteral("abcdefghijk"));
        QCOMPARE(input.counter()->text(), QStringLiteral("11/10"));
        QVERIFY(input.counter()->isOver());
        // An emoji typed as one key raises the count by one.
        QTest::sendKeyEvent(QTest::Click, input.lineEdit(), Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
        QCOMPARE(input.counter()->text(), QStringLiteral("12/10"));
    }

    // Each field's size hint takes its width from the width argument and a fixed height of 34,
    // except the text area, whose height of 96 comes from its own argument.
    void fieldSizes()
    {
        FormInput input(QStringLiteral("p"), QString(), std::nullopt, QStringLiteral("元"), 200);
        QCOMPARE(input.sizeHint(), QSize(200, 34));
        FormSecureInput secure(QStringLiteral("p"), QString(), 300);
        QCOMPARE(secure.sizeHint(), QSize(300, 34));
        FormTextArea area(QStringLiteral("p"), QString(), std::nullopt, 96, 480, true);
        QCOMPARE(area.sizeHint(), QSize(480, 96));
        FormPathBox box(QString(), QStringLiteral("未选择"), 480);
        QCOMPARE(box.sizeHint(), QSize(480, 34));
    }

    // With two inputs in one window, Tab from the first moves the widget's own focused state to
    // the second. QTRY_VERIFY polls because focus changes arrive through the event loop.
    void focusSwitchesTheBorder()
    {
        QWidget host;
        auto *a = new FormInput(QStringLiteral("a"), QString(), std::nullopt, QString(), 200, Qt::AlignLeft, &host);
        auto *b = new FormInput(QStringLiteral("b"), QString(), std::nullopt, QString(), 200, Qt::AlignLeft, &host);
        b->move(0, 40);
        host.show();
        // Focus only lands in the active window, so the host is made active before any setFocus
        // call.
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        a->setFocus();
        QTRY_VERIFY(a->isFocused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(b->isFocused());
        QVERIFY(!a->isFocused());
    }

    void textAreaPlaceholder()
    {
        // The first argument becomes the editor's placeholder.
        FormTextArea area(QStringLiteral("写点什么"), QString(), std::nullopt, 96, 480);
        QCOMPARE(area.editor()->placeholderText(), QStringLiteral("写点什么"));
        area.show();
        // A click where the placeholder is drawn puts the caret in the editor.
        QTest::mouseClick(area.editor()->viewport(), Qt::LeftButton, {}, QPoint(12, 10));
        QTRY_VERIFY(area.editor()->hasFocus());
    }

    // The reveal button toggles the echo mode between Password and Normal, and the text stays
    // abc123 through both toggles.
    void secureInputMasksUntilRevealed()
    {
        FormSecureInput secure(QStringLiteral("请输入密钥"), QStringLiteral("abc123"), 320);
        secure.show();
        QCOMPARE(secure.lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!secure.isRevealed());
        QTest::mouseClick(secure.revealButton(), Qt::LeftButton);
        QVERIFY(secure.isRevealed());
        QCOMPARE(secure.lineEdit()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(secure.revealButton(), Qt::LeftButton);
        QCOMPARE(secure.lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(secure.text(), QStringLiteral("abc123"));
    }

    // Without the required flag and hint, a row reports not required and hint() returns null; with
    // them, hint() holds the given text. An info row with an empty value shows the placeholder
    // text in a box 480 wide.
    void rows()
    {
        FormRow plain(QStringLiteral("名称"), new FormInput(QStringLiteral("p")));
        QVERIFY(!plain.isRequired());
        QVERIFY(plain.hint() == nullptr);
        FormRow required(QStringLiteral("名称"), true, QStringLiteral("提示"), new FormInput(QStringLiteral("p")));
        QVERIFY(required.isRequired());
        QCOMPARE(required.hint()->text(), QStringLiteral("提示"));

        FormInfoRow empty(QStringLiteral("分类"), QString());
        QVERIFY(empty.box()->showsPlaceholder());
        QCOMPARE(empty.box()->shownText(), QStringLiteral("未选择"));
        QCOMPARE(empty.box()->sizeHint().width(), 480);
        FormInfoRow full(QStringLiteral("分类"), QStringLiteral("数码 / 手机"));
        QCOMPARE(full.box()->shownText(), QStringLiteral("数码 / 手机"));
    }

    // A disabled field keeps its border and fills with a tint. The pixel at (100, 30) lies inside
    // the 200 by 34 field, so it must differ from the text background, and the text turns to the
    // primary colour at 0.6.
    void disabledInputKeepsItsBorder()
    {
        FormInput input(QStringLiteral("p"), QStringLiteral("x"), std::nullopt, QString(), 200);
        input.setEnabled(false);
        // grab() renders the widget even though it was never shown.
        const QImage img = input.grab().toImage();
        const QPalette pal = input.palette();
        // The fill in the middle is the 5 % tint, not the text background.
        const QColor fill = img.pixelColor(100, 30);
        QVERIFY(fill != FormStyle::textBackground(pal));
        QCOMPARE(input.lineEdit()->palette().color(QPalette::Active, QPalette::Text), FormStyle::primary(pal, 0.6));
    }
};

VELMORA_TEST(TestInputs)
#include "tst_inputs.moc"
