/*
 * Checks the card-key client against a fake card-key system that the fixture starts for each test.
 * Each test routes one path on `f->cardKeys`, awaits a `CardKeyAPI` coroutine with `awaitTask`,
 * then compares the decoded result and the requests the fake recorded. `cardKeyFailure` reduces
 * any call to one comparable string, so every failure rung of the reply ladder is checked the same
 * way. `init` builds a fresh fixture and restores both timeouts before every test, so the tests
 * that shorten a timeout cannot affect the ones after them; `cleanup` destroys the fixture.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/Keychain.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs the task to completion and reports how it ended as text: the `APIError` message, a
// cancelled marker, or a no-error marker when nothing was thrown. Exceptions of any other type are
// not caught and fail the test.
template<class T>
QString cardKeyFailure(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const APIError &e) {
        // Checked before the message, so a cancelled call compares as the marker whatever text the
        // error carries.
        if (e.cancelled)
            return u"<cancelled>"_s;
        return e.message;
    }
    // Reached only when the awaited task returned normally; its value is discarded.
    return u"<no error>"_s;
}

} // namespace

// The card-key client against a stand-in card-key system on its own port:
// the requests it builds, the reply ladder and the readers of each call.
class TestCardKeyAPI : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        // A fresh fixture per test, so routes and recorded requests never carry over from an
        // earlier test.
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Restores the defaults each time; `idleTimeOut` shortens the first value and `timeOut`
        // the second.
        CardKeyAPI::setTimeouts(std::chrono::milliseconds(20000), std::chrono::milliseconds(60000));
    }
    void cleanup() { f.reset(); }

    void listRequest()
    {
        // The page holds two keys but states a total of 42 with `in_use` 5, so the checks below
        // can tell the reply's counts apart from the item count.
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), 42,
                                                          QJsonObject{{"total", 42}, {"in_use", 5}}));
        const CardKeyAPI::ListPage page =
            awaitTask(CardKeyAPI::list(2, u" \tvip&a=b \t"_s, u"in_use"_s, u"p 1"_s, u"online"_s));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).code, u"K-001"_s);
        QCOMPARE(page.total, 42);
        QCOMPARE(page.stats.inUse, 5);
        const auto requests = f->listRequests();
        QCOMPARE(requests.size(), 1);
        const FakeServer::Request &r = requests.at(0);
        QCOMPARE(r.queryValue("page"), u"2"_s);
        // `page_size` is 30 although the caller never passed a size.
        QCOMPARE(r.queryValue("page_size"), u"30"_s);
        QCOMPARE(r.queryValue("keyword"), u"vip&a=b"_s);
        QCOMPARE(r.queryValue("status"), u"in_use"_s);
        QCOMPARE(r.queryValue("product_id"), u"p 1"_s);
        QCOMPARE(r.queryValue("vpn"), u"online"_s);
        // The stored key travels as a bearer token built from the fake system's own key.
        QCOMPARE(r.header("authorization"), QByteArray("Bearer ") + f->cardKeys.key().toUtf8());
        QVERIFY(!r.hasQueryItem("a"));
    }

    void keywordTrim_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks only") << u" \t "_s << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        // Only spaces and tabs are trimmed from the keyword: `"\nab "` loses the trailing space
        // but keeps its leading line break.
        QTest::newRow("line break kept") << u"\nab "_s << true << u"\nab"_s;
    }
    void keywordTrim()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, sent);
        QFETCH(QString, value);
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        awaitTask(CardKeyAPI::list(1, keyword, {}, {}, {}));
        // `constLast` takes the request this row made, whatever the list held before it.
        const FakeServer::Request r = f->listRequests().constLast();
        QCOMPARE(r.hasQueryItem("keyword"), sent);
        QCOMPARE(r.queryValue("keyword"), value);
        // Empty status, product and VPN arguments leave their query items out instead of sending
        // them empty.
        QVERIFY(!r.hasQueryItem("status"));
        QVERIFY(!r.hasQueryItem("vpn"));
        QVERIFY(!r.hasQueryItem("product_id"));
    }

    void oneNonObjectItemGivesNone()
    {
        // A single non-object entry (`"B"`) among the items, the total as the text `"7"` and
        // `stats` as a string.
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeServer::Response::json(QJsonObject{
                                      {"items", QJsonArray{QJsonObject{{"code", "A"}}, "B"}}, {"total", "7"},
                                      {"stats", "none"}}));
        const CardKeyAPI::ListPage page = awaitTask(CardKeyAPI::list(1, {}, {}, {}, {}));
        // One bad entry empties the whole list rather than yielding a partial page, while the
        // textual total is still read as 7 and unreadable stats fall back to a default
        // `CardKeyStats`.
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.total, 7);
        QCOMPARE(page.stats, CardKeyStats{});
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Each row is one rung: the HTTP status and body map to either a good reply or one fixed
        // error text.
        QTest::addColumn<QString>("error"); // empty: a good reply
        // A 401 always gives the wrong-key text; the body's own message is not shown.
        QTest::newRow("401 with a message") << 401 << QByteArray(R"({"message":"nope"})")
                                            << u"通讯 Key 不正确，卡密系统拒绝了请求"_s;
        // A 404 whose body is not JSON means the endpoint is missing, while a 404 object uses its
        // message, or a generic text with the status when there is none.
        QTest::newRow("404 not an object") << 404 << QByteArray("Not Found")
                                           << u"卡密系统没有这个接口，请确认已升级到支持外部管理接口的版本"_s;
        QTest::newRow("404 object with message") << 404 << QByteArray(R"({"message":"没有这张卡"})") << u"没有这张卡"_s;
        QTest::newRow("404 empty object") << 404 << QByteArray("{}") << u"操作失败（HTTP 404）"_s;
        // Bodies that are not a JSON object (HTML, an array, nothing at all) give the
        // unrecognised-content text with the status, even at 200.
        QTest::newRow("502 html") << 502 << QByteArray("<html><body>Bad Gateway</body></html>")
                                  << u"卡密系统返回了无法识别的内容（HTTP 502）"_s;
        QTest::newRow("200 array") << 200 << QByteArray("[1,2]") << u"卡密系统返回了无法识别的内容（HTTP 200）"_s;
        QTest::newRow("200 empty body") << 200 << QByteArray() << u"卡密系统返回了无法识别的内容（HTTP 200）"_s;
        // With `success` false and no `message`, the `error` field is shown; a numeric 0 counts as
        // false as well.
        QTest::newRow("200 success false with only error")
            << 200 << QByteArray(R"({"success":false,"error":"bad code"})") << u"bad code"_s;
        QTest::newRow("200 success 0") << 200 << QByteArray(R"({"success":0,"message":"m"})") << u"m"_s;
        // Only false or 0 mark a failure: the text `"false"`, the number 2 and a missing `success`
        // all pass as good replies.
        QTest::newRow("200 success as the text false") << 200 << QByteArray(R"({"success":"false"})") << QString();
        QTest::newRow("200 success 2") << 200 << QByteArray(R"({"success":2})") << QString();
        QTest::newRow("200 without success") << 200 << QByteArray("{}") << QString();
        QTest::newRow("500 object with message") << 500 << QByteArray(R"({"message":"数据库忙"})") << u"数据库忙"_s;
        // A non-text `message` is skipped in favour of `error`, and the number 5 becomes the text
        // `"5"`.
        QTest::newRow("500 object, message not text") << 500 << QByteArray(R"({"message":{},"error":5})") << u"5"_s;
        // The HTTP status outranks the body: a 500 fails even when it says `success` true.
        QTest::newRow("500 success true") << 500 << QByteArray(R"({"success":true})") << u"操作失败（HTTP 500）"_s;
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The content type is always JSON here, so the body alone decides which rung is taken.
        f->cardKeys.routeExternal("GET", "/products", FakeServer::Response::text(body, status, "application/json"));
        // `options()` serves only as a simple GET to drive the shared reply handling.
        const QString got = cardKeyFailure(CardKeyAPI::options());
        QCOMPARE(got, error.isEmpty() ? u"<no error>"_s : error);
    }

    void wrongKeyIsRefused()
    {
        // The route itself would succeed; only the key differs.
        f->cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{{"items", QJsonArray{}}}));
        // The fake system keeps the fixture's key, so a different stored key is refused and maps
        // to the same text as the 401 row.
        CardKeyConfig::setApiKey(u"other"_s);
        QCOMPARE(cardKeyFailure(CardKeyAPI::options()), u"通讯 Key 不正确，卡密系统拒绝了请求"_s);
    }

    void unconfiguredSendsNothing_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("key");
        QTest::newRow("no key") << u"https://k.example"_s << QString();
        QTest::newRow("blank domain") << u"   "_s << u"k"_s;
    }
    void unconfiguredSendsNothing()
    {
        QFETCH(QString, domain);
        QFETCH(QString, key);
        // Clearing first removes the fixture's configuration, so only the row's pair is in force.
        CardKeyConfig::clear();
        CardKeyConfig::store(domain, key);
        // Drops any requests made during setup, so the emptiness checks below count only these
        // calls.
        f->cardKeys.clearRequests();
        // Both calls fail with the configure-first text, a missing key and a blank domain alike.
        QCOMPARE(cardKeyFailure(CardKeyAPI::list(1, {}, {}, {}, {})), u"请先配置卡密系统的域名和通讯 Key"_s);
        QCOMPARE(cardKeyFailure(CardKeyAPI::vpnSessions()), u"请先配置卡密系统的域名和通讯 Key"_s);
        // Neither the card-key system nor the seller server receives anything: the check happens
        // before any request is sent.
        QVERIFY(f->cardKeys.requests().isEmpty());
        QVERIFY(f->seller.requests().isEmpty());
    }

    void badDomain()
    {
        // A space inside the host gives the domain-format text.
        CardKeyConfig::store(u"https://exa mple.com"_s, u"k"_s);
        QCOMPARE(cardKeyFailure(CardKeyAPI::options()), u"卡密系统域名格式不正确"_s);
    }

    void transportFailure()
    {
        // A port nobody listens on.
        QTcpServer closed;
        // Port 0 lets the OS choose a free port; closing the server right after leaves an address
        // where the connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString dead = u"http://127.0.0.1:"_s + QString::number(closed.serverPort());
        closed.close();
        CardKeyConfig::store(dead, u"k"_s);
        // Only the prefix is compared, since the rest of the text comes from the transport error.
        QVERIFY(cardKeyFailure(CardKeyAPI::options()).startsWith(u"连接卡密系统失败："_s));
    }

    void timeOut()
    {
        // Only the second timeout is short here, against a route that never answers.
        CardKeyAPI::setTimeouts(std::chrono::milliseconds(20000), std::chrono::milliseconds(300));
        FakeServer::Response hang = FakeServer::Response::json(QJsonObject{});
        // `hang` keeps the fake from ever replying, so only the client's timer can end the call.
        hang.hang = true;
        f->cardKeys.routeExternal("GET", "/products", hang);
        QCOMPARE(cardKeyFailure(CardKeyAPI::options()), u"连接卡密系统失败：请求超时"_s);
    }

    void idleTimeOut()
    {
        // Here the first timeout is the short one, and the stalled call is `vpnSessions`; it fails
        // with the same timeout text.
        CardKeyAPI::setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(60000));
        FakeServer::Response hang = FakeServer::Response::json(QJsonObject{});
        hang.hang = true;
        f->cardKeys.routeExternal("GET", "/vpn/sessions", hang);
        QCOMPARE(cardKeyFailure(CardKeyAPI::vpnSessions()), u"连接卡密系统失败：请求超时"_s);
    }

    void theSellerServerNeverSeesTheKey()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(CardKeysFixture::keys(1, 1), 1));
        f->cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{}));
        awaitTask(CardKeyAPI::list(1, {}, {}, {}, {}));
        awaitTask(CardKeyAPI::options());
        // Calls go straight to the card-key system: the seller server records nothing, and the
        // card-key system records exactly the two calls.
        QVERIFY(f->seller.requests().isEmpty());
        QCOMPARE(f->cardKeys.requests().size(), 2);
    }

    void typedPairForOneCall()
    {
        // A second system, tried with its own key: the stored configuration
        // stays in force for every other call.
        FakeCardKeySystem other;
        QVERIFY(other.listen());
        other.setKey(u"typed-key"_s);
        other.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0, QJsonObject{{"total", 3}}));
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0, QJsonObject{{"total", 1}}));
        // The `Connection` passed as the last argument replaces the stored pair for this call
        // alone; totals of 3 and 1 show which system answered.
        const CardKeyAPI::ListPage typed = awaitTask(CardKeyAPI::list(
            1, {}, {}, {}, {}, CardKeyConfig::Connection{other.domain(), u"typed-key"_s}));
        QCOMPARE(typed.stats.total, 3);
        // The stored domain and key are left untouched by the one-off pair.
        QCOMPARE(CardKeyConfig::domain(), f->cardKeys.domain());
        QCOMPARE(CardKeyConfig::apiKey(), std::optional<QString>(f->cardKeys.key()));
        const CardKeyAPI::ListPage stored = awaitTask(CardKeyAPI::list(1, {}, {}, {}, {}));
        QCOMPARE(stored.stats.total, 1);
    }

    void oneReadingPerCall()
    {
        // The configuration changes while a call waits for its answer: the
        // call keeps the pair it started with, the next call takes the new one.
        auto gate = std::make_shared<FakeServerGate>();
        // The gate holds the reply until `open()`, so the call is still in flight when the key
        // changes.
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{{"items", QJsonArray{}}}).heldBy(gate));
        auto outcome = std::make_shared<std::optional<CardKeyOptions>>();
        QCoro::Task<CardKeyOptions> first = CardKeyAPI::options();
        // A wrapper coroutine lets the first call run on while the test continues; awaiting it
        // directly would block until it finished, and the shared optional outlives the wrapper to
        // carry the result back.
        auto runner = [](QCoro::Task<CardKeyOptions> t, std::shared_ptr<std::optional<CardKeyOptions>> out)
            -> QCoro::Task<void> { *out = co_await std::move(t); };
        QCoro::Task<void> running = runner(std::move(first), outcome);
        // Waits until the request has reached the server, so its header was built with the key in
        // force at that moment.
        QTRY_COMPARE(f->cardKeys.requests().size(), 1);
        CardKeyConfig::setApiKey(u"changed"_s);
        gate->open();
        awaitTask(std::move(running));
        // The first call still succeeded with the original key, even though the stored key changed
        // while it waited.
        QVERIFY(outcome->has_value());
        QCOMPARE(f->cardKeys.requests().at(0).header("authorization"), QByteArray("Bearer ck-test-key"));
        // The next call reads the changed key, which the fake system refuses.
        QCOMPARE(cardKeyFailure(CardKeyAPI::options()), u"通讯 Key 不正确，卡密系统拒绝了请求"_s);
        QCOMPARE(f->cardKeys.requests().at(1).header("authorization"), QByteArray("Bearer changed"));
    }

    void detail()
    {
        f->cardKeys.routeExternal("GET", "/cards/detail", [](const FakeServer::Request &r) {
            // The code containing `/` and `&` must arrive intact as a single query value.
            if (r.queryValue("code") == u"A/B&C")
                return FakeServer::Response::json(QJsonObject{{"item", FakeCardKeySystem::card(u"A/B&C"_s, u"used"_s)}});
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        QCOMPARE(awaitTask(CardKeyAPI::detail(u"A/B&C"_s)).status, u"used"_s);
        // A reply without `item`, even one marked as a success, gives the missing-card text.
        QCOMPARE(cardKeyFailure(CardKeyAPI::detail(u"other"_s)), u"卡密不存在"_s);
    }

    void update()
    {
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{
                                      {"message", "已续期"}, {"item", FakeCardKeySystem::card(u"K"_s, u"in_use"_s)},
                                      {"deleted", 1}}));
        const CardKeyAPI::UpdateResult r =
            awaitTask(CardKeyAPI::update(u"K"_s, u"renew"_s, QJsonObject{{"hours", 24}, {"action", "x"}}));
        QCOMPARE(r.message, u"已续期"_s);
        QVERIFY(r.item);
        // `deleted` given as 1 reads as true.
        QVERIFY(r.deleted);
        const QJsonObject body = f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject();
        QCOMPARE(body, (QJsonObject{{"code", "K"}, {"action", "x"}, {"hours", 24}}));
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).header("content-type"),
                 QByteArray("application/json"));
    }

    void unsupportedAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        const QString product = u"卡密系统版本过低，还不支持在这里设置产品，请先升级卡密系统"_s;
        QTest::newRow("product") << u"product"_s << product;
        QTest::newRow("extra_product") << u"extra_product"_s << product;
        QTest::newRow("channel") << u"channel"_s << u"卡密系统版本过低，还不支持在这里切换通道，请先升级卡密系统"_s;
        QTest::newRow("note passes") << u"note"_s << u"unsupported action: note"_s;
    }
    void unsupportedAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        f->cardKeys.routeExternal("POST", "/cards/update", [](const FakeServer::Request &r) {
            // The fake echoes the action it received inside a 400 failure.
            return FakeServer::Response::json(
                QJsonObject{{"success", false},
                            {"message", u"unsupported action: "_s + r.json().toObject().value("action").toString()}},
                400);
        });
        // `product`, `extra_product` and `channel` failures are replaced with upgrade texts; any
        // other action's server message passes through unchanged.
        QCOMPARE(cardKeyFailure(CardKeyAPI::update(u"K"_s, action)), message);
    }

    void generateBody()
    {
        f->cardKeys.routeExternal("POST", "/cards/generate",
                                  FakeServer::Response::json(QJsonObject{{"items", QJsonArray{"A", 12, true}}}));
        // Arguments: product, count, note, channel, extra product, duration hours, free renewals,
        // prefix. The first call leaves everything optional empty except free renewals 0.
        const QStringList codes = awaitTask(CardKeyAPI::generate(u"p1"_s, 3, QString(), std::nullopt, u""_s,
                                                                 std::nullopt, 0, QString()));
        // Non-text codes are converted: 12 becomes `"12"` and `true` an empty string.
        QCOMPARE(codes, (QStringList{u"A"_s, u"12"_s, QString()}));
        const QJsonObject body = f->cardKeys.externalRequests("POST", "/cards/generate").at(0).json().toObject();
        // Empty strings and `nullopt` are left out, while free renewals 0 is still sent as the
        // text `"0"`; `format` is `json` in both calls.
        QCOMPARE(body, (QJsonObject{{"id", "p1"}, {"num", 3}, {"format", "json"}, {"free_renewals", "0"}}));

        awaitTask(CardKeyAPI::generate(u"p1"_s, 1, u"备注"_s, u"c1"_s, u"e1"_s, 24, std::nullopt, u"VIP-"_s));
        const QJsonObject full = f->cardKeys.externalRequests("POST", "/cards/generate").at(1).json().toObject();
        // Every filled field is sent, and 24 hours is written as `"24h"`; free renewals given as
        // `nullopt` is omitted.
        QCOMPARE(full, (QJsonObject{{"id", "p1"}, {"num", 1}, {"format", "json"}, {"note", "备注"}, {"prefix", "VIP-"},
                                    {"channel_id", "c1"}, {"extra_product_id", "e1"}, {"duration", "24h"}}));
    }

    void batchFailures()
    {
        f->cardKeys.routeExternal(
            "POST", "/cards/batch",
            FakeServer::Response::json(QJsonObject{
                {"succeeded", 1},
                {"failed", 2},
                {"results", QJsonArray{QJsonObject{{"code", "A"}, {"ok", true}},
                                       QJsonObject{{"code", "B"}, {"ok", false}, {"message", "已冻结"}},
                                       QJsonObject{{"code", 77}}}}}));
        // Entries with `ok` true are not failures; an entry without `ok` counts as one.
        const CardKeyAPI::BatchResult r =
            awaitTask(CardKeyAPI::batch({u"A"_s, u"B"_s, u"77"_s}, u"freeze"_s, QJsonObject{{"note", "x"}}));
        QCOMPARE(r.succeeded, 1);
        QCOMPARE(r.failed, 2);
        // The counts come from the reply's `succeeded` and `failed`, the list from `results`: two
        // failures, the second with code 77 read as `"77"` and no message.
        QCOMPARE(r.failures.size(), 2);
        QCOMPARE(r.failures.at(0).message, u"已冻结"_s);
        QCOMPARE(r.failures.at(1).code, u"77"_s);
        QCOMPARE(r.failures.at(1).message, QString());
        const QJsonObject body = f->cardKeys.externalRequests("POST", "/cards/batch").at(0).json().toObject();
        // The codes are sent as an array, with the action and the extra fields merged in beside
        // them.
        QCOMPARE(body, (QJsonObject{{"codes", QJsonArray{"A", "B", "77"}}, {"action", "freeze"}, {"note", "x"}}));
    }

    void allCodes()
    {
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeServer::Response::json(QJsonObject{{"codes", QJsonArray{"A", 2}}, {"truncated", true}}));
        // The keyword `" k "` is trimmed before it is sent.
        const CardKeyAPI::AllCodes all = awaitTask(CardKeyAPI::allCodes(u" k "_s, u"used"_s));
        QCOMPARE(all.codes, (QStringList{u"A"_s, u"2"_s}));
        QVERIFY(all.truncated);
        const FakeServer::Request r = f->listRequests().at(0);
        // The all-codes call reuses the list path with `ids_only=1` and no paging items.
        QCOMPARE(r.queryValue("ids_only"), u"1"_s);
        QCOMPARE(r.queryValue("keyword"), u"k"_s);
        QCOMPARE(r.queryValue("status"), u"used"_s);
        QVERIFY(!r.hasQueryItem("page"));
        QVERIFY(!r.hasQueryItem("page_size"));
    }

    void vpnCalls()
    {
        // The reply has `username` standing for the code and the rates as a text and as a number.
        f->cardKeys.routeExternal("GET", "/vpn/sessions",
                                  FakeServer::Response::json(QJsonObject{
                                      {"sessions", QJsonArray{QJsonObject{{"username", "K-1"}, {"ike_id", "1"}}}},
                                      {"total_rate_in_bps", "12.5"},
                                      {"total_rate_out_bps", 3}}));
        f->cardKeys.routeExternal("POST", "/vpn/kick", FakeServer::Response::json(QJsonObject{{"message", 5}}));
        const CardKeyAPI::Sessions s = awaitTask(CardKeyAPI::vpnSessions());
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(s.rows.at(0).code, u"K-1"_s);
        // Both rate forms read as doubles: `"12.5"` gives 12.5 and 3 gives 3.0.
        QCOMPARE(s.totalIn, 12.5);
        QCOMPARE(s.totalOut, 3.0);
        // The kick's numeric message comes back as the text `"5"`.
        QCOMPARE(awaitTask(CardKeyAPI::vpnKick(u"K-1"_s)), u"5"_s);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/vpn/kick").at(0).json().toObject(),
                 (QJsonObject{{"code", "K-1"}}));
    }

    void interpretIsTheLadder()
    {
        // `interpret` can be called directly with a status and a body; a 201 object passes as a
        // success and is returned as the parsed object.
        QCOMPARE(CardKeyAPI::interpret(201, R"({"a":1})").value("a").toInt(), 1);
    }
};

VELMORA_TEST(TestCardKeyAPI)
#include "tst_cardkeyapi.moc"
