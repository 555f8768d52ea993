/*
 * Checks the product-publish service functions at the wire. The requests table pins each call's
 * method, path, query, JSON body and timeout, while fallbacks and answers feed canned replies and
 * compare a text rendering of the result or error. The helpers in the anonymous namespace turn
 * each typed result into a short string, so one column can hold every kind of outcome. A few cases
 * run directly: input refused before anything is sent, a title that arrives whole, and the
 * upload's form and answer reading.
 */
#include "EndpointHarness.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/Services/PublishServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Renders ids in order and the page count, for example ids=3,5 pages=2. An empty page gives "ids=
// pages=1".
QString materialsText(const API::MaterialPage &page)
{
    QStringList ids;
    for (const Material &m : page.items)
        ids.append(QString::number(m.id));
    return u"ids=%1 pages=%2"_s.arg(ids.join(u','), QString::number(page.totalPages));
}

QString logsText(const API::PublishLogPage &page)
{
    QStringList ids;
    for (const PublishLogItem &l : page.items)
        ids.append(QString::number(l.id));
    return u"ids=%1 pages=%2"_s.arg(ids.join(u','), QString::number(page.totalPages));
}

// Always asks for page 1 with 20 rows and no title. Only the category filter varies.
Render materialsCall(std::optional<qint64> filter = std::nullopt)
{
    return [filter] { return mapTo(API::materials(1, QString(), 20, filter), materialsText); };
}

Render logsCall()
{
    return [] { return mapTo(API::publishLogs(1, QString(), QString()), logsText); };
}

// Renders message|itemUrl, so an answer with no address leaves a trailing bar.
Render singleCall()
{
    return [] {
        return mapTo(API::publishSingle(QJsonObject{{"title", "t"}}),
                     [](const API::PublishSingleResult &r) { return r.message + u'|' + r.itemUrl; });
    };
}

Render boolCall()
{
    return [] {
        return mapTo(API::isFishShop(u"acc1"_s), [](bool shop) { return shop ? u"shop"_s : u"ordinary"_s; });
    };
}

// Renders batchId|total|message. Missing fields show as empty text and 0.
Render batchCall()
{
    return [] {
        return mapTo(API::publishBatch({u"a1"_s}, {3}), [](const API::PublishBatchStart &b) {
            return b.batchId + u'|' + QString::number(b.total) + u'|' + b.message;
        });
    };
}

Render clearCall()
{
    return [] { return mapTo(API::clearPublishLogs(u"all"_s), [](const QString &m) { return u"message="_s + m; }); };
}

Render recommendCall()
{
    return [] {
        return mapTo(API::recommendCategory(u"t"_s, u"d"_s, std::nullopt), [](const QList<CategoryCandidate> &list) {
            QStringList names;
            for (const CategoryCandidate &c : list)
                names.append(c.name);
            return u"candidates="_s + names.join(u',');
        });
    };
}

Render progressCall()
{
    return [] {
        return mapTo(API::batchStatus(u"b1"_s), [](const BatchProgress &p) {
            return u"total=%1 finished=%2"_s.arg(p.total).arg(p.finished ? u"yes"_s : u"no"_s);
        });
    };
}

// Wraps calls that return nothing. The answers rows expect a success to render as "ok".
Render doneCall(std::function<QCoro::Task<void>()> f)
{
    return [f] { return done(f()); };
}

FakeServer::Response replyJson(const char *json)
{
    return reply(json);
}

} // namespace

// The product-publish endpoints against the fake server: what each sends,
// and how each reads the answers.
class TestPublishEndpoints : public QObject
{
    Q_OBJECT

