/*
 * Opens an OrderPage, with the chat store from the order bench, for an order served by the fake
 * server at a chosen status and width. It then checks pixels and geometry: the headline symbol
 * drawn for each status, the escrow note beside the price, how a long order number is shrunk or
 * elided yet copied whole, and screenshots of several states. openWith routes the order, builds
 * the page, waits for loading to end and settles the layout, so every check reads a finished page.
 * cleanup destroys the page before stopping the bench it uses.
 */
#include "OrderServer.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "OrderTestBench.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "Features/Orders/OrderPageText.h"
#include "UI/Orders/OrderHeadline.h"
#include "UI/Orders/OrderItemCard.h"
#include "UI/Orders/OrderNumberLabel.h"
#include "UI/Orders/OrderPage.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// How the headline's symbol is painted: some pixels near its colour (its
// shape) and some near white (its inner marks).
struct HeadlineInk
{
    // Opaque pixels that are not white and match the target colour's hue, or any such pixel when
    // the target is grayish.
    int shape = 0;
    // Opaque near-white pixels.
    int marks = 0;
};

// Converts the label's pixmap to ARGB32 and counts only pixels with alpha of at least 250, so
// antialiased edges are ignored. A pixel with every channel above 245 counts as a mark. Otherwise
// it counts as shape when its hue is within 12 of the target's, e.g. target hue 30 and pixel hue
// 38, or whenever the target's saturation is below 30, since a gray target has no meaningful hue.
// A pixel with hue 200 against target hue 30 counts as neither.
HeadlineInk headlineInk(const QLabel *icon, const QColor &color)
{
    HeadlineInk ink;
    const QImage image = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 250)
                continue;
            if (c.red() > 245 && c.green() > 245 && c.blue() > 245)
                ++ink.marks;
            else if (std::abs(c.hslHue() - color.hslHue()) <= 12 || color.hslSaturation() < 30)
                ++ink.shape;
        }
    }
    return ink;
}

} // namespace

// The pushed order page's own look: each state's headline symbol, the
// escrow note beside the price, and a long order number.
class TestOrderPageLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Chat store created by the bench and handed to each page as a raw pointer.
    std::unique_ptr<ChatStore> chat;
    std::unique_ptr<OrderPage> page;

    // The page is looked up by the order_id inside the JSON, so the served order and the page
    // always agree.
    void openWith(const QJsonObject &order, int width = 720)
    {
        OrderServer::serve(f->server, order);
        page = std::make_unique<OrderPage>(order.value(u"order_id"_s).toString(), chat.get());
        page->resize(width, 900);
        page->show();
        QTRY_VERIFY(!page->model()->loading());
        // Fails early if the page ends up in any state other than showing the order.
        QCOMPARE(page->state(), u"order"_s);
        // Settling lets layout and elision finish before any geometry is read.
        ScreenTest::settle(page.get());
    }

    // Copies the default fixture order and overrides only its status.
    static QJsonObject withStatus(const QString &status)
    {
        QJsonObject o = OrderServer::order();
        o.insert(u"status"_s, status);
        return o;
    }

