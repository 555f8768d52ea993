/*
 * Checks that the item detail page fits the items section, both in the wide window's detail pane
 * and when pushed in the narrow window, using a fake endpoint server and a chat store set up once
 * in initTestCase. itemsSection builds the section at a given size. pushItem waits for a listed
 * item and emits the column's itemChosen so the compact stack pushes its detail. tabReady switches
 * tabs and waits for the seller form. narrowMisfit inspects the shown tab's geometry and returns
 * the first reason it does not fit. Wide rows compare one labelled field's content width, while
 * pushed rows capture screenshots at 520 and at the section's least width, then check for misfits.
 */
#include "EndpointHarness.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "Core/ChatStore.h"
#include "Core/Services/ChatServices.h"
#include "Features/Items/ItemListModel.h"
#include "Models/ShopItem.h"
#include "UI/Form/FormRow.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// The demo's seller item (sku rows, images, every field) and its local record.
const QString kNarrowSellerItem = u"item_2001"_s;
const QString kNarrowLocalItem = u"local-900001"_s;

// Indexed by the tab number, 0 to 2, to name data rows and screenshots, so its order follows the
// tab values used as indices below.
const char *const kNarrowTabNames[] = {"edit", "reply", "ops"};

// Scans the list model and returns the first row whose itemId matches, or -1 while the item has
// not loaded yet; callers poll it with qWaitFor.
int narrowItemRow(ItemsColumn *column, const QString &itemId)
{
    for (int i = 0; i < column->listModel()->rowCount(); ++i) {
        if (column->listModel()->item(i).itemId == itemId)
            return i;
    }
    return -1;
}

// Why `page`'s shown tab does not fit its width: the horizontal scroll bar, a
// widget reaching past the viewport's sides (or past its own parent's), a
// widget shorter than its text needs, a header button out of the page.
// Empty when everything fits.
QString narrowMisfit(ItemDetailView *page)
{
    QScrollArea *scroll = page->scrollArea();
    // A visible bar and a nonzero range each count, so content wider than the viewport is caught
    // even when the bar itself is hidden; the maximum is the overflow in pixels.
    if (scroll->horizontalScrollBar()->isVisible() || scroll->horizontalScrollBar()->maximum() > 0)
        return u"the page scrolls sideways by "_s + QString::number(scroll->horizontalScrollBar()->maximum());
    QWidget *viewport = scroll->viewport();
    // Builds a chain of class and object names from the widget up through its parents, stopping
    // once the text passes 200 characters so deep trees keep the message short.
    const auto name = [](const QWidget *w) {
        QString out;
        for (; w && out.size() < 200; w = w->parentWidget())
            out += QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" < "_s;
        return out;
    };
    // Walks every descendant of the scrolled content, not just direct children, and returns at the
    // first misfit, so each message names one widget.
    for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
        // Hidden or zero-width widgets are skipped, since their geometry is not on screen.
        if (!w->isVisibleTo(page) || w->width() <= 0)
            continue;
        const QRect inViewport(w->mapTo(viewport, QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1, so in a 400-wide viewport a widget may end at x 399
        // but not at 400.
        if (inViewport.left() < 0 || inViewport.right() >= viewport->width())
            return name(w) + u" spans x "_s + QString::number(inViewport.left()) + u".."_s
                   + QString::number(inViewport.right()) + u" of a viewport "_s + QString::number(viewport->width())
                   + u" wide"_s;
        const QWidget *parent = w->parentWidget();
        // geometry() is in the parent's coordinates, so this catches a child overflowing its
        // container even when the container itself sits inside the viewport.
        if (parent && w->geometry().right() >= parent->width())
            return name(w) + u" runs past the right edge of "_s + name(parent);
        // Widgets whose height depends on width, such as wrapped labels, cut their text when given
        // less height than heightForWidth asks.
        if (w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width()))
            return name(w) + u" is squeezed to "_s + QString::number(w->height()) + u" of "_s
                   + QString::number(w->heightForWidth(w->width()));
    }
    // Header buttons lie outside the scroll area, so they are checked against the page's own rect
    // instead of the viewport.
    for (auto *button : page->header()->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(page))
            continue;
        const QRect inPage(button->mapTo(page, QPoint(0, 0)), button->size());
        if (!page->rect().contains(inPage))
            return u"header button "_s + button->text() + u" lies outside the page"_s;
    }
    return {};
}

} // namespace

