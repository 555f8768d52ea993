/*
 * Drives the image-pack view model against the fixture's fake HTTP server and checks both the
 * model's state and the requests the server recorded. Each test gets a fresh fixture from init,
 * with three folders and their images routed. Most tests then build a model through loaded(),
 * re-route or replace server answers, call a model action and compare the result. Upload tests
 * write real files into temporary folders and read the multipart request bodies back through the
 * helpers in the anonymous namespace. The static helpers of ImagePackUploads and ImagePackDrag are
 * also checked directly, several through paired _data tables.
 */
#include "ImagePacksFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/ImagePackDrag.h"
#include "Features/ImagePacks/ImagePackUploads.h"
#include "Core/ListLoad.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lists the Content-Type value of every part in a multipart request body, in body order, so a test
// can count how many uploaded files went out under each mime type.
QStringList packUploadTypes(const FakeServer::Request &r)
{
    QStringList types;
    const QByteArray marker = "Content-Type: ";
    // Each search starts one byte past the last hit, so the same marker is never counted twice;
    // the loop ends when indexOf returns -1.
    for (qsizetype at = r.body.indexOf(marker); at >= 0; at = r.body.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        // The value runs from just after the marker to the next carriage return, which ends a
        // header line; "Content-Type: image/png\r\n" gives "image/png".
        types.append(QString::fromUtf8(r.body.mid(start, r.body.indexOf('\r', start) - start)));
    }
    return types;
}

// Creates missing parent folders first, so paths such as nested/deeper/x.JPG can be written. A
// failed open records a test failure and returns from this helper only. The default bytes are not
// a real image, because the mime checks below go by file name alone.
void writePackFile(const QString &path, const QByteArray &bytes = "img")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds the JSON envelope an upload request is answered with: outer success true, plus
// per-outcome counts and a results array in data. The view model's summary text is built from
// these counts.
FakeServer::Response uploadAnswer(int ok, int skipped = 0, int failed = 0, const QJsonArray &results = {})
{
    return FakeServer::Response::json(QJsonObject{
        {"success", true},
        {"data", QJsonObject{{"success", ok}, {"skipped", skipped}, {"failed", failed}, {"results", results}}}});
}

} // namespace

// The image library's view model against the fake server.
class TestImagePacksViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    // Folders 1 "封面" (3 images), 2 "详情" (2 images), 3 "空".
    void routeThree()
    {
        // Folder 3 gets no count, which matches its empty item route below.
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 3), ImagePacksFixture::pack(2, u"详情"_s, 2),
                                 ImagePacksFixture::pack(3, u"空"_s)});
        // Item 13 gets no name, unlike 11 and 12, so folder 1 holds both named and unnamed images.
        f->routeItems(1, {ImagePacksFixture::item(11, 1, u"a.png"_s), ImagePacksFixture::item(12, 1, u"b.png"_s),
                          ImagePacksFixture::item(13, 1)});
        f->routeItems(2, {ImagePacksFixture::item(21, 2), ImagePacksFixture::item(22, 2)});
        // Folder 3 is routed with an empty list, so selecting it loads zero images instead of
        // requesting a path that has no route.
        f->routeItems(3, {});
    }

    // A model with the folders loaded and the first folder's images in.
    std::unique_ptr<ImagePacksViewModel> loaded()
    {
        // A fresh model that has not loaded anything yet; every test that calls this starts from
        // folder 1 shown.
        auto vm = std::make_unique<ImagePacksViewModel>();
        awaitTask(vm->loadPacks());
        // The image load follows the folder load on its own, hence QTRY rather than QCOMPARE. The
        // lambda gives the QTRY macro a void scope, because on failure it returns and this
        // function must return a value. 3 is folder 1's image count.
        [&] { QTRY_COMPARE(vm->items().size(), 3); }();
        return vm;
    }

