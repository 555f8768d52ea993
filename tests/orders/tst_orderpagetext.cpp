/*
 * Tests OrderPageText and two order widgets as plain values, with no server: the headline per
 * status, the pill bar and overflow menu, receiver and detail rows, the choice of merchant name,
 * delivery text, the buyer avatar's colour, initial and placeholder, and the card-key card's
 * expiry text and blocks. Helpers flatten lists of structs into strings with markers ("*" filled,
 * "!" destructive, "+copy" copyable), so each case is a single QStringList comparison. Data-driven
 * slots pair a _data table with a body that fetches its columns by name.
 */
#include "TestRegistry.h"

#include "Features/Orders/OrderPageText.h"
#include "Models/NamedColor.h"
#include "UI/Orders/OrderBuyerAvatar.h"
#include "UI/Orders/OrderCardKeysCard.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = OrderPageText::BarItem::Kind;

namespace {

// Appends "*" for a filled item and "!" for a destructive one, e.g. "手动发货*" or "取消订单!".
QStringList barTitles(const QList<OrderPageText::BarItem> &items)
{
    QStringList out;
    for (const OrderPageText::BarItem &item : items)
        out.append(item.title + (item.filled ? u"*"_s : QString()) + (item.destructive ? u"!"_s : QString()));
    return out;
}

// Sets only the receiver fields; everything else keeps the Order defaults.
Order withReceiver(const QString &name, const QString &phone, const QString &address)
{
    Order o;
    o.receiverName = name;
    o.receiverPhone = phone;
    o.receiverAddress = address;
    return o;
}

// Each row becomes "label=shown", plus "+copy" when copyable. The expectations below show empty
// values coming out as "-" with no copy mark.
QStringList pageRowTexts(const QList<OrderDetailText::Field> &rows)
{
    QStringList out;
    for (const OrderDetailText::Field &f : rows)
        out.append(f.label + u"="_s + f.shown() + (f.copyable() ? u"+copy"_s : QString()));
    return out;
}

} // namespace