    Server s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        const QString root = u"/api/v1/product-publish"_s;
        // The single publish gets the upload timeout, while every other call here uses the
        // default.
        QTest::newRow("single") << Call([] { return discard(API::publishSingle(QJsonObject{{"title", "标题"}, {"price", 12.5}})); })
                                << u"POST"_s << root + u"/publish/single"_s << QString()
                                << parse(R"({"title":"标题","price":12.5})") << kUploadTimeoutMs;
        QTest::newRow("batch") << Call([] { return discard(API::publishBatch({u"a1"_s, u"a2"_s}, {3, 12})); })
                               << u"POST"_s << root + u"/publish/batch"_s << QString()
                               << parse(R"({"account_ids":["a1","a2"],"material_ids":[3,12]})") << kDefaultTimeoutMs;
        // The slash and question mark in the id are percent-encoded, so the id stays one path
        // segment.
        QTest::newRow("batch status: the id is one segment")
            << Call([] { return discard(API::batchStatus(u"b/1?x"_s)); }) << u"GET"_s
            << root + u"/publish/batch/b%2F1%3Fx/status"_s << QString() << noBody() << kDefaultTimeoutMs;
        // An empty account or status is left out of the query.
        QTest::newRow("logs: empty account and status")
            << Call([] { return discard(API::publishLogs(1, QString(), QString())); }) << u"GET"_s << root + u"/logs"_s
            << u"page=1&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("logs: account and status encoded")
            << Call([] { return discard(API::publishLogs(3, u"a&b"_s, u"fail ed"_s)); }) << u"GET"_s
            << root + u"/logs"_s << u"page=3&page_size=20&account_id=a%26b&status=fail%20ed"_s << noBody()
            << kDefaultTimeoutMs;
        // The & and = in the mode are encoded, so they cannot add query parameters.
        QTest::newRow("clear logs: mode encoded")
            << Call([] { return discard(API::clearPublishLogs(u"all&x=1"_s)); }) << u"DELETE"_s
            << root + u"/logs/clear"_s << u"mode=all%26x%3D1"_s << noBody() << kDefaultTimeoutMs;
        // A missing account and an empty account both leave account_id out, but an empty
        // description is still sent.
        QTest::newRow("recommend: no account")
            << Call([] { return discard(API::recommendCategory(u"t"_s, QString(), std::nullopt)); }) << u"POST"_s
            << root + u"/category/recommend"_s << QString() << parse(R"({"title":"t","description":""})")
            << kDefaultTimeoutMs;
        QTest::newRow("recommend: empty account left out")
            << Call([] { return discard(API::recommendCategory(u"t"_s, u"d"_s, QString())); }) << u"POST"_s
            << root + u"/category/recommend"_s << QString() << parse(R"({"title":"t","description":"d"})")
            << kDefaultTimeoutMs;
        QTest::newRow("recommend: account")
            << Call([] { return discard(API::recommendCategory(u"t"_s, u"d"_s, u"a1"_s)); }) << u"POST"_s
            << root + u"/category/recommend"_s << QString()
            << parse(R"({"title":"t","description":"d","account_id":"a1"})") << kDefaultTimeoutMs;
        QTest::newRow("materials: no filter")
            << Call([] { return discard(API::materials(2, QString(), 20)); }) << u"GET"_s << root + u"/materials"_s
            << u"page=2&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        // Filter -1 becomes uncategorized=true, while 0 is sent as a real category id.
        QTest::newRow("materials: uncategorized")
            << Call([] { return discard(API::materials(1, QString(), 50, -1)); }) << u"GET"_s
            << root + u"/materials"_s << u"page=1&page_size=50&uncategorized=true"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("materials: category 0")
            << Call([] { return discard(API::materials(1, QString(), 20, 0)); }) << u"GET"_s << root + u"/materials"_s
            << u"page=1&page_size=20&material_category_id=0"_s << noBody() << kDefaultTimeoutMs;
        // The category comes before the title, and the title is UTF-8 percent-encoded with the
        // space as %20.
        QTest::newRow("materials: category 7 and a title")
            << Call([] { return discard(API::materials(1, u"耳机 Pro"_s, 20, 7)); }) << u"GET"_s
            << root + u"/materials"_s
            << u"page=1&page_size=20&material_category_id=7&title=%E8%80%B3%E6%9C%BA%20Pro"_s << noBody()
            << kDefaultTimeoutMs;
        // + is sent as %2B, so the server does not read it as a space.
        QTest::newRow("materials: & and + in the title stay text")
            << Call([] { return discard(API::materials(1, u"a&b+c 中文"_s, 20)); }) << u"GET"_s
            << root + u"/materials"_s << u"page=1&page_size=20&title=a%26b%2Bc%20%E4%B8%AD%E6%96%87"_s << noBody()
            << kDefaultTimeoutMs;
        // No id creates the material with POST, and an id updates it with PUT.
        QTest::newRow("save new material") << Call([] { return API::saveMaterial(std::nullopt, QJsonObject{{"title", "x"}}); })
                                           << u"POST"_s << root + u"/materials"_s << QString()
                                           << parse(R"({"title":"x"})") << kDefaultTimeoutMs;
        QTest::newRow("save material 9") << Call([] { return API::saveMaterial(9, QJsonObject{{"title", "x"}}); })
                                         << u"PUT"_s << root + u"/materials/9"_s << QString()
                                         << parse(R"({"title":"x"})") << kDefaultTimeoutMs;
        // Duplicate sends an empty object, not an empty body.
        QTest::newRow("duplicate sends {}") << Call([] { return API::duplicateMaterial(9); }) << u"POST"_s
                                            << root + u"/materials/9/duplicate"_s << QString() << parse("{}")
                                            << kDefaultTimeoutMs;
        QTest::newRow("delete material") << Call([] { return API::deleteMaterial(9); }) << u"DELETE"_s
                                         << root + u"/materials/9"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("delete materials") << Call([] { return API::deleteMaterials({3, 4}); }) << u"POST"_s
                                          << root + u"/materials/batch-delete"_s << QString()
                                          << parse(R"({"ids":[3,4]})") << kDefaultTimeoutMs;
        // % becomes %25 once, and the slash is encoded, so the server sees the id as written.
        QTest::newRow("capability: the id is encoded once")
            << Call([] { return discard(API::isFishShop(u"店 1/%"_s)); }) << u"GET"_s
            << root + u"/accounts/%E5%BA%97%201%2F%25/capability"_s << QString() << noBody() << kDefaultTimeoutMs;
        QTest::newRow("capability: plain id") << Call([] { return discard(API::isFishShop(u"demo-shop_1.x"_s)); })
                                              << u"GET"_s << root + u"/accounts/demo-shop_1.x/capability"_s
                                              << QString() << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    void titleArrivesWhole()
    {
        s.answerAll(acceptingReply());
        run([] { return discard(API::materials(1, u"a&b+c 中文"_s, 20)); });
        // The server decodes the original title, and exactly three query items arrive (page,
        // page_size, title), so the & did not split it.
        QCOMPARE(s.only().queryValue(u"title"_s), u"a&b+c 中文"_s);
        QCOMPARE(s.only().queryItems().size(), 3);
    }