private Q_SLOTS:
    // Registering ResultAlert lets QSignalSpy store alertRaised arguments, so value<ResultAlert>()
    // can read them back in the tests.
    void initTestCase() { qRegisterMetaType<ResultAlert>(); }
    void init()
    {
        // A new fixture per test means routes, held answers and recorded requests never carry over
        // from one test to the next.
        f = std::make_unique<ImagePacksFixture>();
        // If the server does not start, init fails and the test function is skipped.
        QVERIFY(f->start());
        routeThree();
    }
    // Destroys the fixture and its server after each test, before the next init builds new ones.
    void cleanup() { f.reset(); }

    void firstLoadSelectsTheFirstFolder()
    {
        ImagePacksViewModel vm;
        // A model that has not been asked to load yet already reports loading, so a page can show
        // its spinner from the start.
        QVERIFY(vm.isLoading());
        awaitTask(vm.loadPacks());
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.packs().size(), 3);
        // With no earlier selection, the first listed folder, id 1, becomes the selection.
        QCOMPARE(vm.selectedPack(), std::optional<qint64>(1));
        QCOMPARE(vm.pack()->name, u"封面"_s);
        // The images arrive after loadPacks has finished, so only a retrying compare can see all
        // three.
        QTRY_COMPARE(vm.items().size(), 3);
        QVERIFY(!vm.isItemsLoading());
    }

    // A reload after the selected folder vanished selects the first one,
    // empties the selection and returns to the image tab; otherwise all stays.
    void reloadAfterTheSelectedFolderVanished_data()
    {
        QTest::addColumn<bool>("vanished");
        QTest::newRow("vanished") << true;
        QTest::newRow("still listed") << false;
    }
    void reloadAfterTheSelectedFolderVanished()
    {
        QFETCH(bool, vanished);
        auto vm = loaded();
        vm->setSelectedPack(2);
        QTRY_COMPARE(vm->items().size(), 2);
        // Selecting image 21 and moving to detail tab 1 gives the reload something to reset or
        // keep, depending on the row.
        vm->toggle(21);
        vm->setDetailTab(1);
        // Folder 2 is either left out or listed under a new name. The kept case then also shows
        // that the folder's data is refreshed from the reload.
        QJsonArray packs{ImagePacksFixture::pack(1, u"封面"_s, 3), ImagePacksFixture::pack(3, u"空"_s)};
        if (!vanished)
            packs.append(ImagePacksFixture::pack(2, u"详情 改"_s, 2));
        f->routePacks(packs);
        awaitTask(vm->loadPacks());
        if (vanished) {
            QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
            QVERIFY(vm->selected().isEmpty());
            QCOMPARE(vm->detailTab(), 0);
            // The fallback to folder 1 reloads its three images.
            QTRY_COMPARE(vm->items().size(), 3);
        } else {
            QCOMPARE(vm->selectedPack(), std::optional<qint64>(2));
            QCOMPARE(vm->selected(), QSet<qint64>{21});
            QCOMPARE(vm->detailTab(), 1);
            QCOMPARE(vm->pack()->name, u"详情 改"_s);
        }
    }

    void failedLoadKeepsTheList()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        // An answer with success false and a message: the reload is refused although the HTTP call
        // itself completes.
        f->server.route("GET", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "服务忙"}}));
        awaitTask(vm->loadPacks());
        // The earlier three folders and the selection survive the refusal, and the server's
        // message becomes the alert's message under the title 加载失败.
        QCOMPARE(vm->packs().size(), 3);
        QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
        QCOMPARE(alerts.size(), 1);
        const ResultAlert alert = alerts.first().first().value<ResultAlert>();
        QCOMPARE(alert.title, u"加载失败"_s);
        QCOMPARE(alert.message, u"服务忙"_s);
    }

    void failedItemLoadKeepsTheImages()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        // HTTP 500 with an empty body: the failure path for an image reload of the shown folder.
        f->server.route("GET", "/api/v1/image-packs/1/items", FakeServer::Response::json(QJsonObject{}, 500));
        awaitTask(vm->loadItems());
        // The three images already shown stay, the loading flag clears, and one alert titled
        // 加载图片失败 is raised.
        QCOMPARE(vm->items().size(), 3);
        QVERIFY(!vm->isItemsLoading());
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"加载图片失败"_s);
    }

    // Another folder whose images fail to load: the images of the folder
    // shown before go (they are not this folder's) and the failure stands;
    // once the server answers a request again, the folder loads by itself.
    void failedFolderChangeDropsTheOtherFoldersImages()
    {
        // Both retry waits are set to ten minutes, so no timed retry can fire during the test. The
        // only thing that can bring folder 2 back is the later reply to loadPacks.
        ListLoad::setRetryWaits(std::chrono::minutes(10), std::chrono::minutes(10));
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        // A dropped answer lets the request fail without any HTTP status.
        f->server.route("GET", "/api/v1/image-packs/2/items", FakeServer::Response::dropped());
        vm->setSelectedPack(2);
        QTRY_VERIFY(!vm->isItemsLoading() && vm->itemsError());
        // Folder 1's three images are cleared rather than left under folder 2's header.
        QCOMPARE(vm->items().size(), 0);
        QCOMPARE(alerts.size(), 1);
        // Routing folder 2 properly now makes the retry succeed once something triggers it.
        f->routeItems(2, {ImagePacksFixture::item(21, 2), ImagePacksFixture::item(22, 2)});
        awaitTask(vm->loadPacks()); // any answer of the server
        QTRY_COMPARE(vm->items().size(), 2);
        // The error flag clears once the images load, and the alert count stays at one, so
        // recovering raises no second alert.
        QVERIFY(!vm->itemsError());
        QCOMPARE(alerts.size(), 1);
        // Puts the ListLoad waits back to the constants it defines, so later tests use the normal
        // retry timing.
        ListLoad::setRetryWaits(ListLoad::kRetryFirst, ListLoad::kRetryLast);
    }

    // The name dialog's submit: blank sends nothing, the name goes trimmed,
    // a new folder is selected, a refusal is "操作失败".
    void submitName_data()
    {
        QTest::addColumn<int>("target"); // 0 new folder, 1 folder 2, 2 image 12
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        QTest::newRow("blank") << 0 << u"  \t "_s << QString();
        QTest::newRow("new, trimmed") << 0 << u"  教育 优惠\t"_s << u"教育 优惠"_s;
        QTest::newRow("rename folder") << 1 << u" 详情页 "_s << u"详情页"_s;
        QTest::newRow("rename image") << 2 << u"猫.png"_s << u"猫.png"_s;
        // Whitespace-only input is dropped for a rename too, not only when creating a folder.
        QTest::newRow("rename image blank") << 2 << u" "_s << QString();
    }
    void submitName()
    {
        QFETCH(int, target);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        auto vm = loaded();
        f->server.route("POST", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 3}}}}));
        // One prefix route answers every PUT under the folders path, covering both the folder
        // rename and the image rename path.
        f->server.routePrefix("PUT", "/api/v1/image-packs/", ImagePacksFixture::done());
        // A default NameTarget means a new folder. Setting pack renames that folder, setting item
        // renames that image.
        ImagePacksViewModel::NameTarget t;
        if (target == 1)
            t.pack = vm->packs().at(1);
        if (target == 2)
            t.item = *vm->itemsModel()->item(12);
        vm->setNameTarget(t);
        // The dialog title follows the target: 新建文件夹 for a new folder, 重命名 for either rename.
        QCOMPARE(vm->nameDialogTitle(), target == 0 ? u"新建文件夹"_s : u"重命名"_s);
        // Clearing here drops the requests made while loading, so the checks below see only what
        // submitName sent.
        f->server.clearRequests();
        awaitTask(vm->submitName(typed));
        const QString path = target == 0 ? u"/api/v1/image-packs"_s
                             : target == 1 ? u"/api/v1/image-packs/2"_s
                                           : u"/api/v1/image-packs/items/12"_s;
        const QList<FakeServer::Request> requests = f->server.requestsTo(target == 0 ? u"POST"_s : u"PUT"_s, path);
        if (sent.isEmpty()) {
            // For blank input the server saw nothing at all, neither the write nor a reload.
            QVERIFY(f->server.requests().isEmpty());
            return;
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().json().toObject().value("name").toString(), sent);
        // Reloaded: the folder list, then the images.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 1);
        if (target == 0) {
            // The id 3 from the create answer becomes the selection. Folder 3 is routed empty, so
            // its grid empties, and the tab returns to 0.
            QCOMPARE(vm->selectedPack(), std::optional<qint64>(3));
            QTRY_VERIFY(vm->items().isEmpty());
            QCOMPARE(vm->detailTab(), 0);
        } else {
            // A rename keeps folder 1 shown, even when the renamed folder is folder 2.
            QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
        }
    }

    void submitNameFailure()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        f->server.route("POST", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "名称重复"}}));
        // An empty target means creating a folder, so the POST route answers.
        vm->setNameTarget({});
        f->server.clearRequests();
        awaitTask(vm->submitName(u"封面"_s));
        QCOMPARE(alerts.size(), 1);
        // A refusal uses the title 操作失败 and carries the server's message.
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"操作失败"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"名称重复"_s);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 0); // nothing reloaded
        QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
    }

    // Deleting the only folder leaves nothing selected; deleting another
    // keeps the selection; a refusal keeps everything.
    void removeOnlyFolder()
    {
        // A single folder, so deleting it leaves nothing to fall back to.
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 3)});
        auto vm = loaded();
        f->server.route("DELETE", "/api/v1/image-packs/1", ImagePacksFixture::done());
        // After the delete, the folder list is routed empty, so the reload finds no folders.
        f->routePacks(QJsonArray{});
        // nullopt means no folder to move the images to.
        awaitTask(vm->removePack(vm->packs().first(), std::nullopt));
        QVERIFY(vm->packs().isEmpty());
        QCOMPARE(vm->selectedPack(), std::nullopt);
        QVERIFY(!vm->pack());
        QVERIFY(vm->items().isEmpty());
        // An empty query shows that no move_to parameter was sent when no target was given.
        QCOMPARE(f->server.requestsTo("DELETE", "/api/v1/image-packs/1").first().rawQuery, QString());
    }

    void removeAnotherFolder()
    {
        auto vm = loaded();
        // Selecting image 11 in the shown folder lets the test check that deleting another folder
        // keeps it.
        vm->toggle(11);
        f->server.route("DELETE", "/api/v1/image-packs/3", ImagePacksFixture::done());
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 3), ImagePacksFixture::pack(2, u"详情"_s, 2)});
        // Deleting folder 3 with target 2 adds move_to=2 to the DELETE request.
        awaitTask(vm->removePack(vm->packs().at(2), 2));
        QCOMPARE(f->server.requestsTo("DELETE", "/api/v1/image-packs/3").first().rawQuery, u"move_to=2"_s);
        QCOMPARE(vm->packs().size(), 2);
        QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
        QCOMPARE(vm->selected(), QSet<qint64>{11});
    }

    void removeSelectedFolderSelectsTheFirst()
    {
        auto vm = loaded();
        // Folder 2 is shown, so deleting it removes the folder the user is looking at.
        vm->setSelectedPack(2);
        QTRY_COMPARE(vm->items().size(), 2);
        f->server.route("DELETE", "/api/v1/image-packs/2", ImagePacksFixture::done());
        // The reload lists folders 1 and 3, without 2.
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 5), ImagePacksFixture::pack(3, u"空"_s)});
        awaitTask(vm->removePack(vm->packs().at(1), 3));
        QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
        // The fallback to folder 1 reloads its items from the item route, so there are three, not
        // the 5 given as the folder's count.
        QTRY_COMPARE(vm->items().size(), 3);
    }

    void removeFailureKeepsEverything()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        f->server.route("DELETE", "/api/v1/image-packs/1",
                        FakeServer::Response::json(QJsonObject{{"success", false}}));
        awaitTask(vm->removePack(vm->packs().first(), std::nullopt));
        QCOMPARE(vm->selectedPack(), std::optional<qint64>(1));
        QCOMPARE(vm->packs().size(), 3);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"删除失败"_s);
        // With no server message, the message falls back to the same text as the title, 删除失败.
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"删除失败"_s);
    }

    void selectionTexts()
    {
        auto vm = loaded();
        // With nothing selected the button reads 全选. Once images are selected it shows selected
        // over shown, for example 1 / 3.
        QCOMPARE(vm->selectAllTitle(), u"全选"_s);
        QVERIFY(!vm->allSelected());
        vm->toggle(11);
        QCOMPARE(vm->selectAllTitle(), u"已选 1 / 3 张"_s);
        // singleSelected is set only while exactly one image is selected; selecting a second
        // clears it.
        QCOMPARE(vm->singleSelected()->id, 11);
        // Dragging a selected image drags the whole selection in id order. Dragging an image that
        // is not selected drags it alone.
        QCOMPARE(vm->dragIds(11), QList<qint64>{11});
        vm->toggle(12);
        QVERIFY(!vm->singleSelected());
        QCOMPARE(vm->dragIds(12), (QList<qint64>{11, 12}));
        QCOMPARE(vm->dragIds(13), QList<qint64>{13}); // not selected: alone
        vm->selectAll(true);
        QVERIFY(vm->allSelected());
        QCOMPARE(vm->selectAllTitle(), u"已选 3 / 3 张"_s);
        // Toggling 13 off and back on leaves all three selected again.
        vm->toggle(13);
        vm->toggle(13);
        QVERIFY(vm->allSelected());
        vm->selectAll(false);
        QVERIFY(vm->selected().isEmpty());
        // The move targets are the three folders minus the one shown.
        QCOMPARE(vm->moveTargets().size(), 2);
    }

    // Two quick folder switches end on the folder shown, whatever answers last.
    void quickSwitchesEndOnTheShownFolder()
    {
        // The trailing argument sets how long the item answer is held, as the slow and fast notes
        // and the 600 ms wait below show.
        f->routeItems(1, {ImagePacksFixture::item(11, 1)}, 0);
        auto vm = std::make_unique<ImagePacksViewModel>();
        awaitTask(vm->loadPacks());
        QTRY_COMPARE(vm->items().size(), 1);
        f->routeItems(2, {ImagePacksFixture::item(21, 2), ImagePacksFixture::item(22, 2)}, 400);
        f->routeItems(3, {ImagePacksFixture::item(31, 3)}, 0);
        vm->setSelectedPack(2); // slow
        vm->setSelectedPack(3); // fast
        // The fast folder 3 answer is in, while the slow folder 2 answer is still held.
        QTRY_VERIFY(!vm->isItemsLoading());
        QCOMPARE(vm->items().size(), 1);
        QCOMPARE(vm->items().first().id, 31);
        // The slow answer for folder 2 arrives and changes nothing.
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/2/items").size(), 1);
        QTest::qWait(600); // the slow answer's delay has passed
        // The late answer for a folder no longer shown changes neither the items nor the loading
        // flag.
        QCOMPARE(vm->items().first().id, 31);
        QVERIFY(!vm->isItemsLoading());
    }

    // Moving, covering and deleting images.
    void moveSelected()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        // Toggled 12 first, yet the body lists 11 then 12, so the sent order is not the toggle
        // order.
        vm->toggle(12);
        vm->toggle(11);
        f->server.route("POST", "/api/v1/image-packs/items/move",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已移动 2 张图片"}}));
        // Clearing after loading leaves only the move and the reloads it causes.
        f->server.clearRequests();
        awaitTask(vm->move(2));
        const QJsonObject body = f->server.requestsTo("POST", "/api/v1/image-packs/items/move").first().json().toObject();
        QCOMPARE(body.value("item_ids").toArray(), (QJsonArray{11, 12}));
        QCOMPARE(body.value("target_pack_id").toInteger(), 2);
        // A successful move clears the selection, reloads the folder list and the shown folder's
        // images once each, and turns the server message into an alert titled 已移动.
        QVERIFY(vm->selected().isEmpty());
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 1);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 1);
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"已移动"_s);
        // Without a message: no alert.
        vm->toggle(13);
        // done() answers with no message, so a successful move raises no alert.
        f->server.route("POST", "/api/v1/image-packs/items/move", ImagePacksFixture::done());
        awaitTask(vm->move(3));
        QCOMPARE(alerts.size(), 1);
        // A refusal keeps the selection.
        vm->toggle(13);
        f->server.route("POST", "/api/v1/image-packs/items/move",
                        FakeServer::Response::json(QJsonObject{{"success", false}}));
        awaitTask(vm->move(3));
        // A refused move keeps the selection. Both title and message fall back to 移动失败.
        QCOMPARE(vm->selected(), QSet<qint64>{13});
        QCOMPARE(alerts.last().first().value<ResultAlert>().title, u"移动失败"_s);
        QCOMPARE(alerts.last().first().value<ResultAlert>().message, u"移动失败"_s);
    }

    void coverAndDelete()
    {
        auto vm = loaded();
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        f->server.route("PUT", "/api/v1/image-packs/1", ImagePacksFixture::done());
        f->server.clearRequests();
        // Setting a cover sends a PUT for the shown folder whose body holds only cover_item_id.
        awaitTask(vm->setCover(*vm->itemsModel()->item(12)));
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/image-packs/1").first().json().toObject(),
                 (QJsonObject{{"cover_item_id", 12}}));
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 0); // grid not reloaded
        // A fixed success alert is raised, since the grid itself does not change.
        QCOMPARE(alerts.last().first().value<ResultAlert>().title, u"已设为封面"_s);
        QCOMPARE(alerts.last().first().value<ResultAlert>().message, u"文件夹封面已更新"_s);

        vm->toggle(13);
        f->server.route("POST", "/api/v1/image-packs/items/delete",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "图片正被使用"}}));
        // A refused delete keeps the selection and shows the server's message.
        awaitTask(vm->deleteSelected());
        QCOMPARE(vm->selected(), QSet<qint64>{13});
        QCOMPARE(alerts.last().first().value<ResultAlert>().message, u"图片正被使用"_s);
        f->server.route("POST", "/api/v1/image-packs/items/delete", ImagePacksFixture::done());
        // The reload after the delete returns two images, which the model then shows.
        f->routeItems(1, {ImagePacksFixture::item(11, 1), ImagePacksFixture::item(12, 1)});
        awaitTask(vm->deleteSelected());
        // A successful delete clears the selection and reloads the grid.
        QVERIFY(vm->selected().isEmpty());
        QCOMPARE(vm->items().size(), 2);
    }

    // The upload of a dropped tree: 31 images (dot-files, a hidden folder
    // and a text file left out, a nested folder walked) in requests of
    // 15, 15 and 1, with the progress passing (0,31) (15,31) (30,31) (31,31).
    void uploadOfATree()
    {
        auto vm = loaded();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // 28 top-level png files plus the three nested images give the 31 expected. The dot-file,
        // the file in the dot-folder and the text file are not counted.
        for (int i = 0; i < 28; ++i)
            writePackFile(dir.filePath(u"p%1.png"_s.arg(i, 2, 10, QLatin1Char('0'))));
        writePackFile(dir.filePath(u"nested/deeper/x.JPG"_s));
        writePackFile(dir.filePath(u"nested/y.bmp"_s));
        writePackFile(dir.filePath(u"nested/z.heic"_s));
        writePackFile(dir.filePath(u".hidden.png"_s));
        writePackFile(dir.filePath(u".secret/inside.png"_s));
        writePackFile(dir.filePath(u"notes.txt"_s));
        QList<std::optional<ImagePacksViewModel::Progress>> seen;
        // Records progress on every stateChanged, but only when it differs from the last entry, so
        // repeated emits with the same value add nothing.
        connect(vm.get(), &ImagePacksViewModel::stateChanged, this, [&seen, &vm] {
            if (seen.isEmpty() || seen.last() != vm->progress())
                seen.append(vm->progress());
        });
        // Each request is answered with one success per file name it carries, so the final summary
        // is 31 successes.
        f->server.route("POST", "/api/v1/image-packs/1/items", [](const FakeServer::Request &r) {
            return uploadAnswer(int(ImagePacksFixture::uploadNames(r).size()));
        });
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        vm->upload({dir.path()}, 1);
        // isUploading is true as soon as upload returns, before any request has gone out.
        QVERIFY(vm->isUploading());
        // A single summary alert marks the end of all three batches; the longer timeout leaves
        // room for them.
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 20000);
        QTRY_VERIFY(!vm->isUploading());
        const QList<FakeServer::Request> sent = f->server.requestsTo("POST", "/api/v1/image-packs/1/items");
        // 31 files in batches of 15 give three requests: 15, 15 and 1.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(ImagePacksFixture::uploadNames(sent.at(0)).size(), 15);
        QCOMPARE(ImagePacksFixture::uploadNames(sent.at(1)).size(), 15);
        QCOMPARE(ImagePacksFixture::uploadNames(sent.at(2)).size(), 1);
        QStringList all = ImagePacksFixture::uploadNames(sent.at(0)) + ImagePacksFixture::uploadNames(sent.at(1)) + ImagePacksFixture::uploadNames(sent.at(2));
        QVERIFY(!all.contains(u".hidden.png"_s));
        QVERIFY(!all.contains(u"inside.png"_s));
        QVERIFY(!all.contains(u"notes.txt"_s));
        QVERIFY(all.contains(u"x.JPG"_s));
        // The order of the three requests does not matter here, only the total per type.
        const QStringList types = packUploadTypes(sent.at(2)) + packUploadTypes(sent.at(1)) + packUploadTypes(sent.at(0));
        QCOMPARE(types.count(u"image/jpeg"_s), 3); // JPG, bmp, heic
        QCOMPARE(types.count(u"image/png"_s), 28);
        using P = std::optional<ImagePacksViewModel::Progress>;
        QList<P> progress;
        for (const P &p : std::as_const(seen)) {
            if (progress.isEmpty() || progress.last() != p)
                progress.append(p);
        }
        // Leading empty entries are from before the upload started. Dropping them makes the list
        // begin at (0,31), followed by one step per answered batch: 0+15=15, 15+15=30, 30+1=31,
        // then nullopt once it is done.
        while (!progress.isEmpty() && !progress.first())
            progress.removeFirst();
        QCOMPARE(progress, (QList<P>{ImagePacksViewModel::Progress{0, 31}, ImagePacksViewModel::Progress{15, 31},
                                     ImagePacksViewModel::Progress{30, 31}, ImagePacksViewModel::Progress{31, 31},
                                     std::nullopt}));
        const ResultAlert alert = alerts.first().first().value<ResultAlert>();
        QCOMPARE(alert.title, u"上传完成"_s);
        QCOMPARE(alert.message, u"成功 31 张"_s);
    }

    void mimeTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("image");
        // Extensions are matched without regard to case. jpeg, bmp and heic all map to image/jpeg.
        QTest::newRow("JPG") << u"a.JPG"_s << u"image/jpeg"_s << true;
        QTest::newRow("jpeg") << u"a.jpeg"_s << u"image/jpeg"_s << true;
        QTest::newRow("bmp") << u"a.bmp"_s << u"image/jpeg"_s << true;
        QTest::newRow("heic") << u"a.HEIC"_s << u"image/jpeg"_s << true;
        QTest::newRow("png") << u"a.Png"_s << u"image/png"_s << true;
        QTest::newRow("gif") << u"a.gif"_s << u"image/gif"_s << true;
        QTest::newRow("webp") << u"a.webp"_s << u"image/webp"_s << true;
        // A name that is not an image still gets image/jpeg as its type, but isImageFile rejects
        // it.
        QTest::newRow("txt") << u"a.txt"_s << u"image/jpeg"_s << false;
        QTest::newRow("no extension") << u"png"_s << u"image/jpeg"_s << false;
        // Only the last path component counts, so a folder named dir.png does not make its file an
        // image.
        QTest::newRow("folder-like") << u"dir.png/file"_s << u"image/jpeg"_s << false;
    }
    void mimeTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(bool, image);
        QCOMPARE(ImagePackUploads::mimeType(name), mime);
        QCOMPARE(ImagePackUploads::isImageFile(name), image);
    }

    void summaries_data()
    {
        QTest::addColumn<int>("ok");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The skipped part appears only when skipped is above zero.
        QTest::newRow("duplicates") << 8 << 2 << 0 << QString() << u"上传完成"_s << u"成功 8 张，重复跳过 2 张"_s;
        // The failed part, and after it a colon and the reason, appear only when failed is above
        // zero. The title changes with failed alone.
        QTest::newRow("failed with reason") << 3 << 0 << 2 << u"格式不支持"_s << u"上传完成（部分失败）"_s
                                            << u"成功 3 张，失败 2 张：格式不支持"_s;
        // The success count is shown even when it is zero.
        QTest::newRow("failed without reason") << 0 << 1 << 1 << QString() << u"上传完成（部分失败）"_s
                                               << u"成功 0 张，重复跳过 1 张，失败 1 张"_s;
        // A reason given with no failures is dropped.
        QTest::newRow("reason without failure") << 1 << 0 << 0 << u"x"_s << u"上传完成"_s << u"成功 1 张"_s;
    }
    void summaries()
    {
        QFETCH(int, ok);
        QFETCH(int, skipped);
        QFETCH(int, failed);
        QFETCH(QString, reason);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QCOMPARE(ImagePackUploads::summary(ok, skipped, failed, reason), message);
        QCOMPARE(ImagePackUploads::summaryTitle(failed), title);
    }

    void uploadSummaries_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("ten with two duplicates") << 10 << u"上传完成"_s << u"成功 8 张，重复跳过 2 张"_s;
        // 20 files go out as 15 and 5. The second request is refused with 磁盘已满, so its 5 files
        // count as failures with that message as the reason.
        QTest::newRow("second batch fails") << 20 << u"上传完成（部分失败）"_s << u"成功 15 张，失败 5 张：磁盘已满"_s;
    }
    void uploadSummaries()
    {
        QFETCH(int, files);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto vm = loaded();
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < files; ++i) {
            paths.append(dir.filePath(u"f%1.png"_s.arg(i)));
            writePackFile(paths.last());
        }
        int calls = 0;
        f->server.route("POST", "/api/v1/image-packs/1/items", [&calls, files](const FakeServer::Request &r) {
            ++calls;
            const int n = int(ImagePacksFixture::uploadNames(r).size());
            // With 10 files there is one request; it reports n-2 successes and 2 skipped, so 8 and
            // 2.
            if (files == 10)
                return uploadAnswer(n - 2, 2, 0,
                                    QJsonArray{QJsonObject{{"success", false}, {"skipped", true}, {"message", "重复"}}});
            // Any request after the first is refused in the 20-file case, with the server message
            // used as the failure reason.
            if (calls == 2)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "磁盘已满"}});
            return uploadAnswer(n);
        });
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        vm->upload(paths, 1);
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 20000);
        const ResultAlert alert = alerts.first().first().value<ResultAlert>();
        QCOMPARE(alert.title, title);
        QCOMPARE(alert.message, message);
        // Progress clears once the summary has been shown.
        QTRY_VERIFY(!vm->progress());
    }

    void uploadWithoutImages()
    {
        auto vm = loaded();
        QTemporaryDir dir;
        writePackFile(dir.filePath(u"a.txt"_s));
        writePackFile(dir.filePath(u".b.png"_s));
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        QSignalSpy state(vm.get(), &ImagePacksViewModel::stateChanged);
        // The given paths hold only a text file and a dot-file, and the text file is also passed
        // by name, so no image is found either way.
        vm->upload({dir.path(), dir.filePath(u"a.txt"_s)}, 1);
        QTRY_COMPARE(alerts.size(), 1);
        // With nothing to send, a hint alert is raised instead of a summary, no request goes out
        // and progress is never set.
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"没有可上传的图片"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"支持 JPG / PNG / WEBP / GIF，也可以直接拖文件夹"_s);
        QVERIFY(!vm->progress());
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/1/items").size(), 0);
        QTRY_VERIFY(!vm->isUploading());
    }

    // A file that cannot be read counts as failed, is named with its reason
    // under the summary, and the batch goes on.
    void unreadableFilesCountAsFailed()
    {
        auto vm = loaded();
        QTemporaryDir dir;
        writePackFile(dir.filePath(u"ok.png"_s));
        f->server.route("POST", "/api/v1/image-packs/1/items", [](const FakeServer::Request &r) {
            return uploadAnswer(int(ImagePacksFixture::uploadNames(r).size()));
        });
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        // missing.png does not exist, so reading it fails before anything is sent.
        vm->upload({dir.filePath(u"ok.png"_s), dir.filePath(u"missing.png"_s)}, 1);
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 10000);
        // The failed file is counted in the summary, and each failure is listed on its own line as
        // the name, then its reason.
        QCOMPARE(alerts.first().first().value<ResultAlert>().message,
                 u"成功 1 张，失败 1 张\nmissing.png：无法读取：文件不存在"_s);
        // Only the readable file goes out in the request.
        QCOMPARE(ImagePacksFixture::uploadNames(f->server.requestsTo("POST", "/api/v1/image-packs/1/items").first()),
                 QStringList{u"ok.png"_s});
    }

    // A drop during an upload waits for it: one request at a time, and each
    // upload ends with its own summary.
    void aDropDuringAnUploadWaits()
    {
        auto vm = loaded();
        QTemporaryDir dir;
        writePackFile(dir.filePath(u"first.png"_s));
        writePackFile(dir.filePath(u"second.png"_s));
        // The gate holds the answer for first.png until it is opened, which keeps the first upload
        // running.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", "/api/v1/image-packs/1/items", [gate](const FakeServer::Request &r) {
            const int n = int(ImagePacksFixture::uploadNames(r).size());
            FakeServer::Response answer = uploadAnswer(n);
            if (ImagePacksFixture::uploadNames(r).contains(u"first.png"_s))
                answer.heldBy(gate);
            return answer;
        });
        // Folder 2 reports every file it receives as skipped, giving a second summary that differs
        // from the first.
        f->server.route("POST", "/api/v1/image-packs/2/items", [](const FakeServer::Request &r) {
            return uploadAnswer(0, int(ImagePacksFixture::uploadNames(r).size()));
        });
        QSignalSpy alerts(vm.get(), &ImagePacksViewModel::alertRaised);
        vm->upload({dir.filePath(u"first.png"_s)}, 1);
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/1/items").size(), 1);
        QMimeData drop;
        drop.setUrls({QUrl::fromLocalFile(dir.filePath(u"second.png"_s))});
        // A drop of a local file onto folder 2 is accepted while an upload runs, but queued
        // instead of sent.
        QVERIFY(vm->drop(&drop, false, 2));
        QCOMPARE(vm->queuedUploads(), 1);
        QTest::qWait(300);
        // After 300 ms nothing has gone to folder 2, and progress still shows the first upload's
        // (0,1).
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/2/items").size(), 0);
        QCOMPARE(vm->progress(), std::optional<ImagePacksViewModel::Progress>(ImagePacksViewModel::Progress{0, 1}));
        QVERIFY(vm->isUploading());
        // Opening the gate lets the first upload finish; the queued one then runs and raises its
        // own summary.
        gate->open();
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 2, 10000);
        QCOMPARE(alerts.at(0).first().value<ResultAlert>().message, u"成功 1 张"_s);
        QCOMPARE(alerts.at(1).first().value<ResultAlert>().message, u"成功 0 张，重复跳过 1 张"_s);
        QTRY_VERIFY(!vm->isUploading());
        QVERIFY(!vm->progress());
    }

    // Only this process's own drag of images of the shown folder moves them.
    void dragPayloads_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("ownProcess");
        QTest::addColumn<QList<qint64>>("moved"); // empty: nothing happens
        // A payload is the process token on its own line, then the ipitem: prefix and
        // comma-separated ids.
        const QByteArray token = ImagePackDrag::processToken() + '\n';
        const QString own = ImagePackDrag::kMimeType;
        // Ids are sent as 11, 12 although the payload lists 12 first.
        QTest::newRow("own drag") << own << QByteArray(token + "ipitem:12,11") << true << QList<qint64>{11, 12};
        QTest::newRow("ids of another folder left out")
            << own << QByteArray(token + "ipitem:12,99,21") << true << QList<qint64>{12};
        QTest::newRow("prefix only") << own << QByteArray(token + "ipitem:") << true << QList<qint64>();
        QTest::newRow("commas only") << own << QByteArray(token + "ipitem:,,") << true << QList<qint64>();
        QTest::newRow("not a number") << own << QByteArray(token + "ipitem:a") << true << QList<qint64>();
        // Ids that are zero or negative are dropped, which leaves nothing to move.
        QTest::newRow("negative and zero") << own << QByteArray(token + "ipitem:-11,0") << true << QList<qint64>();
        // The expected format with a token line that is not this process's token is refused at
        // drop time.
        QTest::newRow("another token") << own << QByteArray("forged\nipitem:11") << true << QList<qint64>();
        QTest::newRow("from another process") << own << QByteArray(token + "ipitem:11") << false << QList<qint64>();
        // Plain text is never accepted, even when it looks like a payload.
        QTest::newRow("foreign text") << u"text/plain"_s << QByteArray("ipitem:11,12") << true << QList<qint64>();
        QTest::newRow("foreign text elsewhere")
            << u"text/plain"_s << QByteArray("ipitem:11,12") << false << QList<qint64>();
    }
    void dragPayloads()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, ownProcess);
        QFETCH(QList<qint64>, moved);
        auto vm = loaded();
        f->server.route("POST", "/api/v1/image-packs/items/move", ImagePacksFixture::done());
        f->server.clearRequests();
        QMimeData mime;
        mime.setData(format, data);
        // acceptsDrag checks only the format and the own-process flag, not the payload, so the
        // forged-token row is still accepted here and refused only by drop.
        QCOMPARE(ImagePacksViewModel::acceptsDrag(&mime, ownProcess), ownProcess && format == ImagePackDrag::kMimeType);
        // drop returns true exactly when at least one image is to be moved.
        QCOMPARE(vm->drop(&mime, ownProcess, 2), !moved.isEmpty());
        if (moved.isEmpty()) {
            // The 100 ms pause gives a request that should not exist time to arrive before the
            // server is checked.
            QTest::qWait(100);
            QVERIFY(f->server.requests().isEmpty());
            QVERIFY(vm->selected().isEmpty());
            return;
        }
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/move").size(), 1);
        const QJsonObject body = f->server.requestsTo("POST", "/api/v1/image-packs/items/move").first().json().toObject();
        QJsonArray ids;
        for (qint64 id : moved)
            ids.append(id);
        QCOMPARE(body.value("item_ids").toArray(), ids);
        QCOMPARE(body.value("target_pack_id").toInteger(), 2);
    }

    void payloadRoundTrip()
    {
        // A payload built from ids 3 and 5 reads back as the same ids.
        std::unique_ptr<QMimeData> mime(ImagePackDrag::mimeData({3, 5}));
        QCOMPARE(ImagePackDrag::idsFrom(mime.get()), (QList<qint64>{3, 5}));
        QVERIFY(!mime->hasText()); // no plain text for other applications to act on
        QCOMPARE(ImagePackDrag::payloadText({7}), u"ipitem:7"_s);
        // Empty and non-numeric pieces are skipped, and " 3" still counts despite its leading
        // space.
        QCOMPARE(ImagePackDrag::parsePayload(u"ipitem:1,,2, 3,x"_s), (QList<qint64>{1, 2, 3}));
        // A payload without the exact ipitem: prefix gives no ids.
        QVERIFY(ImagePackDrag::parsePayload(u"item:1"_s).isEmpty());
    }

    // A page closed while its requests run: the answers touch nothing.
    void closedWhileLoading()
    {
        // The folder list answer is held for 200 ms, so it arrives after the model is gone.
        f->server.route("GET", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonArray{ImagePacksFixture::pack(1, u"a"_s)}}})
                            .after(200));
        auto vm = std::make_unique<ImagePacksViewModel>();
        // The returned task is not awaited, so the request is still running when the model is
        // destroyed.
        vm->loadPacks();
        vm.reset();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 1);
        // The 400 ms wait lets the late answer arrive; the test passes as long as that answer
        // touches nothing.
        QTest::qWait(400);
    }

    void closedWhileUploading()
    {
        auto vm = loaded();
        QTemporaryDir dir;
        // 20 files make two batches, 15 and 5, so a second request would follow the first answer.
        for (int i = 0; i < 20; ++i)
            writePackFile(dir.filePath(u"f%1.png"_s.arg(i)));
        f->server.route("POST", "/api/v1/image-packs/1/items", uploadAnswer(15).after(200));
        vm->upload({dir.path()}, 1);
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/1/items").size(), 1);
        // The model is destroyed while the first batch's 200 ms answer is still on its way.
        vm.reset();
        QTest::qWait(500);
        // The second batch never goes: the page that wanted it is gone.
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/1/items").size(), 1);
    }
};

VELMORA_TEST(TestImagePacksViewModel)
#include "tst_imagepacksviewmodel.moc"
