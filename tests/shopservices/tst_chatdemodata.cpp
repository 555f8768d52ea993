/*
 * Runs the endpoint functions against the fake server's built-in demo data, logged in as the demo
 * user, to check that the demo answers the calls of the chat window and side tools with data that
 * fits together. Each test function gets a new fixture, so changes made in one test, such as sent
 * messages, a blacklist entry or a cancelled order, are gone before the next. The assertions rely
 * on the demo set's contents: three accounts, one conversation paged as 30 and then 15 messages,
 * two orders for buyer_1001, four shop items and a thirty-day trend.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/BlacklistServices.h"
#include "Core/Services/CardStatusServices.h"
#include "Core/Services/ChatServices.h"
#include "Core/Services/MessageServices.h"
#include "Core/Services/OrderServices.h"
#include "Core/Services/QuickReplyServices.h"
#include "Core/Services/ShopItemServices.h"
#include "Core/ServerDay.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

// The demo data set answers the endpoint functions the way the chat window
// and the side tools will call them.
class TestChatDemoData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        // The demo routes go in before the login below, which is sent to this same server.
        f->server.installDemoData();
        QJsonObject login;
        login.insert(u"username"_s, u"demo"_s);
        login.insert(u"password"_s, u"demo"_s);
        // Logs in through the shared client and saves the returned token and refresh token in the
        // shared auth store, so later calls in the test go out as the demo user.
        const QJsonObject reply =
            awaitTask(APIClient::shared().jsonAny(HTTPMethod::POST, u"/api/v1/auth/login"_s, login)).toObject();
        AuthStore::shared().save(reply.value(u"token"_s).toString(), reply.value(u"refresh_token"_s).toString(),
                                 u"demo"_s, true);
    }
    void cleanup() { f.reset(); }

    void accountsConversationsAndPaging()
    {
        const QList<ChatAccount> accounts = awaitTask(API::chatAccounts());
        QCOMPARE(accounts.size(), 3);
        // The conversation list is expected newest first, with the whole list on one page.
        const auto page = awaitTask(API::conversations(accounts.first().accountId, std::nullopt, false, false));
        QVERIFY(page.items.size() >= 2);
        QVERIFY(!page.hasMore);
        QVERIFY(page.items.first().lastMessageTime >= page.items.last().lastMessageTime);

        // The long conversation has an older page behind the latest one.
        const auto latest = awaitTask(API::messages(u"demo-shop-2"_s, u"demo_cid_2_1"_s, std::nullopt));
        // 30 is the page limit: the long conversation gives a full first page with a cursor, and
        // the cursor fetch returns the remaining 15 with no more after them.
        QCOMPARE(latest.items.size(), 30);
        QVERIFY(latest.hasMore);
        QVERIFY(latest.nextCursor);
        const auto older = awaitTask(API::messages(u"demo-shop-2"_s, u"demo_cid_2_1"_s, latest.nextCursor));
        QCOMPARE(older.items.size(), 15);
        QVERIFY(!older.hasMore);
        // The older page ends before the latest page begins, so the two pages do not overlap.
        QVERIFY(older.items.last().time < latest.items.first().time);
    }

    void sendRecallAndRead()
    {
        const QString acc = u"demo-shop-1"_s;
        const QString cid = u"demo_cid_1_1"_s;
        awaitTask(API::sendText(acc, cid, u"buyer_1001"_s, u"今天发货"_s));
        auto page = awaitTask(API::messages(acc, cid, std::nullopt));
        // A freshly sent text is the last item of the latest page and is marked as the seller's
        // own.
        const ChatMessage sent = page.items.last();
        QCOMPARE(sent.text, u"今天发货"_s);
        QVERIFY(sent.isSelf);

        // A real 4x4 PNG is encoded here. chatImagePayload keeps PNG bytes unchanged, so the
        // downloaded image can be compared byte for byte with these bytes.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QByteArray png = [&] {
            QByteArray b;
            QBuffer buffer(&b);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return b;
        }();
        const auto payload = API::chatImagePayload(png);
        QVERIFY(payload);
        awaitTask(API::sendImage(acc, cid, u"buyer_1001"_s, payload->data, payload->fileName, payload->mimeType));
        page = awaitTask(API::messages(acc, cid, std::nullopt));
        QCOMPARE(page.items.last().type, u"image"_s);
        QCOMPARE(awaitTask(API::downloadImage(page.items.last().images.value(0))), png);

        // Recalls the earlier text by its id and time, not the image sent after it.
        awaitTask(API::recall(acc, sent.messageId, sent.time));
        page = awaitTask(API::messages(acc, cid, std::nullopt));
        // The image stays last, so the recall shows up as a system entry just before it.
        QCOMPARE(page.items.at(page.items.size() - 2).type, u"system"_s);

        // Marking read up to the sent message's time is expected to clear that conversation's
        // unread count; the loop checks only the matching cid.
        awaitTask(API::markConversationRead(acc, cid, sent.time));
        const auto conversations = awaitTask(API::conversations(acc, std::nullopt, false, false));
        for (const Conversation &c : conversations.items) {
            if (c.cid == cid)
                QCOMPARE(c.unreadCount, 0);
        }
    }

    void sideToolsAndOrders()
    {
        const QString acc = u"demo-shop-1"_s;
        QVERIFY(!awaitTask(API::quickPhrases()).isEmpty());
        const QList<QuickImage> images = awaitTask(API::quickImages());
        QVERIFY(!images.isEmpty());
        QVERIFY(QImage::fromData(awaitTask(API::downloadImage(images.first().imageUrl))).width() > 0);

        // The official blacklist flag is read, set, then read again to show that the change sticks
        // within the test.
        QVERIFY(!awaitTask(API::officialBlacklisted(acc, u"demo_cid_1_1"_s)));
        awaitTask(API::changeOfficialBlacklist(acc, u"demo_cid_1_1"_s, true));
        QVERIFY(awaitTask(API::officialBlacklisted(acc, u"demo_cid_1_1"_s)));

        // Buyer_1001's two orders are matched by a summary total of 2 and by card statuses for two
        // orders.
        const QList<CustomerOrder> orders = awaitTask(API::customerOrders(acc, u"buyer_1001"_s, u"demo_cid_1_1"_s));
        QCOMPARE(orders.size(), 2);
        const BuyerSummary summary = awaitTask(API::buyerSummary(acc, u"buyer_1001"_s, false));
        QCOMPARE(summary.total, 2);
        const API::CardStatuses cards = awaitTask(API::cardStatusForBuyer(acc, u"buyer_1001"_s, false));
        QCOMPARE(cards.orders.size(), 2);

        // The order pane's demo cases: a failed delivery and one without logistics.
        const std::optional<Order> failed = awaitTask(API::orderDetail(orders.at(0).orderNo, false));
        QVERIFY(failed && !failed->deliveryFailReason.isEmpty());
        const std::optional<Order> plain = awaitTask(API::orderDetail(orders.at(1).orderNo, false));
        QVERIFY(plain);
        QCOMPARE(plain->deliveryContent, u"无物流发货"_s);

        const QString orderNo = orders.first().orderNo;
        QCOMPARE(awaitTask(API::orderChatId(orderNo)), u"demo_cid_1_1"_s);
        // Cancelling returns a non-empty reply, and the next detail fetch shows the status as
        // cancelled.
        QVERIFY(!awaitTask(API::orderAction(API::kCancelOrder, QJsonObject{{u"order_no"_s, orderNo}},
                                            API::kOrderActionTimeout))
                     .isEmpty());
        const std::optional<Order> detail = awaitTask(API::orderDetail(orderNo, false));
        QVERIFY(detail);
        QCOMPARE(detail->status, u"cancelled"_s);
        // Thirty days of the trend, the last one the server's today, as "MM-dd".
        const QList<API::TrendPoint> trend = awaitTask(API::orderTrend());
        QCOMPARE(trend.size(), 30);
        // Compared with ServerDay::today, so the check follows the server's day rather than the
        // local clock.
        QCOMPARE(trend.last().date, ServerDay::today().toString(u"MM-dd"_s));
        // The statistics of one account; the third cannot be counted over 30 days.
        QVERIFY(awaitTask(API::orderSummary(1, u"recent7d"_s, QString())).total.count > 0);
        // The 30-day summary for account 3 must fail with an APIError that carries a message; a
        // normal return fails the test.
        try {
            awaitTask(API::orderSummary(3, u"recent30d"_s, QString()));
            QFAIL("the third account answered for 30 days");
        } catch (const APIError &e) {
            QVERIFY(!e.message.isEmpty());
        }

        const API::ShopItemPage items =
            awaitTask(API::shopItems(1, acc, QString(), std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(items.total, 4); // three shop listings and one local record
        QVERIFY(!items.items.first().skus.isEmpty());
    }
};

VELMORA_TEST(TestChatDemoData)
#include "tst_chatdemodata.moc"
