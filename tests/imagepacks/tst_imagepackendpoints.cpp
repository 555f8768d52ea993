/*
 * Calls the image-pack and material-category API functions against the fixture's server and checks
 * both sides of the wire. Tests cover the envelope check, each request's method, path, query and
 * body, error messages with their fallbacks, list parsing and id coercion, paged item loading, and
 * the upload's counts and multipart body. Failures surface as `APIError` exceptions. `packFailure`
 * and the local try blocks turn both outcomes into one string, so each data row compares a single
 * column.
 */
#include "EndpointHarness.h"
#include "ImagePacksFixture.h"
#include "TestRegistry.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/Services/ImagePackServices.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "Models/Lenient.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the `APIError` message, or "<no error>" when nothing is thrown, so a call that should
// fail but succeeds shows up as a mismatch. Any other exception type is not caught here.
QString packFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const APIError &e) {
        return e.message;
    }
    return u"<no error>"_s;
}

} // namespace

// The image-library endpoints against the fake server: requests, envelopes,
// paging and the upload's answer.
class TestImagePackEndpoints : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // The envelope check itself.
    void checkedData_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome"); // the error's text, or "ok:" and the data's JSON
        // Traced rules: `success` false or 0 fails, using a non-empty message (a number such as
        // 404 as its text) and otherwise the given default. The string "false", or a missing
        // `success`, does not fail. A missing `data` comes back undefined.
        QTest::newRow("false") << QByteArray(R"({"success":false})") << u"重命名失败"_s;
        QTest::newRow("zero") << QByteArray(R"({"success":0,"message":"不行"})") << u"不行"_s;
        QTest::newRow("text false") << QByteArray(R"({"success":"false","data":1})") << u"ok:1"_s;
        QTest::newRow("absent") << QByteArray(R"({"data":[1,2]})") << u"ok:[1,2]"_s;
        QTest::newRow("true, no data") << QByteArray(R"({"success":true})") << u"ok:undefined"_s;
        QTest::newRow("numeric message") << QByteArray(R"({"success":false,"message":404})") << u"404"_s;
        QTest::newRow("empty message") << QByteArray(R"({"success":false,"message":""})") << u"重命名失败"_s;
        QTest::newRow("text data") << QByteArray(R"({"success":1,"data":"x"})") << u"ok:\"x\""_s;
    }
    void checkedData()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        const QJsonObject object = QJsonDocument::fromJson(answer).object();
        QString got;
        try {
            // The second argument is the fallback message for a refusal with no usable message of
            // its own.
            const QJsonValue data = API::checkedData(object, u"重命名失败"_s);
            if (data.isUndefined())
                got = u"ok:undefined"_s;
            else
                got = u"ok:"_s + QString::fromUtf8(QJsonDocument(QJsonArray{data}).toJson(QJsonDocument::Compact)
                                                       .mid(1).chopped(1));
        } catch (const APIError &e) {
            QVERIFY(!e.cancelled);
            got = e.message;
        }
        QCOMPARE(got, outcome);
    }

    // Every operation's request: method, path, query and body.
    void requests_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        using EndpointHarness::discard;
        // Calls whose task returns a value are wrapped in `discard` to fit `Call`; the others are
        // used as they are.
        QTest::newRow("create") << EndpointHarness::Call([] { return discard(API::createImagePack(u"教育优惠"_s)); })
                                << u"POST"_s << u"/api/v1/image-packs"_s << QString()
                                << QByteArray(R"({"name":"教育优惠"})");
        QTest::newRow("rename") << EndpointHarness::Call([] { return API::renameImagePack(4, u"新名"_s); }) << u"PUT"_s
                                << u"/api/v1/image-packs/4"_s << QString() << QByteArray(R"({"name":"新名"})");
        QTest::newRow("cover") << EndpointHarness::Call([] { return API::setImagePackCover(4, 9); }) << u"PUT"_s
                               << u"/api/v1/image-packs/4"_s << QString() << QByteArray(R"({"cover_item_id":9})");
        // Without a target the delete has no query; with one, the target goes into `move_to`, as
        // in the next row's `move_to=7`.
        QTest::newRow("delete") << EndpointHarness::Call([] { return API::deleteImagePack(4, std::nullopt); })
                                << u"DELETE"_s << u"/api/v1/image-packs/4"_s << QString() << QByteArray();
        QTest::newRow("delete moving") << EndpointHarness::Call([] { return API::deleteImagePack(4, 7); })
                                       << u"DELETE"_s << u"/api/v1/image-packs/4"_s << u"move_to=7"_s << QByteArray();
        QTest::newRow("move") << EndpointHarness::Call([] { return discard(API::moveImagePackItems({3, 5}, 2)); })
                              << u"POST"_s << u"/api/v1/image-packs/items/move"_s << QString()
                              << QByteArray(R"({"item_ids":[3,5],"target_pack_id":2})");
        QTest::newRow("delete items") << EndpointHarness::Call([] { return API::deleteImagePackItems({8}); })
                                      << u"POST"_s << u"/api/v1/image-packs/items/delete"_s << QString()
                                      << QByteArray(R"({"item_ids":[8]})");
        QTest::newRow("rename item") << EndpointHarness::Call([] { return API::renameImagePackItem(8, u"猫"_s); })
                                     << u"PUT"_s << u"/api/v1/image-packs/items/8"_s << QString()
                                     << QByteArray(R"({"name":"猫"})");
        QTest::newRow("delete category")
            << EndpointHarness::Call([] { return API::deleteMaterialCategory(6, std::nullopt); }) << u"DELETE"_s
            << u"/api/v1/material-categories/6"_s << QString() << QByteArray();
        QTest::newRow("delete category moving")
            << EndpointHarness::Call([] { return API::deleteMaterialCategory(6, 2); }) << u"DELETE"_s
            << u"/api/v1/material-categories/6"_s << u"move_to=2"_s << QByteArray();
    }
    void requests()
    {
        QFETCH(EndpointHarness::Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // Every method under `/api/v1/` answers with the fixture's success reply, so each row only
        // has to supply its own call.
        f->server.routePrefix("*", "/api/v1/", ImagePacksFixture::done());
        awaitTask(call());
        const QList<FakeServer::Request> sent = f->server.requestsTo(method, path);
        // Exactly one request is expected for each call.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, query);
        if (body.isEmpty()) {
            // Requests without a body must also carry no content-type header.
            QVERIFY(sent.first().body.isEmpty());
            QVERIFY(sent.first().header("content-type").isEmpty());
        } else {
            QCOMPARE(sent.first().json(), QJsonDocument::fromJson(body).object());
        }
    }

    // Saves and deletes answered with an empty 2xx body succeed.
    void emptyAnswersOfWrites()
    {
        // Every request under `/api/v1/image-packs` gets an empty 200 body. Writes succeed and the
        // move returns an empty message.
        f->server.routePrefix("*", "/api/v1/image-packs", FakeServer::Response::empty(200));
        awaitTask(API::renameImagePack(1, u"a"_s));
        awaitTask(API::deleteImagePack(1, 2));
        awaitTask(API::deleteImagePackItems({1}));
        QCOMPARE(awaitTask(API::moveImagePackItems({1}, 2)), QString());
        // Reading the list from the same empty body fails as a parse error.
        QCOMPARE(packFailure([] { awaitTask(API::imagePacks()); }), u"数据解析失败"_s);
    }

    void failures_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<QString>("message");
        using EndpointHarness::discard;
        // An empty message falls back to each operation's own default title, for example "创建失败"
        // for create and "设置封面失败" for cover.
        const auto refused = FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}});
        const auto array = FakeServer::Response::json(QJsonArray{QJsonObject{{"id", 1}}});
        const EndpointHarness::Call list([] { return discard(API::imagePacks()); });
        QTest::newRow("list refused") << list << u"GET"_s << u"/api/v1/image-packs"_s << refused << u"加载文件夹失败"_s;
        // A top-level array is not an envelope and fails to parse; a non-JSON text body fails the
        // same way (last row).
        QTest::newRow("list array") << list << u"GET"_s << u"/api/v1/image-packs"_s << array << u"数据解析失败"_s;
        // `success` 0 counts as a refusal, and the numeric message 12 is reported as "12".
        QTest::newRow("list zero")
            << list << u"GET"_s << u"/api/v1/image-packs"_s
            << FakeServer::Response::json(QJsonObject{{"success", 0}, {"message", 12}}) << u"12"_s;
        QTest::newRow("create") << EndpointHarness::Call([] { return discard(API::createImagePack(u"a"_s)); })
                                << u"POST"_s << u"/api/v1/image-packs"_s << refused << u"创建失败"_s;
        QTest::newRow("rename") << EndpointHarness::Call([] { return API::renameImagePack(1, u"a"_s); }) << u"PUT"_s
                                << u"/api/v1/image-packs/1"_s << refused << u"重命名失败"_s;
        QTest::newRow("rename message")
            << EndpointHarness::Call([] { return API::renameImagePack(1, u"a"_s); }) << u"PUT"_s
            << u"/api/v1/image-packs/1"_s
            << FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "重名了"}}) << u"重名了"_s;
        QTest::newRow("cover") << EndpointHarness::Call([] { return API::setImagePackCover(1, 2); }) << u"PUT"_s
                               << u"/api/v1/image-packs/1"_s << refused << u"设置封面失败"_s;
        QTest::newRow("delete") << EndpointHarness::Call([] { return API::deleteImagePack(1, std::nullopt); })
                                << u"DELETE"_s << u"/api/v1/image-packs/1"_s << refused << u"删除失败"_s;
        QTest::newRow("items") << EndpointHarness::Call([] { return discard(API::imagePackItems(1)); }) << u"GET"_s
                               << u"/api/v1/image-packs/1/items"_s << refused << u"加载图片失败"_s;
        QTest::newRow("move") << EndpointHarness::Call([] { return discard(API::moveImagePackItems({1}, 2)); })
                              << u"POST"_s << u"/api/v1/image-packs/items/move"_s << refused << u"移动失败"_s;
        QTest::newRow("delete items") << EndpointHarness::Call([] { return API::deleteImagePackItems({1}); })
                                      << u"POST"_s << u"/api/v1/image-packs/items/delete"_s << refused
                                      << u"删除失败"_s;
        QTest::newRow("rename item") << EndpointHarness::Call([] { return API::renameImagePackItem(1, u"a"_s); })
                                     << u"PUT"_s << u"/api/v1/image-packs/items/1"_s << refused << u"重命名失败"_s;
        QTest::newRow("text answer") << EndpointHarness::Call([] { return API::renameImagePackItem(1, u"a"_s); })
                                     << u"PUT"_s << u"/api/v1/image-packs/items/1"_s
                                     << FakeServer::Response::text("ok", 200) << u"数据解析失败"_s;
    }
    void failures()
    {
        QFETCH(EndpointHarness::Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(FakeServer::Response, reply);
        QFETCH(QString, message);
        f->server.route(method, path, reply);
        QCOMPARE(packFailure([&call] { awaitTask(call()); }), message);
    }

    void listsAndIds()
    {
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 12, 2), ImagePacksFixture::pack(2, u"空"_s)});
        const QList<ImagePack> packs = awaitTask(API::imagePacks());
        QCOMPARE(packs.size(), 2);
        QCOMPARE(packs.at(0).name, u"封面"_s);
        // The fourth argument given to `pack()` comes back as `materialCount`.
        QCOMPARE(packs.at(0).materialCount, 2);
        // A list holding anything but objects reads as empty; no data too.
        f->server.route("GET", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}, 2}}}));
        // One non-object entry makes the whole list read as empty, not as a partial list.
        QVERIFY(awaitTask(API::imagePacks()).isEmpty());
        f->server.route("GET", "/api/v1/image-packs", ImagePacksFixture::done());
        QVERIFY(awaitTask(API::imagePacks()).isEmpty());

        f->server.route("POST", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"id", "17"}}}}));
        // The new id is taken from `data.id` even when it is text ("17" gives 17); with no data it
        // is 0.
        QCOMPARE(awaitTask(API::createImagePack(u"a"_s)), 17);
        f->server.route("POST", "/api/v1/image-packs", ImagePacksFixture::done());
        QCOMPARE(awaitTask(API::createImagePack(u"a"_s)), 0);

        f->server.route("POST", "/api/v1/image-packs/items/move",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已移动 2 张"},
                                                               {"data", QJsonObject{{"message", "not this"}}}}));
        // The move's message comes from the top-level `message`, not from `data.message`.
        QCOMPARE(awaitTask(API::moveImagePackItems({1, 2}, 3)), u"已移动 2 张"_s);
    }

    // Pages of 200 until the total is reached, at most 50.
    void paging_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("items");
        // Traced: a total of 450 takes pages of 200, 200 and 50, so 3 requests. A total of 100000
        // stops at the 50-page cap with 10000 items. A missing total stops after the first page,
        // even though the server would serve more. The text total "250" is read as 250.
        QTest::newRow("450") << QJsonValue(450) << 3 << 450;
        QTest::newRow("100000") << QJsonValue(100000) << 50 << 10000;
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << 1 << 200;
        QTest::newRow("text total") << QJsonValue(u"250"_s) << 2 << 250;
        QTest::newRow("exactly one page") << QJsonValue(200) << 1 << 200;
    }
    void paging()
    {
        QFETCH(QJsonValue, total);
        QFETCH(int, requests);
        QFETCH(int, items);
        // When there is no total, the server is given 100000 items so that only the client's own
        // stopping rule ends the loop.
        const int all = total.isUndefined() ? 100000 : int(PJ::integer(total));
        f->server.route("GET", "/api/v1/image-packs/9/items", [total, all](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            const int size = r.queryValue(u"page_size"_s).toInt();
            QJsonArray list;
            // Serves the slice `[(page-1)*size, page*size)` clipped to `all`, with ids starting at
            // 1.
            for (int i = (page - 1) * size; i < page * size && i < all; ++i)
                list.append(QJsonObject{{"id", i + 1}});
            QJsonObject data{{"items", list}};
            if (!total.isUndefined())
                data.insert("total", total);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", data}});
        });
        // The longer wait (60000) allows for the 50 requests of the largest row.
        const QList<ImagePackItem> got = awaitTask(API::imagePackItems(9), 60000);
        QCOMPARE(got.size(), items);
        const QList<FakeServer::Request> sent = f->server.requestsTo("GET", "/api/v1/image-packs/9/items");
        QCOMPARE(sent.size(), requests);
        QCOMPARE(sent.first().rawQuery, u"page=1&page_size=200"_s);
        // The last request's page number equals the request count, so pages are asked for as 1, 2,
        // 3 and so on, with none skipped.
        QCOMPARE(sent.last().queryValue(u"page"_s), QString::number(requests));
    }

    void pagingFailureDropsEverything()
    {
        // Page 1 is full (200 of 300), so a second page is requested, and that page is refused.
        f->server.route("GET", "/api/v1/image-packs/9/items", [](const FakeServer::Request &r) {
            if (r.queryValue(u"page"_s) == u"2"_s)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "第二页坏了"}});
            QJsonArray list;
            for (int i = 0; i < 200; ++i)
                list.append(QJsonObject{{"id", i + 1}});
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"data", QJsonObject{{"items", list}, {"total", 300}}}});
        });
        // The whole load fails with page 2's message; the 200 items already read are not returned.
        QCOMPARE(packFailure([] { awaitTask(API::imagePackItems(9)); }), u"第二页坏了"_s);
    }

    // What the upload's answer reads as.
    void uploadResults_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");
        // Outcome is ok/skipped/failed/reason. A refusal with empty data and an empty message
        // gives the default "上传失败". A refusal whose data holds counts returns those counts instead
        // of failing.
        QTest::newRow("refused, empty data") << QByteArray(R"({"success":false,"message":"","data":{}})")
                                             << u"上传失败"_s;
        QTest::newRow("refused, no data") << QByteArray(R"({"success":false,"message":"空间不足"})") << u"空间不足"_s;
        QTest::newRow("refused with zero") << QByteArray(R"({"success":0})") << u"上传失败"_s;
        QTest::newRow("refused with counts")
            << QByteArray(R"({"success":false,"data":{"success":0,"skipped":2,"failed":0}})") << u"0/2/0/"_s;
        // Counts given as text ("8") or as a float (1.0) are read as integers.
        QTest::newRow("counts") << QByteArray(R"({"success":true,"data":{"success":"8","skipped":2,"failed":1.0}})")
                                << u"8/2/1/"_s;
        // The reason is the message of the first result that is neither a success nor skipped:
        // "格式不支持", not "重复" or "later".
        QTest::newRow("reason skips skipped")
            << QByteArray(R"({"data":{"success":0,"skipped":1,"failed":1,"results":[)"
                          R"({"success":false,"skipped":true,"message":"重复"},)"
                          R"({"success":true,"message":"好"},)"
                          R"({"success":false,"message":"格式不支持"},)"
                          R"({"success":false,"message":"later"}]}})")
            << u"0/1/1/格式不支持"_s;
        // Missing or non-object data gives zero counts and an empty reason rather than an error.
        QTest::newRow("no data at all") << QByteArray(R"({"success":true})") << u"0/0/0/"_s;
        QTest::newRow("data not an object") << QByteArray(R"({"data":[1]})") << u"0/0/0/"_s;
    }
    void uploadResults()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        f->server.route("POST", "/api/v1/image-packs/3/items", FakeServer::Response::json(answer));
        QString got;
        try {
            const API::ImagePackUploadResult r =
                awaitTask(API::uploadImagePackItems(3, {UploadFile{u"a.png"_s, u"image/png"_s, "x"}}));
            got = u"%1/%2/%3/%4"_s.arg(r.ok).arg(r.skipped).arg(r.failed).arg(r.reason);
        } catch (const APIError &e) {
            got = e.message;
        }
        QCOMPARE(got, outcome);
    }

    void uploadOfATextAnswer()
    {
        // A top-level array as the upload's answer fails as a parse error.
        f->server.route("POST", "/api/v1/image-packs/3/items", FakeServer::Response::json(QJsonArray{}));
        QCOMPARE(packFailure([] { awaitTask(API::uploadImagePackItems(3, {})); }), u"数据解析失败"_s);
    }

    // The multipart body byte for byte, a name with a quote and a line break included.
    void exactMultipart()
    {
        f->server.route("POST", "/api/v1/image-packs/3/items",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"success", 2}}}}));
        // The first name holds a quote, CR and LF; its content ends with CRLF, which must survive
        // untouched.
        const QList<UploadFile> files{UploadFile{u"a\"b\r\nX-Injected: 1.png"_s, u"image/png"_s, QByteArray("PNG\r\n")},
                                      UploadFile{u"照片.JPG"_s, u"image/jpeg"_s, QByteArray("JPEG")}};
        QCOMPARE(awaitTask(API::uploadImagePackItems(3, files)).ok, 2);
        const FakeServer::Request sent = f->server.requestsTo("POST", "/api/v1/image-packs/3/items").first();
        const QByteArray type = sent.header("content-type");
        QVERIFY2(type.startsWith("multipart/form-data; boundary=Boundary-"), type.constData());
        // The boundary is everything after "boundary=" (9 characters).
        const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        // Expected: the quote, CR and LF are percent-encoded (%22, %0D, %0A), the Chinese name is
        // sent as raw UTF-8, and each part's content is followed by CRLF. The body ends with the
        // closing `--boundary--` line.
        const QByteArray expected = "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"files\"; filename=\"a%22b%0D%0AX-Injected: 1.png\"\r\n"
                                    "Content-Type: image/png\r\n\r\n"
                                    "PNG\r\n\r\n"
                                    "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"files\"; filename=\"" + u"照片.JPG"_s.toUtf8()
                                    + "\"\r\n"
                                      "Content-Type: image/jpeg\r\n\r\n"
                                      "JPEG\r\n"
                                      "--" + boundary + "--\r\n";
        QCOMPARE(sent.body, expected);
    }
};

VELMORA_TEST(TestImagePackEndpoints)
#include "tst_imagepackendpoints.moc"
