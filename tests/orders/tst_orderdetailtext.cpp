/*
 * Checks, case by case, the plain text rules of OrderDetailText: which action buttons each order
 * status offers and how they are flagged, the confirmation wording, seller, receiver, order and
 * goods rows, money and delivery labels, when a card-status query is needed, and how card keys
 * turn into colours, labels, time lines and badges. Three helpers in the anonymous namespace
 * flatten the returned structs into strings, so each case compares with one QCOMPARE. Each _data
 * slot feeds its same-named test slot through QFETCH. No server or widget is involved; every call
 * works on values built in the test itself.
 */
#include "TestRegistry.h"

#include "Features/Orders/OrderDetailText.h"
#include "Models/NamedColor.h"

#include <QTest>

using namespace Qt::StringLiterals;
using OrderDetailText::Field;

namespace {

// Flattens each button to its title plus +primary and/or +danger, so one list comparison also
// checks the flags and the order of the buttons; a primary button titled X becomes "X+primary".
QStringList titles(const QList<OrderDetailText::ActionButton> &buttons)
{
    QStringList out;
    for (const auto &b : buttons)
        out.append(b.title + (b.primary ? u"+primary"_s : QString()) + (b.danger ? u"+danger"_s : QString()));
    return out;
}

// Renders each field as label=shown value, adding +copy when the field reports it can be copied,
// so one string per row checks text, fallback and copy flag together.
QStringList labels(const QList<Field> &fields)
{
    QStringList out;
    for (const Field &f : fields)
        out.append(f.label + u'=' + f.shown() + (f.copyable() ? u"+copy"_s : QString()));
    return out;
}

// Builds a CardStatusItem from positional strings; injected and redeemed default to empty, so most
// cases leave both time stamps unset.
CardStatusItem card(const QString &code, const QString &status, const QString &text, const QString &injected = {},
                    const QString &redeemed = {})
{
    CardStatusItem c;
    c.code = code;
    c.status = status;
    c.statusText = text;
    c.injectedAt = injected;
    c.redeemedAt = redeemed;
    return c;
}

} // namespace

