/*
 * Manages image folders and their items under /api/v1/image-packs. Most calls go through packCall,
 * which serialises an optional JSON body, sets the content type only when there is a body, sends
 * via API::c() and returns the checked "data". emptyIsDone lets writes accept an empty 2xx answer.
 * The item list pages until the collected count reaches the server's total or the page cap is hit.
 * Moving items reads the top-level message itself. The upload goes through uploadMany, and
 * readImagePackUpload turns the answer into counts and the first failure reason.
 */
#include "Core/Services/ImagePackServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kPacksRoot = QStringLiteral("/api/v1/image-packs");

QString packPath(qint64 packId)
{
    // Example: folder 7 gives "/api/v1/image-packs/7".
    return kPacksRoot + u'/' + RequestPath::segment(packId);
}

QJsonArray packIdArray(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

// Sends one request and checks its envelope: the answer's "data" (undefined
// when absent). With `emptyIsDone` a 2xx with an empty body is success.
QCoro::Task<QJsonValue> packCall(HTTPMethod method, QString path, Query query, std::optional<QJsonObject> body,
                                 QString fail, bool emptyIsDone, CancelToken cancel)
{
    std::optional<QByteArray> bytes;
    // Stays empty when there is no body, so body-less calls send no JSON content type.
    QString type;
    if (body) {
        bytes = JsonReply::body(*body);
        type = JsonReply::kJsonType;
    }
    const QByteArray answer = co_await API::c().send(method, std::move(path), std::move(query), std::move(bytes),
                                                     std::move(type), std::nullopt, std::move(cancel));
    // Only writes pass emptyIsDone = true; reads always go on to JsonReply::object, even with an
    // empty answer.
    if (emptyIsDone && answer.trimmed().isEmpty())
        co_return QJsonValue(QJsonValue::Undefined);
    const QJsonObject reply = JsonReply::object(answer);
    co_return API::checkedData(reply, fail);
}

} // namespace

