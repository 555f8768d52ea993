/*
 * Tests the chat endpoint functions against the fixture's fake server: accounts, connect and
 * disconnect, conversation pages, avatars, the seller profile and read marks. requests_data pins
 * the method, encoded path, query and JSON body of each call. replies_data serves a canned body
 * and status on one path and compares the rendered result or error text. The remaining tests
 * script per-page routes for account paging, where paging stops after ten pages and a failing page
 * gives no partial result. They also check that a read mark reports no error with no server
 * address, an empty account id or a cancelled request.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/ChatServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Joins ids in list order; an empty list gives an empty string, which is the expected text when a
// page is dropped.
QString accountIds(const QList<ChatAccount> &accounts)
{
    QStringList ids;
    for (const ChatAccount &a : accounts)
        ids.append(a.accountId);
    return ids.join(u',');
}

// A missing cursor prints "none", while 0 prints as "0", so rows can tell a zero cursor from an
// absent one.
QString pageText(const ChatCursorPage<Conversation> &page)
{
    QStringList cids;
    for (const Conversation &c : page.items)
        cids.append(c.cid);
    return u"items=%1 hasMore=%2 cursor=%3"_s.arg(cids.join(u','), page.hasMore ? u"true"_s : u"false"_s,
                                                   page.nextCursor ? QString::number(*page.nextCursor) : u"none"_s);
}

// QHash iteration order is unspecified, so the entries are sorted to keep the line stable.
QString profilesText(const QHash<QString, API::ChatProfile> &map)
{
    QStringList out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.append(it.key() + u'=' + it.value().avatar + u'/' + it.value().nick);
    out.sort();
    return out.join(u',');
}

// 50 accounts of one page: "p<page>-<n>".
QJsonArray accountPage(int page)
{
    // One full page of kChatAccountPageSize accounts, 50 per the query the client sends; page 3
    // gives p3-0 through p3-49.
    QJsonArray list;
    for (int n = 0; n < API::kChatAccountPageSize; ++n)
        list.append(QJsonObject{{u"account_id"_s, u"p%1-%2"_s.arg(page).arg(n)}});
    return list;
}

} // namespace

// Chat accounts, connection switch, conversation pages, avatars, the seller's
// profile and read marks against the fake server.
class TestChatServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        addRequestColumns();

        // chatAccounts starts at page 1 with a page size of 50.
        QTest::newRow("accounts: first page") << Call([] { return discard(API::chatAccounts()); }) << u"GET"_s
                                              << u"/api/v1/chat-new/accounts"_s << u"page=1&page_size=50"_s
                                              << QByteArray();
        // The flag chooses the path, connect or disconnect; both are POST with no query and no
        // body.
        QTest::newRow("connect on") << Call([] { return API::connect(u"acc1"_s, true); }) << u"POST"_s
                                    << u"/api/v1/chat-new/connect/acc1"_s << QString() << QByteArray();
        QTest::newRow("connect off") << Call([] { return API::connect(u"acc1"_s, false); }) << u"POST"_s
                                     << u"/api/v1/chat-new/disconnect/acc1"_s << QString() << QByteArray();
        QTest::newRow("connect: id with / ? # % stays one segment")
            << Call([] { return API::connect(u"a/b?c#d%e"_s, true); }) << u"POST"_s
            << u"/api/v1/chat-new/connect/a%2Fb%3Fc%23d%25e"_s << QString() << QByteArray();
        // A non-ASCII id is percent-encoded from its UTF-8 bytes.
        QTest::newRow("connect: Chinese id as UTF-8")
            << Call([] { return API::connect(u"店铺"_s, true); }) << u"POST"_s
            << u"/api/v1/chat-new/connect/%E5%BA%97%E9%93%BA"_s << QString() << QByteArray();
        QTest::newRow("conversations: no cursor, no flags")
            << Call([] { return discard(API::conversations(u"acc1"_s, std::nullopt, false, false)); }) << u"GET"_s
            << u"/api/v1/chat-new/conversations/acc1"_s << u"limit=30"_s << QByteArray();
        // Only a missing cursor is left out; a cursor of 0 is sent. The parameters come in the
        // order cursor, limit, refresh, retry.
        QTest::newRow("conversations: cursor 0 is sent")
            << Call([] { return discard(API::conversations(u"acc1"_s, 0, false, false)); }) << u"GET"_s
            << u"/api/v1/chat-new/conversations/acc1"_s << u"cursor=0&limit=30"_s << QByteArray();
        QTest::newRow("conversations: cursor and both flags")
            << Call([] { return discard(API::conversations(u"acc1"_s, 1700000000123, true, true)); }) << u"GET"_s
            << u"/api/v1/chat-new/conversations/acc1"_s << u"cursor=1700000000123&limit=30&refresh=true&retry=true"_s
            << QByteArray();
        QTest::newRow("conversations: retry only")
            << Call([] { return discard(API::conversations(u"acc1"_s, std::nullopt, false, true)); }) << u"GET"_s
            << u"/api/v1/chat-new/conversations/acc1"_s << u"limit=30&retry=true"_s << QByteArray();
        QTest::newRow("avatars: pairs in order")
            << Call([] {
                   return discard(API::avatars(u"acc1"_s, {{u"u1"_s, u"c1"_s}, {u"u2"_s, u"c2"_s}}));
               })
            << u"POST"_s << u"/api/v1/chat-new/avatars/acc1"_s << QString()
            << QByteArray(R"({"queries":[{"userId":"u1","cid":"c1"},{"userId":"u2","cid":"c2"}]})");
        // An empty list is not skipped: the request still goes out with an empty queries array.
        QTest::newRow("avatars: empty list is still sent")
            << Call([] { return discard(API::avatars(u"acc1"_s, {})); }) << u"POST"_s
            << u"/api/v1/chat-new/avatars/acc1"_s << QString() << QByteArray(R"({"queries":[]})");
        // An empty cid is still sent, as a bare "cid=".
        QTest::newRow("profile: empty cid is sent")
            << Call([] { return discard(API::accountProfile(u"acc1"_s, QString())); }) << u"GET"_s
            << u"/api/v1/chat-new/account-profile/acc1"_s << u"cid="_s << QByteArray();
        // Ampersand, equals, plus and space are escaped inside the value, with space as %20 rather
        // than '+', so the server reads one cid.
        QTest::newRow("profile: cid with & = + is one value")
            << Call([] { return discard(API::accountProfile(u"acc1"_s, u"a&b=c+d e"_s)); }) << u"GET"_s
            << u"/api/v1/chat-new/account-profile/acc1"_s << u"cid=a%26b%3Dc%2Bd%20e"_s << QByteArray();
        // The slash in the cid is escaped into one path segment, and the time goes in the query.
        QTest::newRow("read mark")
            << Call([] { return API::markConversationRead(u"acc1"_s, u"55/66"_s, 1700000000999); }) << u"POST"_s
            << u"/api/v1/chat-new/read/acc1/55%2F66"_s << u"time=1700000000999"_s << QByteArray();
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // Answers every route with success, so each row checks only what was sent.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, [](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}});
        });
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, query, body, 60000);
    }

    void replies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        addReplyColumns();

        const Render accounts = [] { return mapTo(API::chatAccounts(), accountIds); };
        const Render conversations = [] {
            return mapTo(API::conversations(u"acc1"_s, std::nullopt, false, false), pageText);
        };
        const Render connect = [] { return done(API::connect(u"acc1"_s, true)); };
        const Render avatars = [] { return mapTo(API::avatars(u"acc1"_s, {{u"u1"_s, u"c1"_s}}), profilesText); };
        const Render profile = [] {
            return mapTo(API::accountProfile(u"acc1"_s, u"c1"_s),
                         [](const API::ChatProfile &p) { return p.avatar + u'/' + p.nick; });
        };
        const Render read = [] { return done(API::markConversationRead(u"acc1"_s, u"c1"_s, 1)); };
        const QString accountsPath = u"/api/v1/chat-new/accounts"_s;
        const QString convPath = u"/api/v1/chat-new/conversations/acc1"_s;
        const QString connectPath = u"/api/v1/chat-new/connect/acc1"_s;
        const QString avatarPath = u"/api/v1/chat-new/avatars/acc1"_s;
        const QString profilePath = u"/api/v1/chat-new/account-profile/acc1"_s;
        const QString readPath = u"/api/v1/chat-new/read/acc1/c1"_s;

        QTest::newRow("accounts: one page without hasMore")
            << accountsPath << 200 << QByteArray(R"({"data":[{"account_id":"a"},{"account_id":"b"}]})") << accounts
            << u"a,b"_s;
        // A non-object element empties the whole page rather than raising an error.
        QTest::newRow("accounts: a non-object element empties the page")
            << accountsPath << 200 << QByteArray(R"({"data":[{"account_id":"a"},5]})") << accounts << QString();
        // For the account list the success flag is ignored and the data is still read.
        QTest::newRow("accounts: success false is not looked at")
            << accountsPath << 200 << QByteArray(R"({"success":false,"data":[{"account_id":"a"}]})") << accounts
            << u"a"_s;
        QTest::newRow("accounts: a list reply is unreadable")
            << accountsPath << 200 << QByteArray("[]") << accounts << u"error: 数据解析失败：…"_s;
        // An HTTP 500 with a body that is not JSON gives an error carrying the status code.
        QTest::newRow("accounts: HTML error page")
            << accountsPath << 500 << QByteArray("<html>oops</html>") << accounts << u"error: 请求失败（500）"_s;

        // An empty refusal message falls back to the fixed conversation text, while a given
        // message is passed through.
        QTest::newRow("conversations: refused without message")
            << convPath << 200 << QByteArray(R"({"success":false,"message":""})") << conversations
            << u"error: 加载会话失败"_s;
        QTest::newRow("conversations: refused with message")
            << convPath << 200 << QByteArray(R"({"success":false,"message":"账号未连接"})") << conversations
            << u"error: 账号未连接"_s;
        // Success without data is an empty page with no more and no cursor.
        QTest::newRow("conversations: success without data")
            << convPath << 200 << QByteArray(R"({"success":true})") << conversations
            << u"items= hasMore=false cursor=none"_s;
        QTest::newRow("conversations: page with cursor 0")
            << convPath << 200
            << QByteArray(R"({"data":{"conversations":[{"cid":"c1"},{"cid":"c2"}],"hasMore":true,"nextCursor":0}})")
            << conversations << u"items=c1,c2 hasMore=true cursor=0"_s;
        // A negative cursor counts as no cursor, while hasMore keeps the server's true.
        QTest::newRow("conversations: negative cursor is none")
            << convPath << 200 << QByteArray(R"({"data":{"conversations":[],"hasMore":true,"nextCursor":-1}})")
            << conversations << u"items= hasMore=true cursor=none"_s;
        QTest::newRow("conversations: not an object")
            << convPath << 200 << QByteArray("\"x\"") << conversations << u"error: 数据解析失败：…"_s;
        // On a 404 the server's detail field becomes the error text.
        QTest::newRow("conversations: server detail on 404")
            << convPath << 404 << QByteArray(R"({"detail":"账号不存在"})") << conversations << u"error: 账号不存在"_s;

        // An empty object counts as success for connect; only an explicit false is a refusal.
        QTest::newRow("connect: empty object") << connectPath << 200 << QByteArray("{}") << connect << u"ok"_s;
        QTest::newRow("connect: refused without message")
            << connectPath << 200 << QByteArray(R"({"success":false})") << connect << u"error: 操作失败"_s;
        QTest::newRow("connect: refused with message")
            << connectPath << 200 << QByteArray(R"({"success":false,"message":"连接失败"})") << connect
            << u"error: 连接失败"_s;

        // The numeric nick 7 becomes the text "7", the string entry u2 is skipped, and the empty
        // object u3 gives empty avatar and nick.
        QTest::newRow("avatars: numbers as text, non-objects skipped")
            << avatarPath << 200
            << QByteArray(R"({"data":{"u1":{"avatar":"a.png","nick":7},"u2":"plain","u3":{}}})") << avatars
            << u"u1=a.png/7,u3=/"_s;
        QTest::newRow("avatars: array reply") << avatarPath << 200 << QByteArray("[1]") << avatars
                                              << u"error: 数据解析失败：…"_s;
        // For avatars a refusal is not an error but an empty map, unlike conversations.
        QTest::newRow("avatars: refusal gives an empty map")
            << avatarPath << 200 << QByteArray(R"({"success":false})") << avatars << QString();

        // A null data field gives an empty profile, rendered as "/".
        QTest::newRow("profile: data null") << profilePath << 200 << QByteArray(R"({"data":null})") << profile
                                            << u"/"_s;
        QTest::newRow("profile: avatar and nick")
            << profilePath << 200 << QByteArray(R"({"data":{"avatar":"me.png","nick":"小铺"}})") << profile
            << u"me.png/小铺"_s;

        // Whatever the status or body, a read mark resolves without error.
        QTest::newRow("read mark: error status is swallowed") << readPath << 500 << QByteArray("boom") << read
                                                               << u"ok"_s;
        QTest::newRow("read mark: refusal is swallowed")
            << readPath << 200 << QByteArray(R"({"success":false})") << read << u"ok"_s;
        QTest::newRow("read mark: unreadable reply is swallowed") << readPath << 200 << QByteArray("[") << read
                                                                  << u"ok"_s;
    }

    void replies()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        // Serves the row's body and status on any method under the row's path, always labelled as
        // JSON.
        f->server.routePrefix(u"*"_s, path, FakeServer::Response::text(reply, status, "application/json"));
        compareOutcome(outcome(render), expected);
    }

    // The server always claims more pages, yet the client stops after ten: 10 requests of 50 gives
    // 500 accounts, from p1-0 to p10-49.
    void accountsStopAfterTenPages()
    {
        f->server.route(u"GET"_s, u"/api/v1/chat-new/accounts"_s, [](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            return FakeServer::Response::json(QJsonObject{{u"data"_s, accountPage(page)}, {u"hasMore"_s, true}});
        });
        const QList<ChatAccount> all = awaitTask(API::chatAccounts());
        QCOMPARE(all.size(), 500);
        QCOMPARE(all.first().accountId, u"p1-0"_s);
        QCOMPARE(all.last().accountId, u"p10-49"_s);
        const auto requests = f->server.requests();
        QCOMPARE(requests.size(), 10);
        // Pages are requested one after another, numbered from 1 upward.
        for (int i = 0; i < requests.size(); ++i)
            QCOMPARE(requests.at(i).rawQuery, u"page=%1&page_size=50"_s.arg(i + 1));
    }

    void accountsFollowEachPagesHasMore()
    {
        // A page whose list is unreadable adds nothing but still says whether to go on.
        f->server.route(u"GET"_s, u"/api/v1/chat-new/accounts"_s, [](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            // Page 1's non-object entry drops its "x" but its hasMore true goes on; page 2's
            // hasMore of 1 counts as true; page 3 has no hasMore and ends paging.
            if (page == 1)
                return FakeServer::Response::json(QByteArray(R"({"data":[{"account_id":"x"},7],"hasMore":true})"));
            if (page == 2)
                return FakeServer::Response::json(QByteArray(R"({"hasMore":1})"));
            return FakeServer::Response::json(QByteArray(R"({"data":[{"account_id":"last"}]})"));
        });
        QCOMPARE(accountIds(awaitTask(API::chatAccounts())), u"last"_s);
        QCOMPARE(f->server.requests().size(), 3);
    }

    // Pages 1 and 2 succeed, page 3 answers 503 with a detail. The call throws that detail, and
    // the 100 accounts already fetched are not returned.
    void accountsFailOnThirdPageWithNothingPartial()
    {
        f->server.route(u"GET"_s, u"/api/v1/chat-new/accounts"_s, [](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            if (page == 3)
                return FakeServer::Response::json(QJsonObject{{u"detail"_s, u"数据库繁忙"_s}}, 503);
            return FakeServer::Response::json(QJsonObject{{u"data"_s, accountPage(page)}, {u"hasMore"_s, true}});
        });
        // Left empty on failure, so checking it below shows that the call gave back no value.
        std::optional<QList<ChatAccount>> result;
        QString error;
        try {
            result = awaitTask(API::chatAccounts());
        } catch (const APIError &e) {
            error = e.message;
        }
        QCOMPARE(error, u"数据库繁忙"_s);
        QVERIFY(!result);
        QCOMPARE(f->server.requests().size(), 3);
    }

    void readMarkNeverFails_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("accountId");
        // Port 1 has nothing listening, the second row has no server address, and the third keeps
        // the fixture's address with an empty account id.
        QTest::newRow("unreachable server") << u"http://127.0.0.1:1"_s << u"acc1"_s;
        QTest::newRow("no server address") << QString() << u"acc1"_s;
        QTest::newRow("empty account id") << u"keep"_s << QString();
    }

    void readMarkNeverFails()
    {
        QFETCH(QString, server);
        QFETCH(QString, accountId);
        // "keep" leaves the fixture's server address in place.
        if (server != u"keep"_s)
            AuthStore::shared().setServerURL(server);
        QCOMPARE(errorOf([=] { return API::markConversationRead(accountId, u"c1"_s, 5); }), u"no error"_s);
        // In every row nothing reaches the fake server, yet no error comes back.
        QCOMPARE(f->server.requests().size(), 0);
    }

    void readMarkCancelledIsSwallowed()
    {
        // The reply never comes, and the token is cancelled as soon as the server sees the
        // request, so the cancel lands mid-flight and must still be swallowed.
        f->server.routePrefix(u"POST"_s, u"/api/v1/chat-new/read/"_s, hangingReply());
        CancelToken token = CancelToken::make();
        QObject::connect(&f->server, &FakeServer::requestReceived, &f->server, [token] { token.cancel(); });
        QCOMPARE(errorOf([token] { return API::markConversationRead(u"acc1"_s, u"c1"_s, 5, token); }),
                 u"no error"_s);
        QCOMPARE(f->server.requests().size(), 1);
    }
};

VELMORA_TEST(TestChatServices)
#include "tst_chatservices.moc"
