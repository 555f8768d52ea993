/*
 * Tests ChatRoomController against the RoomServer fake: history paging, load failures,
 * socket-pushed messages merged through ChatStore, the store's open-room record, the poll while
 * own messages wait, recall, the auto-reply block switch, saving phrases, quoting, copying and
 * drafts. Before each test, init() restores the server's routes, clears its request log, refills
 * it with 75 messages and resets the recall, block and save replies to success, so request counts
 * and message ids are the same in every test. A test builds a controller, calls open(), waits
 * until isLoading() is false and awaits coroutine results with awaitTask before checking the
 * server's recorded requests.
 */
#include "Core/APIClient.h"
#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "Features/Chat/ChatDrafts.h"
#include "Features/Chat/ChatRoomController.h"

#include "RoomServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A connected account "acc1"; its id appears in the server paths checked below (read, recall,
// auto-reply block) and in the drafts key "acc1|c1".
ChatAccount account()
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    a.connected = true;
    return a;
}

// Conversation c1 with buyer1; an empty nick lets tests check what is sent or shown when the buyer
// has no name (a null buyer_nick, a quote named by the buyer id).
Conversation conversation(const QString &nick = u"小明"_s)
{
    Conversation c;
    c.cid = u"c1"_s;
    c.otherUserId = u"buyer1"_s;
    c.otherUserName = nick;
    return c;
}

// Message ids in timeline order, oldest first, so last() is the newest.
QStringList ids(const ChatTimeline &t)
{
    QStringList out;
    for (const MessageRef &r : t.messages())
        out << r->messageId;
    return out;
}

} // namespace

class TestRoomController : public QObject
{
    Q_OBJECT

    RoomServer room;

private Q_SLOTS:
    // The metatype lets IncomingMessage travel through queued signals; the shared client exists
    // before any controller makes a request.
    void initTestCase()
    {
        qRegisterMetaType<IncomingMessage>();
        APIClient::shared();
        QVERIFY(room.start());
    }

    void init()
    {
        // Reset before every test so messageRequests() counts only this test's loads and every
        // test starts from the same 75-message history.
        room.routes();
        room.server->clearRequests();
        // 75 messages give pages of 30, 30 and 15, which loadEarlierAddsThirty walks through.
        room.fill(75, chatNowMs());
        // Loads answer at once; closingStopsEverything raises the delay to keep a load in flight.
        room.messageDelayMs = 0;
        room.recallReply = FakeServer::Response::json(QJsonObject{{"success", true}});
        room.blockReply = FakeServer::Response::json(QJsonObject{{"success", true}});
        room.saveReply = FakeServer::Response::json(QJsonObject{{"success", true}});
    }

    void openingLoadsThirty()
    {
        // A new controller already reports loading, before open() is called.
        ChatRoomController controller(nullptr, account(), conversation());
        QVERIFY(controller.isLoading());
        QSignalSpy last(&controller, &ChatRoomController::lastMessageChanged);
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(controller.timeline().size(), 30);
        // The first page holds m45 to m74, oldest first, so index 29 is the newest, m74.
        QCOMPARE(controller.timeline().at(29).messageId, u"m74"_s);
        QVERIFY(controller.hasMore());
        QCOMPARE(last.size(), 1);
        QTRY_COMPARE(controller.selfAvatar(), u"http://127.0.0.1:9/seller.png"_s);
        QCOMPARE(room.messageRequests(), 1);
        // The first load asks for the newest page, so it sends no cursor.
        QVERIFY(!room.server->requestsTo(RoomServer::kMessages).first().hasQueryItem(u"cursor"_s));
    }

    void loadEarlierAddsThirty()
    {
        ChatRoomController controller(nullptr, account(), conversation());
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        QSignalSpy last(&controller, &ChatRoomController::lastMessageChanged);
        // load(true) asks for older messages with cursor "30", the count already shown, and
        // prepends m15 to m44, so index 0 becomes m15.
        awaitTask(controller.load(true));
        QCOMPARE(controller.timeline().size(), 60);
        QCOMPARE(controller.timeline().at(0).messageId, u"m15"_s);
        QCOMPARE(room.server->requestsTo(RoomServer::kMessages).last().queryValue(u"cursor"_s), u"30"_s);
        QCOMPARE(last.size(), 0); // the newest message did not change: no scroll
        // The third page has only 15 messages, which brings the total to 75 and ends hasMore.
        awaitTask(controller.load(true));
        QCOMPARE(controller.timeline().size(), 75);
        QVERIFY(!controller.hasMore());
    }

