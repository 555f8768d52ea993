/*
 * Drives MaterialsViewModel against a fake server whose material route filters and pages an
 * in-memory library, and checks paging, the dropping of stale reload generations, the disk list
 * cache, the filter query, multi-selection and the delete, batch-delete, duplicate and assign
 * actions. Each test gets a fresh PublishFixture and an emptied cache entry in init, and cleanup
 * drops the fixture. routeLibrary shares one list between the GET route and the delete routes, so
 * a delete changes what the next page request returns. Tests await the model's tasks with
 * awaitTask, or poll with QTRY_* when a setter or rowShown starts a load on its own.
 */
#include "PublishFixture.h"
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/DiskCache.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/MaterialsViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds materials numbered from last down to first, which is the newest-first order the list
// shows. Each one gets category id % 3, so for 1..9 the ids 3, 6 and 9 land in category 0, the
// uncategorized rows that filtersAreSent expects.
QList<QJsonObject> mvmNumbered(qint64 first, qint64 last)
{
    QList<QJsonObject> out;
    for (qint64 id = last; id >= first; --id)
        out.append(PublishFixture::material(id, u"素材 %1"_s.arg(id), {{"material_category_id", id % 3}}));
    return out;
}

// Reduces materials to their ids in order, so a whole list can be compared in one QCOMPARE.
QList<qint64> mvmIds(const QList<Material> &list)
{
    QList<qint64> out;
    for (const Material &m : list)
        out.append(m.id);
    return out;
}

} // namespace

