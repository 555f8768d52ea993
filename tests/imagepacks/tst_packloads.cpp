#include "ImagePacksFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Features/ImagePacks/PackImagePickerModel.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The folder list's loads of the library page and of the image picker end
// their loading on every way out: an answer, a failure, an answer overtaken
// by a newer load, and a model gone before its answer came.
class TestPackLoads : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    static inline const QByteArray kPacksPath = "/api/v1/image-packs";

    // The folder list answers `answer` once `gate` opens.
    void holdPacks(const FakeServer::Response &answer, const std::shared_ptr<FakeServerGate> &gate)
    {
        FakeServer::Response held = answer;
        f->server.route("GET", QString::fromLatin1(kPacksPath), held.heldBy(gate));
    }

    static FakeServer::Response packList(const QJsonArray &packs)
    {
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", packs}});
    }

    int packRequests() const { return int(f->server.requestsTo("GET", QString::fromLatin1(kPacksPath)).size()); }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ResultAlert>(); }
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        f->routeItems(1, {});
        f->routeItems(2, {});
        f->routeItems(9, {});
    }
    void cleanup() { f.reset(); }

    // Two loads overlap (the page's first load, then 重试 or a reload after
    // generated images): whichever answer comes last, the list shows the newer
    // load's outcome and stops loading; the older answer changes nothing.
    void overlappingLoadsOfTheLibrary_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::addColumn<bool>("newerFails");
        QTest::newRow("older answers last") << true << false;
        QTest::newRow("older answers first") << false << false;
        QTest::newRow("newer fails, older answers last") << true << true;
        QTest::newRow("newer fails, older answers first") << false << true;
    }

    void overlappingLoadsOfTheLibrary()
    {
        QFETCH(bool, newerFirst);
        QFETCH(bool, newerFails);
        ImagePacksViewModel vm;
        auto older = std::make_shared<FakeServerGate>();
        auto newer = std::make_shared<FakeServerGate>();
        holdPacks(packList(QJsonArray{ImagePacksFixture::pack(9, u"旧"_s)}), older);
        QCoro::Task<void> first = vm.loadPacks();
        QTRY_COMPARE(packRequests(), 1);
        holdPacks(newerFails ? FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "服务忙"}})
                             : packList(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s),
                                                   ImagePacksFixture::pack(2, u"详情"_s)}),
                  newer);
        QCoro::Task<void> second = vm.loadPacks();
        QTRY_COMPARE(packRequests(), 2);
        QVERIFY(vm.isLoading());

        if (newerFirst) {
            newer->open();
            awaitTask(std::move(second));
            older->open();
            awaitTask(std::move(first));
        } else {
            older->open();
            awaitTask(std::move(first));
            QVERIFY(vm.isLoading()); // the newer load still runs
            newer->open();
            awaitTask(std::move(second));
        }
        QVERIFY(!vm.isLoading());
        if (newerFails) {
            QCOMPARE(vm.packsError(), std::optional<QString>(u"服务忙"_s));
            QVERIFY(vm.packs().isEmpty());
            QCOMPARE(vm.selectedPack(), std::nullopt);
        } else {
            QCOMPARE(vm.packsError(), std::nullopt);
            QCOMPARE(vm.packs().size(), 2);
            QCOMPARE(vm.selectedPack(), std::optional<qint64>(1));
        }
        QTRY_VERIFY(!vm.isItemsLoading());
    }

    // The picker's folder list: loading until its answer, then the folders
    // or the failure's text; a picker closed meanwhile is left alone.
    void pickerFolderLoad_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }

    void pickerFolderLoad()
    {
        QFETCH(bool, fails);
        auto gate = std::make_shared<FakeServerGate>();
        holdPacks(fails ? FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "服务忙"}})
                        : packList(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s)}),
                  gate);
        PackImagePickerModel model(3);
        QCoro::Task<void> load = model.loadPacks();
        QTRY_COMPARE(packRequests(), 1);
        QVERIFY(model.isLoading());
        gate->open();
        awaitTask(std::move(load));
        QVERIFY(!model.isLoading());
        QCOMPARE(model.error(), fails ? std::optional<QString>(u"服务忙"_s) : std::nullopt);
        QCOMPARE(model.packs().size(), fails ? 0 : 1);
    }

    void pickerClosedWhileItsFoldersLoad()
    {
        auto gate = std::make_shared<FakeServerGate>();
        holdPacks(packList(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s)}), gate);
        auto model = std::make_unique<PackImagePickerModel>(3);
        QCoro::Task<void> load = model->loadPacks();
        QTRY_COMPARE(packRequests(), 1);
        model.reset();
        gate->open();
        awaitTask(std::move(load));
    }
};

VELMORA_TEST(TestPackLoads)
#include "tst_packloads.moc"
