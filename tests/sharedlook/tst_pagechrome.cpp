/*
 * Tests the shared page pieces. A PageLink opens the page its factory builds inside a sheet, and
 * the page can close that sheet through PageContext::pageClose. A PageHeader stacks a TitleBar
 * over its content, and a PromptField grows with its lines and shrinks back. A table-driven slot
 * also checks the SectionChrome::immersive rule for each section position.
 */
#include "TestRegistry.h"

#include "ScreenTest.h"
#include "UI/Look/SectionChrome.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/PageHeader.h"
#include "UI/Pages/PageLink.h"
#include "UI/Look/PromptField.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Page links, page headers, prompt fields and the per-section chrome rule.
class TestPageChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageLinkOpensAPlainSheet()
    {
        QWidget window;
        window.resize(900, 800);
        QPointer<QWidget> opened;
        // The factory stores the page it returns in a QPointer, so the test can later ask
        // PageContext for that page's close function.
        auto *link = new PageLink(
            [&opened] {
                auto *page = new QLabel(QStringLiteral("详情"));
                opened = page;
                return page;
            },
            new QLabel(QStringLiteral("打开详情")), &window);
        link->resize(link->sizeHint());
        ScreenTest::settle(&window);
        QVERIFY(!link->isShown());

        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(link->isShown());
        // Taken as a QPointer so the sheet's deletion after closing can be observed.
        QPointer<SheetFrame> sheet = link->sheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->sizeClass(), SheetFrame::SizeClass::Plain);
        QVERIFY(sheet->closeButton());
        // The page can close its sheet.
        auto close = PageContext::pageClose(opened);
        // pageClose must return a callable for a page that sits inside a sheet. Calling it deletes
        // the sheet and clears the link's shown state.
        QVERIFY(close);
        close();
        QTRY_VERIFY(!sheet);
        QVERIFY(!link->isShown());
    }

    void pageHeaderLaysTheTitleOverTheContent()
    {
        auto *content = new QLabel(QStringLiteral("正文"));
        PageHeader page(QStringLiteral("自动回复"), content);
        page.addTrailing(new QPushButton(QStringLiteral("保存")));
        page.resize(600, 400);
        ScreenTest::settle(&page);
        QCOMPARE(page.titleBar()->title(), QStringLiteral("自动回复"));
        // The title bar is 52 pixels tall and the content fills the rest. In a page 400 high, the
        // content spans y 52 to 399, because QRect::bottom is top + height - 1.
        QCOMPARE(page.titleBar()->height(), 52);
        QCOMPARE(content->geometry().top(), 52);
        QCOMPARE(content->geometry().bottom(), 399);
    }

    void promptFieldGrows()
    {
        PromptField field(QStringLiteral("输入提示词"));
        // The field starts at its one-line height. Three lines must more than double it, and
        // clearing must return it to exactly that first height. The QTRY_ forms wait because the
        // height changes only after the event loop runs.
        field.resize(300, field.sizeHint().height());
        ScreenTest::settle(&field);
        QCOMPARE(field.prompt(), QStringLiteral("输入提示词"));
        const int oneLine = field.height();
        field.setText(QStringLiteral("第一行\n第二行\n第三行"));
        QTRY_VERIFY(field.height() > oneLine * 2);
        field.setText(QString());
        QTRY_COMPARE(field.height(), oneLine);
    }

    void immersiveSections_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("immersive");
        // The test expects positions 0 to 14 to be immersive except 8 and 9, and the out-of-range
        // positions 15 and -1 not to be.
        for (int i = 0; i <= 14; ++i)
            QTest::addRow("section %d", i) << i << (i != 8 && i != 9);
        QTest::newRow("past the end") << 15 << false;
        QTest::newRow("negative") << -1 << false;
    }

    void immersiveSections()
    {
        QFETCH(int, position);
        QFETCH(bool, immersive);
        QCOMPARE(SectionChrome::immersive(position), immersive);
    }
};

VELMORA_TEST(TestPageChrome)
#include "tst_pagechrome.moc"
