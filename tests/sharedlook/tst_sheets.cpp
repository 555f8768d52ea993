/*
 * Checks SheetFrame, which frames one page in its own window, and the PageContext lookups that
 * pages use to find their surroundings. Each test builds a page and hands it to
 * SheetFrame::present or the constructor. It then checks whether the frame added a close button.
 * Plain pages get exactly one, pinned to the top trailing corner. Pages marked through
 * PageContext::markSelfChrome, on themselves or on a descendant, get none and close through the
 * callable that PageContext::pageClose returns. Escape and close clicks are checked to hide or
 * delete the sheet, and the size classes are checked against fixed minimum and hint sizes.
 */
#include "TestRegistry.h"

#include "ScreenTest.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/SheetFrame.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page that draws its own header and buttons, as form-kit pages do: it
// marks itself and closes through pageClose from its own cancel button.
class SelfChromePage : public QWidget
{
public:
    SelfChromePage()
    {
        // The mark is set in the constructor so it is already in place when SheetFrame receives
        // the page and decides on its chrome.
        PageContext::markSelfChrome(this);
        auto *layout = new QVBoxLayout(this);
        cancel = new QPushButton(QStringLiteral("取消"), this);
        // Escape is bound to cancel so escapeOnAMarkedPageGoesToThePage can check that the key
        // reaches the page's own button rather than being handled by the frame.
        cancel->setShortcut(QKeySequence(Qt::Key_Escape));
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, this, [this] {
            // Outside a sheet pageClose gives an empty callable (see environmentDefaults), so a
            // click then does nothing.
            if (auto close = PageContext::pageClose(this))
                close();
        });
    }
    QPushButton *cancel = nullptr;
};

// Collects visible buttons captioned with the close text anywhere below root; hidden ones are
// skipped so only a button the user could see is counted.
QList<QPushButton *> closeButtons(QWidget *root)
{
    QList<QPushButton *> found;
    for (auto *b : root->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("关闭") && b->isVisible())
            found << b;
    }
    return found;
}

} // namespace

// Sheets frame one page; plain pages get a close button, pages with their own
// chrome do not.
class TestSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainPageGetsOneCloseButton()
    {
        QWidget window;
        window.resize(900, 800);
        ScreenTest::settle(&window);
        auto *page = new QLabel(QStringLiteral("普通页面"));
        // The QPointer turns null once the sheet is deleted, which the later checks rely on.
        QPointer<SheetFrame> sheet = SheetFrame::present(&window, page);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(!sheet->selfChrome());
        const auto buttons = closeButtons(sheet);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(sheet->closeButton(), buttons.first());
        // Top trailing corner, 12 px in.
        const QRect g = buttons.first()->geometry();
        QCOMPARE(g.top(), SheetFrame::kCloseInset);
        // right() is left + width - 1, so this is the gap to the trailing edge; for example, a 620
        // px wide sheet with a 12 px inset passes when right() is 607.
        QCOMPARE(sheet->width() - g.right() - 1, SheetFrame::kCloseInset);

        QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        // Either outcome passes: the sheet may be deleted or only hidden after Escape.
        QTRY_VERIFY(!sheet || !sheet->isVisible());
    }

    void closeButtonCloses()
    {
        QWidget window;
        ScreenTest::settle(&window);
        QPointer<SheetFrame> sheet = SheetFrame::present(&window, new QLabel(QStringLiteral("页面")));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet); // deleted on close
    }

    void pageWithItsOwnChromeGetsNone()
    {
        QWidget window;
        ScreenTest::settle(&window);
        auto *page = new SelfChromePage;
        QPointer<SheetFrame> sheet = SheetFrame::present(&window, page, SheetFrame::SizeClass::Form);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(sheet->selfChrome());
        QCOMPARE(sheet->closeButton(), nullptr);
        QCOMPARE(closeButtons(sheet).size(), 0);
        // Its own cancel button closes the sheet through pageClose.
        QVERIFY(PageContext::pageClose(page));
        QTest::mouseClick(page->cancel, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
    }

    void markOnANestedWidgetCounts()
    {
        auto *page = new QWidget;
        auto *inner = new QWidget(page);
        auto *second = new QWidget(page);
        // hasPageMark looks at descendants: the page itself carries no mark, yet marking any
        // child, here two of them, makes it count as marked.
        QVERIFY(!PageContext::hasPageMark(page));
        PageContext::markSelfChrome(inner);
        PageContext::markSelfChrome(second);
        QVERIFY(PageContext::hasPageMark(page));
        // Built directly rather than through present, so selfChrome is read straight after
        // construction.
        SheetFrame frame(page, SheetFrame::SizeClass::Plain);
        QVERIFY(frame.selfChrome());
        QCOMPARE(frame.closeButton(), nullptr);
    }

    void escapeOnAMarkedPageGoesToThePage()
    {
        auto *page = new SelfChromePage;
        SheetFrame frame(page, SheetFrame::SizeClass::Form);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QSignalSpy cancelled(page->cancel, &QPushButton::clicked);
        QTest::keyClick(frame.windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(cancelled.count(), 1); // a shortcut clicks the button animated
        // The cancel click runs pageClose, which hides the frame.
        QTRY_VERIFY(!frame.isVisible());
    }

    void sizeClasses()
    {
        SheetFrame form(new QWidget, SheetFrame::SizeClass::Form);
        QCOMPARE(form.minimumSize(), QSize(720, 560));
        QCOMPARE(form.sizeHint(), QSize(780, 700));
        form.resize(100, 100);
        // A resize below the minimum is clamped to the minimum size.
        QCOMPARE(form.size(), QSize(720, 560));

        SheetFrame plain(new QWidget, SheetFrame::SizeClass::Plain);
        QCOMPARE(plain.minimumSize(), QSize(560, 480));
        QCOMPARE(plain.sizeHint(), QSize(620, 660));
        // With no resize call, a Plain frame already has its hint size, so sizing happens in the
        // constructor.
        QCOMPARE(plain.size(), QSize(620, 660));
    }

    void environmentDefaults()
    {
        QWidget outside;
        auto *child = new QWidget(&outside);
        // Outside any sheet, all three lookups give false or an empty callable.
        QVERIFY(!PageContext::embeddedDetail(child));
        QVERIFY(!PageContext::pageClose(child));
        QVERIFY(!PageContext::backAction(child));

        PageContext::setEmbeddedDetail(&outside, true);
        // A setting on an ancestor reaches every descendant until a nearer widget sets its own.
        QVERIFY(PageContext::embeddedDetail(child));
        int backs = 0;
        PageContext::setBackAction(&outside, [&backs] { ++backs; });
        PageContext::backAction(child)();
        QCOMPARE(backs, 1);
        // A nearer setting wins.
        PageContext::setEmbeddedDetail(child, false);
        QVERIFY(!PageContext::embeddedDetail(child));
    }
};

VELMORA_TEST(TestSheets)
#include "tst_sheets.moc"