namespace API {

QCoro::Task<QList<ImagePack>> imagePacks(CancelToken cancel)
{
    // emptyIsDone is false: the folder list must be a real answer.
    QCoro::Task<QJsonValue> call =
        packCall(HTTPMethod::GET, kPacksRoot, {}, std::nullopt, u"加载文件夹失败"_s, false, std::move(cancel));
    const QJsonValue data = co_await std::move(call);
    QList<ImagePack> out;
    for (const QJsonObject &row : JsonReply::objects(data).value_or(QList<QJsonObject>()))
        out.append(ImagePack::fromJson(row));
    co_return out;
}

QCoro::Task<qint64> createImagePack(QString name, CancelToken cancel)
{
    const QJsonObject body{{"name", name}};
    QCoro::Task<QJsonValue> call =
        packCall(HTTPMethod::POST, kPacksRoot, {}, body, u"创建失败"_s, false, std::move(cancel));
    const QJsonValue data = co_await std::move(call);
    // The id is taken from "data"."id"; when "data" is not an object the result is 0.
    co_return data.isObject() ? PJ::integer(data.toObject().value("id"_L1)) : 0;
}

QCoro::Task<void> renameImagePack(qint64 packId, QString name, CancelToken cancel)
{
    const QJsonObject body{{"name", name}};
    QCoro::Task<QJsonValue> call =
        packCall(HTTPMethod::PUT, packPath(packId), {}, body, u"重命名失败"_s, true, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> setImagePackCover(qint64 packId, qint64 itemId, CancelToken cancel)
{
    // Same PUT path as renaming the folder; only the body field differs.
    const QJsonObject body{{"cover_item_id", itemId}};
    QCoro::Task<QJsonValue> call =
        packCall(HTTPMethod::PUT, packPath(packId), {}, body, u"设置封面失败"_s, true, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> deleteImagePack(qint64 packId, std::optional<qint64> moveTo, CancelToken cancel)
{
    Query query;
    // Without moveTo no "move_to" is sent at all.
    if (moveTo)
        query.insert(u"move_to"_s, QString::number(*moveTo));
    QCoro::Task<QJsonValue> call = packCall(HTTPMethod::DELETE, packPath(packId), std::move(query), std::nullopt,
                                            u"删除失败"_s, true, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<QList<ImagePackItem>> imagePackItems(qint64 packId, CancelToken cancel)
{
    QList<ImagePackItem> out;
    const QString path = packPath(packId) + u"/items"_s;
    // A page that adds no items does not stop the loop by itself; only reaching "total" or the
    // page cap does. cancel is not moved because every page reuses it.
    for (int page = 1; page <= kImagePackMaxPages; ++page) {
        const Query query{{u"page"_s, QString::number(page)}, {u"page_size"_s, QString::number(kImagePackPageSize)}};
        QCoro::Task<QJsonValue> call =
            packCall(HTTPMethod::GET, path, query, std::nullopt, u"加载图片失败"_s, false, cancel);
        const QJsonValue data = co_await std::move(call);
        const QJsonObject object = data.isObject() ? data.toObject() : QJsonObject();
        for (const QJsonObject &row : JsonReply::objects(object.value("items"_L1)).value_or(QList<QJsonObject>()))
            out.append(ImagePackItem::fromJson(row));
        const qint64 total = PJ::integer(object.value("total"_L1));
        // Compares the running count over all pages with the server's total, not the current
        // page's size.
        if (out.size() >= total)
            break;
    }
    co_return out;
}

QCoro::Task<QString> moveImagePackItems(QList<qint64> ids, qint64 to, CancelToken cancel)
{
    // The ids keep the caller's order; the target folder goes in the same body.
    const QJsonObject body{{"item_ids", packIdArray(ids)}, {"target_pack_id", to}};
    const QByteArray bytes = JsonReply::body(body);
    const QByteArray answer = co_await API::c().send(HTTPMethod::POST, kPacksRoot + u"/items/move"_s, {}, bytes,
                                                     JsonReply::kJsonType, std::nullopt, std::move(cancel));
    // An empty answer counts as success with no message and skips the envelope check.
    if (answer.trimmed().isEmpty())
        co_return QString();
    const QJsonObject reply = JsonReply::object(answer);
    // The checked "data" is discarded; the message is read from the answer's top level.
    API::checkedData(reply, u"移动失败"_s);
    co_return PJ::str(reply.value("message"_L1));
}

QCoro::Task<void> deleteImagePackItems(QList<qint64> ids, CancelToken cancel)
{
    const QJsonObject body{{"item_ids", packIdArray(ids)}};
    QCoro::Task<QJsonValue> call = packCall(HTTPMethod::POST, kPacksRoot + u"/items/delete"_s, {}, body,
                                            u"删除失败"_s, true, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> renameImagePackItem(qint64 itemId, QString name, CancelToken cancel)
{
    const QJsonObject body{{"name", name}};
    QCoro::Task<QJsonValue> call = packCall(HTTPMethod::PUT, kPacksRoot + u"/items/"_s + RequestPath::segment(itemId),
                                            {}, body, u"重命名失败"_s, true, std::move(cancel));
    co_await std::move(call);
}

ImagePackUploadResult readImagePackUpload(const QJsonObject &answer)
{
    const QJsonValue rawData = answer.value("data"_L1);
    const QJsonObject data = rawData.isObject() ? rawData.toObject() : QJsonObject();
    // Throws only when "data" is empty or missing and the answer is refused. A refused answer that
    // still carries a data object is read as counts.
    if (data.isEmpty() && JsonReply::refused(answer)) {
        const QString message = PJ::str(answer.value("message"_L1));
        throw APIError(message.isEmpty() ? u"上传失败"_s : message);
    }
    ImagePackUploadResult out;
    // Per-upload counts come from inside "data", whose "success" is a count here, unlike the
    // boolean in each result entry.
    out.ok = PJ::integer(data.value("success"_L1));
    out.skipped = PJ::integer(data.value("skipped"_L1));
    out.failed = PJ::integer(data.value("failed"_L1));
    const QJsonValue results = data.value("results"_L1);
    if (results.isArray()) {
        for (const QJsonValue &entry : results.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject result = entry.toObject();
            const QJsonValue success = result.value("success"_L1);
            const QJsonValue skipped = result.value("skipped"_L1);
            // The reason is the message of the first entry whose "success" is boolean false and
            // which is not marked skipped true. Example: [{success:false, skipped:true},
            // {success:false, message:"x"}] gives "x". A non-boolean "success" is ignored.
            if (success.isBool() && !success.toBool() && !(skipped.isBool() && skipped.toBool())) {
                out.reason = PJ::str(result.value("message"_L1));
                break;
            }
        }
    }
    return out;
}

QCoro::Task<ImagePackUploadResult> uploadImagePackItems(qint64 packId, QList<UploadFile> files, CancelToken cancel)
{
    // All files go out in one request under the multipart field "files".
    const QJsonObject answer = co_await API::c().uploadMany(packPath(packId) + u"/items"_s, u"files"_s,
                                                            std::move(files), std::move(cancel));
    co_return readImagePackUpload(answer);
}

} // namespace API
