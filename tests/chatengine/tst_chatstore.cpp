/*
 * Tests ChatStore, which keeps the chat accounts, their conversation lists and unread counts, the
 * ChatSockets of its accounts and a status line per account, against a FakeServer whose routes
 * init sets up afresh for every test. The accounts route serves accountsJson and the conversations
 * route serves convReplies per account, falling back to a page of c1 and c2, so tests steer the
 * server by changing these fields. Timing runs either on real timers shrunk by ChatTiming::scale
 * or on fakeNow through ChatTiming::clock, which lets back-off and reload pacing be checked at
 * exact seconds. The groups cover connecting and back-off, status texts, logout and session
 * change, paced and paged conversation loads, rate-limit pauses, pushed messages and unread
 * totals, and the link state. Each test ends with a logout whose request must reach the server
 * before the next test starts.
 */
#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatSocket.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ChatServices.h"
#include "Core/ChatTiming.h"

#include "FakeServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {
// Account list route; tests read its request count to see how often the store asked.
const QString kAccounts = u"/api/v1/chat-new/accounts"_s;
// Conversation pages are fetched at this prefix plus the account id; convRequests counts them per
// account.
const QString kConvPrefix = u"/api/v1/chat-new/conversations/"_s;

// Minimal account JSON; the display name is "name-" plus the id and the status defaults to active.
QJsonObject account(const QString &id, bool connected, const QString &status = u"active"_s)
{
    return QJsonObject{{"account_id", id}, {"display_name", "name-" + id}, {"connected", connected}, {"status", status}};
}

// Conversation row JSON; user id, name and avatar are derived from the cid, the summary is fixed
// and lastMessageTime defaults to 1000, so a pushed message with a later time counts as new.
QJsonObject conv(const QString &cid, qint64 unread = 0, qint64 time = 1000)
{
    return QJsonObject{{"cid", cid},
                       {"otherUserId", "u-" + cid},
                       {"otherUserName", "buyer" + cid},
                       {"otherUserAvatar", "http://a/" + cid},
                       {"lastMessageSummary", "hello"},
                       {"lastMessageTime", time},
                       {"unreadCount", unread}};
}

// Success envelope for one conversation page; nextCursor is present only when given.
QJsonObject page(const QJsonArray &convs, bool hasMore = false, std::optional<qint64> next = std::nullopt)
{
    QJsonObject data{{"conversations", convs}, {"hasMore", hasMore}};
    if (next)
        data.insert("nextCursor", *next);
    return QJsonObject{{"success", true}, {"data", data}};
}

Conversation makeConv(const QString &cid, qint64 unread = 0, qint64 time = 1000)
{
    return Conversation::fromJson(conv(cid, unread, time));
}

// The message time is fixed at 5555, which the unread table expects to become the row's
// last-message time.
ChatMessage message(const QString &type, bool self = false, const QString &cardKind = {}, const QString &text = u"t"_s)
{
    ChatMessage m;
    m.type = type;
    m.isSelf = self;
    m.cardKind = cardKind;
    m.text = text;
    m.time = 5555;
    return m;
}

QStringList cids(const QList<Conversation> &list)
{
    QStringList out;
    for (const Conversation &c : list)
        out << c.cid;
    return out;
}
} // namespace

class TestChatStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    int logoutsSent = 0;
    int logoutsReceived = 0;
    // Read by the accounts route when a request arrives, so assigning it changes what the next
    // load sees.
    QJsonArray accountsJson;
    // Looked up by the id taken from the request path; an id without an entry gets the default
    // two-row page.
    QHash<QString, FakeServer::Response> convReplies; // per account id
    // Current time in ms while useFakeClock is active; tests advance it by hand.
    qint64 fakeNow = 0;

    AuthStore &auth() { return AuthStore::shared(); }

    // ChatTiming::clock reads fakeNow through this lambda; scale is set to 1.0 so windows and
    // back-offs keep their real lengths in fake seconds.
    void useFakeClock(qint64 startMs = 1'000'000)
    {
        fakeNow = startMs;
        ChatTiming::clock = [this] { return fakeNow; };
        ChatTiming::scale = 1.0;
    }

    // The count matches the full path, so each account's requests are counted apart.
    int convRequests(const QString &accountId) const { return server->requestCount(kConvPrefix + accountId); }

    int connectRequests(const QString &accountId) const
    {
        return server->requestCount(u"/api/v1/chat-new/connect/"_s + accountId);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // IncomingMessage travels through QSignalSpy, which needs the type registered.
        qRegisterMetaType<IncomingMessage>();
        APIClient::shared(); // sends the server logout from now on
        server = std::make_unique<FakeServer>();
        QVERIFY(server->listen());
        connect(&auth(), &AuthStore::loggedOut, this, [this] { ++logoutsSent; });
        connect(server.get(), &FakeServer::requestReceived, this, [this](const FakeServer::Request &r) {
            if (r.path == u"/api/v1/auth/logout"_s)
                ++logoutsReceived;
        });
    }

    void cleanupTestCase()
    {
        // One more round trip: the last server logout's answer, already on
        // its way, is read before the server goes.
        server->route(u"GET"_s, u"/drain"_s, FakeServer::Response::json(QJsonObject{}));
        // The URL is set again in case a test left it elsewhere, then one GET is awaited; APIError
        // is swallowed so a failure here cannot fail the teardown.
        auth().setServerURL(server->baseUrl());
        try {
            awaitTask(APIClient::shared().send(HTTPMethod::GET, u"/drain"_s));
        } catch (const APIError &) {
        }
        server.reset();
    }

    void init()
    {
        // clock and scale are global, so every test starts from the real clock and full timings,
        // whatever the previous test set.
        ChatTiming::clock = nullptr;
        ChatTiming::scale = 1.0; // tests that wait on a timer scale it down themselves
        // The manual-disconnect list lives in QSettings and so outlives any store; removing it
        // means no account starts switched off.
        QSettings().remove(ChatStore::kManualDisconnectedKey);
        accountsJson = QJsonArray{account(u"acc1"_s, true)};
        convReplies.clear();
        // lostServerShowsAfterTheGrace turns WebSocket acceptance off; this turns it back on.
        server->setWebSocketsAccepted(true);
        server->clearRoutes();
        server->clearRequests();
        server->route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        // Handler routes read accountsJson and convReplies when a request arrives, not when the
        // route is set.
        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accountsJson}, {"hasMore", false}});
        });
        server->route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                      FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/connect/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}}));
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/disconnect/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}}));
        // The account id is whatever follows the prefix in the request path.
        server->routePrefix(u"GET"_s, kConvPrefix, [this](const FakeServer::Request &r) {
            const QString id = r.path.mid(kConvPrefix.size());
            return convReplies.value(id, FakeServer::Response::json(page({conv(u"c1"_s), conv(u"c2"_s)})));
        });
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/avatars/"_s,
                            FakeServer::Response::json(QJsonObject{{"data", QJsonObject{}}}));
        server->routePrefix(u"GET"_s, u"/api/v1/chat-new/account-profile/"_s,
                            FakeServer::Response::json(QJsonObject{{"data", QJsonObject{}}}));
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/read/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}}));
        auth().setServerURL(server->baseUrl());
        auth().save(u"tok1"_s, u"ref1"_s, u"operator"_s, false);
    }

    void cleanup()
    {
        ChatTiming::clock = nullptr;
        ChatTiming::scale = 1.0;
        // Reset so the logout reaches this server and the two logout counts can meet.
        auth().setServerURL(server->baseUrl());
        auth().logout();
        QTRY_COMPARE(logoutsReceived, logoutsSent);
    }

    // ---- accounts and connections -----------------------------------------------------

    void loadAccountsConnectsAndLoads()
    {
        // acc0 is disabled and not connected, acc1 connected; only acc1 may get a socket, a list
        // and the selection.
        accountsJson = QJsonArray{account(u"acc0"_s, false, u"disabled"_s), account(u"acc1"_s, true)};
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QCOMPARE(store.accounts().size(), 2);
        QCOMPARE(store.selectedAccountId(), std::optional<QString>(u"acc1"_s));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"c1"_s, u"c2"_s}));
        QVERIFY(!store.hasConversations(u"acc0"_s));
        QVERIFY(store.monitorRunning());
        QCOMPARE(store.socketCount(), 1);
        // The open may already have happened during awaitTask, in which case wait() times out;
        // either outcome passes.
        QVERIFY(opened.wait(5000) || !opened.isEmpty());
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{u"在线"_s, 0}));
        // The disabled account is never connected automatically.
        QCOMPARE(connectRequests(u"acc0"_s), 0);
    }

    void secondLoadWhileTheListIsOnItsWayAsksNothing()
    {
        // No socket: a socket that opens asks for the account states itself.
        accountsJson = QJsonArray{account(u"acc1"_s, false, u"disabled"_s)};
        // The list answer is held back 200 ms so a second load starts while the first is in
        // flight.
        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accountsJson}, {"hasMore", false}}).after(200);
        });
        ChatStore store;
        // runTask with 0 starts the load without waiting for it to finish.
        auto first = TestUtil::runTask(store.loadAccounts(), 0);
        Q_UNUSED(first);
        QTRY_COMPARE(server->requestCount(kAccounts), 1);
        // The second load joins the one in flight: it returns with the list in place, yet the
        // server counted one request.
        awaitTask(store.loadAccounts());
        QTRY_COMPARE(store.accounts().size(), 1);
        QCOMPARE(server->requestCount(kAccounts), 1);
        // Once the answer is in, a reload asks again.
        awaitTask(store.loadAccounts());
        QCOMPARE(server->requestCount(kAccounts), 2);
    }

    // Delay after n failed attempts: 30 s doubled each time and capped at 600 s; attempt 6 would
    // be 960 s and is cut to 600.
    void backoffTable_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<double>("seconds");
        QTest::newRow("1") << 1 << 30.0;
        QTest::newRow("2") << 2 << 60.0;
        QTest::newRow("3") << 3 << 120.0;
        QTest::newRow("4") << 4 << 240.0;
        QTest::newRow("5") << 5 << 480.0;
        QTest::newRow("6") << 6 << 600.0;
        QTest::newRow("7") << 7 << 600.0;
        QTest::newRow("40") << 40 << 600.0;
    }

    void backoffTable()
    {
        QFETCH(int, attempts);
        QFETCH(double, seconds);
        QCOMPARE(ChatTiming::backoff(attempts).count(), seconds);
    }

    void reconnectAttemptsBackOff()
    {
        useFakeClock();
        // Connect always answers with a failure and a message, so every attempt fails and the
        // back-off grows.
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/connect/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "账号离线"}}));
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(account(u"acc1"_s, false))});
        // Steps pair a second with the expected total of connect requests. Gaps of 30, 60, 120 and
        // 240 s put attempts at 0, 30, 90, 210 and 450 s; one second short of each, the count
        // stays put.
        const qint64 start = fakeNow;
        // Attempts at 0, 30, 90 and 210 s; not earlier.
        const QList<std::pair<qint64, int>> steps = {{0, 1},   {29, 1},  {30, 2},  {89, 2},  {90, 3},
                                                     {209, 3}, {210, 4}, {449, 4}, {450, 5}};
        for (const auto &[second, expected] : steps) {
            fakeNow = start + second * 1000;
            awaitTask(store.autoConnectDisconnected(false));
            QCOMPARE(connectRequests(u"acc1"_s), expected);
        }
        QCOMPARE(store.attempts().value(u"acc1"_s).count, 5);
        // The status line is built from the server's failure message at level 2, while error()
        // stays empty: a failed reconnect shows per account, not as a store error.
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{u"连接失败：账号离线"_s, 2}));
        QVERIFY(!store.error().has_value());
    }

    void reconnectSkipsManualDisabledAndConnected()
    {
        // Set before the store exists, since the list is kept in QSettings.
        ChatStore::setManualDisconnected({u"manual"_s});
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(account(u"manual"_s, false)),
                           ChatAccount::fromJson(account(u"off"_s, false, u"disabled"_s)),
                           ChatAccount::fromJson(account(u"on"_s, true)),
                           ChatAccount::fromJson(account(u"down"_s, false))});
        // Of four accounts only "down" is tried: manual is switched off by hand, off is disabled
        // and on is connected already.
        awaitTask(store.autoConnectDisconnected(true));
        QCOMPARE(connectRequests(u"manual"_s), 0);
        QCOMPARE(connectRequests(u"off"_s), 0);
        QCOMPARE(connectRequests(u"on"_s), 0);
        QCOMPARE(connectRequests(u"down"_s), 1);
        // A successful connect marks the account connected and drops its attempt record.
        QVERIFY(store.account(u"down"_s)->connected);
        QVERIFY(!store.attempts().contains(u"down"_s));
        store.stopAll();
    }

    void statusText_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        // Merges extra keys over a not-connected account "a", so each row changes only what it
        // names.
        const auto acc = [](QJsonObject extra) {
            QJsonObject o = account(u"a"_s, false);
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        QTest::newRow("disabled") << acc({{"status", "disabled"}}) << false << u"账号已被禁用"_s << 4;
        // Disabled wins over a long message-service outage and over connected, and the reason is
        // appended to the text.
        QTest::newRow("disabled with reason")
            << acc({{"status", "disabled"}, {"disable_reason", "风控"}, {"connected", true}, {"live_online", false},
                    {"live_down_seconds", 600}})
            << false << u"已禁用：风控"_s << 4;
        // 59 seconds down still reads as online at level 0; 60 is the first value shown as down,
        // at level 2.
        QTest::newRow("down 59") << acc({{"connected", true}, {"live_online", false}, {"live_down_seconds", 59}})
                                 << false << u"在线"_s << 0;
        QTest::newRow("down 60") << acc({{"connected", true}, {"live_online", false}, {"live_down_seconds", 60}})
                                 << false << u"消息服务离线 1 分钟"_s << 2;
        // 7260 s is 2 h and 60 s, shown as 2 hours 1 minute; 7200 s shows the hours alone.
        QTest::newRow("down 7260") << acc({{"connected", true}, {"live_online", false}, {"live_down_seconds", 7260}})
                                   << false << u"消息服务离线 2 小时 1 分"_s << 2;
        QTest::newRow("down 7200") << acc({{"connected", true}, {"live_online", false}, {"live_down_seconds", 7200}})
                                   << false << u"消息服务离线 2 小时"_s << 2;
        // Without live_online the down seconds are ignored.
        QTest::newRow("live absent") << acc({{"connected", true}, {"live_down_seconds", 7200}}) << false << u"在线"_s
                                     << 0;
        QTest::newRow("manual") << acc({}) << true << u"已手动断开"_s << 3;
        // Not connected, not disabled and not manual gives the waiting text at level 2.
        QTest::newRow("waiting") << acc({}) << false << u"连接已断开，等待自动重连"_s << 2;
    }

    void statusText()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, manual);
        QFETCH(QString, text);
        QFETCH(int, level);
        if (manual)
            ChatStore::setManualDisconnected({u"a"_s});
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(json)});
        QCOMPARE(store.statusText(u"a"_s), (ChatStore::StatusLine{text, level}));
        // An unknown account id gives a default-constructed status line.
        QCOMPARE(store.statusText(u"missing"_s), (ChatStore::StatusLine{}));
    }

    // Whole minutes, at least one, below an hour; then hours plus leftover minutes: 3599 s is 59
    // min, 3659 s is 1 h with 59 s dropped, 7500 s is 2 h and 300 s, so 2 h 5 min.
    void durationText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << u"1 分钟"_s;
        QTest::newRow("59") << qint64(59) << u"1 分钟"_s;
        QTest::newRow("60") << qint64(60) << u"1 分钟"_s;
        QTest::newRow("3599") << qint64(3599) << u"59 分钟"_s;
        QTest::newRow("3600") << qint64(3600) << u"1 小时"_s;
        QTest::newRow("3659") << qint64(3659) << u"1 小时"_s;
        QTest::newRow("3660") << qint64(3660) << u"1 小时 1 分"_s;
        QTest::newRow("7500") << qint64(7500) << u"2 小时 5 分"_s;
    }

    void durationText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ChatStore::durationText(seconds), text);
    }

    // Only a counts as offline: b is under the 60-s threshold, c has no live_online, d is
    // disabled.
    void offlineAccounts()
    {
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(QJsonObject{{"account_id", "a"}, {"live_online", false}, {"live_down_seconds", 60}}),
                           ChatAccount::fromJson(QJsonObject{{"account_id", "b"}, {"live_online", false}, {"live_down_seconds", 59}}),
                           ChatAccount::fromJson(QJsonObject{{"account_id", "c"}, {"live_down_seconds", 600}}),
                           ChatAccount::fromJson(QJsonObject{{"account_id", "d"}, {"status", "disabled"}, {"live_online", false}, {"live_down_seconds", 600}})});
        const QList<ChatAccount> offline = store.offlineAccounts();
        QCOMPARE(offline.size(), 1);
        QCOMPARE(offline.first().accountId, u"a"_s);
    }

    void endedSocketIsNotOnline()
    {
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QVERIFY(opened.wait(5000) || !opened.isEmpty());
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        // 4403 ends the socket, so isLive turns false and the status line no longer reads online.
        server->closeSockets(u"/api/v1/chat-new/ws/acc1"_s, 4403);
        QTRY_VERIFY(!store.isLive(u"acc1"_s));
        QVERIFY(store.statusText(u"acc1"_s).text != u"在线"_s);
    }

    // A socket that ended (here 4403) gets a new one at the next monitor
    // step, then again only after the back-off.
    void endedSocketIsReplacedOnTheBackoff()
    {
        // Fake time drives the back-off while the sockets themselves run on real timers.
        useFakeClock();
        const QString path = u"/api/v1/chat-new/ws/acc1"_s;
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QTRY_COMPARE(opened.size(), 1);
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);

        server->closeSockets(path, 4403);
        QTRY_VERIFY(!store.isLive(u"acc1"_s));
        // An ended socket shows the waiting text at level 2.
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{u"连接已断开，等待自动重连"_s, 2}));
        // refreshStatus runs one monitor step; the first try after an end needs no wait, so the
        // account is live again on return.
        awaitTask(store.refreshStatus());
        QVERIFY(store.isLive(u"acc1"_s));
        QTRY_COMPARE(opened.size(), 2);
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{u"在线"_s, 0}));

        // Ended again at once: the next one waits 30 s from the last try.
        server->closeSockets(path, 4403);
        QTRY_VERIFY(!store.isLive(u"acc1"_s));
        // 29 s after the last try the 30-s back-off is not over and nothing is made; at 30 s a new
        // socket is.
        fakeNow += 29'000;
        awaitTask(store.refreshStatus());
        QVERIFY(!store.isLive(u"acc1"_s));
        fakeNow += 1'000;
        awaitTask(store.refreshStatus());
        QVERIFY(store.isLive(u"acc1"_s));
        // The second try of this back-off; the account check that follows
        // the socket's opening clears the count again.
        QCOMPARE(store.attempts().value(u"acc1"_s).count, 2);
        QTRY_COMPARE(opened.size(), 3);

        // Switched off by hand: an ended socket stays ended.
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        // Marked manual by hand: even 600 s later, at the back-off cap, no new socket appears.
        ChatStore::setManualDisconnected({u"acc1"_s});
        server->closeSockets(path, 4403);
        QTRY_VERIFY(!store.isLive(u"acc1"_s));
        fakeNow += 600'000;
        awaitTask(store.refreshStatus());
        QVERIFY(!store.isLive(u"acc1"_s));
    }

    // A new login without a logout before it resets the store as a logout
    // and a login would: nothing of the old session is left behind.
    void newLoginWithoutLogoutResets()
    {
        // Disconnect answers 400 ms late, so it is still in flight when the session changes.
        server->routePrefix(u"POST"_s, u"/api/v1/chat-new/disconnect/"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}}).after(400));
        ChatStore store;
        store.followSession(auth());
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QVERIFY(store.monitorRunning());
        // Starts a disconnect, leaving acc1 busy until its answer.
        store.setConnected(u"acc1"_s, false); // still under way when the session changes
        QVERIFY(store.busyAccounts().contains(u"acc1"_s));

        // A save for another user while still logged in; with followSession the busy set is
        // already empty when save returns.
        auth().save(u"tok2"_s, u"ref2"_s, u"other"_s, false);
        QVERIFY(store.busyAccounts().isEmpty());
        QTRY_VERIFY(store.monitorRunning());
        QTRY_COMPARE(store.socketCount(), 1);
        // The new socket must carry tok2 from the new session.
        QTRY_VERIFY(!opened.isEmpty()
                    && opened.last().at(0).value<QWebSocket *>()->requestUrl().query().contains(u"token=tok2"_s));
        QVERIFY(store.hasConversations(u"acc1"_s));
        // The old session's answer comes back and changes nothing.
        QVERIFY(QTest::qWaitFor([&] { return !store.busyAccounts().isEmpty(); }, 700) == false);
        QVERIFY(store.account(u"acc1"_s)->connected);
    }

    // A socket that comes back after a drop reloads the account's first
    // page, so what arrived meanwhile reaches the list and its counts.
    void reconnectAfterDropReloadsTheList()
    {
        ChatTiming::scale = 0.01; // reconnect after 30 ms, 20-s window 200 ms
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        // Request count before the drop; the reload after the reconnect must raise it.
        const int before = convRequests(u"acc1"_s);
        // The reply gains "new" with 2 unread and time 3000, so it sorts first and brings acc1's
        // unread to 2.
        convReplies.insert(u"acc1"_s,
                           FakeServer::Response::json(page({conv(u"new"_s, 2, 3000), conv(u"c1"_s), conv(u"c2"_s)})));
        server->dropSockets(u"/api/v1/chat-new/ws/acc1"_s);
        QTRY_VERIFY(opened.size() >= 2);
        QTRY_COMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"new"_s, u"c1"_s, u"c2"_s}));
        QCOMPARE(store.unread(u"acc1"_s), 2);
        QVERIFY(convRequests(u"acc1"_s) > before);
        // The reload asks with refresh=true.
        QCOMPARE(server->requestsTo(kConvPrefix + u"acc1"_s).last().queryValue(u"refresh"_s), u"true"_s);
    }

    void stopSendsGoingAwayTwiceHarmless()
    {
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QVERIFY(opened.wait(5000) || !opened.isEmpty());
        QWebSocket *peer = opened.last().at(0).value<QWebSocket *>();
        int code = 0;
        connect(peer, &QWebSocket::disconnected, this, [&] { code = int(peer->closeCode()); });
        // A second stopAll on a stopped store changes nothing.
        store.stopAll();
        store.stopAll();
        QCOMPARE(store.socketCount(), 0);
        QVERIFY(!store.monitorRunning());
        // The peer receives 1001, the going-away code.
        QTRY_COMPARE(code, 1001);
    }

    void accountLeavingTakesItsList()
    {
        accountsJson = QJsonArray{account(u"acc1"_s, true), account(u"acc2"_s, true)};
        // acc2's only row holds 4 unread, which is all of totalUnread since acc1's rows have 0.
        convReplies.insert(u"acc2"_s, FakeServer::Response::json(page({conv(u"x"_s, 4)})));
        ChatStore store;
        awaitTask(store.loadAccounts());
        QCOMPARE(store.totalUnread(), 4);
        accountsJson = QJsonArray{account(u"acc1"_s, true)};
        // A refresh whose list lacks acc2 removes that account, its list, its more-pages flag, its
        // unread and its socket.
        awaitTask(store.refreshStatus());
        QCOMPARE(store.accounts().size(), 1);
        QVERIFY(!store.hasConversations(u"acc2"_s));
        QVERIFY(!store.hasMore(u"acc2"_s));
        QCOMPARE(store.totalUnread(), 0);
        QCOMPARE(store.socketCount(), 1);
    }

    // ---- logout ----------------------------------------------------------------------------

    void logoutDuringAccountLoad()
    {
        // A 300-ms delay so the logout lands between the request and its answer.
        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accountsJson}, {"hasMore", false}}).after(300);
        });
        ChatStore store;
        store.followSession(auth());
        QSignalSpy asked(server.get(), &FakeServer::requestReceived);
        auto load = TestUtil::runTask(store.loadAccounts(), 0); // starts it
        Q_UNUSED(load);
        QTRY_VERIFY(server->requestCount(kAccounts) == 1);
        // followSession makes the store drop its state on this logout.
        auth().logout();
        // Wait for the old answer to come back and be dropped.
        QTRY_VERIFY_WITH_TIMEOUT(server->requestCount(kAccounts) == 1 && logoutsReceived == logoutsSent, 5000);
        // 800 ms covers the 300-ms delay; the late list must not be applied.
        QVERIFY(QTest::qWaitFor([&] { return !store.accounts().isEmpty(); }, 800) == false);
        QVERIFY(store.accounts().isEmpty());
        QVERIFY(store.loadedAccounts().isEmpty());
        QCOMPARE(store.socketCount(), 0);
        QVERIFY(!store.monitorRunning());
        // No conversation request followed the dropped list.
        QCOMPARE(server->requestCount(kConvPrefix + u"acc1"_s), 0);

        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accountsJson}, {"hasMore", false}});
        });
        // Logging in again, now with a prompt route, makes the followed store load accounts, lists
        // and the monitor by itself.
        auth().save(u"tok2"_s, u"ref2"_s, u"operator"_s, false);
        QTRY_COMPARE(store.accounts().size(), 1);
        QTRY_VERIFY(store.hasConversations(u"acc1"_s));
        QTRY_VERIFY(store.monitorRunning());
        QCOMPARE(store.socketCount(), 1);
    }

    // ---- conversation loading ----------------------------------------------------------------

    void automaticReloadIsPaced_data()
    {
        // Loads go out at t=0 and, paced, at t=20 s; the third comes gapSeconds later. 10 s is
        // inside the 20-s window since the last load and is refused, giving 2 requests; 25 s is
        // past it, giving 3.
        QTest::addColumn<int>("gapSeconds");
        QTest::addColumn<int>("requests");
        QTest::newRow("10 s apart") << 10 << 2;
        QTest::newRow("25 s apart") << 25 << 3;
    }

    void automaticReloadIsPaced()
    {
        QFETCH(int, gapSeconds);
        QFETCH(int, requests);
        useFakeClock();
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        fakeNow += 20'000;
        awaitTask(store.loadConversations(u"acc1"_s, false, true));
        fakeNow += gapSeconds * 1000;
        awaitTask(store.loadConversations(u"acc1"_s, false, true));
        QCOMPARE(convRequests(u"acc1"_s), requests);
        // Every request after the first carries refresh=true.
        for (const auto &r : server->requestsTo(kConvPrefix + u"acc1"_s).mid(1))
            QCOMPARE(r.queryValue(u"refresh"_s), u"true"_s);
    }

    void refusedAutomaticReloadRunsAtWindowEnd()
    {
        ChatTiming::scale = 0.01; // the 20 s window is 200 ms
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(account(u"acc1"_s, true))});
        awaitTask(store.loadConversations(u"acc1"_s));
        // Both calls fall inside the 20-s window, 200 ms here, and are refused, so no request goes
        // out yet.
        store.loadConversations(u"acc1"_s, false, true);
        store.loadConversations(u"acc1"_s, false, true);
        QCOMPARE(convRequests(u"acc1"_s), 1);
        // One reload runs at the window's end for both refusals, and no third request follows
        // within 500 ms.
        QTRY_COMPARE(convRequests(u"acc1"_s), 2);
        QTRY_VERIFY(QTest::qWaitFor([&] { return convRequests(u"acc1"_s) > 2; }, 500) == false);
    }

    // Penalties double from 60 s up to 1800 s: 60, 120, 240, 480, 960, 1800, 1800. The wait equals
    // the penalty unless the server names a number of seconds, which replaces it (300 on the
    // second call, penalty still 120) and is capped at 1800 even when the number overflows.
    void rateLimitPauses_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<double>>("penalties");
        QTest::addColumn<QList<int>>("waits");
        QTest::newRow("60 then 120") << QStringList{u"请求过于频繁"_s, u"请求过于频繁"_s} << QList<double>{60, 120}
                                     << QList<int>{60, 120};
        QTest::newRow("server names 300")
            << QStringList{u"请求过于频繁"_s, u"频繁，约 300 秒后再试"_s} << QList<double>{60, 120} << QList<int>{60, 300};
        QTest::newRow("huge wait capped") << QStringList{u"频繁，约 99999999999999999999999 秒"_s}
                                          << QList<double>{60} << QList<int>{1800};
        QTest::newRow("penalty capped")
            << QStringList(7, u"请求过于频繁"_s) << QList<double>{60, 120, 240, 480, 960, 1800, 1800}
            << QList<int>{60, 120, 240, 480, 960, 1800, 1800};
    }

    void rateLimitPauses()
    {
        QFETCH(QStringList, messages);
        QFETCH(QList<double>, penalties);
        QFETCH(QList<int>, waits);
        useFakeClock();
        ChatStore store;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            convReplies.insert(u"acc1"_s,
                               FakeServer::Response::json(QJsonObject{{"success", false}, {"message", messages[i]}}));
            // Each rate-limited answer raises the penalty and sets a pause counted from fakeNow.
            awaitTask(store.loadConversations(u"acc1"_s, false, false, true));
            QCOMPARE(store.penaltySeconds(u"acc1"_s), std::optional<double>(penalties[i]));
            // On the first round the pause ends at 1,000,000 + 60,000 ms.
            QCOMPARE(store.pausedUntilMs(u"acc1"_s), std::optional<qint64>(fakeNow + waits[i] * 1000ll));
            QCOMPARE(store.convNotice().value(u"acc1"_s),
                     u"闲鱼限制了这个账号的会话列表请求，约 "_s + QString::number(waits[i]) + u" 秒后自动重试"_s);
        }
        // Rate limits show as a per-account notice, never as the store error.
        QVERIFY(!store.error().has_value());
        // While paused an automatic load stays home; a manual one goes out.
        const int before = convRequests(u"acc1"_s);
        // Inside the pause an automatic load sends nothing.
        awaitTask(store.loadConversations(u"acc1"_s, false, true));
        QCOMPARE(convRequests(u"acc1"_s), before);
        convReplies.remove(u"acc1"_s);
        // retryConversations goes out despite the pause, flagged retry=true, and its success
        // clears pause, penalty and notice.
        awaitTask(store.retryConversations(u"acc1"_s));
        QCOMPARE(convRequests(u"acc1"_s), before + 1);
        QCOMPARE(server->requestsTo(kConvPrefix + u"acc1"_s).last().queryValue(u"retry"_s), u"true"_s);
        // Success clears pause, penalty and notice.
        QVERIFY(!store.penaltySeconds(u"acc1"_s));
        QVERIFY(!store.pausedUntilMs(u"acc1"_s));
        QVERIFY(!store.convNotice().contains(u"acc1"_s));
    }

    void cachePrefillSurvivesFailure()
    {
        // A cached list is written and flushed under the account's cache key before the store
        // exists.
        DiskCache::write(ChatStore::cacheKey(u"acc1"_s),
                         QJsonDocument(QJsonArray{conv(u"k1"_s), conv(u"k2"_s)}).toJson(QJsonDocument::Compact));
        DiskCache::flush();
        // A 500 with a detail, answered 100 ms late, leaves time to check the cached rows first.
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500).after(100));
        ChatStore store;
        auto out = TestUtil::runTask(store.loadConversations(u"acc1"_s), 0);
        Q_UNUSED(out);
        // Shown at once, before the server answers.
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"k1"_s, u"k2"_s}));
        // The error text comes from the detail field, and the cached rows stay in place.
        QTRY_COMPARE(store.error(), std::optional<QString>(u"boom"_s));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"k1"_s, u"k2"_s}));
    }

    void successfulLoadWritesTheCache()
    {
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        // Flushed so the written entry is on disk before it is read back.
        DiskCache::flush();
        const std::optional<QByteArray> bytes = DiskCache::read(ChatStore::cacheKey(u"acc1"_s));
        QVERIFY(bytes);
        QCOMPARE(QJsonDocument::fromJson(*bytes).array().size(), 2);
    }

    void pagesJoinWithoutDuplicates()
    {
        // First page a, b, with more pages and cursor 7.
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"a"_s), conv(u"b"_s)}, true, 7)));
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"b"_s), conv(u"c"_s)}, false)));
        // The next-page load sends cursor 7; b is already listed and is not added twice, giving a,
        // b, c.
        awaitTask(store.loadConversations(u"acc1"_s, true));
        QCOMPARE(server->requestsTo(kConvPrefix + u"acc1"_s).last().queryValue(u"cursor"_s), u"7"_s);
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        // No more pages: a next-page load does nothing.
        awaitTask(store.loadConversations(u"acc1"_s, true));
        // hasMore is now false, so the third load sent nothing.
        QCOMPARE(convRequests(u"acc1"_s), 2);
        QCOMPARE(store.rowOf(u"acc1"_s, u"c"_s), 2);
    }

    void nextPageOlderThanFirstPageIsDropped()
    {
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"a"_s)}, true, 7)));
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        // A next page from cursor 7, answered 200 ms late with a row "old".
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"old"_s)}, true, 9)).after(200));
        auto next = TestUtil::runTask(store.loadConversations(u"acc1"_s, true), 0);
        Q_UNUSED(next);
        QTRY_COMPARE(convRequests(u"acc1"_s), 2);
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"n1"_s), conv(u"n2"_s)}, true, 3)));
        // A first-page reload meanwhile replaces the list and sets cursor 3.
        awaitTask(store.loadConversations(u"acc1"_s, false, false, true));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"n1"_s, u"n2"_s}));
        // The late next page comes back and is dropped.
        QTRY_VERIFY(QTest::qWaitFor([&] { return cids(store.conversations(u"acc1"_s)).contains(u"old"_s); }, 600)
                    == false);
        // The late page is not joined and the cursor stays 3 rather than moving to 9.
        QCOMPARE(store.cursor(u"acc1"_s), std::optional<qint64>(3));
    }

    // A next page asked while a first page is on its way is not sent: pages
    // of two snapshots are never joined and the cursor never goes back.
    void nextPageWaitsForTheFirstPage()
    {
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"a"_s)}, true, 7)));
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        // First-page reload held back 300 ms.
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"n1"_s)}, true, 3)).after(300));
        auto first = TestUtil::runTask(store.loadConversations(u"acc1"_s, false, false, true), 0);
        Q_UNUSED(first);
        QTRY_COMPARE(convRequests(u"acc1"_s), 2);
        // A next-page load while that reload is in flight sends nothing.
        awaitTask(store.loadConversations(u"acc1"_s, true));
        QCOMPARE(convRequests(u"acc1"_s), 2);
        QTRY_COMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"n1"_s}));
        QCOMPARE(store.cursor(u"acc1"_s), std::optional<qint64>(3));
    }

    // An automatic load refused because the same load is under way runs once
    // more afterwards, so the conversation it was meant for shows up.
    void refusedWhileInFlightRunsAgain()
    {
        ChatTiming::scale = 0.01; // the 20 s window is 200 ms
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(account(u"acc1"_s, true))});
        // The paced load's answer is delayed 100 ms so the following calls happen while it is in
        // flight.
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"c1"_s)})).after(100));
        auto first = TestUtil::runTask(store.loadConversations(u"acc1"_s, false, true), 0);
        Q_UNUSED(first);
        QTRY_COMPARE(convRequests(u"acc1"_s), 1);
        // The reply changes before the rerun, so only the second request brings "new".
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"new"_s), conv(u"c1"_s)})));
        store.handle(u"acc1"_s, u"new"_s, message(u"text"_s)); // no list yet: nothing
        store.loadConversations(u"acc1"_s, false, true);       // refused: the same load runs
        QCOMPARE(convRequests(u"acc1"_s), 1);
        // The refused load runs once after the first finishes and brings "new": two requests, and
        // none more within 500 ms.
        QTRY_COMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"new"_s, u"c1"_s}));
        QCOMPARE(convRequests(u"acc1"_s), 2);
        QVERIFY(QTest::qWaitFor([&] { return convRequests(u"acc1"_s) > 2; }, 500) == false);
    }

    // Loads for an account that left `accounts` are dropped: one that was
    // under way, and the reload scheduled for the end of the 20-s window.
    void loadsForAnAccountThatLeft_data()
    {
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("under way") << false;
        QTest::newRow("scheduled for the window's end") << true;
    }
    void loadsForAnAccountThatLeft()
    {
        QFETCH(bool, scheduled);
        ChatTiming::scale = 0.01; // the 20 s window is 200 ms
        ChatStore store;
        store.setAccounts({ChatAccount::fromJson(account(u"acc1"_s, true)),
                           ChatAccount::fromJson(account(u"acc2"_s, true))});
        // Either a load followed by a refused paced load waiting for the window's end, or one load
        // held back 200 ms.
        if (scheduled) {
            awaitTask(store.loadConversations(u"acc2"_s));
            store.loadConversations(u"acc2"_s, false, true); // refused now, scheduled for later
        } else {
            convReplies.insert(u"acc2"_s, FakeServer::Response::json(page({conv(u"x"_s, 4)})).after(200));
            auto load = TestUtil::runTask(store.loadConversations(u"acc2"_s), 0);
            Q_UNUSED(load);
            QTRY_COMPARE(convRequests(u"acc2"_s), 1);
        }
        const int requests = convRequests(u"acc2"_s);
        // acc2 leaves; the late answer or the scheduled reload must leave no list for acc2 and
        // send no further request within 600 ms.
        store.setAccounts({ChatAccount::fromJson(account(u"acc1"_s, true))});
        QVERIFY(QTest::qWaitFor([&] { return store.hasConversations(u"acc2"_s) || convRequests(u"acc2"_s) > requests; },
                                600)
                == false);
        // The 4 unread of the late answer would show here had it been applied.
        QCOMPARE(store.totalUnread(), 0);
    }

    // ---- incoming messages -----------------------------------------------------------------

    // A pushed message that a reloaded first page already counted (its time
    // not after the row's last message) does not raise the count again.
    void alreadyCountedMessage_data()
    {
        QTest::addColumn<qint64>("rowTime");
        QTest::addColumn<qint64>("messageTime");
        QTest::addColumn<int>("raise");
        // A pushed message raises unread only if its time is after the row's last-message time; a
        // zero on either side raises it.
        QTest::newRow("newer") << qint64(1'700'000'000'000) << qint64(1'700'000'000'001) << 1;
        QTest::newRow("same time") << qint64(1'700'000'000'000) << qint64(1'700'000'000'000) << 0;
        QTest::newRow("older") << qint64(1'700'000'000'000) << qint64(1'699'999'999'000) << 0;
        // 1,700,000,000 taken as seconds is 1,700,000,000,000 ms, the row's own time, so it is not
        // counted again.
        QTest::newRow("same instant in seconds") << qint64(1'700'000'000'000) << qint64(1'700'000'000) << 0;
        QTest::newRow("message without time") << qint64(1'700'000'000'000) << qint64(0) << 1;
        QTest::newRow("row without time") << qint64(0) << qint64(1'700'000'000'000) << 1;
    }
    void alreadyCountedMessage()
    {
        QFETCH(qint64, rowTime);
        QFETCH(qint64, messageTime);
        QFETCH(int, raise);
        ChatStore store;
        // Row b starts at 1 unread; after the message it heads the list with 1 + raise.
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s), makeConv(u"b"_s, 1, rowTime)});
        ChatMessage m = message(u"text"_s);
        m.time = messageTime;
        store.handle(u"acc1"_s, u"b"_s, m);
        QCOMPARE(store.conversations(u"acc1"_s).first().cid, u"b"_s);
        QCOMPARE(store.unread(u"acc1"_s), 1 + raise);
    }

    void unreadTable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("self");
        QTest::addColumn<QString>("cardKind");
        QTest::addColumn<bool>("roomOpen");
        QTest::addColumn<int>("raise");
        QTest::addColumn<QString>("summary");
        // Rows that raise: others' text, item cards, images and videos, none with the room open.
        // Own messages, system messages and sticker cards never raise. Images and videos get a
        // placeholder summary.
        QTest::newRow("text") << u"text"_s << false << QString() << false << 1 << u"t"_s;
        QTest::newRow("text, room open") << u"text"_s << false << QString() << true << 0 << u"t"_s;
        QTest::newRow("own text") << u"text"_s << true << QString() << false << 0 << u"t"_s;
        QTest::newRow("system") << u"system"_s << false << QString() << false << 0 << u"t"_s;
        QTest::newRow("item card") << u"card"_s << false << u"item"_s << false << 1 << u"t"_s;
        QTest::newRow("item card, room open") << u"card"_s << false << u"item"_s << true << 0 << u"t"_s;
        QTest::newRow("sticker card") << u"card"_s << false << u"sticker"_s << false << 0 << u"t"_s;
        QTest::newRow("image") << u"image"_s << false << QString() << false << 1 << u"[图片]"_s;
        QTest::newRow("video") << u"video"_s << false << QString() << false << 1 << u"[视频]"_s;
        QTest::newRow("video, room open") << u"video"_s << false << QString() << true << 0 << u"[视频]"_s;
    }

    void unreadTable()
    {
        QFETCH(QString, type);
        QFETCH(bool, self);
        QFETCH(QString, cardKind);
        QFETCH(bool, roomOpen);
        QFETCH(int, raise);
        QFETCH(QString, summary);
        ChatStore store;
        // Unread a1, b2, c0, total 3; b moves to the top whether or not it was counted, keeping a
        // before c.
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s, 1), makeConv(u"b"_s, 2), makeConv(u"c"_s, 0)});
        if (roomOpen)
            store.setOpenRoom(u"acc1"_s, u"b"_s);
        store.handle(u"acc1"_s, u"b"_s, message(type, self, cardKind));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
        const Conversation &b = store.conversations(u"acc1"_s).first();
        QCOMPARE(b.unreadCount, 2 + raise);
        QCOMPARE(b.lastMessageSummary, summary);
        QCOMPARE(b.lastMessageTime, qint64(5555));
        QCOMPARE(store.totalUnread(), 3 + raise);
        QCOMPARE(store.rowOf(u"acc1"_s, u"b"_s), 0);
        QCOMPARE(store.rowOf(u"acc1"_s, u"a"_s), 1);
        QCOMPARE(store.rowOf(u"acc1"_s, u"c"_s), 2);
    }

    // The unread totals are kept as the lists change, never counted anew:
    // after every kind of change they equal the sum over the rows.
    void unreadTotalsFollowEveryChange()
    {
        ChatStore store;
        // Recounts a list's unread from its rows to check the totals the store keeps.
        const auto sum = [&store](const QString &accountId) {
            qint64 total = 0;
            for (const Conversation &c : store.conversations(accountId))
                total += c.unreadCount;
            return total;
        };
        const auto check = [&] {
            QCOMPARE(store.unread(u"acc1"_s), sum(u"acc1"_s));
            QCOMPARE(store.unread(u"acc2"_s), sum(u"acc2"_s));
            QCOMPARE(store.totalUnread(), sum(u"acc1"_s) + sum(u"acc2"_s));
        };
        // A cid twice keeps its first row, and only that row counts.
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s, 1), makeConv(u"b"_s, 2), makeConv(u"a"_s, 5)});
        store.setConversations(u"acc2"_s, {makeConv(u"x"_s, 4)});
        check();
        // acc1 is a1 + b2 = 3, the second a with 5 dropped, and acc2 is 4: total 7.
        QCOMPARE(store.totalUnread(), 7);
        store.handle(u"acc1"_s, u"b"_s, message(u"text"_s));          // raises
        store.handle(u"acc1"_s, u"a"_s, message(u"text"_s, true));    // own: does not
        store.handle(u"acc2"_s, u"x"_s, message(u"system"_s));        // system: does not
        check();
        // Only b's text raises: 7 + 1 = 8.
        QCOMPARE(store.totalUnread(), 8);
        store.markRead(u"acc1"_s, u"b"_s);
        check();
        // markRead clears b's 3, leaving a's 1 in acc1.
        QCOMPARE(store.unread(u"acc1"_s), 1);
        store.setConversations(u"acc1"_s, {makeConv(u"c"_s, 9)});
        check();
        // acc1 replaced by c with 9: 9 + 4 = 13.
        QCOMPARE(store.totalUnread(), 13);
        // With no accounts every list and total goes to 0.
        store.setAccounts({});
        check();
        QCOMPARE(store.totalUnread(), 0);
        store.setConversations(u"acc2"_s, {makeConv(u"y"_s, 2)});
        // clearConversations also drops acc2's newly set 2.
        store.clearConversations();
        check();
        QCOMPARE(store.totalUnread(), 0);
    }

    void incomingFiresBeforeTheListChanges()
    {
        ChatStore store;
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s), makeConv(u"b"_s)});
        QStringList seen;
        // The handler records the list as it stands while incoming is emitted.
        const auto watch = connect(&store, &ChatStore::incoming, this, [&](const IncomingMessage &m) {
            if (m.cid == u"b"_s)
                seen = cids(store.conversations(u"acc1"_s));
        });
        store.handle(u"acc1"_s, u"b"_s, message(u"text"_s));
        disconnect(watch);
        // During the signal b is still second; afterwards it heads the list.
        QCOMPARE(seen, (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"b"_s, u"a"_s}));
        // An account without a list: still announced, nothing else.
        QSignalSpy incoming(&store, &ChatStore::incoming);
        // acc9 has no list: the signal still fires, yet no list is made and no load is asked.
        store.handle(u"acc9"_s, u"z"_s, message(u"text"_s));
        QCOMPARE(incoming.size(), 1);
        QVERIFY(!store.hasConversations(u"acc9"_s));
        QCOMPARE(server->requestCount(kConvPrefix + u"acc9"_s), 0);
    }

    void changesAreGatheredPerTurn()
    {
        ChatStore store;
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s), makeConv(u"b"_s)});
        store.setConversations(u"acc2"_s, {makeConv(u"x"_s)});
        QSignalSpy changed(&store, &ChatStore::changed);
        // The first wait lets the change from the two setConversations calls go out, so the spy
        // then sees only what handle does.
        QVERIFY(changed.wait(1000));
        changed.clear();
        for (int i = 0; i < 5; ++i)
            store.handle(u"acc1"_s, i % 2 ? u"a"_s : u"b"_s, message(u"text"_s));
        store.handle(u"acc2"_s, u"x"_s, message(u"text"_s, true));
        QVERIFY(changed.wait(1000));
        // Six handle calls in one turn give one changed signal naming both accounts.
        QCOMPARE(changed.size(), 1);
        const auto changes = changed.first().first().value<ChatStore::Changes>();
        QCOMPARE(changes.conversations, (QSet<QString>{u"acc1"_s, u"acc2"_s}));
        // totals is set because acc1's unread rose; accounts is not, as no account changed.
        QVERIFY(changes.totals);
        QVERIFY(!changes.accounts);
    }

    void markReadSendsOneReadMark()
    {
        ChatStore store;
        store.setConversations(u"acc1"_s, {makeConv(u"a"_s, 3, 777)});
        // Unread 3 drops to 0 at once and one read mark is sent.
        store.markRead(u"acc1"_s, u"a"_s);
        QCOMPARE(store.unread(u"acc1"_s), 0);
        QTRY_COMPARE(server->requestCount(u"/api/v1/chat-new/read/acc1/a"_s), 1);
        // The mark carries the row's last-message time, 777.
        QCOMPARE(server->requestsTo(u"/api/v1/chat-new/read/acc1/a"_s).first().queryValue(u"time"_s), u"777"_s);
        QSignalSpy changed(&store, &ChatStore::conversationsChanged);
        store.markRead(u"acc1"_s, u"a"_s);
        QCOMPARE(changed.size(), 1); // observers hear of it even at 0
        // A second markRead at 0 sends no further mark within 300 ms.
        QVERIFY(QTest::qWaitFor([&] { return server->requestCount(u"/api/v1/chat-new/read/acc1/a"_s) > 1; }, 300)
                == false);
    }

    void unknownConversationTriggersOneLoad()
    {
        useFakeClock();
        ChatStore store;
        awaitTask(store.loadConversations(u"acc1"_s));
        // 30 s after the first load, past the 20-s window, so an unknown cid may set off a reload.
        fakeNow += 30'000;
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"new"_s), conv(u"c1"_s)})).after(100));
        // Two messages for the unknown cid "new" start a single load between them.
        store.handle(u"acc1"_s, u"new"_s, message(u"text"_s));
        store.handle(u"acc1"_s, u"new"_s, message(u"text"_s));
        // Right after handle the list is unchanged, since "new" has no row until the reload
        // answers.
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"c1"_s, u"c2"_s}));
        QTRY_COMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"new"_s, u"c1"_s}));
        QCOMPARE(convRequests(u"acc1"_s), 2);
    }

    // ---- the link to the server ------------------------------------------------------------

    // The server marks an account's message service up once its socket is
    // connected: the store asks for the states at once, not at the next
    // monitor step (20 s away here).
    void accountStatesFollowAConnect()
    {
        bool socketUp = false;
        QObject context;
        // context is the receiver, so the connection ends with this test.
        connect(server.get(), &FakeServer::socketConnected, &context, [&socketUp] { socketUp = true; });
        // The account reads live only once the server has seen its socket connect; before that it
        // is 1200 s down.
        server->route(u"GET"_s, kAccounts, [&socketUp](const FakeServer::Request &) {
            QJsonObject a = account(u"acc1"_s, true);
            a.insert("live_online", socketUp);
            a.insert("live_down_seconds", socketUp ? 0 : 1200);
            return FakeServer::Response::json(QJsonObject{{"data", QJsonArray{a}}, {"hasMore", false}});
        });
        ChatStore store;
        QSignalSpy accounts(&store, &ChatStore::accountsChanged);
        awaitTask(store.loadAccounts());
        QVERIFY(!accounts.isEmpty());
        QTRY_VERIFY(socketUp);
        QTRY_VERIFY(store.offlineAccounts().isEmpty());
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{u"在线"_s, 0}));
        // Exactly two account requests: the load and the one the connect set off.
        QCOMPARE(server->requestCount(kAccounts), 2);
    }

    // A drop shorter than the grace shows nothing; an outage longer than it
    // shows as a lost link (the status line of every connected account), and
    // it clears as soon as a socket is back.
    void lostServerShowsAfterTheGrace()
    {
        const QString path = u"/api/v1/chat-new/ws/acc1"_s;
        ChatStore store;
        QSignalSpy lost(&store, &ChatStore::linkLostChanged);
        awaitTask(store.loadAccounts());
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);

        // A short drop (the grace is the full 5 s here): back at once.
        server->dropSockets(path);
        // A drop puts the socket in Waiting and linkDown true at once, though the link is not yet
        // lost.
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Waiting);
        QVERIFY(store.linkDown());
        // reconnectNow skips the retry pause.
        store.reconnectNow();
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        QVERIFY(!store.linkDown());
        // Back within the grace: linkLostChanged never fired and the line reads online.
        QVERIFY(lost.isEmpty());
        QCOMPARE(store.statusText(u"acc1"_s).text, u"在线"_s);

        // Gone for longer than the grace (shortened): lost.
        ChatTiming::scale = 0.02; // grace 100 ms, socket retry 60 ms
        // With WebSockets refused every retry fails, so the outage outlasts the grace.
        server->setWebSocketsAccepted(false);
        server->dropSockets(path);
        QTRY_VERIFY(store.linkLost());
        QCOMPARE(lost.size(), 1);
        // One change so far, to true.
        QCOMPARE(lost.at(0).at(0).toBool(), true);
        // While lost, a connected account's line shows kLinkLostText at level 2.
        QCOMPARE(store.statusText(u"acc1"_s), (ChatStore::StatusLine{ChatStore::kLinkLostText, 2}));
        QVERIFY(store.socket(u"acc1"_s)); // still trying

        // Back: clears with the first socket that opens.
        server->setWebSocketsAccepted(true);
        // The first socket that opens clears the loss, a second change.
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        QVERIFY(!store.linkLost());
        QCOMPARE(lost.size(), 2);
        QCOMPARE(store.statusText(u"acc1"_s).text, u"在线"_s);
    }

    // Requests that get no answer at all lose the link as well; the first
    // answered request brings it back.
    void unansweredRequestsLoseTheLink()
    {
        ChatStore store;
        awaitTask(store.loadAccounts());
        QTRY_COMPARE(store.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        ChatTiming::scale = 0.02;
        // dropped() sends no answer, so the refreshStatus request fails without a reply.
        server->route(u"GET"_s, kAccounts, FakeServer::Response::dropped());
        awaitTask(store.refreshStatus());
        // An answer to the account check that followed the socket's opening,
        // asked before the server went quiet, may still arrive and count as
        // the server answering; the next check without an answer goes down again.
        QTRY_VERIFY(store.linkDown());
        // linkLost follows linkDown once the grace has passed.
        QTRY_VERIFY(store.linkLost());
        server->route(u"GET"_s, kAccounts, [this](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", accountsJson}, {"hasMore", false}});
        });
        // One answered account request clears both flags on return.
        awaitTask(store.refreshStatus());
        QVERIFY(!store.linkDown());
        QVERIFY(!store.linkLost());
        // A logged-out store has no link to lose.
        server->route(u"GET"_s, kAccounts, FakeServer::Response::dropped());
        awaitTask(store.refreshStatus());
        QVERIFY(store.linkDown());
        auth().logout();
        store.stopAll();
        // After logout and stopAll both flags are false, even though the last request got no
        // answer.
        QVERIFY(!store.linkDown());
        QVERIFY(!store.linkLost());
    }

    void messageThroughTheSocket()
    {
        convReplies.insert(u"acc1"_s, FakeServer::Response::json(page({conv(u"a"_s), conv(u"b"_s)})));
        ChatStore store;
        QSignalSpy opened(server.get(), &FakeServer::webSocketOpened);
        awaitTask(store.loadAccounts());
        QVERIFY(opened.wait(5000) || !opened.isEmpty());
        QSignalSpy incoming(&store, &ChatStore::incoming);
        // Pushed over the live socket with time 2000, after b's row time of 1000, so it counts as
        // new.
        server->pushText(u"/api/v1/chat-new/ws/acc1"_s,
                         R"({"event":"new_message","cid":"b","message":{"text":"在吗","time":2000}})");
        QVERIFY(incoming.wait(5000));
        QCOMPARE(cids(store.conversations(u"acc1"_s)), (QStringList{u"b"_s, u"a"_s}));
        QCOMPARE(store.conversations(u"acc1"_s).first().lastMessageSummary, u"在吗"_s);
        // b started at 0 unread; the pushed text makes it 1 and moves b to the top.
        QCOMPARE(store.unread(u"acc1"_s), 1);
    }
};

VELMORA_TEST(TestChatStore)
#include "tst_chatstore.moc"
