/*
 * Qt Test cases for the shared Coordinator, driven through a real ChatStore with a fake notifier
 * and a fake title badge. init plugs the fakes and an app-active callback into the singleton. It
 * then seeds account a1 with two conversations and starts the coordinator on that store. cleanup
 * stops the coordinator and unhooks everything, so the singleton carries nothing into the next
 * test. Calls on the store such as handle, setConversations and setAccounts are the inputs. The
 * assertions read what reached the notifier, the badge and the TrayController singleton, and the
 * coordinator's own selection, coalescer counts and drafts.
 */
#include "Core/ChatStore.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/TrayController.h"

#include "ShellFakes.h"
#include "TestRegistry.h"

#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// Builds an account already marked connected, so accounts made here differ only in the id and
// remark a test passes.
ChatAccount chatAccount(const QString &id, const QString &remark = {})
{
    ChatAccount a;
    a.accountId = id;
    a.remark = remark;
    a.connected = true;
    return a;
}

// Builds a conversation with a fixed lastMessageTime. When no userId is given, the other user's id
// becomes "u-" plus the cid, so c1 gets u-c1. init gives c2 the id buyer-2 and an empty name, and
// messageKinds expects buyer-2 as that conversation's notification title.
Conversation conversation(const QString &cid, const QString &name, qint64 unread = 0, const QString &userId = {})
{
    Conversation c;
    c.cid = cid;
    c.otherUserName = name;
    c.otherUserId = userId.isEmpty() ? u"u-"_s + cid : userId;
    c.unreadCount = unread;
    c.lastMessageTime = 1000;
    return c;
}

// Builds an incoming message with a non-empty sender name and the default id m1. Tests that need
// several messages to count separately pass distinct ids; titlesAndSubtitles passes an empty id
// instead.
ChatMessage message(const QString &type, const QString &text = u"你好"_s, bool self = false,
                    const QString &cardKind = {}, const QString &id = u"m1"_s)
{
    ChatMessage m;
    m.messageId = id;
    m.type = type;
    m.text = text;
    m.isSelf = self;
    m.cardKind = cardKind;
    m.senderName = u"发送者"_s;
    m.time = 2000;
    return m;
}

// An account carrying live-connection state. online is tri-state, with nullopt meaning unknown,
// and down is the number of seconds disconnected. The remark is "店铺" plus the id, which is the
// name offlineWatch expects in tray lines and notice bodies.
ChatAccount liveAccount(const QString &id, std::optional<bool> online, qint64 down, const QString &status = u"active"_s)
{
    ChatAccount a = chatAccount(id, u"店铺"_s + id);
    a.liveOnline = online;
    a.liveDownSeconds = down;
    a.status = status;
    return a;
}
} // namespace

// Owns the per-test store and fakes. Coordinator is a process-wide singleton, so each test must
// leave it as init found it.
class TestCoordinator : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatStore> store;
    // messageKinds and the other tests read posted; startTwiceSubscribesOnce reads prepared. The
    // coordinator is handed only raw pointers to these fakes, so cleanup detaches them before the
    // next init replaces them.
    std::unique_ptr<FakeNotifier> notifier;
    std::unique_ptr<FakeBadge> badge;
    // Returned by the active check installed in init. messageKinds changes it to simulate the app
    // being in the background when a message arrives.
    bool active = true;

    Coordinator &coordinator() { return Coordinator::shared(); }

    // Lets the store's gathered change signal go out.
    void flush()
    {
        // The spy exists before the wait starts, and the wait runs the event loop so the deferred
        // signal can be delivered. If nothing arrives within one second, the test fails.
        QSignalSpy spy(store.get(), &ChatStore::changed);
        QVERIFY(spy.wait(1000));
    }

