#include "EndpointHarness.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "Core/AuthStore.h"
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
#include "UI/Pages/Navigation.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// The demo's seller item (sku rows, images, every field) and its local record.
const QString kNarrowSellerItem = u"item_2001"_s;
const QString kNarrowLocalItem = u"local-900001"_s;

const char *const kNarrowTabNames[] = {"edit", "reply", "ops"};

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
    if (scroll->horizontalScrollBar()->isVisible() || scroll->horizontalScrollBar()->maximum() > 0)
        return u"the page scrolls sideways by "_s + QString::number(scroll->horizontalScrollBar()->maximum());
    QWidget *viewport = scroll->viewport();
    const auto name = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    };
    for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || w->width() <= 0)
            continue;
        const QRect inViewport(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (inViewport.left() < 0 || inViewport.right() >= viewport->width())
            return name(w) + u" spans x "_s + QString::number(inViewport.left()) + u".."_s
                   + QString::number(inViewport.right()) + u" of a viewport "_s + QString::number(viewport->width())
                   + u" wide"_s;
        const QWidget *parent = w->parentWidget();
        if (parent && w->geometry().right() >= parent->width())
            return name(w) + u" runs past the right edge of "_s + name(parent);
        if (w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width()))
            return name(w) + u" is squeezed to "_s + QString::number(w->height()) + u" of "_s
                   + QString::number(w->heightForWidth(w->width()));
    }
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
    std::unique_ptr<ChatStore> chat;

    // Pushes `itemId` in a narrow items section `width` wide.
    ItemDetailView *pushItem(CompactHost *host, const QString &itemId)
    {
        ItemsColumn *column = qobject_cast<ItemsScreen *>(host->wide())->column();
        if (!QTest::qWaitFor([&] { return narrowItemRow(column, itemId) >= 0; }, 10000))
            return nullptr;
        Q_EMIT column->itemChosen(column->listModel()->item(narrowItemRow(column, itemId)));
        auto *stack = qobject_cast<StackHost *>(host->compact());
        ItemDetailView *detail = nullptr;
        QTest::qWaitFor([&] { return (detail = stack->currentPage()->findChild<ItemDetailView *>()) != nullptr; },
                        10000);
        return detail;
    }

    // Waits until the tab shown has its content (the seller form loads).
    static bool tabReady(ItemDetailView *detail, int tab)
    {
        detail->showTab(tab);
        if (tab == ItemDetailView::EditTab) {
            if (auto *seller = detail->findChild<SellerItemEditView *>()) {
                if (!QTest::qWaitFor([seller] { return seller->state() == u"ready"_s; }, 10000))
                    return false;
            }
        }
        QApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        chat = std::make_unique<ChatStore>();
        chat->setAccounts(awaitTask(API::chatAccounts()));
    }

    void cleanupTestCase() { chat.reset(); }

    void probeMinimum()
    {
        QSettings().setValue(Navigation::kSectionKey, u"items"_s);
        RootView root(&AuthStore::shared(), chat.get());
        root.resize(root.minimumSizeHint().width(), 700);
        ScreenTest::settle(&root);
        auto *host = root.screen()->findChild<CompactHost *>();
        if (!host)
            host = qobject_cast<CompactHost *>(root.screen());
        qWarning() << "root min" << root.minimumSizeHint() << "host" << (host ? host->width() : -1)
                   << (host ? host->isCompact() : false);
    }

    void wideBaseline()
    {
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::items), chat.get()));
        auto *host = qobject_cast<CompactHost *>(made.get());
        host->resize(1202, 760);
        ScreenTest::settle(host);
        auto *screen = qobject_cast<ItemsScreen *>(host->wide());
        ItemsColumn *column = screen->column();
        QTRY_VERIFY_WITH_TIMEOUT(narrowItemRow(column, kNarrowSellerItem) >= 0, 10000);
        screen->select(column->listModel()->item(narrowItemRow(column, kNarrowSellerItem)));
        QTRY_VERIFY(screen->detail());
        for (int tab : {0, 1, 2}) {
            QVERIFY(tabReady(screen->detail(), tab));
            ScreenTest::settle(host);
            QVERIFY(captureLooks(host, u"narrow-wide-"_s + QLatin1String(kNarrowTabNames[tab])));
            for (FormRow *row : screen->detail()->findChildren<FormRow *>()) {
                if (row->isVisibleTo(screen->detail()) && row->content())
                    qWarning() << tab << row->label() << row->content()->width();
            }
        }
    }

    void pushedTabsFit_data()
    {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<int>("tab");
        for (int tab : {0, 1, 2}) {
            QTest::addRow("seller %s", kNarrowTabNames[tab]) << kNarrowSellerItem << tab;
            QTest::addRow("local %s", kNarrowTabNames[tab]) << kNarrowLocalItem << tab;
        }
    }

    void pushedTabsFit()
    {
        QFETCH(QString, itemId);
        QFETCH(int, tab);
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::items), chat.get()));
        auto *host = qobject_cast<CompactHost *>(made.get());
        host->resize(520, 640);
        ScreenTest::settle(host);
        QVERIFY(host->isCompact());
        ItemDetailView *detail = pushItem(host, itemId);
        QVERIFY(detail);
        QVERIFY(tabReady(detail, tab));
        ScreenTest::settle(host);
        const QString stem = u"narrow-"_s + (itemId == kNarrowSellerItem ? u"seller-"_s : u"local-"_s)
                             + QLatin1String(kNarrowTabNames[tab]);
        QVERIFY(captureLooks(host, stem));
        const QString misfit = narrowMisfit(detail);
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    }
};

VELMORA_TEST(TestNarrowItemForms)
#include "tst_narrowitemforms.moc"