// The rules behind what the order pane and the buyer's orders sheet show.
class TestOrderDetailText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four paid-like statuses get the full set, the two unpaid spellings get resend and cancel,
    // and anything else falls back to resend alone. The last two rows show the status is matched
    // exactly, with no case folding or trimming.
    void buttonsPerStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("buttons");
        // QStringList equality goes element by element, so these lists fix the button order as
        // well as which buttons appear.
        const QStringList all = {u"手动发货+primary"_s, u"无物流发货"_s, u"重发卡密"_s, u"取消订单+danger"_s};
        const QStringList unpaid = {u"重发卡密"_s, u"取消订单+danger"_s};
        const QStringList resendOnly = {u"重发卡密"_s};
        QTest::newRow("paid") << u"paid"_s << all;
        QTest::newRow("待发货") << u"待发货"_s << all;
        QTest::newRow("pending_ship") << u"pending_ship"_s << all;
        QTest::newRow("pending") << u"pending"_s << all;
        QTest::newRow("pending_payment") << u"pending_payment"_s << unpaid;
        QTest::newRow("待付款") << u"待付款"_s << unpaid;
        QTest::newRow("shipped") << u"shipped"_s << resendOnly;
        QTest::newRow("completed") << u"completed"_s << resendOnly;
        QTest::newRow("empty") << QString() << resendOnly;
        QTest::newRow("letter case counts") << u"PAID"_s << resendOnly;
        QTest::newRow("blank around") << u" paid"_s << resendOnly;
    }
    void buttonsPerStatus()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, buttons);
        QCOMPARE(titles(OrderDetailText::actions(status)), buttons);
    }

    // Only the manual delivery and cancel messages carry the order number; cancel is the one
    // action reported destructive, matching the +danger flag its button gets above.
    void confirmations()
    {
        using A = OrderDetailText::Action;
        QCOMPARE(OrderDetailText::confirmMessage(A::ManualDelivery, u"4001"_s), u"将为订单 4001 执行发货。"_s);
        QCOMPARE(OrderDetailText::confirmMessage(A::NoLogisticsDelivery, u"4001"_s), u"将以无需物流方式确认发货。"_s);
        QCOMPARE(OrderDetailText::confirmMessage(A::ResendCard, u"4001"_s),
                 u"将重新提取并发送新的卡券内容（会消耗库存）。"_s);
        const QString cancel = OrderDetailText::confirmMessage(A::Cancel, u"4001"_s);
        QCOMPARE(cancel, u"取消后无法恢复，确认取消订单 4001？"_s);
        QVERIFY(cancel.endsWith(u"4001？"_s));
        QVERIFY(OrderDetailText::isDestructive(A::Cancel));
        QVERIFY(!OrderDetailText::isDestructive(A::ResendCard));
        QVERIFY(!OrderDetailText::isDestructive(A::ManualDelivery));
        QVERIFY(!OrderDetailText::isDestructive(A::NoLogisticsDelivery));
    }

    // The shown text is the name when one is set, else the id; a name equal to the id gives the
    // same text as no name, which the hint check below relies on to leave the hint empty.
    void sellerText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("no name") << QString() << u"acc1"_s << u"acc1"_s;
        QTest::newRow("name is the id") << u"acc1"_s << u"acc1"_s << u"acc1"_s;
        QTest::newRow("name and id") << u"主号"_s << u"acc1"_s << u"主号"_s;
    }
    void sellerText()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QCOMPARE(OrderDetailText::sellerText(name, id), text);
        // The id is on hover only, and only beside a name that is not the id.
        QCOMPARE(OrderDetailText::sellerHint(name, id), text == id ? QString() : u"账号 ID："_s + id);
    }

    // A phone alone does not make the receiver section show; a name or an address alone does.
    void receiverSection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a phone alone: none") << QString() << u"138"_s << QString() << false;
        QTest::newRow("nothing") << QString() << QString() << QString() << false;
        QTest::newRow("a name") << u"张三"_s << QString() << QString() << true;
        QTest::newRow("an address") << QString() << QString() << u"杭州"_s << true;
    }
    void receiverSection()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, address);
        QFETCH(bool, shown);
        Order o;
        o.receiverName = name;
        o.receiverPhone = phone;
        o.receiverAddress = address;
        QCOMPARE(OrderDetailText::showsReceiver(o), shown);
    }

    // Empty receiver fields show "-" and are not copyable; once the phone is set, that same row
    // turns copyable, so the copy flag follows the value rather than the row.
    void receiverRows()
    {
        Order o;
        o.receiverName = u"张三"_s;
        QCOMPARE(labels(OrderDetailText::receiverFields(o)),
                 QStringList({u"收货人=张三"_s, u"收货电话=-"_s, u"收货地址=-"_s}));
        o.receiverPhone = u"138"_s;
        QCOMPARE(labels(OrderDetailText::receiverFields(o)),
                 QStringList({u"收货人=张三"_s, u"收货电话=138+copy"_s, u"收货地址=-"_s}));
    }

    // With a SKU set the order block gains a trailing 规格 row, while the goods block always has one
    // and shows "-" when unset; in both blocks the amount 12.5 shows as ¥12.5.
    void specRows_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QStringList>("goods");
        QTest::newRow("set") << u"白色"_s
                             << QStringList({u"下单时间=2024-05-01 10:20"_s, u"商品数量=2"_s, u"实际支付=¥12.5"_s,
                                             u"规格=白色"_s})
                             << QStringList({u"商品标题=-"_s, u"商品 ID=i9+copy"_s, u"规格=白色"_s, u"数量=2"_s,
                                             u"实付金额=¥12.5"_s});
        QTest::newRow("unset") << QString()
                               << QStringList({u"下单时间=2024-05-01 10:20"_s, u"商品数量=2"_s, u"实际支付=¥12.5"_s})
                               << QStringList({u"商品标题=-"_s, u"商品 ID=i9+copy"_s, u"规格=-"_s, u"数量=2"_s,
                                               u"实付金额=¥12.5"_s});
    }
    // Both cases fill the same Order and vary only skuInfo; the title is left empty, so title()
    // must fall back to the item id.
    void specRows()
    {
        QFETCH(QString, sku);
        QFETCH(QStringList, info);
        QFETCH(QStringList, goods);
        Order o;
        o.itemId = u"i9"_s;
        o.skuInfo = sku;
        o.quantity = 2;
        o.amount = u"12.5"_s;
        o.placedAt = u"2024-05-01 10:20"_s;
        QCOMPARE(labels(OrderDetailText::orderFields(o)), info);
        QCOMPARE(labels(OrderDetailText::goodsFields(o)), goods);
        QCOMPARE(OrderDetailText::title(o), u"i9"_s); // no title: the item id
    }

    // The nick keeps its tags as literal text in the shown value and is copyable; the empty buyer
    // id shows "-", and the seller row uses the given name while its hint carries the cookie id,
    // as sellerHint does.
    void buyerRows()
    {
        Order o;
        o.buyerNick = u"<b>小明</b>"_s;
        o.cookieId = u"acc1"_s;
        QCOMPARE(labels(OrderDetailText::buyerFields(o, u"主号"_s)),
                 QStringList({u"买家昵称=<b>小明</b>+copy"_s, u"买家 ID=-"_s, u"卖家账号=主号"_s}));
        QCOMPARE(OrderDetailText::buyerFields(o, u"主号"_s).last().hint, u"账号 ID：acc1"_s);
    }

    // money() only prefixes ¥: no rounding, no thousands separators, and an empty amount yields
    // the bare sign rather than "-".
    void money_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("as sent") << u"12.5"_s << u"¥12.5"_s;
        QTest::newRow("empty") << QString() << u"¥"_s;
        QTest::newRow("no separators added") << u"12345.678"_s << u"¥12345.678"_s;
    }
    void money()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(OrderDetailText::money(amount), text);
    }

    // Only the three lowercase codes are translated; any other value, including one differing only
    // in letter case, passes through unchanged, and only an empty value becomes "-".
    void deliveryLabels_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("label");
        QTest::newRow("manual") << u"manual"_s << u"手动发货"_s;
        QTest::newRow("auto") << u"auto"_s << u"自动发货"_s;
        QTest::newRow("scheduled") << u"scheduled"_s << u"定时发货"_s;
        QTest::newRow("express: unchanged") << u"express"_s << u"express"_s;
        QTest::newRow("Chinese: unchanged") << u"无物流"_s << u"无物流"_s;
        QTest::newRow("letter case: unchanged") << u"Manual"_s << u"Manual"_s;
        QTest::newRow("empty") << QString() << u"-"_s;
    }
    void deliveryLabels()
    {
        QFETCH(QString, method);
        QFETCH(QString, label);
        QCOMPARE(OrderDetailText::deliveryLabel(method), label);
    }

    // The query is skipped when there is no delivery content or the content equals the
    // no-logistics marker exactly; one trailing space is enough to make it differ and ask again.
    void cardQuerySkips_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("query");
        QTest::newRow("no content") << QString() << false;
        QTest::newRow("no logistics marker") << u"无物流发货"_s << false;
        QTest::newRow("delivered codes") << u"兑换码：A1"_s << true;
        QTest::newRow("marker with more text") << u"无物流发货 "_s << true;
    }
    void cardQuerySkips()
    {
        QFETCH(QString, content);
        QFETCH(bool, query);
        Order o;
        o.deliveryContent = content;
        QCOMPARE(OrderDetailText::needsCardQuery(o), query);
    }

    // Each known status maps to its own NamedColor and anything else to gray, compared case
    // sensitively. The label is the status text, or 未知 when empty, and for disabled it adds
    // whether an injection time exists, so disabled with an injected time reads 已禁用 · 曾使用.
    void cardStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("injected");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        QTest::newRow("used") << u"used"_s << u"已使用"_s << QString() << NamedColor::green() << u"已使用"_s;
        QTest::newRow("unredeemed") << u"unredeemed"_s << u"未兑换"_s << QString() << NamedColor::blue() << u"未兑换"_s;
        QTest::newRow("in use") << u"in_use"_s << u"使用中"_s << QString() << NamedColor::red() << u"使用中"_s;
        QTest::newRow("disabled, once used") << u"disabled"_s << u"已禁用"_s << u"2024-05-01 10:00:00"_s
                                             << NamedColor::gray() << u"已禁用 · 曾使用"_s;
        QTest::newRow("disabled, never used") << u"disabled"_s << QString() << QString() << NamedColor::gray()
                                              << u"未知 · 未使用"_s;
        QTest::newRow("other letter case is gray") << u"USED"_s << QString() << QString() << NamedColor::gray()
                                                   << u"未知"_s;
    }
    void cardStates()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, injected);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        // The card gets an injected time but never a redeemed one, so the disabled label's suffix
        // depends on injectedAt alone here.
        const CardStatusItem item = card(u"C1"_s, status, text, injected);
        QCOMPARE(OrderDetailText::cardStatusColor(status), color);
        QCOMPARE(item.displayLabel(), label);
    }

    // An injected time wins over a redeemed one; the shown stamp drops the seconds, and a redeemed
    // value with a T separator still comes out as date, space, hours and minutes. With neither set
    // the line is empty.
    void timeLine_data()
    {
        QTest::addColumn<QString>("injected");
        QTest::addColumn<QString>("redeemed");
        QTest::addColumn<QString>("line");
        QTest::newRow("used before redeemed") << u"2024-05-01 10:20:30"_s << u"2024-05-02 08:00:00"_s
                                              << u"使用时间 2024-05-01 10:20"_s;
        QTest::newRow("redeemed only") << QString() << u"2024-05-02T08:00:00"_s << u"兑换时间 2024-05-02 08:00"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void timeLine()
    {
        QFETCH(QString, injected);
        QFETCH(QString, redeemed);
        QFETCH(QString, line);
        QCOMPARE(OrderDetailText::cardTimeLine(card(u"C"_s, u"used"_s, {}, injected, redeemed)), line);
    }

    // Codes of up to four characters show whole; longer ones keep their last four behind an
    // ellipsis, so 51234 becomes …1234. An empty state text falls back to 未知, as in displayLabel.
    void badges_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        QTest::newRow("four characters whole") << u"1234"_s << u"已使用"_s << u"1234 已使用"_s;
        QTest::newRow("five as the last four") << u"51234"_s << u"已使用"_s << u"…1234 已使用"_s;
        QTest::newRow("long") << u"ABCD-EFGH-1234"_s << u"未兑换"_s << u"…1234 未兑换"_s;
        QTest::newRow("empty state text") << u"1234"_s << QString() << u"1234 未知"_s;
    }
    void badges()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QCOMPARE(OrderDetailText::badgeText(card(code, u"used"_s, text)), badge);
    }

    // badgeItems keeps at most two items and keeps the first ones in order, so of A, B and C the
    // second shown is B; an empty list stays empty.
    void threeKeysGiveTwoBadges()
    {
        const QList<CardStatusItem> three = {card(u"A"_s, {}, {}), card(u"B"_s, {}, {}), card(u"C"_s, {}, {})};
        const QList<CardStatusItem> shown = OrderDetailText::badgeItems(three);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).code, u"B"_s);
        QCOMPARE(OrderDetailText::badgeItems({}).size(), 0);
    }
};

// The .moc include must follow because this Q_OBJECT class is declared in a .cpp file rather than
// a header.
VELMORA_TEST(TestOrderDetailText)
#include "tst_orderdetailtext.moc"