    void fallbacks_data()
    {
        addResponseReplyColumns();
        // Each call gets three rows. A missing or empty message falls back to the call's own text,
        // and success 0 counts as a refusal that carries the server's message.
        const auto refusedRows = [](const char *name, Render call, const QString &fallback) {
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": no message"_s))
                << replyJson(R"({"success":false})") << call << u"error: "_s + fallback;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": empty message"_s))
                << replyJson(R"({"success":false,"message":""})") << call << u"error: "_s + fallback;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u": 0 is false"_s))
                << replyJson(R"({"success":0,"message":"服务器说不"})") << call << u"error: 服务器说不"_s;
        };
        refusedRows("single", singleCall(), u"发布失败"_s);
        refusedRows("batch", batchCall(), u"提交批量发布失败"_s);
        refusedRows("status", progressCall(), u"查询进度失败"_s);
        refusedRows("logs", logsCall(), u"加载发布日志失败"_s);
        refusedRows("clear", clearCall(), u"清空失败"_s);
        refusedRows("recommend", recommendCall(), u"分类推荐失败"_s);
        refusedRows("materials", materialsCall(), u"加载素材失败"_s);
        refusedRows("save", doneCall([] { return API::saveMaterial(std::nullopt, {}); }), u"保存失败"_s);
        refusedRows("duplicate", doneCall([] { return API::duplicateMaterial(1); }), u"复制失败"_s);
        refusedRows("delete", doneCall([] { return API::deleteMaterial(1); }), u"删除失败"_s);
        refusedRows("batch delete", doneCall([] { return API::deleteMaterials({1}); }), u"批量删除失败"_s);
        refusedRows("capability", boolCall(), u"账号发布能力检测失败"_s);
    }
    void fallbacks() { verifyResponseReplyRow(s); }

    void answers_data()
    {
        addResponseReplyColumns();
        const char *twoMaterials = R"({"data":{"list":[{"id":3},{"id":5}],"total_pages":2}})";
        // An envelope without success is accepted for the material list, but the single publish
        // refuses one.
        QTest::newRow("no success: accepted on the envelope road") << replyJson(twoMaterials) << materialsCall()
                                                                   << u"ids=3,5 pages=2"_s;
        QTest::newRow("no success: the single publish fails")
            << replyJson(R"({"data":{"item_url":"https:\/\/x.invalid\/1"}})") << singleCall() << u"error: 发布失败"_s;
        QTest::newRow("no success with a message: the single publish fails with it")
            << replyJson(R"({"message":"账号已下线"})") << singleCall() << u"error: 账号已下线"_s;
        QTest::newRow("single: success without data")
            << replyJson(R"({"success":true})") << singleCall() << u"商品发布成功|"_s;
        QTest::newRow("single: message and address")
            << replyJson(R"({"success":true,"message":"已发布","data":{"item_url":"https:\/\/x.invalid\/1"}})")
            << singleCall() << u"已发布|https://x.invalid/1"_s;
        QTest::newRow("single: not an object") << replyJson("[1]") << singleCall() << u"error: 数据解析失败：*"_s;
        // total_pages 0 reads as 1, and the text "3" reads as the number 3.
        QTest::newRow("total_pages 0 reads as 1") << replyJson(R"({"success":true,"data":{"list":[],"total_pages":0}})")
                                                  << materialsCall() << u"ids= pages=1"_s;
        QTest::newRow("total_pages as text") << replyJson(R"({"success":true,"data":{"list":[],"total_pages":"3"}})")
                                             << materialsCall() << u"ids= pages=3"_s;
        QTest::newRow("logs: no data") << replyJson(R"({"success":true})") << logsCall() << u"ids= pages=1"_s;
        // One non-object element empties the whole list, but total_pages is still read.
        QTest::newRow("logs: a list with a non-object reads as empty")
            << replyJson(R"({"success":true,"data":{"list":[{"id":1},2],"total_pages":4}})") << logsCall()
            << u"ids= pages=4"_s;
        QTest::newRow("logs: rows in order") << replyJson(R"({"data":{"list":[{"id":9},{"id":2}]}})") << logsCall()
                                             << u"ids=9,2 pages=1"_s;
        // An empty body or an array is a parse error for the list, unlike clear, save and delete,
        // where an empty body counts as success.
        QTest::newRow("materials: empty body") << FakeServer::Response::empty(200) << materialsCall()
                                               << u"error: 数据解析失败"_s;
        QTest::newRow("materials: an array") << replyJson("[]") << materialsCall() << u"error: 数据解析失败"_s;
        // A missing flag means ordinary, 1 counts as true, and data that is not an object means
        // ordinary.
        QTest::newRow("capability absent") << replyJson(R"({"success":true,"data":{}})") << boolCall()
                                           << u"ordinary"_s;
        QTest::newRow("capability 1") << replyJson(R"({"success":true,"data":{"is_fish_shop":1}})") << boolCall()
                                      << u"shop"_s;
        QTest::newRow("capability true without success")
            << replyJson(R"({"data":{"is_fish_shop":true}})") << boolCall() << u"shop"_s;
        QTest::newRow("capability: data not an object") << replyJson(R"({"data":[1]})") << boolCall()
                                                        << u"ordinary"_s;
        // total given as text is read as a number.
        QTest::newRow("batch") << replyJson(R"({"message":"已提交","data":{"batch_id":"b7","total":"4"}})")
                               << batchCall() << u"b7|4|已提交"_s;
        // With no data the start renders an empty id, 0 and an empty message.
        QTest::newRow("batch: no data") << replyJson(R"({"success":true})") << batchCall() << u"|0|"_s;
        QTest::newRow("status") << replyJson(R"({"data":{"total":3,"finished":true}})") << progressCall()
                                << u"total=3 finished=yes"_s;
        QTest::newRow("clear: no message") << replyJson(R"({"success":true})") << clearCall() << u"message="_s;
        QTest::newRow("clear: message") << replyJson(R"({"success":true,"message":"清空 3 条"})") << clearCall()
                                        << u"message=清空 3 条"_s;
        QTest::newRow("clear: empty body is success") << FakeServer::Response::empty(200) << clearCall()
                                                      << u"message="_s;
        QTest::newRow("recommend without success is accepted")
            << replyJson(R"({"data":{"candidates":[{"cat_name":"耳机"},{"cat_name":"音箱"}]}})") << recommendCall()
            << u"candidates=耳机,音箱"_s;
        QTest::newRow("save: empty body is success")
            << FakeServer::Response::empty(200) << doneCall([] { return API::saveMaterial(4, {}); }) << u"ok"_s;
        QTest::newRow("delete: empty body is success")
            << FakeServer::Response::empty(204) << doneCall([] { return API::deleteMaterial(4); }) << u"ok"_s;
        // An empty body is fine for delete, but a non-object body is a parse error.
        QTest::newRow("delete: an array is unreadable")
            << replyJson("[]") << doneCall([] { return API::deleteMaterial(4); }) << u"error: 数据解析失败"_s;
        QTest::newRow("duplicate: success") << replyJson(R"({"success":true})")
                                            << doneCall([] { return API::duplicateMaterial(4); }) << u"ok"_s;
    }
    void answers() { verifyResponseReplyRow(s); }

    // A number that is not finite never goes out (the JSON writer would make
    // it null).
    void nonFiniteBodyIsRefused()
    {
        s.answerAll(acceptingReply());
        QJsonObject body{{"price", std::numeric_limits<double>::infinity()}};
        QCOMPARE(errorOf([body] { return discard(API::publishSingle(body)); }), u"金额或数量无效"_s);
        // No request reaches the server.
        QCOMPARE(s.server.requests().size(), 0);
    }

    void emptyBatchIdIsRefused()
    {
        s.answerAll(acceptingReply());
        // An empty batch id is refused before anything is sent.
        QCOMPARE(errorOf([] { return discard(API::batchStatus(QString())); }), u"请求参数无效"_s);
        QCOMPARE(s.server.requests().size(), 0);
    }

    // The url is required and the path is optional. An answer without success is refused even when
    // it carries a url.
    void uploadAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path and address") << QByteArray(R"({"success":true,"data":{"paths":["/p.png"],"urls":["/u.png"]}})")
                                          << u"/p.png|/u.png"_s;
        QTest::newRow("address without a path")
            << QByteArray(R"({"success":true,"data":{"urls":["/u.png"]}})") << u"|/u.png"_s;
        QTest::newRow("no address") << QByteArray(R"({"success":true,"data":{"paths":["/p.png"]}})")
                                    << u"error: 图片上传失败"_s;
        QTest::newRow("no success") << QByteArray(R"({"data":{"urls":["/u.png"]}})") << u"error: 图片上传失败"_s;
        QTest::newRow("message") << QByteArray(R"({"success":false,"message":"太大了"})") << u"error: 太大了"_s;
    }
    void uploadAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        s.answerAll(FakeServer::Response::json(answer));
        // An 8x8 PNG keeps the multipart body small.
        const QByteArray png = TestImages::png(QSize(8, 8));
        const QString got = outcome([png] {
            return mapTo(API::uploadProductImage(png), [](const API::ProductImageUpload &u) { return u.path + u'|' + u.url; });
        });
        QCOMPARE(got, expected);
        const FakeServer::Request r = s.only();
        QCOMPARE(r.rawPath, u"/api/v1/product-publish/upload/images"_s);
        // The image travels as a form part named files, with the file name product.png.
        QVERIFY(r.body.contains("name=\"files\"; filename=\"product.png\""));
    }
};

VELMORA_TEST(TestPublishEndpoints)
#include "tst_publishendpoints.moc"
