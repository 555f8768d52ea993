/*
 * Checks the item-selection calls of API against the shared fake server. Request rows fix each
 * call's method, path, query order and encoding, JSON body and timeout. Reply rows fix how loosely
 * typed JSON is decoded into SimpleItem and API::PickItem, with the two render overloads
 * flattening the results to colon-separated fields joined by '|'. Further slots cover PickItem
 * equality and hashing and the paging loop of allSelectableItems for an account. That loop
 * requests pages of 100 in order, stops after 200 requests, and fails as a whole when any page
 * fails.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/ItemSelectionServices.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Writes each item as id:title:price, so missing fields show as adjacent colons; for example, an
// item with only an id renders as "1::".
QString render(const QList<SimpleItem> &items)
{
    QStringList out;
    for (const SimpleItem &i : items)
        out.append(i.id + u':' + i.title + u':' + i.price);
    return out.join(u'|');
}

// Same layout as the SimpleItem version, with the image added as a fourth field.
QString render(const QList<API::PickItem> &items)
{
    QStringList out;
    for (const API::PickItem &i : items)
        out.append(i.id + u':' + i.title + u':' + i.price + u':' + i.image);
    return out.join(u'|');
}

// Page `page` of `pages` full pages of 100 items.
FakeServer::Response itemPage(const FakeServer::Request &r, int pages)
{
    // Ids are page*1000+i, so page 1 holds 1000..1099 and page 3 ends at 3099. allSelectablePaging
    // relies on this to check the first and last item.
    const int page = r.queryValue(u"page"_s).toInt();
    QJsonArray data;
    for (int i = 0; i < 100; ++i)
        data.append(QJsonObject{{"item_id", page * 1000 + i}, {"title", u"商品%1"_s.arg(i)}});
    // Every page reports the same total_pages, so only the client's own page loop and limit decide
    // when requests stop.
    return FakeServer::Response::json(QJsonObject{{"data", data}, {"total_pages", pages}});
}

} // namespace

class ItemSelectionEndpointsTest : public QObject
{
    Q_OBJECT

private:
    // A fake server shared by all slots. The paging slots call reset and install their own route
    // before counting requests.
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        const QString search = u"/api/v1/items/paginated"_s;
        // Without search arguments, an account's items come from a path that ends in the account
        // id.
        QTest::newRow("one account's items") << Call([] { return discard(API::items(u"acc1"_s)); }) << u"GET"_s
                                             << u"/api/v1/items/cookie/acc1"_s << QString() << noBody()
                                             << kDefaultTimeoutMs;
        // A slash in the id is encoded as %2F, so it stays a single path segment.
        QTest::newRow("one account's items, id with slash")
            << Call([] { return discard(API::items(u"a/b"_s)); }) << u"GET"_s << u"/api/v1/items/cookie/a%2Fb"_s
            << QString() << noBody() << kDefaultTimeoutMs;
        // A std::nullopt account and an empty keyword are both left out, leaving only page and
        // page_size.
        QTest::newRow("search page 2, nothing else")
            << Call([] { return discard(API::searchItems(QString(), std::nullopt, 2, 20)); }) << u"GET"_s << search
            << u"page=2&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        // The order is page, page_size, cookie_id, keyword, whatever order the arguments are
        // passed in. The space in the keyword becomes %20.
        QTest::newRow("search: account before keyword")
            << Call([] { return discard(API::searchItems(u"耳机 pro"_s, u"acc1"_s, 1, 20)); }) << u"GET"_s << search
            << u"page=1&page_size=20&cookie_id=acc1&keyword=%E8%80%B3%E6%9C%BA%20pro"_s << noBody()
            << kDefaultTimeoutMs;
        // An empty account string is treated the same as no account and is omitted.
        QTest::newRow("search: empty account left out, & in keyword")
            << Call([] { return discard(API::searchItems(u"a&b"_s, QString(), 1, 20)); }) << u"GET"_s << search
            << u"page=1&page_size=20&keyword=a%26b"_s << noBody() << kDefaultTimeoutMs;
        // Reserved characters in the account id are encoded, so they cannot start another
        // parameter.
        QTest::newRow("search: account id with = and &")
            << Call([] { return discard(API::searchItems(QString(), u"x=1&y"_s, 1, 20)); }) << u"GET"_s << search
            << u"page=1&page_size=20&cookie_id=x%3D1%26y"_s << noBody() << kDefaultTimeoutMs;
        // Without an account, allSelectableItems uses a separate endpoint and adds keyword only
        // when it is non-empty.
        QTest::newRow("all selectable, no account, no keyword")
            << Call([] { return discard(API::allSelectableItems(QString(), std::nullopt)); }) << u"GET"_s
            << u"/api/v1/items/selectable/all"_s << QString() << noBody() << kDefaultTimeoutMs;
        // '+' in the keyword becomes %2B and the blank becomes %20, and the empty account still
        // selects the no-account endpoint.
        QTest::newRow("all selectable, empty account is no account")
            << Call([] { return discard(API::allSelectableItems(u"key word+"_s, QString())); }) << u"GET"_s
            << u"/api/v1/items/selectable/all"_s << u"keyword=key%20word%2B"_s << noBody() << kDefaultTimeoutMs;
        // With an account, the call switches to the paginated search with page_size 100, starting
        // at page 1.
        QTest::newRow("all selectable of an account: pages of 100")
            << Call([] { return discard(API::allSelectableItems(u"k"_s, u"acc1"_s)); }) << u"GET"_s << search
            << u"page=1&page_size=100&cookie_id=acc1&keyword=k"_s << noBody() << kDefaultTimeoutMs;
        // The full items of a card come from items/by-card/<id>, while the next row reads only
        // their ids from cards/<id>/items.
        QTest::newRow("items of a card") << Call([] { return discard(API::itemsByCard(5)); }) << u"GET"_s
                                         << u"/api/v1/items/by-card/5"_s << QString() << noBody()
                                         << kDefaultTimeoutMs;
        QTest::newRow("item ids of a card") << Call([] { return discard(API::cardItemIds(5)); }) << u"GET"_s
                                            << u"/api/v1/cards/5/items"_s << QString() << noBody()
                                            << kDefaultTimeoutMs;
        // Ids are sent as strings, in the order given.
        QTest::newRow("save linked items in order")
            << Call([] { return API::saveCardItems(5, {u"22"_s, u"11"_s}); }) << u"PUT"_s << u"/api/v1/cards/5/items"_s
            << QString() << parse(R"({"item_ids":["22","11"]})") << kDefaultTimeoutMs;
        // An empty selection is still sent as an empty item_ids array rather than being left out.
        QTest::newRow("save no linked items") << Call([] { return API::saveCardItems(5, {}); }) << u"PUT"_s
                                              << u"/api/v1/cards/5/items"_s << QString()
                                              << parse(R"({"item_ids":[]})") << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void replies_data()
    {
        // Each row supplies a canned reply, a Render coroutine and the expected text, in the same
        // layout as the other endpoint tests.
        addResponseReplyColumns();
        const Render simple = []() -> QCoro::Task<QString> { co_return render(co_await API::items(u"a"_s)); };
        const Render search = []() -> QCoro::Task<QString> {
            const API::PickItemPage page = co_await API::searchItems(QString(), std::nullopt, 1, 20);
            co_return render(page.items) + u" pages="_s + QString::number(page.totalPages);
        };
        const Render all = []() -> QCoro::Task<QString> {
            co_return render(co_await API::allSelectableItems(QString(), std::nullopt));
        };
        const Render byCard = []() -> QCoro::Task<QString> { co_return render(co_await API::itemsByCard(1)); };
        const Render ids = []() -> QCoro::Task<QString> {
            co_return u"ids="_s + (co_await API::cardItemIds(1)).join(u',');
        };
        const Render save = []() -> QCoro::Task<QString> {
            const QStringList ids{u"1"_s};
            co_await API::saveCardItems(1, ids);
            co_return u"saved"_s;
        };

        // A top-level array is accepted for account items. item_id may be a number or text, and
        // item_title and item_price stand in for title and price; 12.5 renders as 12.5 and 12 as
        // 12.
        QTest::newRow("items: top-level array")
            << reply(R"([{"item_id":123,"title":"耳机","price":12.5},{"item_id":"x","item_title":"壳","item_price":12}])")
            << simple << u"123:耳机:12.5|x:壳:12"_s;
        QTest::newRow("items: under items")
            << reply(R"({"items":[{"item_id":123,"title":"耳机","price":12.5}]})") << simple << u"123:耳机:12.5"_s;
        // An object without items, or an array with any non-object element, gives an empty result
        // rather than an error.
        QTest::newRow("items: object without items") << reply(R"({"data":[{"item_id":1}]})") << simple << QString();
        QTest::newRow("items: one element not an object") << reply(R"([{"item_id":1},2])") << simple << QString();
        // For SimpleItem, a string title wins even when empty, while a non-string title falls back
        // to item_title.
        QTest::newRow("items: empty title is taken, number title is not")
            << reply(R"([{"item_id":1,"title":"","item_title":"甲"},{"item_id":2,"title":5,"item_title":"乙"}])")
            << simple << u"1::|2:乙:"_s;
        // A price key that is present wins even when empty, and 12.0 renders as 12.
        QTest::newRow("items: present price wins even when empty")
            << reply(R"([{"price":"","item_price":"9"},{"price":12.0}])") << simple << u"::|::12"_s;
        QTest::newRow("items: not JSON") << FakeServer::Response::text("x", 200) << simple
                                         << u"error: 数据解析失败"_s;

        // Search reads data. Unlike SimpleItem, an empty or null title falls back to item_title. A
        // null price falls back to item_price, item_image supplies the image, and an empty image
        // stays empty.
        QTest::newRow("search: from data with fallbacks")
            << reply(R"({"data":[{"item_id":7,"title":"","item_title":"备选","price":12,"item_image":"/i.png"},)"
                     R"({"item_id":8,"title":null,"price":null,"item_price":"3.5","image":""}],"total_pages":4})")
            << search << u"7:备选:12:/i.png|8::3.5: pages=4"_s;
        // Search ignores list and reports one page when total_pages is missing.
        QTest::newRow("search: list is not read") << reply(R"({"list":[{"item_id":1}]})") << search
                                                  << u" pages=1"_s;
        // A negative page count is raised to 1.
        QTest::newRow("search: total pages below 1") << reply(R"({"data":[],"total_pages":-2})") << search
                                                     << u" pages=1"_s;
        // Search never checks success, so the items under data are still returned.
        QTest::newRow("search: success false is not looked at")
            << reply(R"({"success":false,"data":[{"item_id":1}]})") << search << u"1::: pages=1"_s;
        QTest::newRow("search: array") << reply(R"([])") << search << u"error: 数据解析失败"_s;

        // allSelectableItems without an account reads list and ignores data.
        QTest::newRow("all: from list") << reply(R"({"list":[{"item_id":1,"title":"a"}],"data":[{"item_id":2}]})")
                                        << all << u"1:a::"_s;
        // One non-object element empties the whole result.
        QTest::newRow("all: element not an object") << reply(R"({"list":[{"item_id":1},[]]})") << all << QString();
        // Items of a card are also read from list, and a price of 0.1 renders as 0.1.
        QTest::newRow("by card: from list") << reply(R"({"list":[{"item_id":"i9","price":0.1}]})") << byCard
                                            << u"i9::0.1:"_s;
        QTest::newRow("by card: array") << reply(R"([])") << byCard << u"error: 数据解析失败"_s;

        // item_ids under data wins over the top-level item_ids, even when it is empty.
        QTest::newRow("ids: in data wins, even empty") << reply(R"({"data":{"item_ids":[]},"item_ids":[1]})") << ids
                                                       << u"ids="_s;
        // Numeric ids become decimal text, so 3.0 becomes "3"; text ids are kept as they are.
        QTest::newRow("ids: numbers as decimal text") << reply(R"({"data":{"item_ids":[1,"b",3.0]}})") << ids
                                                      << u"ids=1,b,3"_s;
        // The top-level item_ids is used only when data has none.
        QTest::newRow("ids: top level when data has none") << reply(R"({"data":{},"item_ids":["x"]})") << ids
                                                           << u"ids=x"_s;
        QTest::newRow("ids: none") << reply(R"({})") << ids << u"ids="_s;
        // Reading ids does check success, and falls back to a default text when message is absent.
        QTest::newRow("ids: refused without message") << reply(R"({"success":false})") << ids
                                                      << u"error: 加载关联商品失败"_s;
        QTest::newRow("ids: refused with message") << reply(R"({"success":false,"message":"卡券不存在"})") << ids
                                                   << u"error: 卡券不存在"_s;

        // Saving links succeeds on an empty object or an empty body, and fails on success false or
        // a non-object body.
        QTest::newRow("save: empty object") << reply(R"({})") << save << u"saved"_s;
        QTest::newRow("save: empty body") << FakeServer::Response::empty(200) << save << u"saved"_s;
        QTest::newRow("save: refused") << reply(R"({"success":false})") << save << u"error: 保存失败"_s;
        QTest::newRow("save: refused with message") << reply(R"({"success":false,"message":"商品已下架"})") << save
                                                    << u"error: 商品已下架"_s;
        QTest::newRow("save: array") << reply(R"([])") << save << u"error: 数据解析失败"_s;
    }
    void replies() { verifyResponseReplyRow(s); }

    // Equality and hashing cover the decoded fields, not just the id. Ids 1 and "1" with the same
    // title via different keys compare equal, so the set of three holds two items.
    void pickItemIdentity()
    {
        const API::PickItem a = API::pickItem(QJsonObject{{"item_id", 1}, {"title", "甲"}});
        const API::PickItem b = API::pickItem(QJsonObject{{"item_id", 1}, {"title", "乙"}});
        const API::PickItem c = API::pickItem(QJsonObject{{"item_id", "1"}, {"item_title", "甲"}});
        QCOMPARE(a.id, b.id);
        QVERIFY(a != b);
        QVERIFY(a == c);
        QCOMPARE(qHash(a), qHash(c));
        QCOMPARE(QSet<API::PickItem>({a, b, c}).size(), 2);
        // An object without item_id decodes to an empty id.
        QCOMPARE(API::pickItem(QJsonObject{}).id, QString());
    }

    void allSelectablePaging_data()
    {
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("requests");
        QTest::newRow("three pages") << 3 << 3;
        // 500 reported pages are cut off at 200 requests, which is 20000 items.
        QTest::newRow("five hundred pages: stops after two hundred") << 500 << 200;
    }
    void allSelectablePaging()
    {
        QFETCH(int, totalPages);
        QFETCH(int, requests);
        s.reset();
        // Every page returns 100 items and the same total, so the request count reflects only the
        // client's paging rules.
        s.server.route(u"GET"_s, u"/api/v1/items/paginated"_s,
                       [totalPages](const FakeServer::Request &r) { return itemPage(r, totalPages); });
        // The timeout is raised to 120 s because up to 200 pages are fetched one after another.
        const QList<API::PickItem> all = awaitTask(API::allSelectableItems(u"耳机"_s, u"acc1"_s), 120000);
        QCOMPARE(s.server.requests().size(), requests);
        QCOMPARE(all.size(), requests * 100);
        for (int i = 0; i < requests; ++i) {
            // Pages are requested in order starting at 1, each carrying the same account and the
            // encoded keyword.
            QCOMPARE(s.server.requests().at(i).rawQuery,
                     u"page=%1&page_size=100&cookie_id=acc1&keyword=%E8%80%B3%E6%9C%BA"_s.arg(i + 1));
        }
        // The first item comes from page 1 (id 1000) and the last from page N (N*1000+99), so
        // items keep page order; for example, 3 pages end at 3099.
        QCOMPARE(all.first().id, u"1000"_s);
        QCOMPARE(all.last().id, QString::number(requests * 1000 + 99));
    }

    void allSelectableFailingPageReturnsNothing()
    {
        s.reset();
        // Page 3 answers 504 with a detail, while pages 1 and 2 return full pages that report 5
        // pages in total.
        s.server.route(u"GET"_s, u"/api/v1/items/paginated"_s, [](const FakeServer::Request &r) {
            if (r.queryValue(u"page"_s) == u"3"_s)
                return reply(R"({"detail":"超时"})", 504);
            return itemPage(r, 5);
        });
        // The items already fetched from pages 1 and 2 are not returned; the whole call fails with
        // the detail of the failing page.
        QCOMPARE(outcome([]() -> QCoro::Task<QString> {
                     co_return QString::number((co_await API::allSelectableItems(QString(), u"acc1"_s)).size());
                 }),
                 u"error: 超时"_s);
        // No page after the failing one is requested.
        QCOMPARE(s.server.requests().size(), 3);
    }
};

VELMORA_TEST(ItemSelectionEndpointsTest)
#include "tst_itemselectionendpoints.moc"