private Q_SLOTS:
    void init() { QVERIFY(startOrderBench(f, chat)); }

    void cleanup()
    {
        page.reset();
        // The bench is stopped only after the page that uses its chat store is gone.
        stopOrderBench(f, chat);
    }

    // Paid, shipped, refunding and refunded each have a drawing of their
    // own; every state's symbol shows its inner mark in white on its colour
    // (the closed order's cross too).
    void headlineSymbolPerState_data()
    {
        QTest::addColumn<QString>("status");
        // True when the drawn symbol is the headline's own icon name, not a substitute.
        QTest::addColumn<bool>("ownDrawing");
        QTest::newRow("已付款") << u"paid"_s << true;
        QTest::newRow("已发货") << u"shipped"_s << true;
        QTest::newRow("退款中") << u"refunding"_s << true;
        QTest::newRow("已退款") << u"refunded"_s << true;
        QTest::newRow("交易关闭") << u"closed"_s << true;
        QTest::newRow("交易成功") << u"completed"_s << false;
    }

    void headlineSymbolPerState()
    {
        QFETCH(QString, status);
        QFETCH(bool, ownDrawing);
        openWith(withStatus(status));
        OrderHeadline *headline = page->headline();
        const OrderPageText::Headline &h = headline->headline();
        const QString drawn = OrderHeadline::drawnSymbol(h.icon);
        // No status may fall back to the generic document symbol.
        QVERIFY(drawn != u"doc.text.fill"_s);
        // Completed must be drawn with a substitute symbol; the other five keep their own.
        QCOMPARE(drawn == h.icon, ownDrawing);
        const HeadlineInk ink = headlineInk(headline->iconLabel(), h.color);
        // The failure messages print the counts, so a threshold miss shows how far off the drawing
        // was.
        QVERIFY2(ink.shape > 200, qPrintable(QString::number(ink.shape)));
        QVERIFY2(ink.marks > 10, qPrintable(QString::number(ink.marks)));
    }

    void statesHaveDistinctSymbols()
    {
        QSet<QString> drawn;
        for (const QString &status : {u"paid"_s, u"shipped"_s, u"refunding"_s, u"refunded"_s, u"closed"_s,
                                      u"completed"_s, u"pending_payment"_s})
            drawn.insert(OrderHeadline::drawnSymbol(OrderPageText::headline(status).icon));
        // Seven statuses must produce seven names; any two sharing a symbol shrink the set.
        QCOMPARE(drawn.size(), 7);
    }

    // "（在支付宝担保账户中）" only while the trade holds the money.
    void escrowNoteOnlyWhileMoneyIsHeld_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("held");
        QTest::newRow("待付款") << u"pending_payment"_s << false;
        QTest::newRow("已付款") << u"paid"_s << true;
        QTest::newRow("待发货") << u"pending_ship"_s << true;
        QTest::newRow("已发货") << u"shipped"_s << true;
        QTest::newRow("退款中") << u"refunding"_s << true;
        QTest::newRow("交易成功") << u"completed"_s << false;
        QTest::newRow("已退款") << u"refunded"_s << false;
        QTest::newRow("交易关闭") << u"closed"_s << false;
        QTest::newRow("已取消") << u"cancelled"_s << false;
        QTest::newRow("unknown") << u"frozen"_s << false;
    }

    void escrowNoteOnlyWhileMoneyIsHeld()
    {
        QFETCH(QString, status);
        QFETCH(bool, held);
        // The text rule is checked on its own first, then against what the page shows.
        QCOMPARE(OrderPageText::moneyHeld(status), held);
        openWith(withStatus(status));
        QLabel *note = page->itemCard()->heldNote();
        // When the money is not held, the note does not exist at all rather than being hidden.
        QCOMPARE(note != nullptr, held);
        if (note) {
            QCOMPARE(note->text(), u"（在支付宝担保账户中）"_s);
            QVERIFY(note->isVisible());
        }
    }

    // A long number at a narrow width: smaller or elided, never cut; the
    // whole number on hover and on "复制".
    void longOrderNumberIsNeverCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("720") << 720;
        QTest::newRow("520") << 520;
        QTest::newRow("360") << 360;
    }

    void longOrderNumberIsNeverCut()
    {
        QFETCH(int, width);
        const QString number = u"3982771045566120938475610293847561"_s;
        openWith(OrderServer::order(number), width);
        OrderNumberLabel *label = page->itemCard()->numberLabel();
        QVERIFY(label->isVisible());
        const QString shown = label->shownText();
        const QFont font = label->shownFont();
        // The shown text, measured in the shown font, must fit the label, with half a pixel
        // allowed for floating-point rounding.
        QVERIFY(QFontMetricsF(font).horizontalAdvance(shown) <= label->width() + 0.5);
        // When elided, the part before the ellipsis must start the number and the part after must
        // end it, so only the middle is dropped.
        if (shown != number) {
            QVERIFY(shown.contains(u'…'));
            QVERIFY(number.startsWith(shown.section(u'…', 0, 0)));
            QVERIFY(number.endsWith(shown.section(u'…', 1, 1)));
        }
        // Nothing beside it is pushed out of the card.
        QToolButton *copy = page->itemCard()->numberCopy();
        QVERIFY(copy->isVisible());
        // The copy button's rectangle is shifted by its parent's position into card coordinates
        // and must lie inside the card.
        QVERIFY(page->itemCard()->rect().contains(copy->geometry().translated(copy->parentWidget()->pos())));
        QVERIFY(label->toolTip().contains(number));
        QTest::mouseClick(copy, Qt::LeftButton);
        // The clipboard receives the full number, not the shown text.
        QCOMPARE(QApplication::clipboard()->text(), number);
    }

    void orderPageScreenshots()
    {
        QJsonObject closed = withStatus(u"closed"_s);
        closed.insert(u"order_id"_s, u"3982771045566120938475610293847561"_s);
        // The closed order uses the long number at 520 wide; the other states use the default
        // number and a shorter capture.
        openWith(closed, 520);
        QVERIFY(captureLooks(page.get(), u"orderpage-closed-520"_s, QSize(520, 900)));
        for (const QString &status : {u"paid"_s, u"shipped"_s, u"refunding"_s, u"refunded"_s}) {
            openWith(withStatus(status), 520);
            QVERIFY(captureLooks(page.get(), u"orderpage-"_s + status + u"-520"_s, QSize(520, 640)));
        }
    }
};

VELMORA_TEST(TestOrderPageLook)
#include "tst_orderpagelook.moc"
