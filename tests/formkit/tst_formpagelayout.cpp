/*
 * Builds a realistic edit page and checks its layout in short, narrow and roomy windows. Rows keep
 * their natural heights and the content scrolls. The long title elides before the header buttons,
 * and the long row label keeps its start. Tab runs through the fields in order and then to the
 * footer buttons. buildPage returns the page together with the field pointers the checks need. The
 * tests either own the page through a unique_ptr or hand it to a sheet, and the last slot captures
 * that sheet in light and dark appearance.
 */
#include "TestRegistry.h"

#include "ScreenTest.h"

#include "Core/ThemeStore.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormChecks.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Pages/SheetFrame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A page like the edit pages that broke: a long title, a text area whose row
// has a hint long enough to wrap, a long row label, a group of check boxes
// that wraps and a checklist of three accounts.
struct Page
{
    // The tests only ever delete page; the other pointers refer to widgets handed to it through
    // rows.
    FormPage *page;
    FormInput *name;
    FormTextArea *notes;
    FormChecks *checks;
    FormCheckList *accounts;
    FormInput *last;
};

Page buildPage()
{
    Page out{};
    out.page = new FormPage(u"编辑卡券自动发货规则与买家付款后发送的说明文字（一个相当长的标题）"_s);
    // An onCancel callback makes the page a dialog, so cancel and save both show in the footer.
    out.page->setOnCancel([] {});
    out.name = new FormInput(u"请输入名称"_s, u"夏季清仓"_s);
    out.page->addRow(new FormRow(u"名称"_s, true, QString(), out.name));
    out.notes = new FormTextArea(u"写给买家的话"_s, u"感谢购买"_s, 200, 80);
    out.page->addRow(new FormRow(u"备注"_s, false,
                               u"这段说明会在买家付款后随卡券一起发出，请写清楚使用方法、有效期和售后联系方式，"
                               u"避免买家反复询问。"_s,
                               out.notes));
    out.checks = new FormChecks({{u"a"_s, u"自动确认收货"_s}, {u"b"_s, u"发货后提醒买家"_s}, {u"c"_s, u"付款后立即发货"_s},
                               {u"d"_s, u"夜间暂停"_s}, {u"e"_s, u"节假日暂停"_s}},
                              {u"a"_s});
    out.page->addRow(new FormRow(u"选项"_s, out.checks));
    out.accounts = new FormCheckList({{u"1"_s, u"小王的闲置铺"_s, u"主店"_s}, {u"2"_s, u"数码回收"_s, {}},
                                    {u"3"_s, u"二手书屋"_s, {}}},
                                   {u"1"_s});
    out.page->addRow(new FormRow(u"账号"_s, out.accounts));
    out.last = new FormInput(u"请输入"_s);
    out.page->addRow(new FormRow(u"买家付款后发送的卡券说明文字"_s, true, QString(), out.last));
    return out;
}

} // namespace

