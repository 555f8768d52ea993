/*
 * Tests the order and account list row delegates through their static text and colour helpers, row
 * heights, paint counts in a long list, and screenshots in a light and a dark palette. ValueModel
 * hands each delegate one value per row under its own role, as the list screens do. order(n)
 * varies SKU, bargain flag, quantity, amount, status and failure reason with n, so rows differ.
 * Account rows also read chat state from a ChatStore and from a class-wide set of manually
 * disconnected accounts, which accountRow clears at its end.
 */
#include "Core/ChatStore.h"
#include "Models/Account.h"
#include "Models/NamedColor.h"
#include "Models/Order.h"
#include "UI/Accounts/AccountRow.h"
#include "UI/Orders/OrderRow.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QAbstractListModel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A plain list of values under one role, as the list screens hand them over.
template<class T>
class ValueModel : public QAbstractListModel
{
public:
    // Owns the values it serves. names is optional and is served per row under
    // OrderRow::kAccountNameRole.
    ValueModel(QList<T> values, int role, QStringList names = {})
        : m_values(std::move(values))
        , m_role(role)
        , m_names(std::move(names))
    {
    }
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_values.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // at() needs an in-range row, and the view asks only for rows below rowCount.
        if (role == m_role)
            return QVariant::fromValue(m_values.at(index.row()));
        // QStringList::value gives an empty string past the end, so a model built without names
        // serves an empty account name.
        if (role == OrderRow::kAccountNameRole)
            return m_names.value(index.row());
        return {};
    }

private:
    QList<T> m_values;
    int m_role;
    QStringList m_names;
};

// For example, n = 12 gives id 4000012, a SKU (12 % 3 == 0), bargain (12 % 4 == 0), quantity 1 + 0
// = 1, amount "112.50", status completed (12 is even) and no failure reason (12 % 5 != 0).
Order order(int n)
{
    Order o;
    o.orderId = QString::number(4000000 + n);
    o.buyerNick = u"买家%1"_s.arg(n);
    o.itemTitle = u"九成新 机械键盘 青轴 带原装包装盒和说明书，支持当面验货"_s;
    o.skuInfo = n % 3 == 0 ? u"黑色 青轴"_s : QString();
    o.isBargain = n % 4 == 0;
    o.quantity = 1 + n % 3;
    o.amount = u"%1.50"_s.arg(100 + n % 50);
    o.status = n % 2 ? u"pending_ship"_s : u"completed"_s;
    o.placedAt = u"2024-05-01 12:30"_s;
    o.deliveryFailReason = n % 5 == 0 ? u"卡券库存不足，请补充后重新发货"_s : QString();
    return o;
}

} // namespace

class TestListRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buyerName_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        // The shown name falls back from nickname to buyer id, then to a fixed placeholder when
        // both are empty.
        QTest::newRow("nickname") << u"小王"_s << u"u1"_s << u"小王"_s;
        QTest::newRow("id only") << QString() << u"u1"_s << u"u1"_s;
        QTest::newRow("neither") << QString() << QString() << u"买家"_s;
    }

    void buyerName()
    {
        QFETCH(QString, nick);
        QFETCH(QString, id);
        QFETCH(QString, shown);
        Order o;
        o.buyerNick = nick;
        o.buyerId = id;
        QCOMPARE(OrderRow::buyerName(o), shown);
    }

    void statusColor_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::newRow("pending_ship") << u"pending_ship"_s << u"待发货"_s << NamedColor::orange();
        QTest::newRow("shipped") << u"shipped"_s << u"已发货"_s << NamedColor::orange();
        QTest::newRow("completed") << u"completed"_s << u"交易成功"_s << OrderStatus::meta(u"completed"_s).color;
        // A status already written in Chinese is not a known key: its label is the given text and
        // its colour is gray.
        QTest::newRow("Chinese text") << u"待发货"_s << u"待发货"_s << NamedColor::gray();
    }

    void statusColor()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(OrderStatus::meta(status).label, label);
        QCOMPARE(OrderRow::statusColor(status), color);
    }

    void priceParts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("parts");
        // The amount splits at the first point only, so "12.5.3" gives "12" and "5.3". No point
        // gives one part, and an empty amount gives none.
        QTest::newRow("12.50") << u"12.50"_s << QStringList{u"12"_s, u"50"_s};
        QTest::newRow("no point") << u"12"_s << QStringList{u"12"_s};
        QTest::newRow("two points") << u"12.5.3"_s << QStringList{u"12"_s, u"5.3"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void priceParts()
    {
        QFETCH(QString, amount);
        QFETCH(QStringList, parts);
        QCOMPARE(OrderRow::priceParts(amount), parts);
    }

    void failureLineAddsHeight()
    {
        QListView view;
        OrderRow row(&view);
        Order plain = order(1);
        Order failed = plain;
        // Only a non-empty reason produces the prefixed failure line, and that line must make the
        // row taller at width 600.
        failed.deliveryFailReason = u"库存不足"_s;
        QCOMPARE(OrderRow::failureText(plain), QString());
        QCOMPARE(OrderRow::failureText(failed), u"发货失败：库存不足"_s);
        QVERIFY(row.rowHeight(failed, 600) > row.rowHeight(plain, 600));
    }

    // Ten thousand rows: only the rows in sight are painted, also after a jump.
    void longListPaintsOnlyVisibleRows()
    {
        QList<Order> orders;
        QStringList names;
        for (int i = 0; i < 10000; ++i) {
            orders << order(i);
            names << u"数码小铺"_s;
        }
        ValueModel<Order> model(orders, OrderRow::kOrderRole, names);
        QListView view;
        // Rows differ in height, so uniform sizes stay off. Per-pixel scrolling makes the jump
        // land mid-list rather than on a row boundary.
        view.setUniformItemSizes(false);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        auto *row = new OrderRow(&view);
        view.setItemDelegate(row);
        view.setModel(&model);
        view.resize(640, 800);
        ScreenTest::settle(&view);
        // order(1) has no SKU and no failure line, so its height serves as the smallest row. If it
        // were 100 px, visible = 800 / 100 + 2 = 10, and up to 20 paints would be allowed.
        const int minRow = row->rowHeight(order(1), 640);
        const int visible = 800 / minRow + 2;
        QVERIFY2(row->paintCount() <= 2 * visible, qPrintable(QString::number(row->paintCount())));
        QVERIFY(row->paintCount() > 0);

        const int before = row->paintCount();
        // After jumping to the middle, QTRY waits until at least one new paint happens.
        // processEvents then flushes the remaining paints before the increase is bounded.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        QTRY_VERIFY(row->paintCount() > before);
        QCoreApplication::processEvents();
        QVERIFY2(row->paintCount() - before <= 2 * visible, qPrintable(QString::number(row->paintCount() - before)));
    }

    void orderRowScreenshots()
    {
        Order tagged = order(12); // SKU, 小刀 and a quantity
        // A long reason fills the failure line in the capture.
        tagged.deliveryFailReason = u"卡券库存不足，请补充后在订单详情里重新发货；多次失败时检查卡券类型"_s;
        Order plain = order(7);
        // An amount without a point draws the price as a single part.
        plain.amount = u"88"_s;
        Order anonymous = order(1);
        anonymous.buyerNick.clear();
        anonymous.itemTitle = u"短标题"_s;
        // The second row gets an empty account name.
        ValueModel<Order> model({tagged, plain, anonymous}, OrderRow::kOrderRole,
                                {u"数码小铺（旗舰）"_s, QString(), u"二号店"_s});
        QListView view;
        view.setItemDelegate(new OrderRow(&view));
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        // Row 1 is current, so the selected look appears in both captures.
        view.setCurrentIndex(model.index(1, 0));
        // Each palette produces its own named capture, and an empty result fails the test.
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            view.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&view, u"order-rows-"_s + name, QSize(560, 520)).isEmpty());
        }
    }

    void accountRow_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("remark");
        // absent leaves the store without a chat entry for acc-1. manual lists it, not connected,
        // and also puts it in the manually disconnected set.
        QTest::addColumn<QString>("chatState"); // "connected", "down", "manual", "absent"
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("chatLine");
        QTest::addColumn<QString>("title");
        QTest::newRow("online, no remark") << true << true << QString() << u"connected"_s << u"在线"_s << QString()
                                           << u"acc-1"_s;
        QTest::newRow("down: red line") << true << false << u"一号店"_s << u"down"_s << u"离线"_s
                                        << u"聊天：连接已断开，等待自动重连"_s << u"一号店"_s;
        QTest::newRow("disconnected by hand: none") << true << false << u"一号店"_s << u"manual"_s << u"离线"_s
                                                    << QString() << u"一号店"_s;
        QTest::newRow("not listed: none") << true << false << u"一号店"_s << u"absent"_s << u"离线"_s << QString()
                                          << u"一号店"_s;
        // A switched-off account shows no chat line even while chat is down, and its dot is gray.
        QTest::newRow("switched off: never") << false << false << u"一号店"_s << u"down"_s << u"已停用"_s
                                             << QString() << u"一号店"_s;
    }

    void accountRow()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, online);
        QFETCH(QString, remark);
        QFETCH(QString, chatState);
        QFETCH(QString, word);
        QFETCH(QString, chatLine);
        QFETCH(QString, title);
        ChatStore store;
        // For absent, setAccounts is never called, so the store holds no chat account at all.
        if (chatState != u"absent"_s) {
            ChatAccount chat;
            chat.accountId = u"acc-1"_s;
            chat.connected = chatState == u"connected"_s;
            chat.status = u"active"_s;
            store.setAccounts({chat});
        }
        // The set is set through the class rather than the store instance, so it is set for every
        // row and emptied again below, keeping it from reaching the next row or test.
        ChatStore::setManualDisconnected(chatState == u"manual"_s ? QSet<QString>{u"acc-1"_s} : QSet<QString>{});
        Account a;
        a.id = u"acc-1"_s;
        a.remark = remark;
        a.enabled = enabled;
        a.online = online;
        a.disableReason = u"风控限制"_s;
        QListView view;
        AccountRow row(&store, &view);
        QCOMPARE(AccountRow::title(a), title);
        QCOMPARE(AccountRow::stateWord(a), word);
        QCOMPARE(row.chatLine(a).text, chatLine);
        QCOMPARE(AccountRow::repliesText(a), u"今日回复 0"_s);
        // Dot colour: green when online, orange when enabled but offline, gray when switched off.
        QCOMPARE(AccountRow::dotColor(a),
                 online ? NamedColor::green() : enabled ? NamedColor::orange() : NamedColor::gray());
        ChatStore::setManualDisconnected({});
    }

    void accountRowScreenshots()
    {
        ChatStore store;
        // Only acc-2 gets a chat entry, and connected is left unset. acc-1 and acc-3 have none, so
        // the three rows show different chat lines.
        ChatAccount down;
        down.accountId = u"acc-2"_s;
        down.status = u"active"_s;
        store.setAccounts({down});
        Account online;
        online.id = u"acc-1"_s;
        // The chained assignment sets both enabled and online.
        online.enabled = online.online = true;
        online.todayReplyCount = 128;
        Account offline;
        offline.id = u"acc-2"_s;
        offline.remark = u"二号店（闲置数码）"_s;
        offline.enabled = true;
        offline.pushEnabled = false;
        Account off;
        off.id = u"acc-3"_s;
        off.remark = u"停用的店"_s;
        off.disableReason = u"风控限制，需人工验证"_s;
        // No names are passed, so every row's account name is empty. Account rows do not ask for
        // it in the shown code.
        ValueModel<Account> model({online, offline, off}, AccountRow::kAccountRole);
        QListView view;
        view.setItemDelegate(new AccountRow(&store, &view));
        view.setModel(&model);
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            view.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&view, u"account-rows-"_s + name, QSize(560, 260)).isEmpty());
        }
    }
};

VELMORA_TEST(TestListRows)
#include "tst_listrows.moc"
