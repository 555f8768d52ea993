/*
 * Tests the room's sending path against a fake room server. Each test opens a ChatRoomController
 * through the Room helper, waits for its first page, sets the server's replies, then awaits send,
 * sendPhrase or a lookup task. Afterwards it checks the requests the server saw, the timeline, the
 * draft and the controller's alert. init resets the send, image, connect, summary, block and
 * blacklist-change replies and refills the history, so each test starts from the same ten
 * messages. A ChatStore is added where the conversation row, unread counts or the reconnect
 * matter, and BuyerPanelModel wraps the controller for the blacklist toggle.
 */
#include "Core/APIClient.h"
#include "Core/ChatStore.h"
#include "Core/ChatTiming.h"
#include "Core/DiskCache.h"
#include "Features/Chat/BuyerPanelModel.h"
#include "Features/Chat/ChatDrafts.h"
#include "Features/Chat/ChatRoomController.h"

#include "RoomServer.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The not-connected tests build the account with connected false. otherErrorFailsWithoutReconnect
// expects no connect request even so, so the flag alone does not cause one.
ChatAccount sendingAccount(bool connected = true)
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    a.connected = connected;
    return a;
}

Conversation sendingConversation()
{
    Conversation c;
    c.cid = u"c1"_s;
    c.otherUserId = u"buyer1"_s;
    c.otherUserName = u"小明"_s;
    return c;
}

// A refusal as the tests read it: success false with the reason in message. The tests expect to
// see that reason again as the alert's message.
FakeServer::Response refused(const QString &message)
{
    return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
}

// An open room with its first page loaded and drafts of its own.
struct Room
{
    // Declared before controller, so drafts is built first and destroyed last. The controller is
    // handed a pointer to it in the constructor.
    ChatDrafts drafts;
    ChatRoomController controller;

    // store may be null, as in most tests. The 30 ms reconcile delay keeps the reload after a send
    // short enough for QTRY waits. open starts the first page, so callers wait on loaded before
    // sending.
    explicit Room(ChatStore *store = nullptr, bool connected = true)
        : controller(store, sendingAccount(connected), sendingConversation())
    {
        controller.setDrafts(&drafts);
        controller.setReconcileDelayMs(30);
        controller.open();
    }
    bool loaded() const { return !controller.isLoading(); }
    // Counts messages whose id starts with local-, the prefix an echo carries. blankSendsNothing
    // expects zero.
    qsizetype echoes() const
    {
        qsizetype n = 0;
        for (const MessageRef &m : controller.timeline().messages())
            n += m->messageId.startsWith(u"local-"_s) ? 1 : 0;
        return n;
    }
    // Returns the first message in timeline order whose text matches exactly, or null when none
    // does.
    const ChatMessage *find(const QString &text) const
    {
        for (const MessageRef &m : controller.timeline().messages()) {
            if (m->text == text)
                return m.data();
        }
        return nullptr;
    }
};

} // namespace

// Sending from the room against the fake server: the local echo before the
// request, the one resend after reconnecting, pictures before the text, and
// the buyer lookups the room and its panel make.
class TestRoomSending : public QObject
{
    Q_OBJECT

    RoomServer room;

private Q_SLOTS:
    // If the server fails to start, QVERIFY fails initTestCase and Qt Test runs none of the tests.
    void initTestCase()
    {
        APIClient::shared();
        QVERIFY(room.start());
    }

