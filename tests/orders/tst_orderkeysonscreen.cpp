#include "../cardkeys/CardKeysFixture.h"
#include "OrderServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Orders/CustomerOrdersModel.h"
#include "Features/Orders/OrderCardKeysTabModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormTabs.h"
#include "UI/Look/RowButton.h"
#include "UI/Orders/CustomerOrdersSheet.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Orders/OrderCardKeysTab.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Pages/SheetFrame.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A stand-in key manager holding a note field, as a key's detail does.
class NoteManager : public QWidget
{
public:
    explicit NoteManager(QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        note = new QLineEdit(this);
        note->setObjectName(u"keyNote"_s);
        column->addWidget(note);
    }
    QLineEdit *note;
};

} // namespace

// The buyer's keys where the order screens show them: read again each time
// they come on screen, one manager per card-mode sheet, and Return in a text
// field of the sheet never closing it.
class TestOrderKeysOnScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;
    QJsonArray groups;

    int groupRequests() const
    {
        int n = 0;
        for (const FakeServer::Request &r : f->seller.requests()) {
            if (r.method == u"GET"_s && r.path.startsWith(u"/api/v1/card-status/buyer/"_s))
                ++n;
        }
        return n;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        groups = QJsonArray{OrderServer::keyGroup(u"4001"_s, {u"OLD-0001"_s})};
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", [this](const FakeServer::Request &) {
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"data", QJsonObject{{"configured", true}, {"orders", groups}}}});
        });
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        f->cardKeys.routeExternal("GET", "/cards/detail", [](const FakeServer::Request &r) {
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"item", FakeCardKeySystem::card(r.queryValue("code"), "unredeemed")}});
        });
        OrderServer::serve(f->seller, OrderServer::order(u"4001"_s));
        OrderServer::serve(f->seller, OrderServer::order(u"4002"_s));
        f->seller.route(u"GET"_s, OrderServer::kCustomerOrders + u"acc1/b77"_s,
                        OrderServer::ok({{u"data"_s, QJsonArray{OrderServer::customerOrder(u"4001"_s, u"AirPods"_s,
                                                                                          u"12.5"_s, u"paid"_s),
                                                                OrderServer::customerOrder(u"4002"_s, u"Kindle"_s,
                                                                                          u"399"_s, u"completed"_s)}}}));
        OrderCardKeysTab::setDetailFactory({});
        OrderCardKeysProvider::setFactory([](const OrderCardKeysProvider::Args &args, QWidget *parent) -> QWidget * {
            return new OrderCardKeysTab(args, parent);
        });
    }
    void cleanup()
    {
        OrderCardKeysProvider::setFactory({});
        f.reset();
    }

    // The pane's 卡密管理 tab reads the buyer's keys each time it is chosen:
    // a key resent meanwhile shows without 刷新.
    void paneTabReloadsEachTimeItShows()
    {
        OrderDetailPane pane(u"4001"_s);
        pane.resize(1000, 700);
        pane.show();
        QTRY_COMPARE(pane.state(), u"order"_s);
        QCOMPARE(groupRequests(), 0);
        QTest::mouseClick(pane.tabs(), Qt::LeftButton, {}, pane.tabs()->tabRect(OrderDetailModel::kCardKeysTab).center());
        QTRY_VERIFY(pane.cardKeysTab());
        auto *tab = qobject_cast<OrderCardKeysTab *>(pane.cardKeysTab());
        QVERIFY(tab);
        QTRY_COMPARE(tab->codes(), QStringList{u"OLD-0001"_s});
        QCOMPARE(groupRequests(), 1);

        groups = QJsonArray{OrderServer::keyGroup(u"4001"_s, {u"NEW-0002"_s, u"OLD-0001"_s})}; // 重发卡密 elsewhere
        QTest::mouseClick(pane.tabs(), Qt::LeftButton, {}, pane.tabs()->tabRect(0).center());
        QTRY_COMPARE(pane.model()->tab(), 0);
        QTest::mouseClick(pane.tabs(), Qt::LeftButton, {}, pane.tabs()->tabRect(OrderDetailModel::kCardKeysTab).center());
        QTRY_COMPARE(groupRequests(), 2);
        QTRY_COMPARE(tab->codes(), (QStringList{u"NEW-0002"_s, u"OLD-0001"_s}));
        QCOMPARE(pane.cardKeysTab(), tab); // the same tab, read again
    }

    // A sheet opened in card mode builds its manager once, even when the
    // first order's number arrives after it; switching back to the keys
    // reads them again.
    void cardModeSheetBuildsItsManagerOnce()
    {
        int built = 0;
        OrderCardKeysProvider::setFactory([&built](const OrderCardKeysProvider::Args &args, QWidget *parent) -> QWidget * {
            ++built;
            return new OrderCardKeysTab(args, parent);
        });
        CustomerOrdersSheet sheet(u"acc1"_s, u"b77"_s, u"c55"_s, std::nullopt, true);
        sheet.resize(CustomerOrdersSheet::kIdeal);
        QSignalSpy loaded(sheet.model(), &CustomerOrdersModel::loaded);
        sheet.show();
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY(sheet.cardManager());
        QPointer<QWidget> manager = sheet.cardManager();
        auto *tab = qobject_cast<OrderCardKeysTab *>(manager.data());
        QVERIFY(tab);
        QTRY_COMPARE(tab->codes(), QStringList{u"OLD-0001"_s});
        QCOMPARE(sheet.model()->selected().value_or(QString()), u"4001"_s);
        QCOMPARE(tab->model()->currentOrderNo(), u"4001"_s); // told, not rebuilt
        QTRY_COMPARE(tab->headings(), QStringList{u"本订单"_s});
        QCOMPARE(built, 1);
        const int asked = groupRequests(); // the sheet's badges and the manager's list

        groups = QJsonArray{OrderServer::keyGroup(u"4001"_s, {u"NEW-0002"_s})};
        QTest::mouseClick(sheet.modeButton(), Qt::LeftButton); // back to the orders
        QTRY_VERIFY(!sheet.model()->cardMode());
        QTest::mouseClick(sheet.modeButton(), Qt::LeftButton); // the keys again
        QTRY_COMPARE(groupRequests(), asked + 1);
        QTRY_COMPARE(tab->codes(), QStringList{u"NEW-0002"_s});
        QCOMPARE(sheet.cardManager(), manager.data());
        QCOMPARE(built, 1);
    }

    // Return in a text field of the sheet (a key's note) stays in the field;
    // elsewhere it is still "完成".
    void returnInATextFieldKeepsTheSheet()
    {
        QPointer<NoteManager> manager;
        OrderCardKeysProvider::setFactory([&manager](const OrderCardKeysProvider::Args &, QWidget *parent) -> QWidget * {
            manager = new NoteManager(parent);
            return manager;
        });
        QWidget host;
        host.resize(400, 300);
        host.show();
        QPointer<SheetFrame> frame = CustomerOrdersSheet::present(&host, u"acc1"_s, u"b77"_s, u"c55"_s, std::nullopt, true);
        QVERIFY(frame);
        auto *sheet = static_cast<CustomerOrdersSheet *>(frame->page());
        QTRY_VERIFY(!sheet->model()->loading());
        QTRY_VERIFY(manager);
        QTRY_VERIFY(manager->note->isVisible());
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        manager->note->setFocus();
        QTest::keyClicks(manager->note, u"regular buyer"_s);
        QTest::keyClick(manager->note, Qt::Key_Return);
        QTest::keyClick(manager->note, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::processEvents();
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(manager->note->text(), u"regular buyer"_s);

        // Outside a text field Return closes the sheet.
        sheet->doneButton()->setFocus();
        QTest::keyClick(sheet->doneButton(), Qt::Key_Return);
        QTRY_VERIFY(!frame || !frame->isVisible());
    }
};

VELMORA_TEST(TestOrderKeysOnScreen)
#include "tst_orderkeysonscreen.moc"