    void failedLoadAlertsAndKeepsState()
    {
        // success false makes the load fail; the alert takes the server's message as its text.
        room.server->route(u"GET"_s, RoomServer::kMessages,
                           FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "账号未连接"}}));
        ChatRoomController controller(nullptr, account(), conversation());
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        QVERIFY(controller.alert());
        QCOMPARE(controller.alert()->title, u"加载失败"_s);
        QCOMPARE(controller.alert()->message, u"账号未连接"_s);
        QCOMPARE(controller.timeline().size(), 0);
        // A later refresh can still fill it.
        room.routes();
        // The failed first load left no state that blocks a plain refresh once the routes work
        // again.
        awaitTask(controller.load(false));
        QCOMPARE(controller.timeline().size(), 30);
    }

    void pushedMessageMergedAndMarkedRead()
    {
        // Routes needed by ChatStore::loadAccounts: one connected account, an empty cookie list,
        // avatars, and a conversation list where c0 (time 9) is newer than c1 (time 5) and c1 has
        // 2 unread.
        room.server->route(u"GET"_s, u"/api/v1/chat-new/accounts"_s,
                           FakeServer::Response::json(QJsonObject{
                               {"data", QJsonArray{QJsonObject{{"account_id", "acc1"}, {"connected", true}}}},
                               {"hasMore", false}}));
        room.server->route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                           FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        room.server->routePrefix(u"POST"_s, u"/api/v1/chat-new/avatars/"_s,
                                 FakeServer::Response::json(QJsonObject{{"data", QJsonObject{}}}));
        room.server->routePrefix(
            u"GET"_s, u"/api/v1/chat-new/conversations/"_s,
            FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"conversations", QJsonArray{QJsonObject{{"cid", "c0"}, {"lastMessageTime", 9}},
                                                                  QJsonObject{{"cid", "c1"}, {"otherUserId", "buyer1"},
                                                                              {"lastMessageTime", 5},
                                                                              {"unreadCount", 2}}}},
                                     {"hasMore", false}}}}));
        ChatStore store;
        // The pushed messages below travel over this socket, so the test waits for it to open.
        QSignalSpy opened(room.server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        // The socket may already be open before wait() starts, so a non-empty spy also passes.
        QVERIFY(opened.wait(5000) || !opened.isEmpty());
        QCOMPARE(store.unread(u"acc1"_s), 2);

        ChatRoomController controller(&store, account(), conversation());
        controller.open();
        // open() records c1 as the account's open room and marks it read: the unread count drops
        // at once and a read request goes to the server.
        QCOMPARE(store.openRoom(u"acc1"_s), std::optional<QString>(u"c1"_s));
        QCOMPARE(store.unread(u"acc1"_s), 0); // marked read when shown
        QTRY_COMPARE(room.server->requestCount(u"/api/v1/chat-new/read/acc1/c1"_s), 1);
        QTRY_VERIFY(!controller.isLoading());

        QSignalSpy last(&controller, &ChatRoomController::lastMessageChanged);
        // One second ahead of the history, so the pushed message sorts after m74.
        const qint64 time = chatNowMs() + 1000;
        room.server->pushText(u"/api/v1/chat-new/ws/acc1"_s,
                              QStringLiteral(R"({"event":"new_message","cid":"c1","message":{"messageId":"p1",)"
                                             R"("text":"还在吗","time":%1}})")
                                  .arg(time)
                                  .toUtf8());
        // The push for c1 is appended as the 31st message and counts as a new last message.
        QTRY_COMPARE(controller.timeline().size(), 31);
        QCOMPARE(controller.timeline().at(30).messageId, u"p1"_s);
        QCOMPARE(last.size(), 1);
        // Because c1 is open the message adds no unread, and c1 moves to the top of the list.
        QCOMPARE(store.unread(u"acc1"_s), 0);
        QCOMPARE(store.conversations(u"acc1"_s).first().cid, u"c1"_s);

        // Another conversation's message is not merged.
        room.server->pushText(u"/api/v1/chat-new/ws/acc1"_s,
                              R"({"event":"new_message","cid":"c0","message":{"messageId":"p2","text":"x","time":7}})");
        // A push for c0 reorders the store's list but leaves this room's timeline at 31.
        QTRY_COMPARE(store.conversations(u"acc1"_s).first().cid, u"c0"_s);
        QCOMPARE(controller.timeline().size(), 31);

        controller.close();
        QCOMPARE(store.openRoom(u"acc1"_s), std::nullopt);
        // Stops the store's sockets before the store is destroyed at the end of the test.
        store.stopAll();
    }

    void openRoomsKeepTheLaterRoom()
    {
        ChatStore store;
        // Two rooms on one account: the store keeps one open room per account, the later open
        // wins, and closing the earlier room leaves it in place.
        ChatRoomController first(&store, account(), conversation());
        Conversation other = conversation();
        other.cid = u"c9"_s;
        ChatRoomController second(&store, account(), other);
        first.open();
        second.open();
        QCOMPARE(store.openRoom(u"acc1"_s), std::optional<QString>(u"c9"_s));
        // Both first loads end before the rooms close, so no request of
        // theirs reaches the server during a later test.
        QTRY_VERIFY(!first.isLoading() && !second.isLoading());
        first.close();
        QCOMPARE(store.openRoom(u"acc1"_s), std::optional<QString>(u"c9"_s));
        second.close();
        QCOMPARE(store.openRoom(u"acc1"_s), std::nullopt);
    }

    void pollFetchesWhileOwnMessagesWait()
    {
        // Ten messages an hour old replace the usual fill, so no message is recent enough to need
        // polling.
        room.fill(10, chatNowMs() - 3'600'000); // an hour old: nothing qualifies
        ChatRoomController controller(nullptr, account(), conversation());
        // A 40 ms poll gives about five passes in the 200 ms wait below.
        controller.setPollIntervalMs(40);
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        QTest::qWait(200); // several poll passes, none with a request
        QCOMPARE(room.messageRequests(), 1);

        // A local echo qualifies: the poll asks for the latest page.
        controller.merge({ChatMessage::local(u"local-1"_s, u"发货了"_s, {})});
        QTRY_VERIFY(room.messageRequests() >= 2);

        // The server's copy replaces the echo; the poll goes on while the
        // copy is unread, and stops once it is read.
        QJsonObject copy = RoomServer::message(u"s1"_s, chatNowMs(), true, u"发货了"_s);
        copy.insert("readStatus", 1);
        room.history.append(copy);
        QTRY_COMPARE(ids(controller.timeline()).last(), u"s1"_s);
        QVERIFY(!ids(controller.timeline()).contains(u"local-1"_s));
        copy.insert("readStatus", 2);
        room.history.last() = copy;
        QTRY_COMPARE(controller.timeline().at(controller.timeline().size() - 1).readStatus, 2);
        const int settled = room.messageRequests();
        QTest::qWait(200);
        QCOMPARE(room.messageRequests(), settled);
    }

    // Nothing resumes into a closed room: the poll stops and a load that
    // comes back later is dropped.
    void closingStopsEverything()
    {
        // A short history so the poll below fetches little.
        room.fill(3, chatNowMs());
        auto controller = std::make_unique<ChatRoomController>(nullptr, account(), conversation());
        controller->setPollIntervalMs(30);
        controller->open();
        QTRY_VERIFY(!controller->isLoading());
        controller->merge({ChatMessage::local(u"local-1"_s, u"x"_s, {})});
        QTRY_VERIFY(room.messageRequests() >= 2);
        // After close() no poll pass sends a request, checked over 200 ms, more than six 30 ms
        // intervals.
        controller->close();
        const int after = room.messageRequests();
        QTest::qWait(200);
        QCOMPARE(room.messageRequests(), after);

        // With a 150 ms delay the reply of slow's first load comes back after slow is destroyed;
        // the 300 ms wait lets it arrive with no room left to take it.
        room.messageDelayMs = 150;
        auto slow = std::make_unique<ChatRoomController>(nullptr, account(), conversation());
        slow->open();
        QTRY_COMPARE(room.messageRequests(), after + 1);
        slow.reset(); // destroyed while its first load is on the way
        QTest::qWait(300);
        controller.reset();
    }

    void recallReloads()
    {
        ChatRoomController controller(nullptr, account(), conversation());
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        // Index 27 is m72 because the page runs from m45 at 0 to m74 at 29.
        const ChatMessage own = controller.timeline().at(29 - 2); // m72 is own (72 % 3 == 0)
        QVERIFY(own.isSelf);
        // The recall posts the message id and its time, then reloads: the second messages request,
        // with no alert.
        awaitTask(controller.recall(own));
        const auto recalls = room.server->requestsTo(u"/api/v1/chat-new/recall-message/acc1"_s);
        QCOMPARE(recalls.size(), 1);
        QCOMPARE(recalls.first().json().toObject().value("messageId").toString(), u"m72"_s);
        QCOMPARE(recalls.first().json().toObject().value("messageTime").toInteger(), own.time);
        QCOMPARE(room.messageRequests(), 2);
        QVERIFY(!controller.alert());
    }

    void refusedRecallAlerts()
    {
        // A refused recall shows the server's reason and reloads nothing, so the request count
        // stays 1.
        room.recallReply = FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "超过2分钟，无法撤回"}});
        ChatRoomController controller(nullptr, account(), conversation());
        controller.open();
        QTRY_VERIFY(!controller.isLoading());
        awaitTask(controller.recall(controller.timeline().at(27)));
        QVERIFY(controller.alert());
        QCOMPARE(controller.alert()->title, u"撤回失败"_s);
        QCOMPARE(controller.alert()->message, u"超过2分钟，无法撤回"_s);
        QCOMPARE(room.messageRequests(), 1);
    }

    void failedAutoReplySwitchFlipsBack()
    {
        // A 500 reply makes the block change fail.
        room.blockReply = FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500);
        ChatRoomController controller(nullptr, account(), conversation(u""_s));
        controller.open();
        QSignalSpy changed(&controller, &ChatRoomController::autoBlockedChanged);
        // Not awaited yet, so the first change is still in flight when the second call is made.
        QCoro::Task<void> task = controller.setAutoBlocked(true);
        QVERIFY(controller.blockBusy());
        awaitTask(controller.setAutoBlocked(false)); // ignored while busy
        awaitTask(std::move(task));
        // After the failure the switch is off again and not busy; the failure raises no alert, and
        // only the first call reached the server.
        QVERIFY(!controller.autoBlocked());
        QVERIFY(!controller.blockBusy());
        QVERIFY(changed.size() >= 2); // the switch hears it is off again
        QVERIFY(!controller.alert());
        const auto puts = room.server->requestsTo(u"/api/v1/chat-new/auto-reply-block/acc1/buyer1"_s);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json().toObject().value("blocked").toBool(), true);
        QVERIFY(puts.first().json().toObject().value("buyer_nick").isNull());

        // The same switch succeeds once the server agrees.
        room.blockReply = FakeServer::Response::json(QJsonObject{{"success", true}});
        awaitTask(controller.setAutoBlocked(true));
        QVERIFY(controller.autoBlocked());
    }

    void saveAsPhrase()
    {
        ChatRoomController controller(nullptr, account(), conversation());
        controller.open();
        ChatMessage m;
        // Trimmed content keeps its inner line feed; the title joins lines with a space and stops
        // after 12 characters: 第一行 (3) + space (1) + 第二行第三行第四 (8) = 12, then "…".
        m.text = u"  第一行\n第二行第三行第四行很长  \n"_s;
        awaitTask(controller.saveAsPhrase(m));
        const auto posts = room.server->requestsTo(u"POST"_s, u"/api/v1/chat-new/quick-phrases"_s);
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json().toObject();
        QCOMPARE(body.value("content").toString(), u"第一行\n第二行第三行第四行很长"_s);
        QCOMPARE(body.value("title").toString(), u"第一行 第二行第三行第四…"_s);
        QCOMPARE(body.value("category").toString(), u"general"_s);
        // The sort order comes from the phrase listing; when the listing fails below it is 1.
        QCOMPARE(body.value("sort_order").toInteger(), 10);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"已保存到快捷消息"_s));

        // Only blanks: nothing is sent.
        m.text = u" \n\t "_s;
        // A text of only blanks sends no request.
        awaitTask(controller.saveAsPhrase(m));
        QCOMPARE(room.server->requestsTo(u"POST"_s, u"/api/v1/chat-new/quick-phrases"_s).size(), 1);

        // The listing fails: order 1. The save fails: an alert.
        room.server->route(u"GET"_s, u"/api/v1/chat-new/quick-phrases"_s,
                           FakeServer::Response::json(QJsonObject{{"detail", "x"}}, 500));
        // With no server message the alert text falls back to the title.
        room.saveReply = FakeServer::Response::json(QJsonObject{{"success", false}});
        m.text = u"好"_s;
        awaitTask(controller.saveAsPhrase(m));
        QCOMPARE(room.server->requestsTo(u"POST"_s, u"/api/v1/chat-new/quick-phrases"_s).last().json().toObject()
                     .value("sort_order").toInteger(), 1);
        QVERIFY(controller.alert());
        QCOMPARE(controller.alert()->title, u"保存失败"_s);
        QCOMPARE(controller.alert()->message, u"保存失败"_s);
    }

    // Titles keep 12 characters and cut a 13th with "…"; an emoji with its skin-tone modifier
    // counts as one character, so twelve stay whole; line feeds become spaces.
    void phraseTitles_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("12 characters") << u"一二三四五六七八九十一二"_s << u"一二三四五六七八九十一二"_s;
        QTest::newRow("13 characters") << u"一二三四五六七八九十一二三"_s << u"一二三四五六七八九十一二…"_s;
        QTest::newRow("emoji count as one") << u"👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻"_s
                                            << u"👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻👍🏻"_s;
        QTest::newRow("line feeds") << u"a\nb"_s << u"a b"_s;
    }

    void phraseTitles()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        QCOMPARE(ChatRoomController::phraseTitle(content), title);
    }

    void quoteAndCopy()
    {
        // The empty nick makes the buyer's quote carry the buyer id; the text is trimmed and its
        // lines joined with a space. Quoting asks for focus once and moves the focus token to 2.
        ChatRoomController controller(nullptr, account(), conversation(u""_s));
        ChatMessage buyer;
        buyer.text = u" \t第一行\n第二行 \n"_s;
        QSignalSpy focus(&controller, &ChatRoomController::focusRequested);
        controller.quote(buyer);
        QCOMPARE(controller.quoted(), std::optional<ChatRoomController::Quote>({u"buyer1"_s, u"第一行 第二行"_s}));
        QCOMPARE(controller.focusToken(), 2);
        QCOMPARE(focus.size(), 1);
        ChatMessage own = buyer;
        own.isSelf = true;
        controller.quote(own);
        // Quoting an own message names it 我 instead of the buyer.
        QCOMPARE(controller.quoted()->name, u"我"_s);

        // Without a selection copier the whole text is copied with a toast; a copier that returns
        // true supplies the clipboard text instead.
        controller.copyMessage(buyer);
        QCOMPARE(QGuiApplication::clipboard()->text(), buyer.text);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"已复制"_s));
        controller.setSelectionCopier([] {
            QGuiApplication::clipboard()->setText(u"选中"_s);
            return true;
        });
        controller.copyMessage(buyer);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"选中"_s);
    }

    void drafts()
    {
        // A destroyed controller leaves its text under "acc1|c1"; a new one restores it; a blank
        // text is still stored, and only an empty one removes the entry.
        ChatDrafts drafts;
        {
            ChatRoomController controller(nullptr, account(), conversation());
            controller.setDrafts(&drafts);
            controller.setText(u"还没写完"_s);
        }
        QCOMPARE(drafts.draft(u"acc1|c1"_s), u"还没写完"_s);
        ChatRoomController again(nullptr, account(), conversation());
        again.setDrafts(&drafts);
        QCOMPARE(again.text(), u"还没写完"_s);
        again.setText(u"  "_s);
        QVERIFY(drafts.contains(u"acc1|c1"_s));
        again.setText(QString());
        QVERIFY(!drafts.contains(u"acc1|c1"_s));
    }
};

VELMORA_TEST(TestRoomController)
#include "tst_roomcontroller.moc"