    void init()
    {
        room.sendReplies.clear();
        room.onSendText = nullptr;
        room.imageReply = FakeServer::Response::json(QJsonObject{{"success", true}});
        room.connectReply = FakeServer::Response::json(QJsonObject{{"success", true}});
        // The summary lookup fails by default with a 500. This is what leaves the cached copy in
        // place in the first half of buyerSummaryFromCacheThenServer.
        room.summaryReply = FakeServer::Response::json(QJsonObject{{"success", false}}, 500);
        room.blockedReply =
            FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", false}}}});
        room.blacklistChangeReply = FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "操作成功"}});
        room.routes();
        room.server->clearRequests();
        // Ten messages starting an hour back. closedRoomReconcilesNothing counts on this: eleven
        // means these ten plus one echo.
        room.fill(10, chatNowMs() - 3'600'000);
    }

    // onSendText runs when the server receives the text request. The two flags therefore record
    // the room's state mid-request, not after send returns.
    void echoShowsBeforeTheRequest()
    {
        Room r;
        QTRY_VERIFY(r.loaded());
        bool echoAtRequest = false;
        bool sendingAtRequest = false;
        room.onSendText = [&] {
            const ChatMessage *echo = r.find(u"你好"_s);
            echoAtRequest = echo && echo->messageId.startsWith(u"local-"_s) && echo->isSelf;
            sendingAtRequest = r.controller.isSending();
        };
        // The spaces and the newline are trimmed: the server receives 你好 and the echo's text is
        // 你好, which is what find looks for.
        r.controller.setText(u"  你好\n"_s);
        QVERIFY(r.controller.canSend());
        const int loadsBefore = room.messageRequests();
        // loadsBefore is taken before the send, so the reload that follows can be counted as
        // exactly one more messages request.
        awaitTask(r.controller.send());
        QVERIFY(echoAtRequest);
        QVERIFY(sendingAtRequest);
        QCOMPARE(room.sentTexts(), QStringList{u"你好"_s});
        QVERIFY(!r.controller.isSending());
        QVERIFY(r.controller.text().isEmpty());
        QVERIFY(!r.drafts.contains(ChatDrafts::key(u"acc1"_s, u"c1"_s)));
        // The echo's id: "local-" and an upper-case UUID.
        const ChatMessage *echo = r.find(u"你好"_s);
        QVERIFY(echo);
        // mid(6) skips the six characters of local-. What is left must parse as a UUID and already
        // be upper case.
        QVERIFY(QUuid::fromString(echo->messageId.mid(6)).isNull() == false);
        QCOMPARE(echo->messageId.mid(6), echo->messageId.mid(6).toUpper());
        // The latest page follows a moment later.
        QTRY_COMPARE(room.messageRequests(), loadsBefore + 1);
        // The reload carries no cursor query item, so it asks for the newest page rather than an
        // older one.
        QVERIFY(!room.server->requestsTo(RoomServer::kMessages).last().hasQueryItem(u"cursor"_s));
    }

    // The conversation's row shows the sent text and its time as soon as the
    // echo is in the room, before the server has answered; it goes to the top.
    void theRowFollowsTheEcho()
    {
        // c0 sits a minute newer than c1's last message, so c1 starts at row 1 and must move to
        // the top once the echo is in.
        ChatStore store;
        store.setAccounts({sendingAccount()});
        const qint64 lastMs = room.history.last().value(u"time"_s).toInteger();
        Conversation newer = sendingConversation();
        newer.cid = u"c0"_s;
        newer.lastMessageSummary = u"别的会话"_s;
        newer.lastMessageTime = lastMs + 60'000;
        Conversation mine = sendingConversation();
        mine.lastMessageSummary = room.history.last().value(u"text"_s).toString();
        mine.lastMessageTime = lastMs;
        store.setConversations(u"acc1"_s, {newer, mine});
        Room r(&store);
        QTRY_VERIFY(r.loaded());
        // The page matches the row: nothing moved.
        QCOMPARE(store.rowOf(u"acc1"_s, u"c1"_s), 1);

        QSignalSpy touched(&store, &ChatStore::conversationTouched);
        QString summaryAtRequest;
        qint64 timeAtRequest = 0;
        room.onSendText = [&] {
            const Conversation &top = store.conversations(u"acc1"_s).first();
            if (top.cid == u"c1"_s) {
                summaryAtRequest = top.lastMessageSummary;
                timeAtRequest = top.lastMessageTime;
            }
        };
        // before is taken ahead of the send, so the row's new time must be at least this.
        const qint64 before = chatNowMs();
        r.controller.setText(u"马上发货"_s);
        awaitTask(r.controller.send());
        QCOMPARE(summaryAtRequest, u"马上发货"_s);
        QVERIFY(timeAtRequest >= before);
        QVERIFY(!touched.isEmpty());
        // The first conversationTouched emission must carry 1 and 0 in its second and third
        // arguments, c1's row before and after the send.
        QCOMPARE(touched.first().at(1).toLongLong(), 1);
        QCOMPARE(touched.first().at(2).toLongLong(), 0);
        QCOMPARE(store.conversations(u"acc1"_s).first().unreadCount, 0);
        QCOMPARE(store.totalUnread(), 0);

        // A message older than the row changes nothing.
        const Conversation after = store.conversations(u"acc1"_s).first();
        // A local message with no pictures, an hour older than the row's last message. Following
        // it must leave the summary unchanged.
        ChatMessage old = ChatMessage::local(u"local-old"_s, u"很久以前"_s, {});
        old.time = lastMs - 3'600'000;
        store.followLastMessage(u"acc1"_s, u"c1"_s, old);
        QCOMPARE(store.conversations(u"acc1"_s).first().lastMessageSummary, after.lastMessageSummary);
        // A picture's row reads "[图片]"; one newer than the row but older than
        // the top keeps its place.
        ChatMessage picture = ChatMessage::local(u"local-pic"_s, QString(), {u"/static/a.png"_s});
        // c0 is now at row 1 with time lastMs + 60000. The picture gets lastMs + 60001, still
        // older than c1's send time at the top, so c0 stays at row 1.
        picture.time = store.conversations(u"acc1"_s).at(1).lastMessageTime + 1;
        store.followLastMessage(u"acc1"_s, u"c0"_s, picture);
        QCOMPARE(store.rowOf(u"acc1"_s, u"c0"_s), 1);
        QCOMPARE(store.conversations(u"acc1"_s).at(1).lastMessageSummary, u"[图片]"_s);
        r.controller.close();
    }

    // first is the refusal to the first send. connects says whether the connect request succeeds.
    // sends is how many text requests the server should see in all.
    void notConnectedResendsOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("second"); // empty: the resend succeeds
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("alert");  // empty: none
        // The refusal names a missing connection. The room connects once, resends, and the resend
        // goes through with no alert.
        QTest::newRow("未连接, resend succeeds") << u"账号未连接"_s << true << QString() << 2 << QString();
        QTest::newRow("请先连接, resend succeeds") << u"请先连接账号"_s << true << QString() << 2 << QString();
        QTest::newRow("resend refused: the second message") << u"账号未连接"_s << true << u"发送太频繁"_s << 2
                                                            << u"发送太频繁"_s;
        // The connect is refused, so no resend happens. The message fails with the first refusal's
        // reason.
        QTest::newRow("reconnect fails: the first message") << u"账号未连接"_s << false << QString() << 1
                                                            << u"账号未连接"_s;
    }

    void notConnectedResendsOnce()
    {
        QFETCH(QString, first);
        QFETCH(bool, connects);
        QFETCH(QString, second);
        QFETCH(int, sends);
        QFETCH(QString, alert);
        // The reconnect's waits, shortened.
        const double scale = ChatTiming::scale;
        ChatTiming::scale = 0.05;
        const auto restore = qScopeGuard([scale] { ChatTiming::scale = scale; });
        // Reset before the store is built, so an earlier test's value does not carry into this
        // one.
        ChatStore::setManualDisconnected({});
        ChatStore store;
        store.setAccounts({sendingAccount(false)});
        if (!connects)
            room.connectReply = refused(u"连接失败"_s);
        // Replies are queued in order: the first send gets first, and the resend gets second when
        // one is given.
        room.sendReplies = {refused(first)};
        if (!second.isEmpty())
            room.sendReplies.append(refused(second));
        Room r(&store, false);
        QTRY_VERIFY(r.loaded());
        r.controller.setText(u"在的"_s);
        // The longer timeout covers the reconnect's waits, even when shortened.
        awaitTask(r.controller.send(), 20000);
        QCOMPARE(room.sentTexts().size(), sends);
        // Every row expects exactly one connect request, including the one where the resend is
        // refused. The room never retries a second time.
        QCOMPARE(room.server->requestCount(RoomServer::kConnect), 1);
        const ChatMessage *echo = r.find(u"在的"_s);
        QVERIFY(echo);
        // failed is set on the echo exactly when an alert is expected.
        QCOMPARE(echo->failed, !alert.isEmpty());
        if (alert.isEmpty()) {
            QVERIFY(!r.controller.alert());
        } else {
            QVERIFY(r.controller.alert());
            QCOMPARE(r.controller.alert()->title, u"发送失败"_s);
            QCOMPARE(r.controller.alert()->message, alert);
        }
        QVERIFY(!r.controller.isSending());
        r.controller.close();
        store.stopAll();
    }

    // A refusal that does not name a missing connection leads to no connect and no resend. The
    // send fails at once with the server's message.
    void otherErrorFailsWithoutReconnect()
    {
        ChatStore store;
        store.setAccounts({sendingAccount(false)});
        room.sendReplies = {refused(u"内容违规"_s)};
        Room r(&store, false);
        QTRY_VERIFY(r.loaded());
        r.controller.setText(u"加我微信"_s);
        awaitTask(r.controller.send());
        QCOMPARE(room.sentTexts().size(), 1);
        QCOMPARE(room.server->requestCount(RoomServer::kConnect), 0);
        const ChatMessage *echo = r.find(u"加我微信"_s);
        QVERIFY(echo && echo->failed);
        QCOMPARE(r.controller.alert()->message, u"内容违规"_s);
        // A failed message stays, at its place, with its local id.
        QVERIFY(echo->messageId.startsWith(u"local-"_s));
        // The failed echo keeps its place as the timeline's last entry, not moved or removed.
        QCOMPARE(r.controller.timeline().at(r.controller.timeline().size() - 1).text, u"加我微信"_s);
    }

    // Three pending pictures, the middle one undecodable, plus a quote and text. Only the two
    // decodable pictures are uploaded, then a page reload, then the text with the quote's prefix.
    void picturesThenReloadThenText()
    {
        Room r;
        QTRY_VERIFY(r.loaded());
        const QByteArray png = TestImages::png(QSize(40, 30), 1);
        const QByteArray bmp = TestImages::encode(TestImages::pattern(QSize(30, 30), 2), "BMP");
        // The middle entry is plain bytes. It produces the 图片读取失败 alert and no upload, yet the
        // other two still go.
        r.controller.addPendingImages({png, QByteArray("not a picture"), bmp});
        r.controller.quote(ChatMessage::fromJson(QJsonObject{{"text", "这个多少钱"}, {"isSelf", false}}));
        r.controller.setText(u"包邮"_s);
        r.controller.setReconcileDelayMs(60'000); // its reload stays out of the order below
        room.server->clearRequests();
        awaitTask(r.controller.send());
        QStringList order;
        for (const FakeServer::Request &q : room.server->requests()) {
            // Only this room's requests (a socket of an earlier test may still knock).
            if (q.path == RoomServer::kMessages || q.path == RoomServer::kSendImage || q.path == RoomServer::kSendText)
                order << q.method + u' ' + q.path.section(u'/', 4, 4);
        }
        // Anything the room asks for after the text (a reload) is not part of the order.
        while (!order.isEmpty() && order.last() != u"POST send-message"_s)
            order.removeLast();
        // Two uploads, one messages GET, then the text. The reload between the pictures and the
        // text comes before the text request.
        QCOMPARE(order, (QStringList{u"POST send-image"_s, u"POST send-image"_s, u"GET messages"_s,
                                     u"POST send-message"_s}));
        // PNG unchanged, the BMP re-encoded as JPEG; the undecodable one is reported.
        const QList<FakeServer::Request> images = room.server->requestsTo(u"POST"_s, RoomServer::kSendImage);
        // The first upload's body must contain the PNG's bytes unchanged and name image/png. The
        // second, from the BMP, must name image/jpeg.
        QVERIFY(images.at(0).body.contains(png));
        QVERIFY(images.at(0).body.contains("image/png"));
        QVERIFY(images.at(1).body.contains("image/jpeg"));
        // The quote came from the buyer, isSelf false, so its prefix uses the conversation's other
        // user name 小明 ahead of the typed text.
        QCOMPARE(room.sentTexts(), QStringList{u"「小明：这个多少钱」\n包邮"_s});
        QVERIFY(r.controller.alert());
        QCOMPARE(r.controller.alert()->title, u"图片读取失败"_s);
        QCOMPARE(r.controller.alert()->message, u"这张图片无法解析"_s);
        // After the send, the pending pictures and the quote are both cleared, even though one
        // picture failed to decode.
        QVERIFY(r.controller.pendingImages().isEmpty());
        QVERIFY(!r.controller.quoted());
    }

    // Every upload is refused. Both are still tried, and the alert carries the server's reason
    // under 图片发送失败.
    void failedPictureUploadGoesOn()
    {
        room.imageReply = refused(u"图片过大"_s);
        Room r;
        QTRY_VERIFY(r.loaded());
        r.controller.addPendingImages({TestImages::png(QSize(8, 8), 1), TestImages::png(QSize(8, 8), 2)});
        r.controller.quote(ChatMessage::fromJson(QJsonObject{{"text", "x"}}));
        awaitTask(r.controller.send());
        QCOMPARE(room.server->requestsTo(u"POST"_s, RoomServer::kSendImage).size(), 2);
        QCOMPARE(r.controller.alert()->title, u"图片发送失败"_s);
        QCOMPARE(r.controller.alert()->message, u"图片过大"_s);
        // A quote with pictures only goes nowhere and is cleared.
        QVERIFY(room.sentTexts().isEmpty());
        QVERIFY(!r.controller.quoted());
    }

    // Only whitespace: canSend is false, no request is made, the typed text stays as it was and no
    // echo is added.
    void blankSendsNothing()
    {
        Room r;
        QTRY_VERIFY(r.loaded());
        r.controller.setText(u" \n\t "_s);
        QVERIFY(!r.controller.canSend());
        room.server->clearRequests();
        awaitTask(r.controller.send());
        QVERIFY(room.server->requests().isEmpty());
        QCOMPARE(r.controller.text(), u" \n\t "_s);
        QCOMPARE(r.echoes(), 0);
    }

    void quotePrefix_data()
    {
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("prefix");
        // Ten characters repeated four times gives exactly 40, the length kept whole. One more
        // character gives the cut form ending in ….
        const QString forty = QString(u"一二三四五六七八九十"_s).repeated(4);
        QTest::newRow("40 characters: whole") << forty << u"「我："_s + forty + u"」\n"_s;
        QTest::newRow("41 characters: cut and …") << forty + u"多"_s << u"「我："_s + forty + u"…」\n"_s;
        // Characters, not UTF-16 units: 41 emoji are cut after the 40th.
        const QString emoji = QString(u"👍"_s).repeated(41);
        // Each 👍 is two UTF-16 units. 41 of them are 82 units, and the prefix keeps 40 emoji, 80
        // units, before the ….
        QTest::newRow("41 emoji") << emoji << u"「我："_s + QString(u"👍"_s).repeated(40) + u"…」\n"_s;
    }

    void quotePrefix()
    {
        QFETCH(QString, quoted);
        QFETCH(QString, prefix);
        // The quote is given as a name and a text. The prefix reads 「name：text」 and a newline,
        // with the text cut as the rows above show.
        QCOMPARE(ChatRoomController::quotePrefix({u"我"_s, quoted}), prefix);
    }

    void phraseSentDirectly()
    {
        Room r;
        QTRY_VERIFY(r.loaded());
        // Nothing typed meanwhile: the earlier text comes back.
        r.controller.setText(u"还没写完"_s);
        // A phrase is sent as it stands, and the typed 还没写完 comes back into the box afterwards.
        awaitTask(r.controller.sendPhrase(u"欢迎光临"_s));
        QCOMPARE(room.sentTexts().last(), u"欢迎光临"_s);
        QCOMPARE(r.controller.text(), u"还没写完"_s);

        // Typed while it was sending: the typed text stays.
        room.onSendText = [&] { r.controller.setText(u"新打的字"_s); };
        awaitTask(r.controller.sendPhrase(u"亲，在的"_s));
        QCOMPARE(room.sentTexts().last(), u"亲，在的"_s);
        QCOMPARE(r.controller.text(), u"新打的字"_s);
        room.onSendText = nullptr;

        // While another send runs, nothing is sent and the earlier text is back.
        r.controller.setText(u"第一条"_s);
        // The gate holds the first send's answer until open is called, so that send stays in
        // progress while the phrase is tried.
        auto gate = std::make_shared<FakeServerGate>();
        room.sendReplies = {FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate)};
        QCoro::Task<void> first = r.controller.send();
        QVERIFY(r.controller.isSending());
        r.controller.setText(u"草稿"_s);
        // Counted before the phrase. Only the held send may add to it once released, so the phrase
        // never reaches the server.
        const int sent = int(room.sentTexts().size());
        awaitTask(r.controller.sendPhrase(u"快捷短语"_s));
        QCOMPARE(r.controller.text(), u"草稿"_s);
        gate->open();
        awaitTask(std::move(first));
        QCOMPARE(room.sentTexts().size(), sent + 1);
        QVERIFY(!room.sentTexts().contains(u"快捷短语"_s));
    }

    void closedRoomReconcilesNothing()
    {
        ChatDrafts drafts;
        // This controller has no Room wrapper so that it can be closed while its 20 ms reconcile
        // is still pending.
        ChatRoomController closing(nullptr, sendingAccount(), sendingConversation());
        closing.setDrafts(&drafts);
        closing.setReconcileDelayMs(20);
        closing.open();
        QTRY_VERIFY(!closing.isLoading());
        closing.setText(u"再见"_s);
        awaitTask(closing.send());
        closing.close(); // before its reload is due
        const int afterClose = room.messageRequests();

        // A second room whose reload comes later than the first one's was due.
        Room later;
        // Set after the constructor's 30 ms, so this room's reload comes at 120 ms, later than the
        // closed room's reload would have come.
        later.controller.setReconcileDelayMs(120);
        QTRY_VERIFY(later.loaded());
        later.controller.setText(u"你好"_s);
        awaitTask(later.controller.send());
        // Only two more message requests, both from the later room. The closed room's reload never
        // went out.
        QTRY_COMPARE(room.messageRequests(), afterClose + 2); // its first page and its reload
        QCOMPARE(closing.timeline().size(), 11);             // ten and the echo, never reloaded
    }

    void buyerSummaryFromCacheThenServer()
    {
        // Written and flushed before any Room exists, so the controller finds it on its first
        // summary load.
        const QString key = ChatRoomController::summaryCacheKey(u"acc1"_s, u"buyer1"_s);
        BuyerSummary cached;
        cached.total = 3;
        cached.rateCount = 7;
        DiskCache::write(key, cached.encodeCache());
        DiskCache::flush();

        // No answer from the server: the cached copy stays.
        {
            // The server answers 500 here, so the summary must equal the cached copy exactly.
            Room r;
            awaitTask(r.controller.loadBuyerSummary());
            QVERIFY(r.controller.buyerSummary());
            QCOMPARE(*r.controller.buyerSummary(), cached);
        }
        // The server's answer replaces it and is cached.
        room.summaryReply = FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"orders", QJsonObject{{"total", 5}, {"refund", 1}}}, {"rate_count", 9}}}});
        {
            Room r;
            QSignalSpy changed(&r.controller, &ChatRoomController::buyerSummaryChanged);
            awaitTask(r.controller.loadBuyerSummary());
            QCOMPARE(changed.size(), 2); // the cached copy at once, then the server's
            QCOMPARE(r.controller.buyerSummary()->total, 5);
            DiskCache::flush();
            // After a flush, the cache must hold the server's total of 5 in place of the earlier
            // 3.
            const std::optional<BuyerSummary> stored = BuyerSummary::decodeCache(DiskCache::read(key).value_or(""));
            QVERIFY(stored);
            QCOMPARE(stored->total, 5);
        }
    }

    void autoReplyBlockLookup_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("blocked") << QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", true}}}} << 200
                                 << true;
        QTest::newRow("not blocked") << QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", false}}}}
                                     << 200 << false;
        // A failed lookup with status 500 leaves the flag false.
        QTest::newRow("failed lookup: off") << QJsonObject{{"detail", "boom"}} << 500 << false;
    }

    void autoReplyBlockLookup()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, status);
        QFETCH(bool, blocked);
        room.blockedReply = FakeServer::Response::json(reply, status);
        Room r;
        // The state starts at the opposite of the expected value, so the comparison only passes if
        // the lookup set it.
        r.controller.setAutoBlockedState(!blocked);
        awaitTask(r.controller.loadAutoBlocked());
        QCOMPARE(r.controller.autoBlocked(), blocked);
    }

    void blacklistChange_data()
    {
        // listed is the blacklist state the server reports first. fails makes the add or remove
        // request be refused.
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("after");
        QTest::newRow("add") << false << false << u"已加入黑名单"_s << u"操作成功"_s << true;
        QTest::newRow("remove") << true << false << u"已解除黑名单"_s << u"操作成功"_s << false;
        QTest::newRow("refused") << false << true << u"操作失败"_s << u"对方不存在"_s << false;
    }

    void blacklistChange()
    {
        QFETCH(bool, listed);
        QFETCH(bool, fails);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, after);
        // blacklistedReply is not reset in init, so every row sets it here.
        room.blacklistedReply =
            FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"blocked", listed}}}});
        if (fails)
            room.blacklistChangeReply = refused(u"对方不存在"_s);
        Room r;
        BuyerPanelModel panel(&r.controller);
        awaitTask(panel.load());
        QCOMPARE(panel.blacklisted(), listed);
        QCOMPARE(panel.confirmTitle(), listed ? u"确认解除黑名单"_s : u"确认加入黑名单"_s);
        // The confirm title and message switch between 解除 and 加入 by the state the panel loaded.
        QCOMPARE(panel.confirmMessage(),
                 u"确认在闲鱼官方"_s + (listed ? u"解除"_s : u"加入"_s) + u"黑名单：小明？"_s);
        QSignalSpy changed(&panel, &BuyerPanelModel::changed);
        QCoro::Task<void> toggling = panel.toggleBlacklist();
        // busy is already true as soon as the toggle starts, before its request is answered.
        QVERIFY(panel.busy());
        awaitTask(std::move(toggling));
        QVERIFY(!panel.busy());
        QCOMPARE(panel.blacklisted(), after);
        QVERIFY(panel.alert());
        QCOMPARE(panel.alert()->title, title);
        QCOMPARE(panel.alert()->message, message);
        // Exactly one POST goes to the add or remove path chosen by the loaded state, even when
        // the server refuses it.
        const QList<FakeServer::Request> posts =
            room.server->requestsTo(u"POST"_s, u"/api/v1/chat-new/official-blacklist/acc1/c1"_s + (listed ? u"/remove"_s : u"/add"_s));
        QCOMPARE(posts.size(), 1);
    }

    void panelAnswersAfterTheRoomClosedAreDropped()
    {
        // The answer is delayed 200 ms so that close happens while the request is still out.
        room.blacklistChangeReply =
            FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "ok"}}).after(200);
        Room r;
        BuyerPanelModel panel(&r.controller);
        QCoro::Task<void> toggling = panel.toggleBlacklist();
        r.controller.close();
        // Once the room is closed, the late answer sets no alert and does not change the blacklist
        // state.
        awaitTask(std::move(toggling));
        QVERIFY(!panel.alert());
        QVERIFY(!panel.blacklisted());
    }
};

VELMORA_TEST(TestRoomSending)
#include "tst_sending.moc"
