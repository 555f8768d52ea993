/*
 * Checks that the pages a narrow window pushes for orders, card keys and items each show one back
 * button in their own title bar, with a visible keyboard focus, and that clicking it pops the
 * stack. initTestCase starts the fake server, a fake card-key system and the chat store. pushFirst
 * builds a section at 520×640, opens its first record in the way that section takes input, and
 * waits until the router's path holds one page. oneBarOneBackButton then finds the visible back
 * controls, checks where they sit, their size and focus look, captures screenshots, and clicks
 * back.
 */
#include "EndpointHarness.h"
#include "FakeCardKeySystem.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/ChatStore.h"
#include "Core/Services/ChatServices.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Orders/OrderListModel.h"
#include "Models/ShopItem.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Form/FormPage.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageBackButton.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// 520 wide puts the section in its compact layout, so records open as pushed pages.
constexpr int kBarsWidth = 520;
constexpr int kBarsHeight = 640;

// The back controls the operator sees on the section's pushed page.
QList<QAbstractButton *> shownBackButtons(QWidget *host)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : host->findChildren<QAbstractButton *>()) {
        // A button counts when it is visible and 返回 appears as its text, tooltip or accessible
        // name, so icon-only buttons are found too.
        if (b->isVisible() && (b->text() == u"返回"_s || b->toolTip() == u"返回"_s || b->accessibleName() == u"返回"_s))
            out.append(b);
    }
    return out;
}

} // namespace

// The three pages a narrow window pushes (订单详情, 卡密详情, the item page)
// show one title bar with one back button, the same on each, whose keyboard
// focus shows.
class TestPushedPageBars : public QObject
{
    Q_OBJECT

    Server s;
    FakeCardKeySystem cardKeys;
    std::unique_ptr<ChatStore> chat;

    // The section at the narrow width with its first record pushed; the
    // pushed page.
    QWidget *pushFirst(Section section, std::unique_ptr<QWidget> &made)
    {
        s.select();
        // made owns the section, so it is destroyed with the caller's pointer even when this
        // returns nullptr early.
        made.reset(CompactSections::make(section, chat.get()));
        auto *host = qobject_cast<CompactHost *>(made.get());
        if (!host)
            return nullptr;
        host->resize(kBarsWidth, kBarsHeight);
        ScreenTest::settle(host);
        // Makes the host the active window so focus given later can take effect and show.
        QApplication::setActiveWindow(host);
        auto *stack = qobject_cast<StackHost *>(host->compact());
        switch (section.value()) {
        case Section::orders: {
            auto *screen = host->findChild<OrdersScreen *>();
            if (!QTest::qWaitFor([screen] { return screen->listModel()->rowCount() > 0; }, 10000))
                return nullptr;
            OrderListView *list = screen->list();
            // Opens the first order with a real mouse click at the centre of row 0.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
            break;
        }
        case Section::cardKeys: {
            auto *screen = host->findChild<CardKeysScreen *>();
            if (!QTest::qWaitFor([screen] { return screen->list()->listModel()->rowCount() > 0; }, 10000))
                return nullptr;
            CardKeyListView *list = screen->list()->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center() - QPoint(60, 0));
            break;
        }
        case Section::items: {
            ItemsColumn *column = qobject_cast<ItemsScreen *>(host->wide())->column();
            if (!QTest::qWaitFor([column] { return column->listModel()->rowCount() > 0; }, 10000))
                return nullptr;
            // The item list is driven by emitting itemChosen with its first item rather than by a
            // click.
            Q_EMIT column->itemChosen(column->listModel()->item(0));
            break;
        }
        default:
            return nullptr;
        }
        // A path of exactly one entry means one page was pushed; the back click later expects
        // zero.
        if (!QTest::qWaitFor([stack] { return stack->router()->path().size() == 1; }, 10000))
            return nullptr;
        // Returns the page's content widget, not the stack's frame around it.
        QWidget *page = stack->currentPage()->content();
        ScreenTest::settle(host);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        QVERIFY(cardKeys.listen());
        cardKeys.installDemoAndConnect();
        chat = std::make_unique<ChatStore>();
        chat->setAccounts(awaitTask(API::chatAccounts()));
    }

    void cleanupTestCase() { chat.reset(); }

    void oneBarOneBackButton_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("shot");
        QTest::newRow("订单详情") << int(Section::orders) << u"pushed-order"_s;
        QTest::newRow("卡密详情") << int(Section::cardKeys) << u"pushed-cardkey"_s;
        QTest::newRow("商品") << int(Section::items) << u"pushed-item"_s;
    }

    void oneBarOneBackButton()
    {
        QFETCH(int, section);
        QFETCH(QString, shot);
        std::unique_ptr<QWidget> made;
        // The section travels as an int in the data table and is cast back to Section::Case here.
        QWidget *page = pushFirst(Section(Section::Case(section)), made);
        QVERIFY(page);
        auto *host = qobject_cast<CompactHost *>(made.get());
        auto *stack = qobject_cast<StackHost *>(host->compact());

        // One back control, the shared one, in the page's own title bar (the
        // stack's header stays hidden).
        QTRY_COMPARE(shownBackButtons(host).size(), 1);
        auto *back = qobject_cast<PageBackButton *>(shownBackButtons(host).first());
        // On a failed cast the message names the class of the button that was found instead.
        QVERIFY2(back, shownBackButtons(host).first()->metaObject()->className());
        QVERIFY(page->isAncestorOf(back));
        QVERIFY(!stack->header()->isVisible());
        // A FormPage holds the back button in its own header; other pages hold it in a TitleBar.
        if (auto *form = qobject_cast<FormPage *>(page))
            QCOMPARE(back->parentWidget(), form->header());
        else
            QVERIFY(qobject_cast<TitleBar *>(back->parentWidget()));
        if (section == Section::orders)
            QCOMPARE(page->findChild<TitleBar *>()->title(), u"订单详情"_s);
        if (section == Section::cardKeys)
            QCOMPARE(qobject_cast<CardKeyDetailView *>(page)->titleBar()->title(), u"卡密详情"_s);
        // The button keeps its size hint, so the layout neither stretches nor squeezes it.
        QCOMPARE(back->size(), back->sizeHint());

        // Its keyboard focus shows.
        const QImage idle = back->grab().toImage();
        QApplication::setActiveWindow(host);
        QTRY_COMPARE(QApplication::activeWindow(), host);
        // (The page may have put the focus there already, not from the keys.)
        back->clearFocus();
        // The tab reason gives the focus as if it came from the keyboard, the case the focus look
        // is for.
        back->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(back->hasFocus());
        QTRY_VERIFY(FormStyle::showsFocus(back));
        QVERIFY(back->grab().toImage() != idle);
        QVERIFY(captureLooks(host, shot + u"-focus-520"_s, QSize(kBarsWidth, kBarsHeight)));
        // Focus is cleared so the second screenshot shows the idle look.
        back->clearFocus();
        QVERIFY(captureLooks(host, shot + u"-520"_s, QSize(kBarsWidth, kBarsHeight)));

        // It goes back.
        back->click();
        // The path returning to zero shows the click popped the pushed page.
        QTRY_COMPARE(stack->router()->path().size(), 0);
    }
};

VELMORA_TEST(TestPushedPageBars)
#include "tst_pushedpagebars.moc"
