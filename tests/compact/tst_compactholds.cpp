#include "EndpointHarness.h"
#include "FakeCardKeySystem.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/Items/ItemDetailModel.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Orders/OrderDetailModel.h"
#include "Features/Orders/OrderListModel.h"
#include "Models/Order.h"
#include "Models/ShopItem.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormInput.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

constexpr int kHoldsHeight = 640;
constexpr int kHoldsWide = 1000;
constexpr int kHoldsNarrow = 520;
// The demo's seller item, with its whole listing form.
const QString kHoldsSellerItem = u"item_2001"_s;
// The demo key with a buyer form.
const QString kHoldsFormKey = u"VK-7F3A-21C8-0001"_s;

StackHost *holdsStack(CompactHost *host)
{
    return qobject_cast<StackHost *>(host->compact());
}

// The page pushed on top of the single column; null while the list shows.
QWidget *holdsTopPage(CompactHost *host)
{
    StackHost *stack = holdsStack(host);
    if (!stack || stack->router()->isEmpty() || stack->pages().size() < 2)
        return nullptr;
    return stack->currentPage()->content();
}

// Lets queued work (the host's look at its stack) run.
void holdsSettle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

int holdsOrderRow(OrderListModel *model, const QString &status)
{
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->order(i).status == status)
            return i;
    }
    return -1;
}

int holdsItemRow(ItemsColumn *column, const QString &itemId)
{
    for (int i = 0; i < column->listModel()->rowCount(); ++i) {
        if (column->listModel()->item(i).itemId == itemId)
            return i;
    }
    return -1;
}

int holdsKeyRow(CardKeysView *view, const QString &code)
{
    for (int i = 0; i < view->listModel()->rowCount(); ++i) {
        if (view->listModel()->card(i).code == code)
            return i;
    }
    return -1;
}

// The texts of the result alerts open over `page`.
QStringList holdsAlertTexts(const QWidget *page)
{
    QStringList out;
    for (QMessageBox *box : openAlerts(page))
        out << box->text();
    return out;
}

} // namespace

// Switching a section between its single column and its two panes never
// loses what a pushed page holds, and the detail beside the list afterwards
// is the record as the server holds it now.
class TestCompactHolds : public QObject
{
    Q_OBJECT

    Server s;
    FakeCardKeySystem cardKeys;

    std::unique_ptr<QWidget> section(Section::Case which, int width)
    {
        s.select();
        std::unique_ptr<QWidget> made(CompactSections::make(Section(which), nullptr));
        made->resize(width, kHoldsHeight);
        ScreenTest::settle(made.get());
        QApplication::setActiveWindow(made.get());
        return made;
    }

    // Opens a record in the single column (or, wide, beside the list) and
    // returns its identity; the row is found by `which` (a status, an id).
    static QString open(CompactHost *host, Section::Case section, const QString &which)
    {
        switch (section) {
        case Section::orders: {
            auto *screen = host->findChild<OrdersScreen *>();
            if (!QTest::qWaitFor([&] { return holdsOrderRow(screen->listModel(), which) >= 0; }, 10000))
                return {};
            const QString id = screen->listModel()->order(holdsOrderRow(screen->listModel(), which)).orderId;
            screen->select(id);
            return id;
        }
        case Section::cardKeys: {
            auto *screen = host->findChild<CardKeysScreen *>();
            if (!QTest::qWaitFor([&] { return holdsKeyRow(screen->list(), which) >= 0; }, 10000))
                return {};
            screen->select(screen->list()->listModel()->card(holdsKeyRow(screen->list(), which)));
            return which;
        }
        case Section::items: {
            auto *screen = qobject_cast<ItemsScreen *>(host->wide());
            ItemsColumn *column = screen->column();
            if (!QTest::qWaitFor([&] { return holdsItemRow(column, which) >= 0; }, 10000))
                return {};
            const ShopItem item = column->listModel()->item(holdsItemRow(column, which));
            if (host->isCompact())
                Q_EMIT column->itemChosen(item);
            else
                screen->select(item);
            return item.itemId;
        }
        default:
            return {};
        }
    }

