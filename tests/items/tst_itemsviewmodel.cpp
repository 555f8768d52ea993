/*
 * Tests ItemsViewModel without widgets against the fixture's fake server. It covers the static
 * cache-key and tri-state helpers, the list query it builds, paging with loadMore, failures,
 * dropped stale replies, edits to rows by id, and the disk copy shown before the network answer.
 * Tests run reload, loadMore or start as coroutine tasks and wait with awaitTask. An ItemListModel
 * attached to the view model shows how rows change. cleanup flushes the disk cache, then drops the
 * fixture.
 */
#include "ItemsServer.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/DiskCache.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Items/ShopItemEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

// Lets std::optional<bool> be stored in and fetched from QTest data columns.
Q_DECLARE_METATYPE(std::optional<bool>)

// The items list model against the fake server: cache keys, pages,
// superseded answers, failures and the row edits the item events bring.
class TestItemsViewModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

    QList<FakeServer::Request> listRequests() const { return f->server.requestsTo(u"GET"_s, ItemsServer::kList); }

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup()
    {
        DiskCache::flush();
        f.reset();
    }

    // From the rows, the key is "items|account|polished|multiSpec|multiQty", with "-" for an unset
    // filter. A key exists only when the search is blank. Spaces, tabs and the ideographic space
    // count as blank, but a line break does not.
    void cacheKeys_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("account");
        QTest::addColumn<std::optional<bool>>("polished");
        QTest::addColumn<std::optional<bool>>("multiSpec");
        QTest::addColumn<std::optional<bool>>("multiQty");
        QTest::addColumn<QString>("key"); // "" for none
        const std::optional<bool> none;
        QTest::newRow("all accounts") << QString() << QString() << none << none << none << u"items||-|-|-"_s;
        QTest::newRow("account 8 polished") << QString() << u"8"_s << std::optional<bool>(true) << none << none
                                            << u"items|8|true|-|-"_s;
        QTest::newRow("every filter") << QString() << u"a"_s << std::optional<bool>(false)
                                      << std::optional<bool>(true) << std::optional<bool>(false)
                                      << u"items|a|false|true|false"_s;
        QTest::newRow("blank search is cached") << u" \t\u3000 "_s << QString() << none << none << none
                                                << u"items||-|-|-"_s;
        QTest::newRow("a line break is no blank") << u" \n"_s << QString() << none << none << none << QString();
        QTest::newRow("a word") << u" x "_s << QString() << none << none << none << QString();
    }
    void cacheKeys()
    {
        QFETCH(QString, search);
        QFETCH(QString, account);
        QFETCH(std::optional<bool>, polished);
        QFETCH(std::optional<bool>, multiSpec);
        QFETCH(std::optional<bool>, multiQty);
        QFETCH(QString, key);
        const std::optional<QString> got = ItemsViewModel::cacheKeyFor(search, account, polished, multiSpec, multiQty);
        QCOMPARE(got.value_or(QString()), key);
        // Checks both directions: an empty expected string means no key at all, not an empty key.
        QCOMPARE(got.has_value(), !key.isEmpty());
    }

    // The cycle goes unset, then true (是), then false (否), then unset again.
    void triStateCycles()
    {
        std::optional<bool> v;
        QCOMPARE(ItemsViewModel::triTitle(u"已擦亮"_s, v), u"已擦亮：不限"_s);
        v = ItemsViewModel::nextTri(v);
        QCOMPARE(ItemsViewModel::triTitle(u"已擦亮"_s, v), u"已擦亮：是"_s);
        v = ItemsViewModel::nextTri(v);
        QCOMPARE(ItemsViewModel::triTitle(u"已擦亮"_s, v), u"已擦亮：否"_s);
        v = ItemsViewModel::nextTri(v);
        QVERIFY(!v.has_value());
    }

    // The search is trimmed, and the reserved characters "&" and "+" are percent-encoded. The
    // unset multi-spec filter is left out, and the parameters follow a fixed order after page and
    // page_size.
    void queryCarriesTheFilters()
    {
        ItemsServer::serve(f->server, ItemsServer::items(3));
        ItemsViewModel vm;
        vm.setAccountId(u"a&b"_s);
        vm.setSearch(u"  耳机 +1 "_s);
        vm.setPolished(true);
        vm.setMultiQty(false);
        awaitTask(vm.reload());
        QCOMPARE(listRequests().last().rawQuery,
                 u"page=1&page_size=20&cookie_id=a%26b&keyword=%E8%80%B3%E6%9C%BA%20%2B1&is_polished=true"
                 u"&multi_quantity_delivery=false"_s);
        QVERIFY(vm.filterActive());
    }

    // 25 items with a page size of 20 make 2 pages, and the second page appends the last 5 rows. A
    // third loadMore on the last page sends nothing, so exactly 2 requests are recorded.
    void pagesAppendAndStop()
    {
        ItemsServer::serve(f->server, ItemsServer::items(25));
        ItemsViewModel vm;
        ItemListModel rows(&vm);
        awaitTask(vm.reload());
        QCOMPARE(rows.rowCount(), 20);
        QCOMPARE(vm.total(), 25);
        QCOMPARE(vm.totalPages(), 2);
        awaitTask(vm.loadMore());
        QCOMPARE(rows.rowCount(), 25);
        QCOMPARE(vm.page(), 2);
        awaitTask(vm.loadMore()); // the last page: nothing more is asked for
        QCOMPARE(listRequests().size(), 2);
    }

    // A total_pages of 0 is treated as 1, so loadMore has no further page to ask for.
    void noPageCountMeansOnePage()
    {
        f->server.route(u"GET"_s, ItemsServer::kList,
                        ItemsServer::ok({{u"data"_s, QJsonArray{ItemsServer::item(1)}}, {u"total_pages"_s, 0}}));
        ItemsViewModel vm;
        awaitTask(vm.reload());
        QCOMPARE(vm.totalPages(), 1);
        awaitTask(vm.loadMore());
        QCOMPARE(listRequests().size(), 1);
    }

    // A refused page 2 leaves page at 1, keeps the 20 rows, sets the error and clears loading. The
    // next loadMore therefore asks for page 2 again.
    void failedSecondPageStepsBack()
    {
        const QList<QJsonObject> all = ItemsServer::items(25);
        f->server.route(u"GET"_s, ItemsServer::kList, [all](const FakeServer::Request &r) {
            if (r.queryValue(u"page"_s) == u"2"_s)
                return ItemsServer::refused(u"第二页失败"_s);
            return FakeServer::Response::json(ItemsServer::page(all, 1));
        });
        ItemsViewModel vm;
        awaitTask(vm.reload());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.page(), 1);
        QCOMPARE(vm.error().value_or(QString()), u"第二页失败"_s);
        QCOMPARE(vm.items().size(), 20);
        QVERIFY(!vm.loading());
        awaitTask(vm.loadMore());
        QCOMPARE(listRequests().last().queryValue(u"page"_s), u"2"_s);
    }

    void failedReloadKeepsRowsOrShowsTheError()
    {
        bool failing = false;
        const QList<QJsonObject> all = ItemsServer::items(3);
        // failing is captured by reference, so the handler reads its current value on each
        // request.
        f->server.route(u"GET"_s, ItemsServer::kList, [&failing, all](const FakeServer::Request &) {
            return failing ? ItemsServer::refused(u"服务器忙"_s) : FakeServer::Response::json(ItemsServer::page(all, 1));
        });
        ItemsViewModel vm;
        awaitTask(vm.reload());
        failing = true;
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 3);
        // The rows are this query's and stay; the failure shows beside them.
        QCOMPARE(vm.error().value_or(QString()), u"服务器忙"_s);
        ItemsViewModel empty;
        awaitTask(empty.reload());
        QCOMPARE(empty.error().value_or(QString()), u"服务器忙"_s);
    }

    // The first reload's answer of 5 items is held by a gate, and a second reload gets 2 items at
    // once. When the older answer arrives it is dropped: the rows stay at 2 and neither changed
    // nor itemsReset is emitted.
    void supersededReloadChangesNothing()
    {
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        f->server.route(u"GET"_s, ItemsServer::kList, [&calls, gate](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return FakeServer::Response::json(ItemsServer::page(ItemsServer::items(5), 1)).heldBy(gate);
            return FakeServer::Response::json(ItemsServer::page(ItemsServer::items(2), 1));
        });
        ItemsViewModel vm;
        // The task is kept, not awaited, so the first reload stays suspended on the held response
        // until it is awaited below.
        QCoro::Task<void> first = vm.reload();
        QTRY_COMPARE(calls, 1);
        QVERIFY(vm.loading());
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 2);
        QVERIFY(!vm.loading());
        QSignalSpy changed(&vm, &ItemsViewModel::changed);
        QSignalSpy reset(&vm, &ItemsViewModel::itemsReset);
        gate->open();
        awaitTask(std::move(first)); // the older answer has arrived and was dropped
        QCOMPARE(vm.items().size(), 2);
        QVERIFY(!vm.loading());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(reset.size(), 0);
    }

    // replace matches by id and emits a single dataChanged for the edited row, and an unknown id
    // changes nothing. remove drops the row but leaves total as it was.
    void replaceAndRemoveGoById()
    {
        ItemsServer::serve(f->server, ItemsServer::items(3));
        ItemsViewModel vm;
        ItemListModel rows(&vm);
        awaitTask(vm.reload());
        ShopItem changed = vm.items().at(1);
        changed.price = u"99"_s;
        changed.title = u"改过的标题"_s;
        QSignalSpy dataChanged(&rows, &QAbstractItemModel::dataChanged);
        vm.replace(changed);
        QCOMPARE(vm.items().at(1).price, u"99"_s);
        QCOMPARE(dataChanged.size(), 1);
        ShopItem stranger = changed;
        stranger.itemId = u"nope"_s;
        vm.replace(stranger);
        QCOMPARE(vm.items().size(), 3);
        vm.remove(changed);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.rowOf(changed.id()), -1);
        QCOMPARE(vm.total(), 3); // the server's count comes back with the next reload
    }

    // The first model caches its 4 rows under the unfiltered key. After the flush, a new model's
    // start shows those 4 rows at once while the held network reply is pending, and the reply
    // later replaces them with 6.
    void startShowsTheDiskCopyFirst()
    {
        ItemsServer::serve(f->server, ItemsServer::items(4));
        {
            ItemsViewModel first;
            awaitTask(first.start());
            QCOMPARE(first.items().size(), 4);
        }
        DiskCache::flush();
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"GET"_s, ItemsServer::kList,
                        FakeServer::Response::json(ItemsServer::page(ItemsServer::items(6), 1)).heldBy(gate));
        ItemsViewModel vm;
        vm.start();
        QCOMPARE(vm.items().size(), 4); // the copy, at once
        QVERIFY(vm.loading());
        gate->open();
        QTRY_COMPARE(vm.items().size(), 6);
        QVERIFY(!vm.loading());
    }

    // Results fetched with a search are not written to the cache. A blank search sends no keyword
    // and is cached under the unfiltered key.
    void aSearchIsNeverCached()
    {
        ItemsServer::serve(f->server, ItemsServer::items(4));
        {
            ItemsViewModel first;
            first.setSearch(u"商品"_s);
            awaitTask(first.start());
        }
        DiskCache::flush();
        QVERIFY(!DiskCache::read(u"items||-|-|-"_s));
        ItemsViewModel blank;
        blank.setSearch(u"   "_s);
        awaitTask(blank.start());
        QVERIFY(!listRequests().last().hasQueryItem(u"keyword"_s));
        DiskCache::flush();
        QVERIFY(DiskCache::read(u"items||-|-|-"_s));
    }
};

VELMORA_TEST(TestItemsViewModel)
#include "tst_itemsviewmodel.moc"