// The item detail pushed in the narrow window fits it: every field shrinks
// with the page, button rows wrap, nothing scrolls sideways; where there is
// room the fields keep their widths.
class TestNarrowItemForms : public QObject
{
    Q_OBJECT

    Server s;
    // Created in initTestCase after sign-in, lent to each section built, and reset in
    // cleanupTestCase.
    std::unique_ptr<ChatStore> chat;

    // The 商品 section (its host of both layouts), shown at `size`.
    std::unique_ptr<QWidget> itemsSection(QSize size)
    {
        // Re-points the shared session store at this test's server, since several test classes use
        // the one store.
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::items), chat.get()));
        // The size decides the layout: 1202 wide gives the wide layout and 520 the compact one, as
        // the tests assert.
        made->resize(size);
        ScreenTest::settle(made.get());
        return made;
    }

    // Pushes `itemId` in a narrow items section.
    ItemDetailView *pushItem(CompactHost *host, const QString &itemId)
    {
        // The compact host still owns its wide ItemsScreen; that column's list model holds the
        // items and its itemChosen signal drives the push.
        ItemsColumn *column = qobject_cast<ItemsScreen *>(host->wide())->column();
        if (!QTest::qWaitFor([&] { return narrowItemRow(column, itemId) >= 0; }, 10000))
            return nullptr;
        // Emitting itemChosen is what pushes the detail onto the compact stack; the wait below
        // polls the stack's current page for it.
        Q_EMIT column->itemChosen(column->listModel()->item(narrowItemRow(column, itemId)));
        auto *stack = qobject_cast<StackHost *>(host->compact());
        ItemDetailView *detail = nullptr;
        // The predicate stores the found view in detail so it can be returned; after 10 seconds
        // without one the caller gets nullptr.
        if (!QTest::qWaitFor([&] { return (detail = stack->currentPage()->findChild<ItemDetailView *>()) != nullptr; },
                             10000))
            return nullptr;
        return detail;
    }

    // Waits until the tab shown has its content (the seller form loads).
    static bool tabReady(ItemDetailView *detail, int tab)
    {
        detail->showTab(tab);
        if (tab == ItemDetailView::EditTab) {
            // Only the edit tab waits, and only when a SellerItemEditView is present; otherwise
            // the tab counts as ready at once.
            if (auto *seller = detail->findChild<SellerItemEditView *>()) {
                if (!QTest::qWaitFor([seller] { return seller->state() == u"ready"_s; }, 10000))
                    return false;
            }
        }
        // Lets the tab switch and any layout it queued run before the caller measures.
        QApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        chat = std::make_unique<ChatStore>();
        // awaitTask blocks on the chat-accounts request so the store has its accounts before any
        // section is made.
        chat->setAccounts(awaitTask(API::chatAccounts()));
    }

    void cleanupTestCase() { chat.reset(); }

    // Where there is room (the wide window's detail pane) every field keeps
    // the width its page gives it.
    void wideFieldsKeepTheirWidths_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        const auto row = [](int tab, const QString &label, int width) {
            // Tags read as "edit 商品标题", the form wideFieldsKeepTheirWidths matches to choose its
            // screenshots.
            QTest::addRow("%s %s", kNarrowTabNames[tab], qPrintable(label)) << tab << label << width;
        };
        row(ItemDetailView::EditTab, u"商品图片"_s, 480);
        row(ItemDetailView::EditTab, u"商品标题"_s, 480);
        row(ItemDetailView::EditTab, u"商品描述"_s, 480);
        row(ItemDetailView::EditTab, u"规格价格库存"_s, 450);
        row(ItemDetailView::EditTab, u"原价（划线价）"_s, 200);
        row(ItemDetailView::EditTab, u"成色"_s, 200);
        row(ItemDetailView::EditTab, u"品牌"_s, 300);
        row(ItemDetailView::EditTab, u"发货方式"_s, 480);
        row(ItemDetailView::EditTab, u"宝贝所在地"_s, 480);
        row(ItemDetailView::EditTab, u"说明"_s, 480);
        row(ItemDetailView::OpsTab, u"商品ID"_s, 480);
        row(ItemDetailView::OpsTab, u"所属账号"_s, 480);
        row(ItemDetailView::OpsTab, u"分类"_s, 480);
        row(ItemDetailView::OpsTab, u"多数量发货"_s, 300);
        row(ItemDetailView::OpsTab, u"多规格"_s, 300);
        // The three actions stay on one line.
        row(ItemDetailView::OpsTab, u"商品操作"_s, 364);
    }

    void wideFieldsKeepTheirWidths()
    {
        QFETCH(int, tab);
        QFETCH(QString, label);
        QFETCH(int, width);
        // A 1202×760 section takes the wide layout; the item is then selected through the screen,
        // not pushed.
        std::unique_ptr<QWidget> made = itemsSection(QSize(1202, 760));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(!host->isCompact());
        auto *screen = qobject_cast<ItemsScreen *>(host->wide());
        ItemsColumn *column = screen->column();
        QTRY_VERIFY_WITH_TIMEOUT(narrowItemRow(column, kNarrowSellerItem) >= 0, 10000);
        screen->select(column->listModel()->item(narrowItemRow(column, kNarrowSellerItem)));
        QTRY_VERIFY(screen->detail());
        QVERIFY(tabReady(screen->detail(), tab));
        ScreenTest::settle(host);
        FormRow *found = nullptr;
        // Rows of other tabs are hidden and skipped; if several visible rows share the label, the
        // last one wins.
        for (FormRow *row : screen->detail()->findChildren<FormRow *>()) {
            if (row->label() == label && row->isVisibleTo(screen->detail()))
                found = row;
        }
        QVERIFY(found);
        QCOMPARE(found->content()->width(), width);
        QVERIFY2(narrowMisfit(screen->detail()).isEmpty(), qPrintable(narrowMisfit(screen->detail())));
        // Only two rows capture screenshots, one for the edit tab and one for the ops tab.
        if (QTest::currentDataTag() == QByteArrayLiteral("edit 商品标题")
            || QTest::currentDataTag() == QByteArrayLiteral("ops 商品ID"))
            QVERIFY(captureLooks(host, u"narrow-wide-"_s + QLatin1String(kNarrowTabNames[tab])));
    }

    void pushedTabsFit_data()
    {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("width"); // 0: the least width the section allows
        // Twelve rows: two widths by three tabs by two items.
        for (int width : {520, 0}) {
            for (int tab : {0, 1, 2}) {
                const char *at = width ? "520" : "least";
                QTest::addRow("seller %s %s", kNarrowTabNames[tab], at) << kNarrowSellerItem << tab << width;
                QTest::addRow("local %s %s", kNarrowTabNames[tab], at) << kNarrowLocalItem << tab << width;
            }
        }
    }

    void pushedTabsFit()
    {
        QFETCH(QString, itemId);
        QFETCH(int, tab);
        QFETCH(int, width);
        // Each row starts at 520 wide, which is compact; rows with width 0 then shrink to the
        // host's minimumSizeHint.
        std::unique_ptr<QWidget> made = itemsSection(QSize(520, 640));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host->isCompact());
        ItemDetailView *detail = pushItem(host, itemId);
        QVERIFY(detail);
        QVERIFY(tabReady(detail, tab));
        ScreenTest::settle(host);
        if (!width) {
            // The window cannot be made narrower than the section allows.
            width = host->minimumSizeHint().width();
            // The least width must not be wider than the starting 520, or the row would test a
            // wider window.
            QVERIFY(width <= 520);
            host->resize(width, 640);
            ScreenTest::settle(host);
            QVERIFY(host->isCompact());
        }
        // Confirms the resize was not clamped to a larger minimum.
        QCOMPARE(host->width(), width);
        const QString stem = u"narrow-"_s + (itemId == kNarrowSellerItem ? u"seller-"_s : u"local-"_s)
                             + QLatin1String(kNarrowTabNames[tab]) + u'-' + QString::number(width);
        // Tall enough to show every row.
        QVERIFY(captureLooks(host, stem, QSize(width, 1500)));
        // The capture was given a 1500-high size; going back to 640 and settling measures the
        // misfit at the working height.
        host->resize(width, 640);
        ScreenTest::settle(host);
        const QString misfit = narrowMisfit(detail);
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    }
};

VELMORA_TEST(TestNarrowItemForms)
#include "tst_narrowitemforms.moc"
