/*
 * Checks the account calls in AccountServices against a fake server from EndpointHarness. requests
 * checks each call's method, path, query, body and timeout; replies feeds canned responses and
 * compares the rendered result or error text; refusedIds confirms that some ids fail before
 * anything is sent; and the allAccounts tests route their own handler to check how paging proceeds
 * and stops. The single Server s lives for the whole class: initTestCase checks it came up, the
 * paging tests call reset before routing, and refusedIds selects it and clears its recorded
 * requests.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AccountServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// The ids are joined with commas, so an empty list renders as an empty string, as in the "ids="
// rows.
QString ids(const QList<Account> &accounts)
{
    QStringList out;
    for (const Account &a : accounts)
        out.append(a.id);
    return out.join(u',');
}

// Page `page` of a list of `pages` full pages of 100 accounts.
FakeServer::Response accountPage(const FakeServer::Request &r, int pages)
{
    // Each page holds 100 ids shaped "acc-<page>-<index>"; page 2 ends with "acc-2-99". total is
    // pages * 100.
    const int page = r.queryValue(u"page"_s).toInt();
    QJsonArray data;
    for (int i = 0; i < 100; ++i)
        data.append(QJsonObject{{"id", u"acc-%1-%2"_s.arg(page).arg(i)}});
    return FakeServer::Response::json(QJsonObject{{"data", data}, {"total", pages * 100}, {"total_pages", pages}});
}

} // namespace

class AccountEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        const QString list = u"/api/v1/cookies/details/paginated"_s;
        // Without a keyword the query has no account_id. With one, account_id comes before page.
        QTest::newRow("page 2 without keyword")
            << Call([] { return discard(API::accounts(2, 20, QString())); }) << u"GET"_s << list
            << u"page=2&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("keyword 12")
            << Call([] { return discard(API::accounts(1, 20, u"12"_s)); }) << u"GET"_s << list
            << u"account_id=12&page=1&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        // The keyword is encoded as a single query value, with &, =, + and the blank each escaped.
        QTest::newRow("keyword with & = + and a blank is one value")
            << Call([] { return discard(API::accounts(1, 100, u"a&b=c+d e"_s)); }) << u"GET"_s << list
            << u"account_id=a%26b%3Dc%2Bd%20e&page=1&page_size=100"_s << noBody() << kDefaultTimeoutMs;
        // A single-account lookup asks for the first 50 matches of the id.
        QTest::newRow("one account: first 50 matches")
            << Call([] { return discard(API::account(u"acc1"_s)); }) << u"GET"_s << list
            << u"account_id=acc1&page=1&page_size=50"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("all accounts: pages of 100")
            << Call([] { return discard(API::allAccounts()); }) << u"GET"_s << list
            << u"page=1&page_size=100"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("enable")
            << Call([] { return API::setAccountEnabled(u"acc1"_s, true); }) << u"PUT"_s
            << u"/api/v1/cookies/acc1/status"_s << QString() << parse(R"({"enabled":true})") << kDefaultTimeoutMs;
        // The id is percent-encoded so that it stays one path segment.
        QTest::newRow("disable, id with slash and question mark")
            << Call([] { return API::setAccountEnabled(u"a/b?c"_s, false); }) << u"PUT"_s
            << u"/api/v1/cookies/a%2Fb%3Fc/status"_s << QString() << parse(R"({"enabled":false})")
            << kDefaultTimeoutMs;
        QTest::newRow("AI replies")
            << Call([] { return API::setAIReplyEnabled(u"acc#1"_s, true); }) << u"PUT"_s
            << u"/api/v1/ai-reply-settings/acc%231"_s << QString() << parse(R"({"ai_enabled":true})")
            << kDefaultTimeoutMs;
        // An empty remark goes out as an empty string, and a remark is sent without trimming.
        QTest::newRow("empty remark is sent as empty text")
            << Call([] { return API::setAccountRemark(u"acc1"_s, QString()); }) << u"PUT"_s
            << u"/api/v1/cookies/acc1/remark"_s << QString() << parse(R"({"remark":""})") << kDefaultTimeoutMs;
        QTest::newRow("remark is not trimmed")
            << Call([] { return API::setAccountRemark(u"acc1"_s, u" 主号 "_s); }) << u"PUT"_s
            << u"/api/v1/cookies/acc1/remark"_s << QString() << parse(R"({"remark":" 主号 "})")
            << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void replies_data()
    {
        addResponseReplyColumns();
        // The page render prints ids, total and pages, so one string checks both the data and the
        // counts.
        const Render page = [] () -> QCoro::Task<QString> {
            const Page<Account> p = co_await API::accounts(1, 20, QString());
            co_return u"ids=%1 total=%2 pages=%3"_s.arg(ids(p.data)).arg(p.total).arg(p.totalPages);
        };
        const Render one = [] () -> QCoro::Task<QString> {
            const std::optional<Account> a = co_await API::account(u"12"_s);
            co_return a ? u"account "_s + a->id + u" "_s + a->remark : u"none"_s;
        };
        const Render enable = [] () -> QCoro::Task<QString> {
            co_await API::setAccountEnabled(u"acc1"_s, true);
            co_return u"done"_s;
        };
        const Render remark = [] () -> QCoro::Task<QString> {
            co_await API::setAccountRemark(u"acc1"_s, u"x"_s);
            co_return u"done"_s;
        };

        QTest::newRow("page of two") << reply(R"({"data":[{"id":"a"},{"id":"b"}],"total":2,"total_pages":1})")
                                     << page << u"ids=a,b total=2 pages=1"_s;
        // One element that is not an object empties the whole data list, while the counts are
        // still read.
        QTest::newRow("one element not an object: empty list, counts kept")
            << reply(R"({"data":[{"id":"a"},7],"total":2,"total_pages":3})") << page << u"ids= total=2 pages=3"_s;
        // Without counts, total is 0 and pages is 1.
        QTest::newRow("no counts: one page") << reply(R"({"data":[]})") << page << u"ids= total=0 pages=1"_s;
        // The list call ignores success false and reads the data anyway.
        QTest::newRow("success false is not looked at")
            << reply(R"({"success":false,"message":"no","data":[{"id":"a"}]})") << page << u"ids=a total=0 pages=1"_s;
        QTest::newRow("top-level array") << reply(R"([{"id":"a"}])") << page << u"error: 数据解析失败：*"_s;
        QTest::newRow("not JSON") << FakeServer::Response::text("<html>", 200) << page << u"error: 数据解析失败：*"_s;
        // An error status with a detail field reports that detail as the message.
        QTest::newRow("server error with detail")
            << reply(R"({"detail":"账号服务不可用"})", 503) << page << u"error: 账号服务不可用"_s;
        // The lookup returns only the exact id: "12" is found even though "123" comes first.
        QTest::newRow("exact id among partial matches")
            << reply(R"({"data":[{"id":"123","remark":"x"},{"id":"12","remark":"主号"}]})") << one
            << u"account 12 主号"_s;
        QTest::newRow("only partial matches: none")
            << reply(R"({"data":[{"id":"123"},{"id":"412"}]})") << one << u"none"_s;
        QTest::newRow("switch accepted") << reply(R"({"success":true})") << enable << u"done"_s;
        // A switch reply without success or message counts as accepted.
        QTest::newRow("switch without envelope keys") << reply(R"({})") << enable << u"done"_s;
        QTest::newRow("switch refused with message")
            << reply(R"({"success":false,"message":"账号不存在"})") << enable << u"error: 账号不存在"_s;
        // A refusal with an empty or missing message falls back to the generic failure text;
        // "success":0 also counts as a refusal.
        QTest::newRow("switch refused, empty message")
            << reply(R"({"success":false,"message":""})") << enable << u"error: 操作失败"_s;
        QTest::newRow("remark refused, no message") << reply(R"({"success":0})") << remark << u"error: 操作失败"_s;
    }
    void replies() { verifyResponseReplyRow(s); }

    // Ids that would name another resource are refused before anything is sent.
    void refusedIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }
    void refusedIds()
    {
        QFETCH(QString, id);
        // The server is selected and its recorded requests cleared, so the count at the end covers
        // only this row's two calls.
        s.select();
        s.server.clearRequests();
        QCOMPARE(outcome([id]() -> QCoro::Task<QString> {
                     co_await API::setAccountEnabled(id, true);
                     co_return u"done"_s;
                 }),
                 u"error: 请求参数无效"_s);
        QCOMPARE(outcome([id]() -> QCoro::Task<QString> {
                     co_await API::setAccountRemark(id, u"r"_s);
                     co_return u"done"_s;
                 }),
                 u"error: 请求参数无效"_s);
        // Neither call reached the server.
        QCOMPARE(s.server.requests().size(), 0);
    }

    void allAccountsPaging_data()
    {
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("accounts");
        QTest::newRow("one page") << 1 << 1 << 100;
        QTest::newRow("three pages") << 3 << 3 << 300;
        // Fifty pages are advertised, but the requests stop after twenty, which gives 2000
        // accounts.
        QTest::newRow("fifty pages: stops after twenty") << 50 << 20 << 2000;
    }
    void allAccountsPaging()
    {
        QFETCH(int, totalPages);
        QFETCH(int, requests);
        QFETCH(int, accounts);
        s.reset();
        s.server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                       [totalPages](const FakeServer::Request &r) { return accountPage(r, totalPages); });
        const QList<Account> all = awaitTask(API::allAccounts(), 60000);
        QCOMPARE(s.server.requests().size(), requests);
        QCOMPARE(all.size(), accounts);
        for (int i = 0; i < requests; ++i) {
            // Pages are fetched in order from 1 to n, with 100 per page.
            QCOMPARE(s.server.requests().at(i).rawQuery, u"page=%1&page_size=100"_s.arg(i + 1));
        }
        QCOMPARE(all.first().id, u"acc-1-0"_s);
        // The last id comes from the last page fetched; for twenty requests that is acc-20-99.
        QCOMPARE(all.last().id, u"acc-%1-99"_s.arg(requests));
    }

    void allAccountsWithoutTotalPagesStopsAfterOne()
    {
        s.reset();
        // A reply without total_pages is treated as one page, so only one request is made.
        s.server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s, reply(R"({"data":[{"id":"a"}]})"));
        QCOMPARE(ids(awaitTask(API::allAccounts())), u"a"_s);
        QCOMPARE(s.server.requests().size(), 1);
    }

    void allAccountsFailingPageReturnsNothing()
    {
        s.reset();
        s.server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s, [](const FakeServer::Request &r) {
            // Page 2 fails, and the whole call then fails with that detail: no partial list is
            // returned and page 3 is never requested.
            if (r.queryValue(u"page"_s) == u"2"_s)
                return reply(R"({"detail":"第二页失败"})", 500);
            return accountPage(r, 3);
        });
        QCOMPARE(outcome([]() -> QCoro::Task<QString> {
                     const QList<Account> all = co_await API::allAccounts();
                     co_return QString::number(all.size());
                 }),
                 u"error: 第二页失败"_s);
        QCOMPARE(s.server.requests().size(), 2);
    }
};

VELMORA_TEST(AccountEndpointsTest)
#include "tst_accountendpoints.moc"