// The material library's list model against the fake server: paging,
// generations, the list cache, the filters, selection and the row actions.
class TestMaterialsViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;
    // The test keeps this pointer as well as the route lambdas. Each call to routeLibrary replaces
    // it with a new list, and only routes registered by that call see the new one.
    std::shared_ptr<QList<QJsonObject>> library;

    // The library as the server keeps it: filtered by title and category,
    // 20 a page; deletes and assignments change it.
    void routeLibrary(QList<QJsonObject> all)
    {
        library = std::make_shared<QList<QJsonObject>>(std::move(all));
        // Captured by value, so each handler holds the list alive for as long as the route exists.
        auto lib = library;
        f->server.route("GET", "/api/v1/product-publish/materials", [lib](const FakeServer::Request &r) {
            const QString title = r.queryValue(u"title"_s);
            // An empty parameter applies no filter. uncategorized=true keeps only category-0 rows,
            // a category id keeps rows with exactly that id, and a title keeps rows whose title
            // contains it.
            const bool none = r.queryValue(u"uncategorized"_s) == u"true"_s;
            const QString category = r.queryValue(u"material_category_id"_s);
            QList<QJsonObject> rows;
            for (const QJsonObject &m : std::as_const(*lib)) {
                const qint64 c = m.value("material_category_id").toInteger();
                if ((!title.isEmpty() && !m.value("title").toString().contains(title)) || (none && c != 0)
                    || (!category.isEmpty() && c != category.toLongLong()))
                    continue;
                rows.append(m);
            }
            // Pages are 1-based and 20 rows long, so page 2 of 45 rows takes indices 20..39. A
            // missing page parameter reads as 0 and gives an empty range.
            const int page = r.queryValue(u"page"_s).toInt();
            QJsonArray list;
            for (int i = (page - 1) * 20; i < page * 20 && i < rows.size(); ++i)
                list.append(rows.at(i));
            // total_pages rounds up and is never below 1: 45 rows give (45+19)/20 = 3, and no rows
            // give 1.
            return FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"list", list}, {"total_pages", std::max(1, int((rows.size() + 19) / 20))}}}});
        });
        f->server.routePrefix("DELETE", "/api/v1/product-publish/materials/", [lib](const FakeServer::Request &r) {
            // The id is the last path segment, so DELETE .../materials/5 removes id 5 from the
            // shared list.
            const qint64 id = r.path.section(u'/', -1).toLongLong();
            lib->removeIf([id](const QJsonObject &m) { return m.value("id").toInteger() == id; });
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        f->server.route("POST", "/api/v1/product-publish/materials/batch-delete", [lib](const FakeServer::Request &r) {
            QSet<qint64> ids;
            // Every id in the body's ids array is removed at once. Ids that are not in the library
            // are ignored.
            for (const QJsonValue &v : r.json().toObject().value("ids").toArray())
                ids.insert(v.toInteger());
            lib->removeIf([&ids](const QJsonObject &m) { return ids.contains(m.value("id").toInteger()); });
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        // A fixed answer with two categories and an uncategorized count. canAssign and assign
        // depend on categories being loaded from here.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "热销"}},
                                                                     QJsonObject{{"id", 2}, {"name", "书籍"}}}},
                                                 {"uncategorized", 3}}}}));
    }

    // Counts the list requests so far. Tests compare it before and after an action to prove
    // whether a reload happened.
    int materialRequests() const
    {
        return int(f->server.requestsTo("GET", "/api/v1/product-publish/materials").size());
    }
    FakeServer::Request lastMaterialRequest() const
    {
        // Assumes at least one list request has already been made.
        return f->server.requestsTo("GET", "/api/v1/product-publish/materials").last();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        // The cache entry outlives a fixture, so each test starts without it. The flush makes the
        // removal reach disk before any model reads the entry.
        DiskCache::remove(MaterialsViewModel::kCacheKey);
        DiskCache::flush();
    }
    void cleanup() { f.reset(); }

    // With 45 rows, page 1 holds ids 45..26. Showing row 10 loads nothing. Showing row 19, the
    // last loaded row, asks for page 2. The third loadMore finds page 3 already in, so three
    // requests are sent in all.
    void pagesOfTwenty()
    {
        routeLibrary(mvmNumbered(1, 45));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        QCOMPARE(vm.rowCount(), 20);
        QCOMPARE(vm.totalPages(), 3);
        QCOMPARE(lastMaterialRequest().queryValue(u"page_size"_s), u"20"_s);
        vm.rowShown(10); // not the last row
        QCOMPARE(materialRequests(), 1);
        vm.rowShown(19);
        // rowShown returns no task, so the test polls until page 2 has arrived.
        QTRY_COMPARE(vm.rowCount(), 40);
        awaitTask(vm.loadMore());
        QCOMPARE(vm.rowCount(), 45);
        awaitTask(vm.loadMore()); // the last page is in
        QCOMPARE(materialRequests(), 3);
        // Row 0 is the newest material, id 45, because mvmNumbered counts down.
        QCOMPARE(vm.index(0).data(MaterialPickerModel::MaterialRole).value<Material>().id, 45);
        QVERIFY(!vm.index(0).data(MaterialPickerModel::PickedRole).isValid()); // no selection mode
    }

    // A failed page 2 leaves the page counter at 1, so the next loadMore asks for page 2 again
    // rather than page 3.
    void failedNextPageStepsBack()
    {
        routeLibrary(mvmNumbered(1, 45));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        // Every list request now gets a 500 until routeLibrary installs the library route again.
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500));
        awaitTask(vm.loadMore());
        QCOMPARE(vm.page(), 1);
        QCOMPARE(vm.rowCount(), 20);
        QVERIFY(vm.error().has_value());
        QCOMPARE(vm.overlay(), MaterialsViewModel::Overlay::None); // rows on screen: silent
        // Restores the library route. A successful retry clears the error the failed page left.
        routeLibrary(mvmNumbered(1, 45));
        awaitTask(vm.loadMore());
        QCOMPARE(lastMaterialRequest().queryValue(u"page"_s), u"2"_s);
        QCOMPARE(vm.rowCount(), 40);
        QVERIFY(!vm.error());
    }

    // With no rows loaded, a refusal switches the overlay to Error and surfaces the server's own
    // message as the error text.
    void failedFirstPageShowsTheError()
    {
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "素材服务不可用"}}));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        QCOMPARE(vm.overlay(), MaterialsViewModel::Overlay::Error);
        QCOMPARE(vm.error().value_or(QString()), u"素材服务不可用"_s);
    }

    // An answer of an older generation changes nothing, the loading flag
    // included.
    void olderGenerationIsDropped()
    {
        // Gates hold an answer until opened. untitled counts the requests with no title: the first
        // is generation 1 and the second is generation 3.
        auto first = std::make_shared<FakeServerGate>();
        auto third = std::make_shared<FakeServerGate>();
        auto untitled = std::make_shared<int>(0);
        const QList<QJsonObject> all = mvmNumbered(1, 5);
        f->server.route("GET", "/api/v1/product-publish/materials", [all, first, third, untitled](const FakeServer::Request &r) {
            const QString title = r.queryValue(u"title"_s);
            QJsonArray list;
            for (const QJsonObject &m : all) {
                if (title.isEmpty() || m.value("title").toString() == title)
                    list.append(m);
            }
            FakeServer::Response answer =
                FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"list", list}, {"total_pages", 1}}}});
            if (title.isEmpty())
                answer.heldBy(++*untitled == 1 ? first : third);
            return answer;
        });
        // After first is opened, the test waits until this probe has recorded two entries, and
        // only then checks that generation 1's late answer changed nothing.
        EndpointHarness::TimeoutProbe finished;
        MaterialsViewModel vm;
        // Not awaited, so generation 1 stays held behind its gate while newer reloads start.
        vm.start(); // generation 1, held
        QTRY_COMPARE(materialRequests(), 1);
        vm.setSearch(u"素材 4"_s);
        awaitTask(vm.reload()); // generation 2 answers at once
        QCOMPARE(mvmIds(vm.items()), (QList<qint64>{4}));
        QVERIFY(!vm.isLoading());
        vm.setSearch(QString());
        vm.reload(); // generation 3, held
        QTRY_COMPARE(materialRequests(), 3);
        QVERIFY(vm.isLoading());
        first->open();
        QTRY_COMPARE(finished.entries().size(), 2);
        // Lets any queued handling of generation 1's answer run before the model is checked.
        QCoreApplication::processEvents();
        QCOMPARE(mvmIds(vm.items()), (QList<qint64>{4})); // generation 1's rows are not shown
        QVERIFY(vm.isLoading());                          // and generation 3 still runs
        third->open();
        // Only generation 3's own answer clears the loading flag and brings in all 5 rows.
        QTRY_VERIFY(!vm.isLoading());
        QCOMPARE(vm.rowCount(), 5);
    }

    // A search or a category chip writes nothing to the cache, and page 2 is never added. Only the
    // unfiltered page 1 is stored, as raw server objects.
    void cacheWrittenOnlyForUnfilteredFirstPage()
    {
        routeLibrary(mvmNumbered(1, 25));
        {
            MaterialsViewModel vm;
            vm.setSearch(u"素材 2"_s);
            awaitTask(vm.start());
            DiskCache::flush();
            QVERIFY(!DiskCache::read(MaterialsViewModel::kCacheKey)); // a search writes nothing
            vm.setSearch(QString());
            // A chip change reloads on its own, so the test polls for the load to finish instead
            // of awaiting a task.
            vm.setCategoryFilter(qint64(1));
            QTRY_VERIFY(!vm.isLoading());
            DiskCache::flush();
            QVERIFY(!DiskCache::read(MaterialsViewModel::kCacheKey)); // nor does a chip
            vm.setCategoryFilter(std::nullopt);
            QTRY_VERIFY(!vm.isLoading());
            awaitTask(vm.loadMore()); // page 2 is never cached
            DiskCache::flush();
            // The dereference expects the cache to be present now.
            const QJsonArray cached = QJsonDocument::fromJson(*DiskCache::read(MaterialsViewModel::kCacheKey)).array();
            QCOMPARE(cached.size(), 20);
            // Page 1 starts at the newest id, 25, and 25 % 3 gives the category 1 checked next.
            QCOMPARE(cached.first().toObject().value("id").toInteger(), 25);
            QCOMPARE(cached.first().toObject().value("material_category_id").toInteger(), 1); // the raw object
        }
        // The next page shows the cached rows at once, then the server's.
        auto gate = std::make_shared<FakeServerGate>();
        // The second model's only answer is held, so the rows seen before the gate opens can only
        // have come from the cache.
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonObject{{"list", QJsonArray{PublishFixture::material(99, u"新的"_s)}},
                                                 {"total_pages", 1}}}})
                            .heldBy(gate));
        MaterialsViewModel vm;
        // Not awaited. The 20 cached rows from the first model appear before any answer.
        vm.start();
        QCOMPARE(vm.rowCount(), 20);
        QCOMPARE(vm.items().first().id, 25);
        gate->open();
        // The server's answer replaces the cached rows entirely instead of merging with them.
        QTRY_COMPARE(mvmIds(vm.items()), (QList<qint64>{99}));
    }

    // The cache is read only by start, only with no filter set, and only into an empty list.
    void cacheIsReadOnlyByStartOnAnEmptyList()
    {
        QJsonArray cached{PublishFixture::material(7, u"缓存"_s)};
        // Seeds the cache directly with a one-material array.
        DiskCache::write(MaterialsViewModel::kCacheKey, QJsonDocument(cached).toJson());
        DiskCache::flush();
        auto gate = std::make_shared<FakeServerGate>();
        // An empty answer, held until the end, so no server data can replace rows during the
        // checks.
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{}}}}})
                            .heldBy(gate));
        {
            MaterialsViewModel vm;
            vm.reload(); // a reload never reads it
            QCOMPARE(vm.rowCount(), 0);
            vm.setSearch(u"x"_s);
            vm.start(); // nor a filtered start
            QCOMPARE(vm.rowCount(), 0);
        }
        {
            MaterialsViewModel vm;
            // A fresh model with no filter is the one case that reads the cache.
            vm.start();
            QCOMPARE(mvmIds(vm.items()), (QList<qint64>{7}));
        }
        // Other content is ignored.
        DiskCache::write(MaterialsViewModel::kCacheKey, QByteArray("[1,2]"));
        // An array of numbers rather than objects gives no rows.
        DiskCache::flush();
        MaterialsViewModel vm;
        vm.start();
        QCOMPARE(vm.rowCount(), 0);
        // Releases the held answers so no request stays pending.
        gate->open();
    }

    // Category -1 means uncategorized. It is sent as uncategorized=true with no category id, and
    // the fake server keeps the category-0 rows 9, 6 and 3.
    void filtersAreSent()
    {
        routeLibrary(mvmNumbered(1, 9));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        QVERIFY(lastMaterialRequest().queryValue(u"uncategorized"_s).isEmpty());
        vm.setCategoryFilter(qint64(-1));
        QTRY_COMPARE(materialRequests(), 2);
        QCOMPARE(lastMaterialRequest().queryValue(u"uncategorized"_s), u"true"_s);
        QVERIFY(lastMaterialRequest().queryValue(u"material_category_id"_s).isEmpty());
        QTRY_COMPARE(mvmIds(vm.items()), (QList<qint64>{9, 6, 3}));
        vm.setCategoryFilter(qint64(-1)); // the same chip again: nothing
        QCOMPARE(materialRequests(), 2);
        vm.setCategoryFilter(qint64(2));
        QTRY_COMPARE(materialRequests(), 3);
        // A real category goes out as material_category_id.
        QCOMPARE(lastMaterialRequest().queryValue(u"material_category_id"_s), u"2"_s);
        // A typed search waits for the next reload.
        vm.setSearch(u"素材 8"_s);
        QCOMPARE(materialRequests(), 3);
        awaitTask(vm.reload());
        QCOMPARE(lastMaterialRequest().queryValue(u"title"_s), u"素材 8"_s);
        QCOMPARE(mvmIds(vm.items()), (QList<qint64>{8}));
    }

    // With no rows, 0 of 0 counts as all chosen, so the title already offers to clear, and
    // toggling chooses nothing.
    void selection()
    {
        routeLibrary({});
        MaterialsViewModel vm;
        awaitTask(vm.start());
        vm.setSelecting(true);
        QCOMPARE(vm.selectAllTitle(), u"取消全选"_s); // 0 of 0
        vm.toggleSelectAll();
        QVERIFY(vm.selected().isEmpty());
        QVERIFY(!vm.canBatchDelete());
        routeLibrary(mvmNumbered(1, 3));
        awaitTask(vm.reload());
        QCOMPARE(vm.selectAllTitle(), u"全选"_s);
        // In selection mode PickedRole gives a real bool for each row. Outside it, the role gives
        // no value.
        QCOMPARE(vm.index(0).data(MaterialPickerModel::PickedRole), QVariant(false));
        vm.toggleSelectAll();
        QCOMPARE(vm.selected().size(), 3);
        QCOMPARE(vm.selectAllTitle(), u"取消全选"_s);
        QCOMPARE(vm.batchDeleteTitle(), u"删除（3）"_s);
        QCOMPARE(vm.batchDeleteQuestion(), u"删除选中的 3 条素材？"_s);
        // Dropping id 2 leaves 2 of 3 chosen, so the title offers select-all again.
        vm.toggleSelected(2);
        QCOMPARE(vm.selectAllTitle(), u"全选"_s);
        // Assigning needs the category list, which only loadCategories fetches.
        QVERIFY(!vm.canAssign()); // no categories loaded yet
        awaitTask(vm.loadCategories());
        QVERIFY(vm.canAssign());
        vm.setSelecting(false); // leaving empties the selection
        QVERIFY(vm.selected().isEmpty());
    }

    // A delete removes the row at once, then reloads so the next page does
    // not skip what moved up.
    void deleteRemovesThenReloads()
    {
        // Row 3 of 40 is id 42. After the delete, 44 rows remain, so index i at or past 3 holds id
        // 44-i and index 39 holds id 5. Without the reload, the held 40 rows would end at id 6,
        // and the server's page 3 would start at id 4, skipping 5.
        routeLibrary(mvmNumbered(1, 45));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.rowCount(), 40);
        const Material target = vm.items().at(3);
        QSignalSpy removed(&vm, &QAbstractItemModel::rowsRemoved);
        const int asked = materialRequests();
        awaitTask(vm.remove(target));
        QCOMPARE(removed.size(), 1);
        // The only list request is the reload, and it starts again at page 1.
        QCOMPARE(materialRequests(), asked + 1);
        QCOMPARE(lastMaterialRequest().queryValue(u"page"_s), u"1"_s);
        QCOMPARE(vm.page(), 1);
        QCOMPARE(vm.rowCount(), 20);
        QVERIFY(!mvmIds(vm.items()).contains(target.id));
        awaitTask(vm.loadMore());
        QCOMPARE(vm.rowCount(), 40);
        QCOMPARE(vm.items().at(39).id, 5); // nothing skipped
    }

    // A successful batch delete leaves selection mode, and the reload shows 4, 2 and 1.
    void batchDeleteLeavesSelection()
    {
        routeLibrary(mvmNumbered(1, 5));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        vm.setSelecting(true);
        vm.toggleSelected(5);
        vm.toggleSelected(3);
        awaitTask(vm.batchDelete());
        QVERIFY(!vm.isSelecting());
        QVERIFY(vm.selected().isEmpty());
        QCOMPARE(mvmIds(vm.items()), (QList<qint64>{4, 2, 1}));
        const QJsonArray sent = f->server.requestsTo("POST", "/api/v1/product-publish/materials/batch-delete")
                                    .last()
                                    .json()
                                    .toObject()
                                    .value("ids")
                                    .toArray();
        // Exactly the two chosen ids go out in one request.
        QCOMPARE(sent.size(), 2);
    }

    // A delete cancelled on its way never counts as done: the rows and the
    // choice stay, nothing is reported and the list is not read again.
    void cancelledDeleteIsNotDone_data()
    {
        // One row uses the single DELETE route, and chosen rows use batch-delete. Both wait on the
        // same gate.
        QTest::addColumn<bool>("batch");
        QTest::newRow("one row") << false;
        QTest::newRow("chosen rows") << true;
    }
    void cancelledDeleteIsNotDone()
    {
        QFETCH(bool, batch);
        routeLibrary(mvmNumbered(1, 5));
        auto gate = std::make_shared<FakeServerGate>();
        // These held routes replace routeLibrary's delete handlers, so the shared library is not
        // changed either.
        f->server.routePrefix("DELETE", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate));
        f->server.route("POST", "/api/v1/product-publish/materials/batch-delete",
                        FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        QSignalSpy alerts(&vm, &MaterialsViewModel::alertRaised);
        QSignalSpy removed(&vm, &QAbstractItemModel::rowsRemoved);
        vm.setSelecting(true);
        vm.toggleSelected(5);
        vm.toggleSelected(3);
        const int asked = materialRequests();
        // The single case removes the first row, id 5, which matches the path polled below.
        QCoro::Task<bool> deleting = batch ? vm.batchDelete() : vm.remove(vm.items().first());
        // Waits until the request has reached the server, so the cancel happens while it is in
        // flight.
        QTRY_COMPARE(f->server.requestsTo(batch ? "POST" : "DELETE",
                                          batch ? "/api/v1/product-publish/materials/batch-delete"
                                                : "/api/v1/product-publish/materials/5")
                         .size(),
                     1);
        vm.cancelActions();
        // A cancelled action's task resolves to false.
        QVERIFY(!awaitTask(std::move(deleting)));
        // The late success arriving after the cancel must still change nothing.
        gate->open();
        QCOMPARE(vm.rowCount(), 5);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(alerts.size(), 0);
        QVERIFY(vm.isSelecting());
        QCOMPARE(vm.selected().size(), 2);
        QCOMPARE(materialRequests(), asked);
    }

    // Each of the three failing actions raises exactly one alert. The duplicate refusal has no
    // message, so its alert repeats the title as the message.
    void failedActionsRaiseAlerts()
    {
        routeLibrary(mvmNumbered(1, 3));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        QSignalSpy alerts(&vm, &MaterialsViewModel::alertRaised);
        f->server.routePrefix("DELETE", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "素材已被规则引用"}}));
        awaitTask(vm.remove(vm.items().first()));
        QCOMPARE(vm.rowCount(), 3);
        // The prefix route catches .../materials/<id>/duplicate.
        f->server.routePrefix("POST", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", false}}));
        awaitTask(vm.duplicate(vm.items().first()));
        vm.setSelecting(true);
        vm.toggleSelected(3);
        f->server.route("POST", "/api/v1/material-categories/assign",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "分类不存在"}}));
        awaitTask(vm.assign(1));
        QVERIFY(vm.isSelecting()); // a failed assignment keeps the selection
        QCOMPARE(vm.selected().size(), 1);
        QCOMPARE(alerts.size(), 3);
        QCOMPARE(alerts.at(0).first().value<ResultAlert>().title, u"删除失败"_s);
        QCOMPARE(alerts.at(0).first().value<ResultAlert>().message, u"素材已被规则引用"_s);
        QCOMPARE(alerts.at(1).first().value<ResultAlert>().title, u"复制失败"_s);
        QCOMPARE(alerts.at(1).first().value<ResultAlert>().message, u"复制失败"_s);
        QCOMPARE(alerts.at(2).first().value<ResultAlert>().title, u"归类失败"_s);
    }

    // An assignment reloads categories and list, then says how many went in.
    void assignReloadsThenReports()
    {
        // The server reports 2 assigned, and the success alert's text uses that count.
        routeLibrary(mvmNumbered(1, 4));
        f->server.route("POST", "/api/v1/material-categories/assign",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"assigned", 2}}}}));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        awaitTask(vm.loadCategories());
        vm.setSelecting(true);
        vm.toggleSelected(4);
        vm.toggleSelected(1);
        QSignalSpy alerts(&vm, &MaterialsViewModel::alertRaised);
        const int asked = materialRequests();
        const int categoryLoads = int(f->server.requestsTo("GET", "/api/v1/material-categories").size());
        awaitTask(vm.assign(2));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"已归类"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"已把 2 条素材归入分类"_s);
        // One list reload and one category reload follow a successful assignment.
        QCOMPARE(materialRequests(), asked + 1);
        QCOMPARE(int(f->server.requestsTo("GET", "/api/v1/material-categories").size()), categoryLoads + 1);
        QVERIFY(!vm.isSelecting());
        const QJsonObject body = f->server.requestsTo("POST", "/api/v1/material-categories/assign").last().json().toObject();
        QCOMPARE(body.value("category_id").toInteger(), 2);
        QCOMPARE(body.value("material_ids").toArray().size(), 2);
    }

    // Row 1 is id 2 because ids run 3, 2, 1, and a successful duplicate reloads the list once.
    void duplicateReloads()
    {
        routeLibrary(mvmNumbered(1, 3));
        f->server.routePrefix("POST", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", true}}));
        MaterialsViewModel vm;
        awaitTask(vm.start());
        const int asked = materialRequests();
        awaitTask(vm.duplicate(vm.items().at(1)));
        QCOMPARE(materialRequests(), asked + 1);
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/product-publish/materials/2/duplicate").size(), 1);
    }
};

VELMORA_TEST(TestMaterialsViewModel)
#include "tst_materialsviewmodel.moc"