private Q_SLOTS:
    void init()
    {
        notifier = std::make_unique<FakeNotifier>();
        badge = std::make_unique<FakeBadge>();
        store = std::make_unique<ChatStore>();
        active = true;
        // All hooks are set before start, and start comes last, after the store already holds a1
        // and its two conversations.
        coordinator().setNotifier(notifier.get());
        coordinator().setTitleBadge(badge.get());
        coordinator().setActiveCheck([this] { return active; });
        store->setAccounts({chatAccount(u"a1"_s, u"一号店"_s)});
        // c2 has no name and the user id buyer-2, so a notification for it falls back to that id
        // as its title.
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"买家甲"_s), conversation(u"c2"_s, QString(), 0, u"buyer-2"_s)});
        coordinator().start(store.get());
    }

    void cleanup()
    {
        // stop runs while the store still exists, and only then is the store freed. Clearing the
        // hooks afterwards leaves the singleton with no pointer to fakes that the next init
        // destroys.
        coordinator().stop();
        store.reset();
        coordinator().setNotifier(nullptr);
        coordinator().setTitleBadge(nullptr);
        coordinator().setActiveCheck({});
    }

    // One row per message kind or window state. An empty title means nothing may be posted.
    // Otherwise title and body are the expected notification text.
    void messageKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("self");
        QTest::addColumn<QString>("cardKind");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<bool>("roomOpen");
        QTest::addColumn<bool>("appActive");
        QTest::addColumn<QString>("title"); // empty: nothing posted
        QTest::addColumn<QString>("body");

        // Own messages, system messages and sticker cards post nothing. Item cards post like text,
        // and a card, image, video or text with no text gets a bracketed placeholder body.
        QTest::newRow("buyer text") << u"text"_s << u"在吗"_s << false << QString() << u"c1"_s << false << true
                                    << u"买家甲"_s << u"在吗"_s;
        QTest::newRow("own text") << u"text"_s << u"在的"_s << true << QString() << u"c1"_s << false << true
                                  << QString() << QString();
        QTest::newRow("system") << u"system"_s << u"交易成功"_s << false << QString() << u"c1"_s << false << true
                                << QString() << QString();
        QTest::newRow("sticker card") << u"card"_s << u"表情"_s << false << u"sticker"_s << u"c1"_s << false << true
                                      << QString() << QString();
        QTest::newRow("item card") << u"card"_s << u"想要这个"_s << false << u"item"_s << u"c1"_s << false << true
                                   << u"买家甲"_s << u"想要这个"_s;
        QTest::newRow("item card without text") << u"card"_s << QString() << false << u"item"_s << u"c1"_s << false
                                                << true << u"买家甲"_s << u"[新消息]"_s;
        QTest::newRow("image") << u"image"_s << QString() << false << QString() << u"c1"_s << false << true
                               << u"买家甲"_s << u"[图片]"_s;
        QTest::newRow("video") << u"video"_s << QString() << false << QString() << u"c1"_s << false << true
                               << u"买家甲"_s << u"[视频]"_s;
        QTest::newRow("empty text") << u"text"_s << QString() << false << QString() << u"c1"_s << false << true
                                    << u"买家甲"_s << u"[新消息]"_s;
        // With a1/c1 open and the app active, nothing is posted. The same open room with the app
        // inactive still posts. Another conversation of the open account posts even while the app
        // is active.
        QTest::newRow("open room, active") << u"text"_s << u"在吗"_s << false << QString() << u"c1"_s << true << true
                                           << QString() << QString();
        QTest::newRow("open room, inactive") << u"text"_s << u"在吗"_s << false << QString() << u"c1"_s << true
                                             << false << u"买家甲"_s << u"在吗"_s;
        QTest::newRow("other room of the open account")
            << u"text"_s << u"在吗"_s << false << QString() << u"c2"_s << true << true << u"buyer-2"_s << u"在吗"_s;
    }

    void messageKinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, self);
        QFETCH(QString, cardKind);
        QFETCH(QString, cid);
        QFETCH(bool, roomOpen);
        QFETCH(bool, appActive);
        QFETCH(QString, title);
        QFETCH(QString, body);

        // Read by the active check at the moment handle processes the message.
        active = appActive;
        // The room opened is always c1, so the c2 row checks a message arriving next to the open
        // room.
        if (roomOpen)
            store->setOpenRoom(u"a1"_s, u"c1"_s);
        // The assertions follow with no flush or wait, so a first notification is expected to be
        // posted from within handle.
        store->handle(u"a1"_s, cid, message(type, text, self, cardKind));
        if (title.isEmpty()) {
            QVERIFY(notifier->posted.isEmpty());
            return;
        }
        QCOMPARE(notifier->posted.size(), 1);
        const LocalNotification &n = notifier->posted.first();
        QCOMPARE(n.title, title);
        QCOMPARE(n.body, body);
        QCOMPARE(n.subtitle, QString()); // a single account
        // Thread and id both key on the account and conversation joined by "|", the same form that
        // Coordinator::draftKey produces.
        QCOMPARE(n.thread, u"a1|"_s + cid);
        // One notification per conversation, replaced in place.
        QCOMPARE(n.id, u"conversation|a1|"_s + cid);
        QCOMPARE(n.userInfo.value(u"accountId"_s).toString(), u"a1"_s);
        QCOMPARE(n.userInfo.value(u"cid"_s).toString(), cid);
    }

    void titlesAndSubtitles()
    {
        // The coalescer clock reads a local variable, so the test can advance time by exactly
        // kUpdateGapMs. The scope guard restores the real clock even when a QCOMPARE returns
        // early.
        qint64 now = 5'000'000;
        coordinator().coalescer().setClock([&now] { return now; });
        const auto restore = qScopeGuard([this] { coordinator().coalescer().setClock({}); });
        // A conversation the list does not hold yet takes the sender's name;
        // without one, "新消息". Two accounts give the account as subtitle.
        store->setAccounts({chatAccount(u"a1"_s, u"一号店"_s), chatAccount(u"a2"_s)});
        // Conversation new is not in a2's list, so its title comes from the message's senderName.
        // With two accounts, the subtitle is the account, shown here as its id since a2 has no
        // remark.
        store->handle(u"a2"_s, u"new"_s, message(u"text"_s));
        // An empty id means the two identical deliveries below are not dropped as duplicates.
        ChatMessage anonymous = message(u"text"_s, u"hi"_s, false, {}, QString());
        anonymous.senderName.clear();
        store->handle(u"a2"_s, u"new2"_s, anonymous);
        // The second delivery to new2 posts nothing at once: after three messages only two
        // notifications exist.
        store->handle(u"a2"_s, u"new2"_s, anonymous);
        QCOMPARE(notifier->posted.size(), 2);
        QCOMPARE(notifier->posted.at(0).title, u"发送者"_s);
        QCOMPARE(notifier->posted.at(0).subtitle, u"a2"_s);
        QCOMPARE(notifier->posted.at(1).title, u"新消息"_s);
        // Messages without an id each count; the conversation's second one
        // replaces its notification a second later.
        now += NotificationCoalescer::kUpdateGapMs;
        // Advancing the clock by the gap and flushing releases the held update. It reuses the
        // second notice's id, its body is the count 2 followed by the text, and it carries no
        // sound.
        coordinator().coalescer().flush();
        QCOMPARE(notifier->posted.size(), 3);
        QCOMPARE(notifier->posted.at(2).id, notifier->posted.at(1).id);
        QCOMPARE(notifier->posted.at(2).body, u"2 条新消息：hi"_s);
        QVERIFY(!notifier->posted.at(2).sound);
    }

    // A message delivered twice counts once; a read conversation starts
    // counting again.
    void countsFollowTheConversation()
    {
        qint64 now = 5'000'000;
        coordinator().coalescer().setClock([&now] { return now; });
        const auto restore = qScopeGuard([this] { coordinator().coalescer().setClock({}); });
        store->handle(u"a1"_s, u"c1"_s, message(u"text"_s, u"一"_s, false, {}, u"x1"_s));
        // The same id x1 a second time leaves the count at 1, and the new id x2 below raises it to
        // 2.
        store->handle(u"a1"_s, u"c1"_s, message(u"text"_s, u"一"_s, false, {}, u"x1"_s));
        QCOMPARE(coordinator().coalescer().count(u"a1|c1"_s), 1);
        store->handle(u"a1"_s, u"c1"_s, message(u"text"_s, u"二"_s, false, {}, u"x2"_s));
        QCOMPARE(coordinator().coalescer().count(u"a1|c1"_s), 2);
        // Read (the list comes back without unread messages).
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"买家甲"_s)});
        now += 2'000;
        store->handle(u"a1"_s, u"c1"_s, message(u"text"_s, u"三"_s, false, {}, u"x3"_s));
        // After the read, counting restarts at 1, and the posted body is the plain text with no
        // count prefix.
        QCOMPARE(coordinator().coalescer().count(u"a1|c1"_s), 1);
        QCOMPARE(notifier->posted.last().body, u"三"_s);
    }

    void badgeTotals_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("label");
        // Expected label: empty for zero, the number itself up to 99, and 99+ from 100 upward.
        QTest::newRow("0") << qint64(0) << QString();
        QTest::newRow("1") << qint64(1) << u"1"_s;
        QTest::newRow("99") << qint64(99) << u"99"_s;
        QTest::newRow("100") << qint64(100) << u"99+"_s;
        QTest::newRow("250") << qint64(250) << u"99+"_s;
    }

    void badgeTotals()
    {
        QFETCH(qint64, total);
        QFETCH(QString, label);
        QCOMPARE(Coordinator::badgeLabel(total), label);
        // Split over two accounts: the badge shows the sum.
        store->setAccounts({chatAccount(u"a1"_s), chatAccount(u"a2"_s)});
        // Splitting into total/2 and the remainder keeps the sum exact for odd totals; for
        // example, 99 becomes 49 and 50.
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"x"_s, total / 2)});
        store->setConversations(u"a2"_s, {conversation(u"c9"_s, u"y"_s, total - total / 2)});
        // The badge changes only once the store's deferred change signal has gone out.
        flush();
        QCOMPARE(badge->label(), label);
        QCOMPARE(TrayController::shared().unread(), total); // not capped
    }

    void badgeRedrawsOncePerTurnAndOnlyOnChange()
    {
        // Clears any labels recorded earlier, so only redraws caused below are counted.
        badge->labels.clear();
        // Three changes in one turn: one redraw.
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"x"_s, 1)});
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"x"_s, 2)});
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"x"_s, 3)});
        flush();
        QCOMPARE(badge->labels, QStringList{u"3"_s});
        // The same total again: nothing.
        store->setConversations(u"a1"_s, {conversation(u"c1"_s, u"z"_s, 3)});
        flush();
        QCOMPARE(badge->labels, QStringList{u"3"_s});
    }

    void offlineWatch()
    {
        TrayController &tray = TrayController::shared();
        // Each publish replaces the account list and waits for the change signal, so the
        // assertions see the state after the coordinator has reacted.
        const auto publish = [this](const QList<ChatAccount> &accounts) {
            store->setAccounts(accounts);
            flush();
        };
        // 60 to 299 seconds: listed, no notice. Disabled and unknown never count.
        publish({liveAccount(u"a1"_s, false, 60), liveAccount(u"a2"_s, false, 900, u"disabled"_s),
                 liveAccount(u"a3"_s, std::nullopt, 900), liveAccount(u"a4"_s, false, 59)});
        // Only a1 is listed: a2 is disabled, a3 is unknown, and a4 at 59 seconds is under the
        // 60-second floor. Minutes are whole, so 60 s shows 1 and 299 s shows 4.
        QCOMPARE(tray.offline(), QStringList{u"店铺a1（1 分钟）"_s});
        QVERIFY(notifier->posted.isEmpty());
        publish({liveAccount(u"a1"_s, false, 299)});
        QCOMPARE(tray.offline(), QStringList{u"店铺a1（4 分钟）"_s});
        QVERIFY(notifier->posted.isEmpty());
        // 300 seconds: one notice, however many lists follow.
        publish({liveAccount(u"a1"_s, false, 300)});
        publish({liveAccount(u"a1"_s, false, 360)});
        QCOMPARE(notifier->posted.size(), 1);
        // The id offline-a1 is per account. userInfo is empty, unlike message notices, which carry
        // accountId and cid.
        QCOMPARE(notifier->posted.at(0).id, u"offline-a1"_s);
        QCOMPARE(notifier->posted.at(0).title, u"\u26A0\uFE0F 账号已离线"_s);
        QCOMPARE(notifier->posted.at(0).body,
                 u"「店铺a1」已离线 5 分钟，收不到买家消息和推送，自动回复已暂停。"_s);
        QVERIFY(notifier->posted.at(0).userInfo.isEmpty());
        // With a1 down for 360 seconds, the tray title carries a warning sign.
        QCOMPARE(tray.title(), u" \u26A0\uFE0E"_s);
        // Back online: one notice.
        publish({liveAccount(u"a1"_s, true, 0)});
        // A second online list for a1 posts no further notice.
        publish({liveAccount(u"a1"_s, true, 0)});
        QCOMPARE(notifier->posted.size(), 2);
        QCOMPARE(notifier->posted.at(1).id, u"online-a1"_s);
        QCOMPARE(notifier->posted.at(1).title, u"\u2705 账号已恢复在线"_s);
        QCOMPARE(notifier->posted.at(1).body, u"「店铺a1」已恢复连接。"_s);
        QVERIFY(tray.offline().isEmpty());
        // The coordinator's record of accounts that were noticed as offline is emptied too.
        QVERIFY(coordinator().offlineNotified().isEmpty());
    }

    void logoutEmptiesTheOfflineList()
    {
        // 120 seconds down: listed in the tray, but below the 300-second notice threshold.
        store->setAccounts({liveAccount(u"a1"_s, false, 120)});
        flush();
        QCOMPARE(TrayController::shared().offline().size(), 1);
        // The application empties the store, then stops the coordinator in
        // the same turn.
        store->stopAll();
        store->setAccounts({});
        store->clearConversations();
        // stop comes in the same turn, before any deferred change signal could carry the empty
        // store. Even so, the tray list, badge, unread total and selection must be empty right
        // afterwards.
        coordinator().stop();
        QVERIFY(TrayController::shared().offline().isEmpty());
        QCOMPARE(badge->label(), QString());
        QCOMPARE(TrayController::shared().unread(), 0);
        QVERIFY(coordinator().selected().isEmpty());
    }

    void startTwiceSubscribesOnce()
    {
        // init already started the coordinator once. Two more starts must not prepare the notifier
        // again or subscribe again, which would post the next message more than once.
        coordinator().start(store.get());
        coordinator().start(store.get());
        QCOMPARE(notifier->prepared, 1);
        store->handle(u"a1"_s, u"c1"_s, message(u"text"_s));
        QCOMPARE(notifier->posted.size(), 1);
    }

    void openChatStripsTheMarketplaceSuffix()
    {
        // The stored section is set away from messages so the test can see openChat switch it
        // back.
        QSettings().setValue(u"mac_section"_s, u"orders"_s);
        QSignalSpy requested(&TrayController::shared(), &TrayController::mainWindowRequested);
        // The cid carries a "@goofish" suffix. The selection, the focus request and the
        // placeholder all use the part before it, 123.
        coordinator().openChat(u"a1"_s, u"123@goofish"_s, u"b-7"_s, u"买家乙"_s);
        QCOMPARE(coordinator().selected().value(u"a1"_s), u"123"_s);
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a1"_s));
        QCOMPARE(coordinator().focusRequest(), (std::optional<std::pair<QString, QString>>({u"a1"_s, u"123"_s})));
        QCOMPARE(QSettings().value(u"mac_section"_s).toString(), u"messages"_s);
        // Not in the list: a placeholder with the buyer.
        QVERIFY(store->hintConversations().contains(u"123"_s));
        QCOMPARE(store->hintConversations().value(u"123"_s).otherUserName, u"买家乙"_s);
        QCOMPARE(store->hintConversations().value(u"123"_s).otherUserId, u"b-7"_s);
        QCOMPARE(requested.size(), 1); // no main window in this test: the application is asked for one
        // A conversation in the list gets no placeholder.
        coordinator().openChat(u"a1"_s, u"c1"_s, u"b"_s, u"n"_s);
        QVERIFY(!store->hintConversations().contains(u"c1"_s));
    }

    void openChatWithoutAnId()
    {
        // A cid that is only the suffix, or empty, leaves nothing to select. Neither call changes
        // the selection or adds a placeholder.
        coordinator().openChat(u"a1"_s, u"@goofish"_s, u"b"_s, u"n"_s);
        coordinator().openChat(u"a1"_s, QString(), u"b"_s, u"n"_s);
        QVERIFY(coordinator().selected().isEmpty());
        QVERIFY(store->hintConversations().isEmpty());
    }

    void openChatGoesToTheDetachedWindow()
    {
        // A plain widget named and registered as a1's detached chat window.
        QWidget chat;
        chat.setObjectName(ChatWindows::chatWindowName(u"a1"_s));
        chat.show();
        ChatWindows::shared().registerWindow(u"a1"_s, &chat);
        QSettings().setValue(u"mac_section"_s, u"orders"_s);
        QSignalSpy showMessages(&ChatWindows::shared(), &ChatWindows::showMessagesRequested);
        // With a1 detached, openChat signals the detached window to show messages, and the stored
        // section stays orders.
        coordinator().openChat(u"a1"_s, u"42@goofish"_s, u"b"_s, u"n"_s);
        QCOMPARE(showMessages.size(), 1);
        QCOMPARE(showMessages.at(0).at(0).toString(), u"a1"_s);
        QCOMPARE(coordinator().selected().value(u"a1"_s), u"42"_s);
        QCOMPARE(QSettings().value(u"mac_section"_s).toString(), u"orders"_s);
        // Unregistered so the shared registry keeps no pointer to this stack widget once it is
        // destroyed.
        ChatWindows::shared().unregisterWindow(u"a1"_s);
    }

    void locateAndDrafts()
    {
        // The tick is read first because the coordinator is shared and earlier tests may already
        // have advanced it.
        const int tick = coordinator().locateTick();
        coordinator().requestLocate();
        QCOMPARE(coordinator().locateTick(), tick + 1);
        QVERIFY(coordinator().locatePending());
        const QString key = Coordinator::draftKey(u"a1"_s, u"c1"_s);
        QCOMPARE(key, u"a1|c1"_s);
        coordinator().setDraft(key, u"草稿"_s);
        QCOMPARE(coordinator().draft(key), u"草稿"_s);
        // Setting an empty draft removes the key instead of storing an empty string.
        coordinator().setDraft(key, QString());
        QVERIFY(!coordinator().drafts().contains(key));
    }
};

VELMORA_TEST(TestCoordinator)
#include "tst_coordinator.moc"
