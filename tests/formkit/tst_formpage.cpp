/*
 * Checks how the page frame chooses between dialog, pushed and embedded modes, and what each mode
 * shows: back button, footer, cancel or close title, card padding and bar heights. The mode comes
 * from the page's own callbacks and flags, or from marks that PageContext puts on the host widget.
 * The key tests make the page the active window and then send Esc and Ctrl+S, to show which
 * callback or signal each key reaches while saving, when save is disabled and when save is hidden.
 * Further slots cover the sheet host, the tab strip and the wrapping error line.
 */
#include "TestRegistry.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/SheetFrame.h"

#include <QPushButton>

#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// Where the page's button group sits.
bool groupIn(const FormPage &page, const QWidget *bar)
{
    // Compares the save button's grandparent, which is the bar holding the button group, with the
    // given bar.
    return page.saveButton()->parentWidget()->parentWidget() == bar;
}

void activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Shortcuts act only in the active window, so the key tests make the page active before they
    // send keys.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// The page frame picks dialog, pushed or embedded mode from its inputs and
// wires Esc and Ctrl+S to the buttons that are shown and enabled.
class TestFormPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeTable_data()
    {
        QTest::addColumn<bool>("onCancel");
        QTest::addColumn<bool>("pageClose");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("forceBack");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("footer");
        // Read across the rows: an onCancel or pageClose callback makes a dialog with a footer,
        // even when embedded. Without a callback, the back button shows on a pushed page and is
        // hidden on an embedded one. forceBack shows it in every mode.
        QTest::newRow("cancel") << true << false << false << false << true << false << true;
        QTest::newRow("cancel, forceBack") << true << true << true << true << true << true << true;
        QTest::newRow("pageClose") << false << true << true << false << true << false << true;
        QTest::newRow("pageClose, forceBack") << false << true << false << true << true << true << true;
        QTest::newRow("pushed") << false << false << false << false << false << true << false;
        QTest::newRow("embedded") << false << false << true << false << false << false << false;
        QTest::newRow("embedded, forceBack") << false << false << true << true << false << true << false;
    }

    void modeTable()
    {
        QFETCH(bool, onCancel);
        QFETCH(bool, pageClose);
        QFETCH(bool, embedded);
        QFETCH(bool, forceBack);
        QFETCH(bool, dialog);
        QFETCH(bool, back);
        QFETCH(bool, footer);

        FormPage page(QStringLiteral("页面"));
        if (onCancel)
            page.setOnCancel([] {});
        if (pageClose)
            page.setPageClose([] {});
        page.setEmbedded(embedded);
        page.setForceBack(forceBack);
        page.resize(780, 700);
        page.show();

        // These checks come after show() because isVisible() reports false for widgets that are
        // not shown.
        QCOMPARE(page.isDialog(), dialog);
        QCOMPARE(page.backButton()->isVisible(), back);
        QCOMPARE(page.footer()->isVisible(), footer);
        // The button group moves between bars: into the footer for dialogs and into the header
        // otherwise.
        QCOMPARE(groupIn(page, page.footer()), footer);
        QCOMPARE(groupIn(page, page.header()), !footer);
        // A dialog card has 12 of bottom padding; the other modes have 16.
        QCOMPARE(page.cardBottomPadding(), dialog ? 12 : 16);
        QCOMPARE(page.cancelButton()->isVisible(), dialog);
        if (dialog)
            QCOMPARE(page.cancelButton()->text(), onCancel ? QStringLiteral("取消") : QStringLiteral("关闭"));
        QCOMPARE(page.header()->height(), 58);
        if (footer)
            QCOMPARE(page.footer()->height(), 60);
    }

    void escRunsCancelBeforePageClose()
    {
        int cancels = 0, closes = 0;
        FormPage page(QStringLiteral("页面"));
        page.setPageClose([&] { ++closes; });
        page.setOnCancel([&] { ++cancels; });
        activate(&page);
        // With both callbacks set, Esc runs onCancel only.
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(cancels, 1);
        QCOMPARE(closes, 0);

        // Clearing onCancel with an empty function turns the cancel button into a close button and
        // hands Esc to pageClose.
        page.setOnCancel({});
        QCOMPARE(page.cancelButton()->text(), QStringLiteral("关闭"));
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(closes, 1);
    }

    void pushedPageIgnoresEsc()
    {
        int saves = 0;
        FormPage page(QStringLiteral("页面"));
        page.setOnSave([&] { ++saves; });
        QSignalSpy back(&page, &FormPage::dismissRequested);
        activate(&page);
        // With neither callback the page is pushed: Esc emits nothing, Ctrl+S still saves, and
        // only the back button emits dismissRequested.
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(back.count(), 0);
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
        QTest::mouseClick(page.backButton(), Qt::LeftButton);
        QCOMPARE(back.count(), 1);
    }

    void savingBlocksCtrlSButEscStillCancels()
    {
        int saves = 0, cancels = 0;
        FormPage page(QStringLiteral("页面"));
        page.setOnSave([&] { ++saves; });
        page.setOnCancel([&] { ++cancels; });
        activate(&page);

        // While saving, a spinner 64 wide replaces the save button, Ctrl+S does nothing, and
        // cancel stays enabled and still answers Esc.
        page.setSaving(true);
        QVERIFY(page.spinner()->isVisible());
        QCOMPARE(page.spinner()->width(), 64);
        QVERIFY(!page.saveButton()->isVisible());
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 0);
        QVERIFY(page.cancelButton()->isEnabled());
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(cancels, 1);

        // When saving ends, the shortcut works again.
        page.setSaving(false);
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
    }

    void ctrlSNeedsAVisibleEnabledSave()
    {
        int saves = 0;
        FormPage page(QStringLiteral("页面"));
        page.setOnSave([&] { ++saves; });
        page.setOnCancel([] {});
        activate(&page);

        page.setSaveDisabled(true);
        QVERIFY(!page.saveButton()->isEnabled());
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 0);

        page.setSaveDisabled(false);
        // A hidden save button blocks Ctrl+S even though it is enabled, while the cancel button
        // stays.
        page.setShowSave(false);
        QVERIFY(!page.saveButton()->isVisible());
        QVERIFY(page.cancelButton()->isVisible());
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 0);

        page.setShowSave(true);
        // Renaming the save button keeps the shortcut working.
        page.setSaveTitle(QStringLiteral("创建"));
        QCOMPARE(page.saveButton()->text(), QStringLiteral("创建"));
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
    }

    void readsWhereItStandsFromThePresenter()
    {
        QWidget pane;
        // The page takes its mode from the mark on its parent pane, not from its own setters: an
        // embedded detail shows neither the dialog chrome nor a back button.
        PageContext::setEmbeddedDetail(&pane, true);
        auto *page = new FormPage(QStringLiteral("详情"), &pane);
        pane.show();
        QVERIFY(!page->isDialog());
        QVERIFY(!page->backButton()->isVisible());
        QCOMPARE(page->cardBottomPadding(), 16);

        // Moved into a host that offers closing, the next show makes it a dialog.
        int closes = 0;
        QWidget sheet;
        PageContext::setPageClose(&sheet, [&] { ++closes; });
        page->setParent(&sheet);
        sheet.show();
        page->show();
        QVERIFY(page->isDialog());
        QVERIFY(page->footer()->isVisible());
        QCOMPARE(page->cancelButton()->text(), QStringLiteral("关闭"));
        // The page has no onCancel of its own, so its close button runs the host's page-close
        // callback.
        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
        // The host still carries its page mark after the click.
        QVERIFY(PageContext::hasPageMark(&sheet));
    }

    void sheetAddsNoSecondClose()
    {
        QWidget parent;
        parent.resize(900, 800);
        parent.show();
        auto *page = new FormPage(QStringLiteral("编辑"));
        page->setOnSave([] {});
        // present puts the page inside a sheet. The sheet draws its own chrome and shows no close
        // button of its own, so the page's close button is the only one.
        SheetFrame *sheet = SheetFrame::present(&parent, page, SheetFrame::SizeClass::Form);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(sheet->selfChrome());
        QVERIFY(sheet->closeButton() == nullptr || !sheet->closeButton()->isVisible());
        QVERIFY(page->isDialog());
        QCOMPARE(page->cancelButton()->text(), QStringLiteral("关闭"));
        QVERIFY(page->cancelButton()->isVisible());
        // The sheet may delete itself when it closes, so a QPointer tells a deleted sheet from a
        // live one; either case counts as closed.
        QPointer<SheetFrame> guard(sheet);
        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    }

    void tabsAndErrorLine()
    {
        FormPage page(QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长的标题"));
        page.resize(780, 700);
        page.show();
        // A fresh page hides both the tab strip and the error line.
        QVERIFY(!page.tabStrip()->isVisible());
        QVERIFY(!page.errorLine()->isVisible());

        page.setTabs({QStringLiteral("基本"), QStringLiteral("高级")});
        // An empty error string keeps the error line hidden.
        page.setError(QString(""));
        QVERIFY(page.tabStrip()->isVisible());
        QVERIFY(!page.errorLine()->isVisible());

        QSignalSpy tab(&page, &FormPage::tabChanged);
        // Clicking the middle of the second tab emits tabChanged once, with index 1, and updates
        // tab().
        QTest::mouseClick(page.tabStrip(), Qt::LeftButton, {}, page.tabStrip()->tabRect(1).center());
        QCOMPARE(tab.count(), 1);
        QCOMPARE(tab.at(0).at(0).toInt(), 1);
        QCOMPARE(page.tab(), 1);

        // Thirty copies make an error much wider than the page.
        const QString longError = QString(QStringLiteral("保存失败，")).repeated(30);
        page.setError(longError);
        QVERIFY(page.errorLine()->isVisible());
        // A long error wraps onto several lines; the title stays on one.
        QVERIFY(page.errorText()->height() > 2 * QFontMetrics(page.errorText()->font()).height());
        QCOMPARE(page.errorText()->text(), longError);
        // The error line stays above the scroll area.
        QVERIFY(page.errorLine()->mapTo(&page, QPoint(0, 0)).y() < page.scrollArea()->mapTo(&page, QPoint(0, 0)).y());
    }

    void tabStripMarks_data()
    {
        // The selection is a 64-bit index, so out-of-range values on either side can be passed;
        // such values mark no tab.
        QTest::addColumn<qint64>("selection");
        QTest::addColumn<int>("marked");
        QTest::newRow("second") << qint64(1) << 1;
        QTest::newRow("below zero") << qint64(-1) << -1;
        QTest::newRow("past the end") << qint64(3) << -1;
    }

    void tabStripMarks()
    {
        QFETCH(qint64, selection);
        QFETCH(int, marked);
        FormTabs tabs({QStringLiteral("图片"), QStringLiteral("提示词"), QStringLiteral("任务")}, selection);
        tabs.resize(400, tabs.sizeHint().height());
        const QImage img = tabs.grab().toImage();
        const QColor accent = tabs.palette().color(QPalette::Active, QPalette::Highlight);
        // The accent bar sits under the marked title only; the rule stays.
        for (int i = 0; i < 3; ++i) {
            const QRect r = tabs.tabRect(i);
            // Samples one pixel just above each tab's bottom edge, at its horizontal centre, and
            // compares it with the palette's active Highlight colour.
            const QColor bar = img.pixelColor(r.center().x(), r.bottom() - 1);
            QCOMPARE(bar == accent, i == marked);
        }
        // Tabs sit 30 apart and the first one starts 28 from the left. right() again needs the
        // extra 1.
        QCOMPARE(tabs.tabRect(1).left() - tabs.tabRect(0).right() - 1, 30);
        QCOMPARE(tabs.tabRect(0).left(), 28);
    }
};

VELMORA_TEST(TestFormPage)
#include "tst_formpage.moc"
