/*
 * Checks the marketplace item service calls against a fake server in three ways: the method, path,
 * query and body each call sends, the calls refused before anything is sent, and how each call
 * turns a canned JSON reply into a result or an error text. Each test function gets a fresh
 * Fixture from init, and cleanup drops it, so routes and recorded requests never carry over
 * between rows. Data slots only build Call or Render lambdas. The matching test slot runs them
 * after routing every path under /api/v1/ to one response. Helpers in the anonymous namespace
 * flatten pages and replies into one comparable string.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/ShopItemServices.h"

#include <QTest>

#include <limits>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Joins the item ids with commas, then appends the page count and total. The rows expect id() to
// read "account|item", so two items on 3 pages of 41 give "items=a|1,a|2 pages=3 total=41". An
// empty list leaves "items=" directly before the space.
QString itemPageText(const API::ShopItemPage &page)
{
    QStringList ids;
    for (const ShopItem &i : page.items)
        ids.append(i.id());
    return u"items=%1 pages=%2 total=%3"_s.arg(ids.join(u',')).arg(page.totalPages).arg(page.total);
}

// Packs seven fields with '|' between them, writing the booleans as "on"/"off" and "once"/"-". The
// six strings share one arg() call, and the integer timeout needs a second arg() that fills "%7".
// An empty image and URL with timeout 1 read "on|once|hi|text|||1".
QString replyText(const API::ItemReply &r)
{
    return u"%1|%2|%3|%4|%5|%6|%7"_s.arg(r.enabled ? u"on"_s : u"off"_s, r.once ? u"once"_s : u"-"_s, r.content,
                                         r.type, r.image, r.apiUrl)
        .arg(r.apiTimeout);
}

// Builds a fully filled reply where only type and image vary. The save rows show which fields
// reach the body depending on the type.
API::ItemReply sampleReply(const QString &type, const QString &image)
{
    API::ItemReply r;
    r.enabled = true;
    r.once = false;
    r.content = u"您好"_s;
    r.type = type;
    r.image = image;
    r.apiUrl = u"https://hook.invalid/r"_s;
    r.apiTimeout = 15;
    return r;
}

// Captures every argument by value so the lambda can run later in requests(), after the row data
// has been stored. The three optional flags default to unset, and an unset flag adds nothing to
// the query. discard drops the page so only the request and the error are checked.
Call list(qint64 page, QString account, QString keyword, std::optional<bool> a = std::nullopt,
          std::optional<bool> b = std::nullopt, std::optional<bool> c = std::nullopt)
{
    return [=] { return discard(API::shopItems(page, account, keyword, a, b, c)); };
}

} // namespace

// The marketplace item endpoints.
class TestShopItemServices : public QObject
{
    Q_OBJECT

private:
    // Recreated by init for each test function. cleanup resets it, so the server starts with no
    // routes and no recorded requests.
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    // If the fixture cannot start, QVERIFY inside init fails the test function before its body
    // runs.
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        // Adds the call, method, path, query and body columns that requests() fetches by name.
        addRequestColumns();
        // Common prefix of the per-item endpoints for account acc1 and item it9.
        const QString item = u"/api/v1/items/acc1/it9"_s;

        // A keyword made only of whitespace is trimmed to nothing and left out. An empty account
        // is also left out, which leaves only the page and the fixed page_size of 20.
        QTest::newRow("list: page and size only") << list(1, QString(), u" \t "_s) << u"GET"_s
                                                  << u"/api/v1/items/paginated"_s << u"page=1&page_size=20"_s
                                                  << QByteArray();
        // An explicit false is still sent as is_polished=false. The two unset flags add nothing.
        QTest::newRow("list: polished false is sent, none is not")
            << list(2, QString(), QString(), false) << u"GET"_s << u"/api/v1/items/paginated"_s
            << u"page=2&page_size=20&is_polished=false"_s << QByteArray();
        // Pins the parameter order: page, page_size, cookie_id, keyword, then the three flags. The
        // keyword loses its surrounding spaces and is percent-encoded as UTF-8.
        QTest::newRow("list: every filter in order")
            << list(3, u"acc1"_s, u" 耳机 "_s, true, false, true) << u"GET"_s << u"/api/v1/items/paginated"_s
            << u"page=3&page_size=20&cookie_id=acc1&keyword=%E8%80%B3%E6%9C%BA&is_polished=true&is_multi_spec=false&multi_quantity_delivery=true"_s
            << QByteArray();
        // '&', '=' and '+' are percent-encoded, so they cannot split the query or add parameters.
        QTest::newRow("list: & = + in keyword and account stay text")
            << list(1, u"a&b"_s, u"A&B=C+D"_s) << u"GET"_s << u"/api/v1/items/paginated"_s
            << u"page=1&page_size=20&cookie_id=a%26b&keyword=A%26B%3DC%2BD"_s << QByteArray();
        // The account is sent under cookie_id. With an empty account, the next row expects a bare
        // "{}".
        QTest::newRow("sync one account") << Call([] { return discard(API::syncItems(u"acc1"_s)); }) << u"POST"_s
                                          << u"/api/v1/items/get-all-from-account"_s << QString()
                                          << QByteArray(R"({"cookie_id":"acc1"})");
        QTest::newRow("sync all: empty object body") << Call([] { return discard(API::syncItems(QString())); })
                                                     << u"POST"_s << u"/api/v1/items/get-all-from-account"_s << QString()
                                                     << QByteArray("{}");
        // Offline and the following marketplace delete send the single item inside an item_ids
        // array.
        QTest::newRow("offline") << Call([] { return discard(API::offlineItem(u"acc1"_s, u"it9"_s)); }) << u"POST"_s
                                 << u"/api/v1/items/batch-offline"_s << QString()
                                 << QByteArray(R"({"cookie_id":"acc1","item_ids":["it9"]})");
        QTest::newRow("delete on the marketplace")
            << Call([] { return discard(API::deleteXianyuItem(u"acc1"_s, u"it9"_s)); }) << u"POST"_s
            << u"/api/v1/items/batch-delete-xianyu"_s << QString()
            << QByteArray(R"({"cookie_id":"acc1","item_ids":["it9"]})");
        // Unlike the batch calls, this one sends a single item_id, and it sends it as the body of
        // a DELETE.
        QTest::newRow("delete local record: DELETE with a JSON body")
            << Call([] { return API::deleteLocalItem(u"acc1"_s, u"it9"_s); }) << u"DELETE"_s
            << u"/api/v1/items/delete"_s << QString() << QByteArray(R"({"cookie_id":"acc1","item_id":"it9"})");
        // The caller's price object is sent unchanged as the body.
        QTest::newRow("price")
            << Call([] {
                   QJsonObject body;
                   body.insert(u"price"_s, 19.9);
                   body.insert(u"quantity"_s, 3);
                   return API::updateItemPrice(u"acc1"_s, u"it9"_s, body);
               })
            << u"PUT"_s << item + u"/price"_s << QString() << QByteArray(R"({"price":19.9,"quantity":3})");
        QTest::newRow("read default reply") << Call([] { return discard(API::itemDefaultReply(u"acc1"_s, u"it9"_s)); })
                                            << u"GET"_s << item + u"/default-reply"_s << QString() << QByteArray();
        // With type "text" and no image, only content, enabled, once and type appear in the body.
        QTest::newRow("save default reply: text without image")
            << Call([] { return API::saveItemDefaultReply(u"acc1"_s, u"it9"_s, sampleReply(u"text"_s, QString())); })
            << u"PUT"_s << item + u"/default-reply"_s << QString()
            << QByteArray(R"({"reply_content":"您好","enabled":true,"reply_once":false,"reply_type":"text"})");
        // With type "api", the image, URL and timeout are added after the four common fields.
        QTest::newRow("save default reply: api with image")
            << Call([] { return API::saveItemDefaultReply(u"acc1"_s, u"it9"_s, sampleReply(u"api"_s, u"/i.png"_s)); })
            << u"PUT"_s << item + u"/default-reply"_s << QString()
            << QByteArray(R"({"reply_content":"您好","enabled":true,"reply_once":false,"reply_type":"api","reply_image":"/i.png","api_url":"https:\/\/hook.invalid\/r","api_timeout":15})");
        // The extra fields depend on the exact lowercase "api". "API" gets the short body.
        QTest::newRow("save default reply: API in other case is not api")
            << Call([] { return API::saveItemDefaultReply(u"acc1"_s, u"it9"_s, sampleReply(u"API"_s, QString())); })
            << u"PUT"_s << item + u"/default-reply"_s << QString()
            << QByteArray(R"({"reply_content":"您好","enabled":true,"reply_once":false,"reply_type":"API"})");
        QTest::newRow("delete default reply") << Call([] { return API::deleteItemDefaultReply(u"acc1"_s, u"it9"_s); })
                                              << u"DELETE"_s << item + u"/default-reply"_s << QString() << QByteArray();
        QTest::newRow("read AI prompt") << Call([] { return discard(API::itemAIPrompt(u"acc1"_s, u"it9"_s)); })
                                        << u"GET"_s << item + u"/ai-prompt"_s << QString() << QByteArray();
        // An empty prompt is still sent, as an empty string rather than being left out.
        QTest::newRow("save empty AI prompt") << Call([] { return API::saveItemAIPrompt(u"acc1"_s, u"it9"_s, QString()); })
                                              << u"PUT"_s << item + u"/ai-prompt"_s << QString()
                                              << QByteArray(R"({"ai_prompt":""})");
        QTest::newRow("listing form") << Call([] { return discard(API::sellerEditForm(u"acc1"_s, u"it9"_s)); })
                                      << u"GET"_s << item + u"/seller-detail"_s << QString() << QByteArray();
        QTest::newRow("save listing")
            << Call([] {
                   QJsonObject payload;
                   payload.insert(u"title"_s, u"新标题"_s);
                   return discard(API::saveSellerItem(u"acc1"_s, u"it9"_s, payload));
               })
            << u"PUT"_s << item + u"/seller-edit"_s << QString() << QByteArray(R"({"title":"新标题"})");
        // The price stays the string "12.50" in the body, and the PUT goes to the item path
        // itself.
        QTest::newRow("local record: price as text")
            << Call([] { return API::updateLocalItem(u"acc1"_s, u"it9"_s, u"描述"_s, u"12.50"_s); }) << u"PUT"_s << item
            << QString() << QByteArray(R"({"item_detail":"描述","price":"12.50"})");
        // '/' and '?' in the ids are percent-encoded, so each id stays one path segment and can
        // neither climb the path nor start a query.
        QTest::newRow("ids are single segments")
            << Call([] { return discard(API::itemAIPrompt(u"a/../b"_s, u"x?y"_s)); }) << u"GET"_s
            << u"/api/v1/items/a%2F..%2Fb/x%3Fy/ai-prompt"_s << QString() << QByteArray();
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // One success reply serves every method under /api/v1/. It carries data.form as an object
        // so that the listing-form read also succeeds, because the reply rows show that call fails
        // without one.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s,
                              FakeServer::Response::json(QByteArray(R"({"success":true,"data":{"form":{}}})")));
        // The call has to succeed before its request is compared.
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, query, body, 60000);
        // For list rows, the count of '&' in the raw query must match the expected query. For
        // example, "page=1&page_size=20" has one, which catches extra or empty parameters that a
        // decoded comparison would not show.
        if (path.endsWith(u"paginated"_s))
            QVERIFY(f->server.requests().first().rawQuery.count(u'&') == query.count(u'&'));
    }

    // Checks that encoding round-trips: the server decodes exactly the typed keyword, including
    // '&', '=', '+' and '%', and the account with its inner space.
    void keywordArrivesAsTyped()
    {
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject()));
        QCOMPARE(errorOf(list(1, u"acc 1"_s, u"a&b=c+d%"_s)), u"no error"_s);
        // Exactly one request, so no retry or second page was sent.
        QCOMPARE(f->server.requests().size(), 1);
        QCOMPARE(f->server.requests().first().queryValue(u"keyword"_s), u"a&b=c+d%"_s);
        QCOMPARE(f->server.requests().first().queryValue(u"cookie_id"_s), u"acc 1"_s);
    }

    // Rows holding a NaN or infinite number in a flat price body, inside a sku array, or in a
    // listing payload.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("NaN price") << Call([] {
            QJsonObject body;
            body.insert(u"price"_s, std::numeric_limits<double>::quiet_NaN());
            body.insert(u"quantity"_s, 1);
            return API::updateItemPrice(u"a"_s, u"i"_s, body);
        });
        QTest::newRow("infinite SKU price") << Call([] {
            QJsonObject body;
            body.insert(u"skus"_s, QJsonArray{QJsonObject{{u"sku_id"_s, u"s1"_s},
                                                          {u"price"_s, std::numeric_limits<double>::infinity()}}});
            return API::updateItemPrice(u"a"_s, u"i"_s, body);
        });
        QTest::newRow("listing with a NaN") << Call([] {
            QJsonObject payload;
            payload.insert(u"price"_s, std::numeric_limits<double>::quiet_NaN());
            return discard(API::saveSellerItem(u"a"_s, u"i"_s, payload));
        });
    }

    void refusedBeforeSending()
    {
        QFETCH(Call, call);
        // Every row ends with the same invalid-amount error text.
        QCOMPARE(errorOf(call), u"金额或数量无效"_s);
        // The server saw nothing, so the check runs before any request is made.
        QCOMPARE(f->server.requests().size(), 0);
    }

    void replies_data()
    {
        // Adds the reply, render and expected columns that replies() fetches.
        addReplyColumns();

        // Each Render turns a call's outcome into a string. mapTo applies a formatter to the
        // value, and done renders a value-less success as "ok". Calls that already return text are
        // used as they are.
        const Render page = [] {
            return mapTo(API::shopItems(1, QString(), QString(), std::nullopt, std::nullopt, std::nullopt), itemPageText);
        };
        const Render sync = [] { return API::syncItems(u"acc1"_s); };
        const Render offline = [] { return API::offlineItem(u"a"_s, u"i"_s); };
        const Render xianyu = [] { return API::deleteXianyuItem(u"a"_s, u"i"_s); };
        const Render local = [] { return done(API::deleteLocalItem(u"a"_s, u"i"_s)); };
        const Render price = [] { return done(API::updateItemPrice(u"a"_s, u"i"_s, QJsonObject())); };
        const Render reply = [] { return mapTo(API::itemDefaultReply(u"a"_s, u"i"_s), replyText); };
        const Render saveReply = [] { return done(API::saveItemDefaultReply(u"a"_s, u"i"_s, API::ItemReply())); };
        const Render dropReply = [] { return done(API::deleteItemDefaultReply(u"a"_s, u"i"_s)); };
        const Render prompt = [] { return API::itemAIPrompt(u"a"_s, u"i"_s); };
        const Render savePrompt = [] { return done(API::saveItemAIPrompt(u"a"_s, u"i"_s, u"p"_s)); };
        const Render form = [] {
            return mapTo(API::sellerEditForm(u"a"_s, u"i"_s), [](const QJsonObject &o) {
                return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
            });
        };
        const Render saveListing = [] { return API::saveSellerItem(u"a"_s, u"i"_s, QJsonObject()); };
        const Render localEdit = [] { return done(API::updateLocalItem(u"a"_s, u"i"_s, u"d"_s, u"1"_s)); };

        // item_id given as the number 2 is still read as "2", and the cookie_id prefixes each id.
        QTest::newRow("list: items and pages")
            << QByteArray(R"({"data":[{"cookie_id":"a","item_id":"1"},{"cookie_id":"a","item_id":2}],"total_pages":3,"total":41})")
            << page << u"items=a|1,a|2 pages=3 total=41"_s;
        // total_pages 0 is raised to 1, and an absent total reads as 0.
        QTest::newRow("list: total_pages 0 is 1") << QByteArray(R"({"data":[],"total_pages":0})") << page
                                                  << u"items= pages=1 total=0"_s;
        QTest::newRow("list: empty object") << QByteArray("{}") << page << u"items= pages=1 total=0"_s;
        // One non-object entry empties the whole list, but total is still read.
        QTest::newRow("list: one non-object drops the list") << QByteArray(R"({"data":[{"item_id":"1"},2],"total":2})")
                                                             << page << u"items= pages=1 total=2"_s;
        // A refusal with no message gives an empty error text here, while the calls below fall
        // back to their own default texts.
        QTest::newRow("list: refusal without message is an empty text") << QByteArray(R"({"success":false})") << page
                                                                         << u"error: "_s;
        // A top-level array is a parse error, not an empty page.
        QTest::newRow("list: not an object") << QByteArray("[]") << page << u"error: 数据解析失败"_s;

        // With both counts zero, an empty message gives the default text and a non-empty message
        // is shown instead.
        QTest::newRow("sync: zero counts, no message") << QByteArray(R"({"total_count":0,"saved_count":0,"message":""})")
                                                       << sync << u"同步完成"_s;
        QTest::newRow("sync: zero counts, message") << QByteArray(R"({"total_count":0,"saved_count":0,"message":"没有新商品"})")
                                                    << sync << u"没有新商品"_s;
        // With a nonzero count, the text reports both counts, even when saved_count arrives as the
        // string "4".
        QTest::newRow("sync: counting text") << QByteArray(R"({"total_count":0,"saved_count":"4"})") << sync
                                             << u"已获取 0 个商品，入库 4 个"_s;
        QTest::newRow("sync: refused") << QByteArray(R"({"success":false})") << sync << u"error: 同步失败"_s;

        QTest::newRow("offline: default text") << QByteArray("{}") << offline << u"已下架"_s;
        QTest::newRow("offline: message") << QByteArray(R"({"message":"下架成功"})") << offline << u"下架成功"_s;
        // An empty message counts as absent, so the default error text is used.
        QTest::newRow("offline: refused") << QByteArray(R"({"success":false,"message":""})") << offline
                                          << u"error: 下架失败"_s;
        QTest::newRow("marketplace delete: default text") << QByteArray("{}") << xianyu << u"已删除平台商品"_s;
        QTest::newRow("marketplace delete: refused") << QByteArray(R"({"success":false})") << xianyu
                                                     << u"error: 删除失败"_s;
        QTest::newRow("local delete: empty object") << QByteArray("{}") << local << u"ok"_s;
        // A numeric message is shown as its text, "404".
        QTest::newRow("local delete: refused") << QByteArray(R"({"success":false,"message":404})") << local
                                               << u"error: 404"_s;
        QTest::newRow("price: refused") << QByteArray(R"({"success":false})") << price << u"error: 改价失败"_s;

        // enabled 1 reads as on, an empty reply_type becomes "text", and api_timeout 0 becomes 1.
        QTest::newRow("default reply: readings")
            << QByteArray(R"({"data":{"enabled":1,"reply_once":true,"reply_content":"hi","reply_type":"","api_timeout":0}})")
            << reply << u"on|once|hi|text|||1"_s;
        // Missing enabled reads as off, and a missing timeout also becomes 1.
        QTest::newRow("default reply: missing timeout is 1") << QByteArray(R"({"data":{"reply_type":"api","api_url":"u"}})")
                                                             << reply << u"off|-||api||u|1"_s;
        QTest::newRow("default reply: refused") << QByteArray(R"({"success":false})") << reply << u"error: 加载失败"_s;
        QTest::newRow("default reply: not JSON") << QByteArray("x") << reply << u"error: 数据解析失败"_s;
        QTest::newRow("save reply: refused") << QByteArray(R"({"success":false})") << saveReply << u"error: 保存失败"_s;
        QTest::newRow("drop reply: refused") << QByteArray(R"({"success":false})") << dropReply << u"error: 删除失败"_s;
        QTest::newRow("prompt: text") << QByteArray(R"({"data":{"ai_prompt":"介绍成色"}})") << prompt << u"介绍成色"_s;
        // An absent ai_prompt yields a null string rather than an error.
        QTest::newRow("prompt: absent") << QByteArray(R"({"data":{}})") << prompt << QString();
        QTest::newRow("prompt: refused") << QByteArray(R"({"success":false})") << prompt << u"error: 加载失败"_s;
        QTest::newRow("save prompt: refused") << QByteArray(R"({"success":false})") << savePrompt
                                              << u"error: 保存失败"_s;
        // The form object is rendered as compact JSON to compare its exact content.
        QTest::newRow("form: the form object") << QByteArray(R"({"data":{"form":{"title":"T"}}})") << form
                                               << u"{\"title\":\"T\"}"_s;
        // A missing form and, in the next row, a non-object form both fail with the default text.
        QTest::newRow("form: missing form") << QByteArray(R"({"data":{}})") << form << u"error: 获取商品详情失败"_s;
        QTest::newRow("form: form not an object") << QByteArray(R"({"data":{"form":[1]}})") << form
                                                  << u"error: 获取商品详情失败"_s;
        // The server's message replaces the default error text.
        QTest::newRow("form: refused with message") << QByteArray(R"({"success":false,"message":"商品不存在"})")
                                                    << form << u"error: 商品不存在"_s;
        QTest::newRow("save listing: default text") << QByteArray("{}") << saveListing << u"商品编辑成功"_s;
        QTest::newRow("save listing: refused") << QByteArray(R"({"success":false})") << saveListing
                                               << u"error: 商品编辑失败"_s;
        QTest::newRow("local edit: refused") << QByteArray(R"({"success":false})") << localEdit << u"error: 更新失败"_s;
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        // Every path under /api/v1/ answers with this row's body.
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(reply));
        // outcome runs the render, and errors compare as "error: " followed by their text.
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestShopItemServices)
#include "tst_shopitemservices.moc"