    // The seller form of the pushed item, loaded.
    static SellerItemEditView *loadedSellerForm(QWidget *page)
    {
        auto *detail = qobject_cast<ItemDetailView *>(page);
        if (!detail)
            return nullptr;
        detail->showTab(ItemDetailView::EditTab);
        SellerItemEditView *form = detail->sellerForm();
        if (!form || !QTest::qWaitFor([form] { return form->state() == u"ready"_s; }, 10000))
            return nullptr;
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
        QVERIFY(cardKeys.listen());
        cardKeys.installDemoAndConnect();
        // The 卡密 section shows the chosen key beside its list, as the application sets it up.
        CardKeysScreen::setDetailFactory(
            [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
    }

    // Widening while a pushed page holds typing not yet saved or an action
    // under way keeps the single column and the page as they are; the
    // action's outcome shows on it. Going back then asks about the typing
    // ("继续编辑" stays, "放弃修改" goes), and the section takes its two panes.
    void widenKeepsWhatThePageHolds_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("which");
        QTest::newRow("订单: an action held by the server") << int(Section::orders) << u"pending_ship"_s;
        QTest::newRow("卡密: the buyer form typed in its sheet") << int(Section::cardKeys) << kHoldsFormKey;
        QTest::newRow("商品: the listing form typed") << int(Section::items) << kHoldsSellerItem;
    }

    void widenKeepsWhatThePageHolds()
    {
        QFETCH(int, section);
        QFETCH(QString, which);
        const auto kind = Section::Case(section);
        std::unique_ptr<QWidget> made = this->section(kind, kHoldsNarrow);
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host && host->isCompact());
        const QString id = open(host, kind, which);
        QVERIFY(!id.isEmpty());
        QTRY_VERIFY(holdsTopPage(host));
        const QPointer<QWidget> page = holdsTopPage(host);
        QVERIFY(PageHold::of(page) == PageHold::Kind::None);

        // What the page comes to hold.
        auto gate = std::make_shared<FakeServerGate>();
        QPointer<QLineEdit> typed;
        const QString typing = u"x1"_s;
        if (kind == Section::orders) {
            auto *order = qobject_cast<OrderPage *>(page);
            QTRY_COMPARE(order->state(), u"order"_s);
            s.server.route(u"POST"_s, u"/api/v1/orders/manual-delivery"_s,
                           FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "发货成功"}})
                               .heldBy(gate));
            OrderDetailModel::PendingAction action;
            action.action = OrderDetailModel::Action::ManualDelivery;
            action.orderNo = id;
            order->model()->perform(action);
            QTRY_COMPARE(s.server.requestsTo(u"POST"_s, u"/api/v1/orders/manual-delivery"_s).size(), 1);
            QVERIFY(PageHold::of(page) == PageHold::Kind::Busy);
        } else if (kind == Section::cardKeys) {
            auto *detail = qobject_cast<CardKeyDetailView *>(page);
            SheetFrame *sheet = detail->openFormEditor();
            QVERIFY(sheet);
            auto *form = sheet->findChild<CardFormEditView *>();
            QVERIFY(form && form->input(u"email"_s));
            typed = form->input(u"email"_s)->lineEdit();
        } else {
            SellerItemEditView *form = loadedSellerForm(page);
            QVERIFY(form);
            QVERIFY(PageHold::of(page) == PageHold::Kind::None); // loading is no edit
            typed = form->titleField()->lineEdit();
        }
        QString typedText;
        if (typed) {
            typed->setFocus();
            typed->end(false);
            QTest::keyClicks(typed, typing);
            typedText = typed->text();
            QVERIFY(typedText.endsWith(typing));
            QVERIFY(PageHold::of(page) == PageHold::Kind::Edits);
        }

        // Wide enough for two panes: the single column stays, page and all.
        host->resize(kHoldsWide, kHoldsHeight);
        holdsSettle();
        QVERIFY(host->isCompact());
        QVERIFY(host->widthHeldBack());
        QVERIFY(page);
        QCOMPARE(holdsTopPage(host), page.data());
        if (typed)
            QCOMPARE(typed->text(), typedText);

        if (kind == Section::orders) {
            // Back while the action runs: the page stays, by any key.
            QTest::keyClick(page, Qt::Key_Escape);
            QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
            holdsStack(host)->goBack();
            holdsSettle();
            QCOMPARE(holdsTopPage(host), page.data());
            // The action's outcome shows on the page that ran it.
            gate->open();
            QTRY_COMPARE(holdsAlertTexts(page), QStringList{u"操作成功"_s});
            QTRY_VERIFY(!qobject_cast<OrderPage *>(page)->model()->busy());
            closeAlerts(page);
            QVERIFY(holdsStack(host)->goBack());
        } else {
            // Back (返回, Esc, Alt+Left all go this way) asks; "继续编辑"
            // keeps the typing.
            QVERIFY(!holdsStack(host)->goBack());
            FormConfirmBox *question = PageHold::question(page);
            QVERIFY(question && question->isVisible());
            QCOMPARE(question->text(), u"放弃未保存的修改？"_s);
            ConfirmDialog::cancelButton(question)->click();
            holdsSettle();
            QVERIFY(page);
            QCOMPARE(holdsTopPage(host), page.data());
            QVERIFY(host->isCompact());
            if (typed)
                QCOMPARE(typed->text(), typedText);
            // "放弃修改" goes back.
            holdsStack(host)->goBack();
            question = PageHold::question(page);
            QVERIFY(question && question->isVisible());
            ConfirmDialog::destructiveButton(question)->click();
        }
        // Nothing held any more: the two panes, the record beside the list.
        QTRY_VERIFY(!host->isCompact());
        QTRY_VERIFY(!page);
        QVERIFY(host->wide()->isVisible());
    }

    // A change made in the single column shows beside the list once the
    // window widens, even where that record was chosen beside the list
    // before: the detail is built anew from the record as it is now, the
    // action just done is not offered again, a deleted item is gone.
    void widePaneShowsWhatTheColumnDid_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("change");
        QTest::newRow("订单: cancelled") << int(Section::orders) << u"pending_ship"_s << u"cancel"_s;
        QTest::newRow("卡密: frozen") << int(Section::cardKeys) << u"VK-7F3A-21C8-0002"_s << u"freeze"_s;
        QTest::newRow("商品: listing saved") << int(Section::items) << kHoldsSellerItem << u"save"_s;
        QTest::newRow("商品: local record deleted") << int(Section::items) << u"local-900001"_s << u"delete"_s;
    }

    void widePaneShowsWhatTheColumnDid()
    {
        QFETCH(int, section);
        QFETCH(QString, which);
        QFETCH(QString, change);
        const auto kind = Section::Case(section);
        std::unique_ptr<QWidget> made = this->section(kind, kHoldsWide);
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host && !host->isCompact());
        // Chosen beside the list first: that detail is the one that went stale.
        const QString id = open(host, kind, which);
        QVERIFY(!id.isEmpty());
        holdsSettle();

        host->resize(kHoldsNarrow, kHoldsHeight);
        QTRY_VERIFY(host->isCompact());
        QCOMPARE(open(host, kind, which), id);
        QTRY_VERIFY(holdsTopPage(host));
        QPointer<QWidget> page = holdsTopPage(host);
        QString savedTitle;
        if (change == u"cancel"_s) {
            auto *order = qobject_cast<OrderPage *>(page);
            QTRY_COMPARE(order->state(), u"order"_s);
            OrderDetailModel::PendingAction action;
            action.action = OrderDetailModel::Action::Cancel;
            action.orderNo = id;
            order->model()->perform(action);
            QTRY_COMPARE(order->model()->order()->status, u"cancelled"_s);
            QTRY_VERIFY(!order->model()->busy());
            closeAlerts(page);
        } else if (change == u"freeze"_s) {
            auto *detail = qobject_cast<CardKeyDetailView *>(page);
            detail->model()->confirmed(CardKeyDetailModel::Confirm::freeze);
            QTRY_VERIFY(detail->model()->card().disabled);
            QTRY_VERIFY(!detail->model()->busy());
            closeAlerts(page);
        } else if (change == u"save"_s) {
            SellerItemEditView *form = loadedSellerForm(page);
            QVERIFY(form);
            QLineEdit *title = form->titleField()->lineEdit();
            title->setFocus();
            title->end(false);
            QTest::keyClicks(title, u"x2"_s);
            savedTitle = title->text();
            qobject_cast<ItemDetailView *>(page)->saveButton()->click();
            QTRY_VERIFY(PageHold::of(page) == PageHold::Kind::None);
            closeAlerts(page);
        } else {
            auto *detail = qobject_cast<ItemDetailView *>(page);
            detail->model()->run(ItemDetailModel::Confirm::deleteLocal);
            // The deleted item's page goes by itself.
            QTRY_VERIFY(!page);
            closeAlerts(host);
        }
        if (page) {
            QVERIFY(holdsStack(host)->goBack());
            QTRY_VERIFY(!page);
        }

        host->resize(kHoldsWide, kHoldsHeight);
        QTRY_VERIFY(!host->isCompact());
        if (kind == Section::orders) {
            auto *screen = host->findChild<OrdersScreen *>();
            QTRY_VERIFY(screen->detail() && screen->detail()->model()->order());
            QTRY_COMPARE(screen->detail()->model()->order()->status, u"cancelled"_s);
            for (const OrderDetailText::ActionButton &button : screen->detail()->model()->actionButtons())
                QVERIFY(button.action != OrderDetailModel::Action::Cancel);
        } else if (kind == Section::cardKeys) {
            auto *screen = host->findChild<CardKeysScreen *>();
            auto *detail = qobject_cast<CardKeyDetailView *>(screen->detail());
            QVERIFY(detail);
            QVERIFY(detail->model()->card().disabled);
            QCOMPARE(detail->freezeButton()->text(), u"解冻"_s);
        } else {
            auto *screen = qobject_cast<ItemsScreen *>(host->wide());
            if (change == u"delete"_s) {
                QVERIFY(!screen->selected());
                QVERIFY(!screen->detail());
            } else {
                QVERIFY(screen->detail());
                QCOMPARE(screen->detail()->model()->item().title, savedTitle);
                SellerItemEditView *form = loadedSellerForm(screen->detail());
                QVERIFY(form);
                QCOMPARE(form->titleField()->text(), savedTitle);
            }
        }
        closeAlerts(host);
    }

    // Esc on the pushed item page goes back, as on every pushed page; with
    // a changed field it asks first, and "继续编辑" keeps the change (Esc
    // throws nothing away as "还原" would).
    void escOnPushedItemGoesBack()
    {
        std::unique_ptr<QWidget> made = section(Section::items, kHoldsNarrow);
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host && host->isCompact());

        // Nothing changed: back at once.
        QVERIFY(!open(host, Section::items, kHoldsSellerItem).isEmpty());
        QTRY_VERIFY(holdsTopPage(host));
        QPointer<QWidget> page = holdsTopPage(host);
        QVERIFY(loadedSellerForm(page));
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!holdsTopPage(host));

        // A changed title: Esc asks.
        QVERIFY(!open(host, Section::items, kHoldsSellerItem).isEmpty());
        QTRY_VERIFY(holdsTopPage(host));
        page = holdsTopPage(host);
        SellerItemEditView *form = loadedSellerForm(page);
        QVERIFY(form);
        QLineEdit *title = form->titleField()->lineEdit();
        title->setFocus();
        title->end(false);
        QTest::keyClicks(title, u"x3"_s);
        const QString changed = title->text();
        QTest::keyClick(title, Qt::Key_Escape);
        QTRY_VERIFY(PageHold::question(page));
        FormConfirmBox *question = PageHold::question(page);
        QCOMPARE(question->text(), u"放弃未保存的修改？"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(question)->text(), u"放弃修改"_s);
        QCOMPARE(ConfirmDialog::cancelButton(question)->text(), u"继续编辑"_s);
        QVERIFY(captureLooks(question, u"compact-discard-question"_s));
        // A second Esc on the page does not stack a second question.
        QTest::keyClick(page, Qt::Key_Escape);
        QCOMPARE(PageHold::question(page), question);
        int shownQuestions = 0;
        for (FormConfirmBox *box : page->findChildren<FormConfirmBox *>())
            shownQuestions += box->isVisible() ? 1 : 0;
        QCOMPARE(shownQuestions, 1);
        ConfirmDialog::cancelButton(question)->click();
        QTRY_VERIFY(!PageHold::question(page));
        QCOMPARE(holdsTopPage(host), page.data());
        QCOMPARE(title->text(), changed);
        // Alt+Left asks again; "放弃修改" goes back.
        QApplication::setActiveWindow(made.get());
        title->setFocus();
        QTest::keyClick(title, Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(PageHold::question(page));
        ConfirmDialog::destructiveButton(PageHold::question(page))->click();
        QTRY_VERIFY(!page);
        QVERIFY(!holdsTopPage(host));
    }
};

VELMORA_TEST(TestCompactHolds)
#include "tst_compactholds.moc"