// Form pages give every row its full height and scroll; titles and labels
// are never cut through a character; Tab visits the fields in reading order,
// then 取消, then 保存.
class TestFormPageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { ThemeStore::shared().setAppearance(AppearanceMode::System); }

    void rowsKeepTheirHeightInAShortWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("short") << QSize(720, 420);
        QTest::newRow("narrow and short") << QSize(600, 380);
        QTest::newRow("roomy") << QSize(900, 1100);
    }

    void rowsKeepTheirHeightInAShortWindow()
    {
        QFETCH(QSize, size);
        Page p = buildPage();
        // The unique_ptr deletes the page on every exit, including when a check fails.
        std::unique_ptr<FormPage> owner(p.page);
        p.page->resize(size);
        ScreenTest::settle(p.page);
        // The text area stays 80 tall even in the 380-high window, and its short text needs no
        // scroll bar of its own.
        QCOMPARE(p.notes->height(), 80);
        QCOMPARE(p.notes->editor()->verticalScrollBar()->isVisible(), false);
        QCOMPARE(p.accounts->height(), p.accounts->sizeHint().height());
        // The check group may be taller than it needs to be, but never shorter than heightForWidth
        // at its current width.
        QVERIFY(p.checks->height() >= p.checks->heightForWidth(p.checks->width()));
        QCOMPARE(p.name->height(), p.name->sizeHint().height());
        QCOMPARE(p.last->height(), p.last->sizeHint().height());
        // Rows do not overlap one another.
        QList<QWidget *> rows;
        // Only widget items count; non-widget layout items such as spacers are skipped, which
        // leaves the five rows.
        for (int i = 0; i < p.page->contentLayout()->count(); ++i) {
            if (QWidget *w = p.page->contentLayout()->itemAt(i)->widget())
                rows.append(w);
        }
        QCOMPARE(rows.size(), 5);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(rows.at(i)->geometry().top() >= rows.at(i - 1)->geometry().bottom(), qPrintable(QString::number(i)));
        // A short window scrolls to the last row.
        QScrollBar *bar = p.page->scrollArea()->verticalScrollBar();
        // Below 700 the rows no longer fit, so the scroll bar must have a range. The roomy case is
        // not checked either way.
        if (size.height() < 700)
            QVERIFY(bar->maximum() > 0);
        p.page->scrollArea()->ensureWidgetVisible(p.last);
        // Once scrolled to, the last field is not clipped: its visible region is as tall as the
        // field itself.
        QVERIFY(p.last->visibleRegion().boundingRect().height() == p.last->height());
    }

    // Pushed onto a stack, the buttons sit at the header's end: the title
    // stops before them with "…".
    void longTitleIsElided()
    {
        FormPage page(u"编辑卡券自动发货规则与买家付款后发送的说明文字（一个相当长的标题）"_s);
        page.addRow(new FormRow(u"名称"_s, new FormInput(u"请输入名称"_s)));
        page.resize(640, 500);
        ScreenTest::settle(&page);
        // A page without callbacks is pushed, so its buttons stay in the header and take width
        // from the title.
        QVERIFY(!page.buttonsInFooter());
        FormText *title = page.findChild<FormText *>(u"pageTitle"_s);
        QVERIFY(title);
        QVERIFY2(title->shownText().endsWith(u"…"_s), qPrintable(title->shownText()));
        const int buttonsLeft = page.saveButton()->parentWidget()->mapTo(page.header(), QPoint()).x();
        QVERIFY(title->geometry().right() < buttonsLeft);
        // The elided text must also fit the label when measured in the font FormStyle gives for 17
        // and DemiBold.
        QVERIFY(QFontMetrics(FormStyle::font(17, QFont::DemiBold)).horizontalAdvance(title->shownText())
                <= title->width());
    }

    void tabWalksFieldsThenCancelThenSave()
    {
        Page p = buildPage();
        std::unique_ptr<FormPage> owner(p.page);
        p.page->resize(720, 420);
        p.page->show();
        QApplication::setActiveWindow(p.page);
        QVERIFY(QTest::qWaitForWindowActive(p.page));
        // Focus on a composite field may land on one of its children, so the wait accepts the
        // field itself or any descendant.
        p.name->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.name->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == p.name);
        QList<QWidget *> visited;
        // At most 40 presses. The walk stops when focus is lost, when it stays put, or when it
        // reaches save.
        for (int i = 0; i < 40; ++i) {
            QWidget *before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == before)
                break;
            visited.append(now);
            if (now == p.page->saveButton())
                break;
        }
        // Maps a field to the first step that focused it or one of its children, or to -1 if it
        // was never reached.
        const auto indexOf = [&](QWidget *w) {
            for (int i = 0; i < visited.size(); ++i) {
                if (visited.at(i) == w || w->isAncestorOf(visited.at(i)))
                    return i;
            }
            return -1;
        };
        const int notes = indexOf(p.notes), checks = indexOf(p.checks), accounts = indexOf(p.accounts);
        const int last = indexOf(p.last), cancel = indexOf(p.page->cancelButton()), save = indexOf(p.page->saveButton());
        // Each index must be greater than the one before. On failure the message prints all six
        // indices.
        QVERIFY2(notes >= 0 && checks > notes && accounts > checks && last > accounts && cancel > last && save > cancel,
                 qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(notes).arg(checks).arg(accounts).arg(last).arg(cancel).arg(save)));
        for (QWidget *w : std::as_const(visited))
            QVERIFY(w != p.page->scrollArea() && w != p.page->scrollArea()->viewport());
    }

    void longLabelIsNotCutAtItsStart()
    {
        Page p = buildPage();
        std::unique_ptr<FormPage> owner(p.page);
        p.page->resize(720, 600);
        ScreenTest::settle(p.page);
        // The last input's parent is its FormRow, which reports the label text as it is drawn.
        auto *row = qobject_cast<FormRow *>(p.last->parentWidget());
        QVERIFY(row);
        const QString shown = row->shownLabel();
        // Elision may cut the end of the label, but its first characters must stay.
        QVERIFY2(shown.startsWith(u"买家付款"_s), qPrintable(shown));
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        // Appearance is global; cleanupTestCase sets it back to System after both rows have run.
        ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        QWidget window;
        window.resize(1000, 640);
        ScreenTest::settle(&window);
        Page p = buildPage();
        // The page goes to the sheet and is not deleted here. The QPointer stays null-safe if the
        // sheet is deleted.
        QPointer<SheetFrame> sheet = SheetFrame::present(&window, p.page, SheetFrame::SizeClass::Form);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        ScreenTest::settle(sheet);
        // Captures taken at a device pixel ratio above 1 get @2x added to their name.
        const QString scale = sheet->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        QVERIFY(!ScreenTest::capture(sheet, u"formpage-sheet-"_s + (dark ? u"dark"_s : u"light"_s) + scale).isEmpty());
        sheet->close();
    }
};

VELMORA_TEST(TestFormPageLayout)
#include "tst_formpagelayout.moc"
