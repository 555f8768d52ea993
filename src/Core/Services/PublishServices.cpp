/*
 * Implements the product-publishing calls under "/api/v1/product-publish". They cover single and
 * batch publishing, batch progress, the publish logs, category recommendation, the material
 * library (list, save, copy and delete), the account capability check and product image upload.
 * Reads go through JsonReply::getObject and most writes through publishCall. API::data then checks
 * the answer and yields its "data" object, using the given text as the fallback message.
 * publishSingle and uploadProductImage send directly and read "success" and "message" themselves.
 * Path pieces pass through RequestPath::segment and query strings through RequestPath::queryText,
 * and every JSON body passes requireFinite before it is sent.
 */
#include "Core/Services/PublishServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kPublishRoot = QStringLiteral("/api/v1/product-publish");

// The reply of a single publish, read leniently; every key may be missing.
struct PublishSingleReply
{
    // ok defaults to false, so a reply without "success" counts as a failure.
    bool ok = false;
    QString message;
    QString url;

    static PublishSingleReply fromJson(const QJsonObject &obj)
    {
        PublishSingleReply r;
        r.ok = Lenient::boolean(obj, u"success", false);
        r.message = Lenient::str(obj, u"message");
        const QJsonValue data = obj.value("data"_L1);
        // The url is read only from data.item_url; it can be empty even on success and is returned
        // as it stands.
        if (data.isObject())
            r.url = Lenient::str(data.toObject(), u"item_url");
        return r;
    }
};

// Sends a request of the envelope road and returns the answer object.
// `emptyIsSuccess`: a 2xx with an empty body is an empty object (saves and
// deletes); otherwise it is "数据解析失败".
QCoro::Task<QJsonObject> publishCall(HTTPMethod method, QString path, std::optional<QJsonObject> body,
                                     bool emptyIsSuccess, CancelToken cancel)
{
    // Calls without a body send no bytes at all. A body is checked for non-finite numbers before
    // it is serialized, so it is refused before any request is made.
    std::optional<QByteArray> bytes;
    if (body) {
        JsonReply::requireFinite(*body);
        bytes = JsonReply::body(*body);
    }
    const QByteArray reply = co_await API::c().send(method, std::move(path), {}, std::move(bytes),
                                                    JsonReply::kJsonType, std::nullopt, std::move(cancel));
    // The reply is trimmed first, so a body of only whitespace also counts as empty. Without
    // emptyIsSuccess, such a body goes on to JsonReply::object.
    if (emptyIsSuccess && reply.trimmed().isEmpty())
        co_return QJsonObject();
    co_return JsonReply::object(reply);
}

// The elements of a list of objects; anything else reads as no element.
QList<QJsonObject> pubObjects(const QJsonValue &value)
{
    return JsonReply::objects(value).value_or(QList<QJsonObject>());
}

// "total_pages", raised to 1.
qint64 pubTotalPages(const QJsonObject &data)
{
    // Any value below 1 is raised to 1: for example, 0 gives 1 and 5 stays 5.
    return std::max<qint64>(1, PJ::integer(data.value("total_pages"_L1)));
}

QJsonArray pubIdArray(const QList<qint64> &ids)
{
    // The ids are written as JSON numbers in the order given; duplicates are kept.
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

} // namespace

namespace API {

QCoro::Task<PublishSingleResult> publishSingle(QJsonObject body, CancelToken cancel,
                                               std::chrono::milliseconds timeout)
{
    // A number that is not finite would be written as null: refuse it here.
    JsonReply::requireFinite(body);
    const QByteArray json = JsonReply::body(body);
    const Query none;
    // Unlike publishCall, this call passes the caller's own time-out.
    const QByteArray bytes = co_await API::c().send(HTTPMethod::POST, kPublishRoot + u"/publish/single"_s, none, json,
                                                    JsonReply::kJsonType, timeout, std::move(cancel));
    const PublishSingleReply reply = APIClient::decode<PublishSingleReply>(bytes);
    if (!reply.ok)
        throw APIError(reply.message.isEmpty() ? u"发布失败"_s : reply.message);
    co_return PublishSingleResult{reply.message.isEmpty() ? u"商品发布成功"_s : reply.message, reply.url};
}

QCoro::Task<PublishBatchStart> publishBatch(QStringList accountIds, QList<qint64> materialIds, CancelToken cancel)
{
    // Account ids go out as JSON strings and material ids as JSON numbers.
    const QJsonObject body{{"account_ids", QJsonArray::fromStringList(accountIds)},
                           {"material_ids", pubIdArray(materialIds)}};
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::POST, kPublishRoot + u"/publish/batch"_s, body, false,
                                                   std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"提交批量发布失败"_s);
    // batch_id and total come from "data", while the message comes from the top level of the
    // reply.
    co_return PublishBatchStart{PJ::str(data.value("batch_id"_L1)), PJ::integer(data.value("total"_L1)),
                                PJ::str(reply.value("message"_L1))};
}