// What the pushed order page shows, as values: headlines, the bar and its
// menu per status, the detail rows, names and the buyer's avatar colour.
class TestOrderPageText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headline_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        const QString paid = u"买家已付款，请尽快发货"_s;
        const QString paidSub = u"及时发货可提升买家体验"_s;
        QTest::newRow("pending_payment") << u"pending_payment"_s << u"等待买家付款"_s << u"买家拍下后尚未付款"_s
                                         << u"creditcard.fill"_s << NamedColor::orange();
        QTest::newRow("pending_ship") << u"pending_ship"_s << paid << paidSub << u"shippingbox.fill"_s
                                      << NamedColor::orange();
        // The codes pending and paid share pending_ship's headline.
        QTest::newRow("pending = pending_ship") << u"pending"_s << paid << paidSub << u"shippingbox.fill"_s
                                                << NamedColor::orange();
        QTest::newRow("paid = pending_ship") << u"paid"_s << paid << paidSub << u"shippingbox.fill"_s
                                             << NamedColor::orange();
        QTest::newRow("shipped") << u"shipped"_s << u"已发货，待买家确认收货"_s << u"等待买家确认收货"_s
                                 << u"box.truck.fill"_s << NamedColor::orange();
        QTest::newRow("completed") << u"completed"_s << u"交易成功"_s << u"买家已确认收货"_s
                                   << u"checkmark.seal.fill"_s << NamedColor::green();
        QTest::newRow("refunding") << u"refunding"_s << u"买家申请退款，请处理"_s << u"请尽快与买家沟通处理"_s
                                   << u"arrow.uturn.backward.circle.fill"_s << NamedColor::red();
        QTest::newRow("refunded") << u"refunded"_s << u"订单已退款"_s << u"款项已退回买家"_s
                                  << u"yensign.circle.fill"_s << NamedColor::purple();
        QTest::newRow("closed") << u"closed"_s << u"交易关闭"_s << u"订单已关闭"_s << u"xmark.circle.fill"_s
                                << NamedColor::gray();
        // A Chinese label is not a code: the status word, gray, no subtitle.
        QTest::newRow("待发货 label") << u"待发货"_s << u"待发货"_s << QString() << u"doc.text.fill"_s
                                   << NamedColor::gray();
        // An empty status gets a fixed title instead of an empty one.
        QTest::newRow("empty") << QString() << u"未知状态"_s << QString() << u"doc.text.fill"_s << NamedColor::gray();
        QTest::newRow("other") << u"frozen"_s << u"frozen"_s << QString() << u"doc.text.fill"_s << NamedColor::gray();
    }
    void headline()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, sub);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        const OrderPageText::Headline h = OrderPageText::headline(status);
        QCOMPARE(h.title, title);
        QCOMPARE(h.sub, sub);
        QCOMPARE(h.icon, icon);
        QCOMPARE(h.color, color);
    }

    void barAndMenu_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QStringList>("pills");
        const QStringList shippablePills = {u"无物流发货"_s, u"手动发货*"_s};
        QTest::newRow("paid") << u"paid"_s << QStringList{u"重发卡密"_s, u"取消订单!"_s, u"复制订单号"_s}
                              << shippablePills;
        // Unlike the headline, the bar treats the label 待发货 the same as paid.
        QTest::newRow("待发货") << u"待发货"_s << QStringList{u"重发卡密"_s, u"取消订单!"_s, u"复制订单号"_s}
                             << shippablePills;
        QTest::newRow("pending_payment") << u"pending_payment"_s << QStringList{u"取消订单!"_s, u"复制订单号"_s}
                                         << QStringList{u"重发卡密*"_s};
        QTest::newRow("shipped") << u"shipped"_s << QStringList{u"复制订单号"_s} << QStringList{u"重发卡密*"_s};
        // An empty status still offers copying in the menu and a filled resend pill.
        QTest::newRow("empty") << QString() << QStringList{u"复制订单号"_s} << QStringList{u"重发卡密*"_s};
    }
    void barAndMenu()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, menu);
        QFETCH(QStringList, pills);
        const auto menuItems = OrderPageText::menuItems(status);
        const auto pillItems = OrderPageText::pills(status);
        QCOMPARE(barTitles(menuItems), menu);
        QCOMPARE(barTitles(pillItems), pills);
        // Resending is reachable exactly once.
        int resend = 0;
        // Menu and pills are concatenated, so resend may sit in either list but must appear
        // exactly once across both.
        for (const auto &item : menuItems + pillItems)
            resend += item.kind == Kind::Resend ? 1 : 0;
        QCOMPARE(resend, 1);
    }

    void receiver_data()
    {
        QTest::addColumn<Order>("order");
        QTest::addColumn<QStringList>("rows"); // the receiver rows only
        QTest::newRow("name phone address")
            << withReceiver(u"张三"_s, u"138"_s, u"杭州"_s) << QStringList{u"收货人=张三 138+copy"_s, u"收货地址=杭州+copy"_s};
        // A phone alone yields no receiver rows at all, not even the address row.
        QTest::newRow("phone alone: no rows") << withReceiver({}, u"138"_s, {}) << QStringList{};
        QTest::newRow("name and address") << withReceiver(u"张三"_s, {}, u"杭州"_s)
                                          << QStringList{u"收货人=张三+copy"_s, u"收货地址=杭州+copy"_s};
        // Without a name, the phone takes its place in the receiver row.
        QTest::newRow("phone and address") << withReceiver({}, u"138"_s, u"杭州"_s)
                                           << QStringList{u"收货人=138+copy"_s, u"收货地址=杭州+copy"_s};
        // The address row is always present once there is a name; empty, it shows "-" without
        // copy.
        QTest::newRow("name alone") << withReceiver(u"张三"_s, {}, {})
                                    << QStringList{u"收货人=张三+copy"_s, u"收货地址=-"_s};
    }
    void receiver()
    {
        QFETCH(Order, order);
        QFETCH(QStringList, rows);
        QStringList got;
        // Only rows whose label starts with 收货 are kept, so the other detail rows do not affect
        // these cases.
        for (const QString &row : pageRowTexts(OrderPageText::detailRows(order, u"店"_s))) {
            if (row.startsWith(u"收货"_s))
                got.append(row);
        }
        QCOMPARE(got, rows);
    }

    void detailRowsAndQuantity()
    {
        Order o;
        o.orderId = u"4001"_s;
        o.buyerId = u"b77"_s;
        o.itemId = QString();
        o.quantity = 1;
        o.placedAt = u"2024-05-01 10:20"_s;
        // Quantity 1 adds no quantity row and an empty quantity text; an unrated order has no
        // rating row; the buyer nickname falls back to the buyer id; an empty item id shows "-"
        // without copy.
        QCOMPARE(pageRowTexts(OrderPageText::detailRows(o, u"主号"_s)),
                 QStringList({u"商家=主号"_s, u"买家昵称=b77+copy"_s, u"商品ID=-"_s, u"下单时间=2024-05-01 10:20"_s}));
        QCOMPARE(OrderPageText::quantityText(o), QString());
        o.quantity = 2;
        o.isRated = true;
        o.buyerNick = u"小明"_s;
        o.itemId = u"123"_s;
        // An empty merchant name shows "-"; quantity 2 adds a row after the item id, and a rated
        // order adds a rating row at the end.
        QCOMPARE(pageRowTexts(OrderPageText::detailRows(o, QString())),
                 QStringList({u"商家=-"_s, u"买家昵称=小明+copy"_s, u"商品ID=123+copy"_s, u"数量=2"_s,
                              u"下单时间=2024-05-01 10:20"_s, u"评价=已评价"_s}));
        QCOMPARE(OrderPageText::quantityText(o), u"x2"_s);
        // With no title set, the item title falls back to the item id.
        QCOMPARE(OrderPageText::itemTitle(o), u"123"_s);
    }

    void merchantName()
    {
        Order o;
        o.cookieId = u"acc1"_s;
        ChatAccount unnamed;
        unnamed.accountId = u"acc1"_s;
        ChatAccount other;
        other.accountId = u"acc2"_s;
        other.displayName = u"别的店"_s;
        // The looked-up account name wins; without it the chat's name for
        // the account, else the id, never an empty text.
        QCOMPARE(OrderPageText::merchantName(o, {other, unnamed}, u"主号"_s), u"主号"_s);
        // The matching account has no display name yet, so the id is used; the other account's
        // name is never taken.
        QCOMPARE(OrderPageText::merchantName(o, {other, unnamed}, QString()), u"acc1"_s);
        unnamed.displayName = u"小鹿二手店"_s;
        QCOMPARE(OrderPageText::merchantName(o, {other, unnamed}, QString()), u"小鹿二手店"_s);
        unnamed.remark = u"主店"_s;
        QCOMPARE(OrderPageText::merchantName(o, {other, unnamed}, QString()), u"主店"_s);
        // With no accounts, the id is used.
        QCOMPARE(OrderPageText::merchantName(o, {}, QString()), u"acc1"_s);
    }

    void delivery()
    {
        Order o;
        o.deliveryContent = u"兑换码"_s;
        // Delivery content alone does not count as a delivery; a failure reason does.
        QVERIFY(!OrderPageText::hasDelivery(o));
        o.deliveryFailReason = u"库存不足"_s;
        QVERIFY(OrderPageText::hasDelivery(o));
        QCOMPARE(OrderPageText::methodLabel(QString()), QString());
        QCOMPARE(OrderPageText::methodLabel(u"manual"_s), u"手动发货"_s);
        QCOMPARE(OrderPageText::methodLabel(u"auto"_s), u"自动发货"_s);
        QCOMPARE(OrderPageText::methodLabel(u"scheduled"_s), u"定时发货"_s);
        // Known method codes get a label, an unknown code passes through unchanged and an empty
        // one stays empty.
        QCOMPARE(OrderPageText::methodLabel(u"express"_s), u"express"_s);
    }

    // The colour follows the buyer id, never the nickname, and the index is
    // always one of the eight.
    void avatarColour()
    {
        Order a;
        a.buyerId = u"buyer_1001"_s;
        a.buyerNick = u"爱吃橘子的猫"_s;
        Order b = a;
        b.buyerNick = u"另一个昵称"_s;
        // Two orders differing only in nickname must get the same colour.
        QCOMPARE(OrderBuyerAvatar::color(a.buyerId), OrderBuyerAvatar::color(b.buyerId));
        QCOMPARE(OrderBuyerAvatar::palette().size(), 8);
        QCOMPARE(OrderBuyerAvatar::palette().first(), NamedColor::blue());
        QCOMPARE(OrderBuyerAvatar::palette().last(), NamedColor::brown());
        QSet<int> seen;
        // Over 2000 ids from b0 to b1999, every index must be in range and all eight must occur at
        // least once.
        for (int i = 0; i < 2000; ++i) {
            const int index = OrderBuyerAvatar::paletteIndex(u"b%1"_s.arg(i));
            QVERIFY(index >= 0 && index < 8);
            seen.insert(index);
        }
        QCOMPARE(seen.size(), 8);
        // Even an empty id maps into the palette.
        const int empty = OrderBuyerAvatar::paletteIndex(QString());
        QVERIFY(empty >= 0 && empty < 8);
    }

    void avatarLetter_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("letter");
        QTest::newRow("nickname") << u"晚风"_s << u"b1"_s << u"晚"_s;
        QTest::newRow("id when no nickname") << QString() << u"b1"_s << u"b"_s;
        // With neither nickname nor id, a fixed placeholder character is used.
        QTest::newRow("neither") << QString() << QString() << u"买"_s;
    }
    void avatarLetter()
    {
        QFETCH(QString, nick);
        QFETCH(QString, id);
        QFETCH(QString, letter);
        Order o;
        o.buyerNick = nick;
        o.buyerId = id;
        QCOMPARE(OrderBuyerAvatar::initial(o), letter);
        // The placeholder is painted in the buyer's colour.
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        OrderBuyerAvatar::paintPlaceholder(p, QRectF(0, 0, 40, 40), o);
        p.end();
        const QColor bottom = image.pixelColor(20, 38);
        const QColor base = OrderBuyerAvatar::color(id);
        // Only red and blue are compared, within 40 each, to tolerate shading while still telling
        // the palette's colours apart.
        QVERIFY2(std::abs(bottom.red() - base.red()) < 40 && std::abs(bottom.blue() - base.blue()) < 40,
                 qPrintable(bottom.name() + u" "_s + base.name()));
    }

    void remaining_data()
    {
        // Zero is a sentinel for a far-future expiry; negative values lie in the past.
        QTest::addColumn<qint64>("seconds"); // from now; 0: the year 2099
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // 90 seconds is shown as 1 minute, so partial minutes are dropped; at 20 minutes the
        // colour is still red, and at 25 it is green.
        QTest::newRow("90 s") << qint64(90) << u"1分钟"_s << NamedColor::red();
        QTest::newRow("20 min") << qint64(1200) << u"20分钟"_s << NamedColor::red();
        QTest::newRow("25 min") << qint64(25 * 60) << u"25分钟"_s << NamedColor::green();
        QTest::newRow("3 h 5 min") << qint64(3 * 3600 + 5 * 60) << u"3小时5分钟"_s << NamedColor::green();
        QTest::newRow("2 d 3 h") << qint64(2 * 86400 + 3 * 3600) << u"2天3小时"_s << NamedColor::green();
        QTest::newRow("2099") << qint64(0) << u"永久有效"_s << NamedColor::green();
        QTest::newRow("past") << qint64(-60) << u"已过期"_s << NamedColor::red();
    }
    void remaining()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // A fixed now makes the remaining time independent of the clock running the test.
        const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
        CardStatusItem item;
        item.code = u"VPN-1"_s;
        item.status = u"unredeemed"_s;
        item.expiresAt = seconds == 0 ? u"2099-01-01 00:00:00"_s
                                      : now.addSecs(seconds).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // What the card-key card shows after "到期：".
        OrderCardKeysCard card({item}, false, now);
        // The first block's fourth text holds the expiry wording; the card gets its reference time
        // from the constructor.
        QCOMPARE(card.blockTexts().first().at(3), text);
        QCOMPARE(card.expiryColours().first(), color);
    }

    void cardKeyBlocks()
    {
        CardStatusItem used;
        used.code = u"VPN-1"_s;
        used.status = u"disabled"_s;
        used.statusText = u"已禁用"_s;
        used.injectedAt = u"2024-05-02 09:00:00"_s;
        used.redeemedAt = u"2024-05-03 09:00:00"_s;
        CardStatusItem fresh;
        fresh.code = u"VPN-2"_s;
        fresh.status = u"unredeemed"_s;
        fresh.statusText = u"未兑换"_s;
        fresh.expiresAt = u"not a time"_s;
        // With items present and the flag true, the card shows the items and no progress row;
        // waiting, below, has no items and shows it.
        OrderCardKeysCard card({used, fresh}, true, QDateTime::currentDateTime());
        QVERIFY(!card.showsLoading()); // items are shown: no progress row
        // The disabled key that has a redemption time reads "已禁用 · 曾使用", and its time line is
        // built from injectedAt, cut to minutes. An expiry that cannot be parsed leaves the fourth
        // text empty.
        QCOMPARE(card.blockTexts(),
                 QList<QStringList>({{u"VPN-1"_s, u"已禁用 · 曾使用"_s, u"使用时间 2024-05-02 09:00"_s, QString()},
                                     {u"VPN-2"_s, u"未兑换"_s, QString(), QString()}}));
        OrderCardKeysCard waiting({}, true, QDateTime::currentDateTime());
        QVERIFY(waiting.showsLoading());
    }
};

VELMORA_TEST(TestOrderPageText)
#include "tst_orderpagetext.moc"
