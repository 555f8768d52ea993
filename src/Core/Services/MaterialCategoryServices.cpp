/*
 * Calls the material-category endpoints under one root path. The read goes through
 * JsonReply::getObject and API::data. Writes build a compact JSON body with JsonReply::body, send
 * it through API::c(), and read the answer with JsonReply::object and then API::data or
 * API::checkedData. Delete and save accept an empty 2xx body as success before any parsing.
 */
#include "Core/Services/MaterialCategoryServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The assign path and the per-id paths extend this root.
const QString kCategoriesRoot = QStringLiteral("/api/v1/material-categories");

} // namespace

namespace API {

QCoro::Task<MaterialCategoryList> materialCategories(CancelToken cancel)
{
    QCoro::Task<QJsonObject> call = JsonReply::getObject(kCategoriesRoot, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    const QJsonObject data = API::data(reply, u"加载分类失败"_s);
    MaterialCategoryList out;
    // A "list" that is not an array of objects becomes an empty list rather than a failure.
    // Because objects() is all or nothing, one non-object element drops every category.
    for (const QJsonObject &row : JsonReply::objects(data.value("list"_L1)).value_or(QList<QJsonObject>()))
        out.list.append(MaterialCategory::fromJson(row));
    out.uncategorized = PJ::integer(data.value("uncategorized"_L1));
    co_return out;
}

QCoro::Task<qint64> assignMaterialCategory(QList<qint64> materialIds, qint64 categoryId, CancelToken cancel)
{
    QJsonArray ids;
    for (qint64 id : std::as_const(materialIds))
        ids.append(id);
    // For example, ids [4, 7] into category 2 give {"material_ids":[4,7],"category_id":2}.
    const QJsonObject body{{"material_ids", ids}, {"category_id", categoryId}};
    const QByteArray bytes = JsonReply::body(body);
    const Query none;
    const QByteArray answer = co_await API::c().send(HTTPMethod::POST, kCategoriesRoot + u"/assign"_s, none, bytes,
                                                     JsonReply::kJsonType, std::nullopt, std::move(cancel));
    // Unlike delete and save, an empty answer is not accepted here: JsonReply::object throws
    // "数据解析失败" on it.
    const QJsonObject reply = JsonReply::object(answer);
    const QJsonObject data = API::data(reply, u"归类失败"_s);
    co_return PJ::integer(data.value("assigned"_L1));
}

QCoro::Task<void> deleteMaterialCategory(qint64 categoryId, std::optional<qint64> moveTo, CancelToken cancel)
{
    Query query;
    // The move_to key is sent only when a target is given; otherwise the query stays empty.
    if (moveTo)
        query.insert(u"move_to"_s, QString::number(*moveTo));
    const QByteArray answer = co_await API::c().send(HTTPMethod::DELETE,
                                                     kCategoriesRoot + u'/' + RequestPath::segment(categoryId),
                                                     std::move(query), std::nullopt, QString(), std::nullopt,
                                                     std::move(cancel));
    // An empty 2xx answer returns before parsing, so it cannot fail as unreadable.
    if (answer.trimmed().isEmpty())
        co_return;
    API::checkedData(JsonReply::object(answer), u"删除失败"_s);
}

QCoro::Task<void> saveMaterialCategory(std::optional<qint64> id, QJsonObject body, CancelToken cancel)
{
    // With id 5 this is a PUT to ".../material-categories/5"; without an id it is a POST to the
    // root.
    const QString path = id ? kCategoriesRoot + u'/' + RequestPath::segment(*id) : kCategoriesRoot;
    const Query none;
    QCoro::Task<QByteArray> call = API::c().send(id ? HTTPMethod::PUT : HTTPMethod::POST, path, none,
                                                 JsonReply::body(body), JsonReply::kJsonType, std::nullopt,
                                                 std::move(cancel));
    const QByteArray answer = co_await std::move(call);
    // The save needs nothing back: an empty 2xx says it was done.
    if (answer.trimmed().isEmpty())
        co_return;
    API::checkedData(JsonReply::object(answer), u"保存失败"_s);
}

} // namespace API