QCoro::Task<BatchProgress> batchStatus(QString batchId, CancelToken cancel)
{
    const QString path = kPublishRoot + u"/publish/batch/"_s + RequestPath::segment(batchId) + u"/status"_s;
    QCoro::Task<QJsonObject> call = JsonReply::getObject(path, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    co_return BatchProgress::fromJson(API::data(reply, u"查询进度失败"_s));
}

QCoro::Task<PublishLogPage> publishLogs(qint64 page, QString accountId, QString status, CancelToken cancel)
{
    // The page size is fixed at 20. account_id and status are added only when they are not empty.
    QList<std::pair<QString, QString>> items{{u"page"_s, QString::number(page)}, {u"page_size"_s, u"20"_s}};
    if (!accountId.isEmpty())
        items.append({u"account_id"_s, accountId});
    if (!status.isEmpty())
        items.append({u"status"_s, status});
    const QString path = kPublishRoot + u"/logs?"_s + RequestPath::queryText(items);
    QCoro::Task<QJsonObject> call = JsonReply::getObject(path, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"加载发布日志失败"_s);
    PublishLogPage out;
    for (const QJsonObject &row : pubObjects(data.value("list"_L1)))
        out.items.append(PublishLogItem::fromJson(row));
    out.totalPages = pubTotalPages(data);
    co_return out;
}

QCoro::Task<QString> clearPublishLogs(QString mode, CancelToken cancel)
{
    // The mode travels in the query of a DELETE with no body. An empty reply reaches API::data as
    // an empty object, and the top-level message is returned, which may be empty.
    const QString path = kPublishRoot + u"/logs/clear?"_s + RequestPath::queryText({{u"mode"_s, mode}});
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::DELETE, path, std::nullopt, true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"清空失败"_s);
    co_return PJ::str(reply.value("message"_L1));
}

QCoro::Task<QList<CategoryCandidate>> recommendCategory(QString title, QString description,
                                                        std::optional<QString> accountId, CancelToken cancel)
{
    QJsonObject body{{"title", title}, {"description", description}};
    // An account id that is present but empty is treated as absent, so no "account_id" key is
    // sent.
    if (accountId && !accountId->isEmpty())
        body.insert("account_id", *accountId);
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::POST, kPublishRoot + u"/category/recommend"_s, body,
                                                   false, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"分类推荐失败"_s);
    QList<CategoryCandidate> out;
    for (const QJsonObject &candidate : pubObjects(data.value("candidates"_L1)))
        out.append(CategoryCandidate::fromJson(candidate));
    co_return out;
}

QCoro::Task<MaterialPage> materials(qint64 page, QString title, qint64 pageSize, std::optional<qint64> categoryFilter,
                                    CancelToken cancel)
{
    QList<std::pair<QString, QString>> items{{u"page"_s, QString::number(page)},
                                             {u"page_size"_s, QString::number(pageSize)}};
    // A negative filter selects the uncategorized materials. For example, -1 sends
    // uncategorized=true and no category id, 0 or above sends material_category_id, and no filter
    // sends neither.
    if (categoryFilter) {
        if (*categoryFilter < 0)
            items.append({u"uncategorized"_s, u"true"_s});
        else
            items.append({u"material_category_id"_s, QString::number(*categoryFilter)});
    }
    if (!title.isEmpty())
        items.append({u"title"_s, title});
    const QString path = kPublishRoot + u"/materials?"_s + RequestPath::queryText(items);
    QCoro::Task<QJsonObject> call = JsonReply::getObject(path, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"加载素材失败"_s);
    MaterialPage out;
    for (const QJsonObject &row : pubObjects(data.value("list"_L1)))
        out.items.append(Material::fromJson(row));
    out.totalPages = pubTotalPages(data);
    co_return out;
}

QCoro::Task<void> saveMaterial(std::optional<qint64> id, QJsonObject body, CancelToken cancel)
{
    // With an id the call is a PUT to "/materials/<id>"; without one it is a POST to "/materials".
    const HTTPMethod method = id ? HTTPMethod::PUT : HTTPMethod::POST;
    const QString path = id ? kPublishRoot + u"/materials/"_s + RequestPath::segment(*id) : kPublishRoot + u"/materials"_s;
    QCoro::Task<QJsonObject> call = publishCall(method, path, body, true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"保存失败"_s);
}

QCoro::Task<void> duplicateMaterial(qint64 id, CancelToken cancel)
{
    const QString path = kPublishRoot + u"/materials/"_s + RequestPath::segment(id) + u"/duplicate"_s;
    // Sends an empty JSON object as the body rather than no body.
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::POST, path, QJsonObject(), true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"复制失败"_s);
}

QCoro::Task<void> deleteMaterial(qint64 id, CancelToken cancel)
{
    const QString path = kPublishRoot + u"/materials/"_s + RequestPath::segment(id);
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::DELETE, path, std::nullopt, true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"删除失败"_s);
}

QCoro::Task<void> deleteMaterials(QList<qint64> ids, CancelToken cancel)
{
    // Batch deletion is a POST carrying the ids in the body, not a DELETE.
    const QJsonObject body{{"ids", pubIdArray(ids)}};
    QCoro::Task<QJsonObject> call = publishCall(HTTPMethod::POST, kPublishRoot + u"/materials/batch-delete"_s, body,
                                                   true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"批量删除失败"_s);
}

QCoro::Task<bool> isFishShop(QString accountId, CancelToken cancel)
{
    const QString path = kPublishRoot + u"/accounts/"_s + RequestPath::segment(accountId) + u"/capability"_s;
    QCoro::Task<QJsonObject> call = JsonReply::getObject(path, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"账号发布能力检测失败"_s);
    // A missing "is_fish_shop" reads as false.
    co_return PJ::boolean(data.value("is_fish_shop"_L1), false);
}

QCoro::Task<ProductImageUpload> uploadProductImage(QByteArray data, CancelToken cancel)
{
    // The image is prepared first. Its extension and type name the uploaded file, so an ext of
    // "png" gives "product.png".
    const PreparedImage image = co_await API::prepareImage(std::move(data));
    MultipartForm form;
    form.addFile(u"files"_s, UploadFile{u"product."_s + image.ext, image.mime, image.bytes});
    const Query none;
    // A multipart POST with the form's own content type and the image-upload time-out.
    const QByteArray bytes = co_await API::c().send(HTTPMethod::POST, kPublishRoot + u"/upload/images"_s, none,
                                                    form.body(), form.contentType(), JsonReply::kImageUploadTimeout,
                                                    std::move(cancel));
    // The reply must parse to a JSON object, otherwise the call fails with "数据解析失败：应为 JSON 对象".
    // Only the first entry of "paths" and of "urls" is kept.
    const QJsonValue parsed = APIClient::parseJson(bytes);
    if (!parsed.isObject())
        throw APIError(u"数据解析失败：应为 JSON 对象"_s);
    const QJsonObject reply = parsed.toObject();
    const bool ok = Lenient::boolean(reply, u"success", false);
    const QString message = Lenient::str(reply, u"message");
    const QJsonObject payload = reply.value("data"_L1).toObject();
    const QJsonArray paths = payload.value("paths"_L1).toArray();
    const QJsonArray urls = payload.value("urls"_L1).toArray();
    ProductImageUpload out;
    out.path = paths.isEmpty() ? QString() : Lenient::str(paths.first());
    out.url = urls.isEmpty() ? QString() : Lenient::str(urls.first());
    // Success needs both the success flag and a non-empty first url; an empty path alone does not
    // fail. Otherwise the call throws the server's message, or "图片上传失败" if there is none.
    if (ok && !out.url.isEmpty())
        co_return out;
    throw APIError(message.isEmpty() ? u"图片上传失败"_s : message);
}

} // namespace API
