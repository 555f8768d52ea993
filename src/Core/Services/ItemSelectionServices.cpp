/*
 * Fetches marketplace item lists for picking and reads them into PickItem or SimpleItem values.
 * Requests go through the shared client, directly or via JsonReply::getObject, and lists are read
 * leniently: when RecordJson::objectArray gives no array, the result is empty rather than an
 * error. allSelectableItems either pages through searchItems or makes one request to a separate
 * endpoint. cardItemIds and saveCardItems share one card path: the read is checked with
 * API::checked and the write goes through sendChecked.
 */
#include "Core/Services/ItemSelectionServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/RecordJson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

// The text form of the first usable key: present, not null, not empty as text.
QString firstUsable(const QJsonObject &obj, QLatin1StringView first, QLatin1StringView second)
{
    // The keys are tried in order, and a present key that is empty as text falls through to the
    // second one, so {"title": "", "item_title": "Cup"} gives "Cup".
    for (QLatin1StringView key : {first, second}) {
        const QJsonValue v = obj.value(key);
        if (v.isUndefined() || v.isNull())
            continue;
        const QString text = JsonReply::text(v);
        if (!text.isEmpty())
            return text;
    }
    // When neither key is usable the result is empty text, the same as for a missing key.
    return {};
}

// Reads a JSON list of item objects in order. A value that RecordJson::objectArray gives no array
// for yields an empty list.
QList<API::PickItem> pickItems(const QJsonValue &list)
{
    QList<API::PickItem> out;
    if (const std::optional<QJsonArray> objects = RecordJson::objectArray(list)) {
        out.reserve(objects->size());
        for (const QJsonValue &v : *objects)
            out.append(API::pickItem(v.toObject()));
    }
    return out;
}

QString cardItemsPath(qint64 cardId)
{
    // Both the GET in cardItemIds and the PUT in saveCardItems use this path, so the read and the
    // write address the same resource.
    return u"/api/v1/cards/"_s + RequestPath::segment(cardId) + u"/items"_s;
}

} // namespace

namespace API {

size_t qHash(const PickItem &item, size_t seed)
{
    // Hashes all four fields that the defaulted operator== compares, so equal items hash alike in
    // a QSet or QHash.
    return qHashMulti(seed, item.id, item.title, item.price, item.image);
}

PickItem pickItem(const QJsonObject &obj)
{
    PickItem item;
    const QJsonValue id = obj.value("item_id"_L1);
    // A missing "item_id" gives an empty id. A present null, bool, array or object also gives an
    // empty id through JsonReply::text.
    item.id = id.isUndefined() ? QString() : JsonReply::text(id);
    item.title = firstUsable(obj, "title"_L1, "item_title"_L1);
    item.price = firstUsable(obj, "price"_L1, "item_price"_L1);
    item.image = firstUsable(obj, "image"_L1, "item_image"_L1);
    return item;
}

QCoro::Task<QList<SimpleItem>> items(QString accountId, CancelToken cancel)
{
    const QString path = u"/api/v1/items/cookie/"_s + RequestPath::segment(accountId);
    // This raw send has no envelope check: the answer's "success" is never read.
    const QByteArray reply = co_await c().send(HTTPMethod::GET, path, {}, std::nullopt, JsonReply::kJsonType,
                                               std::nullopt, std::move(cancel));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    // Only a body that is not JSON throws. Valid JSON of another shape gives an empty list below.
    if (error.error != QJsonParseError::NoError)
        throw APIError(JsonReply::kUnreadable);

    // A top-level array is read first, then an object's "items". Any other shape leaves the list
    // unset and the result empty.
    std::optional<QJsonArray> list;
    if (doc.isArray())
        list = RecordJson::objectArray(doc.array());
    else if (doc.isObject())
        list = RecordJson::objectArray(doc.object().value("items"_L1));

    QList<SimpleItem> out;
    if (list) {
        out.reserve(list->size());
        for (const QJsonValue &v : *list)
            out.append(SimpleItem::fromJson(v.toObject()));
    }
    co_return out;
}

QCoro::Task<PickItemPage> searchItems(QString keyword, std::optional<QString> accountId, int page,
                                      int pageSize, CancelToken cancel)
{
    // Page and size are always sent. For example, page 2, size 100, account "a1" and keyword "tea"
    // give "page=2&page_size=100&cookie_id=a1&keyword=tea", with the values escaped by queryValue.
    QString query = u"page="_s + QString::number(page) + u"&page_size="_s + QString::number(pageSize);
    if (accountId && !accountId->isEmpty())
        query += u"&cookie_id="_s + RequestPath::queryValue(*accountId);
    if (!keyword.isEmpty())
        query += u"&keyword="_s + RequestPath::queryValue(keyword);
    const QJsonObject reply =
        co_await JsonReply::getObject(u"/api/v1/items/paginated?"_s + query, std::move(cancel));

    PickItemPage out;
    out.items = pickItems(reply.value("data"_L1));
    // A missing or non-whole "total_pages" gives 1, and 0 or less is raised to 1, so the paging
    // loop can always stop at its first page.
    out.totalPages = std::max<qint64>(1, RecordJson::wholeNumber(reply.value("total_pages"_L1)).value_or(1));
    co_return out;
}

QCoro::Task<QList<PickItem>> allSelectableItems(QString keyword, std::optional<QString> accountId,
                                                CancelToken cancel)
{
    // The cancel token is copied into each page request rather than moved, because every page
    // needs it.
    if (accountId && !accountId->isEmpty()) {
        QList<PickItem> all;
        for (int page = 1;; ++page) {
            const PickItemPage current =
                co_await searchItems(keyword, accountId, page, kSelectablePageSize, cancel);
            all.append(current.items);
            // With total_pages 3 the loop reads pages 1 to 3. With 500 it stops after page 200. A
            // page that throws ends the call, and the pages already read are dropped.
            if (page >= current.totalPages || page >= kSelectableMaxPages)
                break;
        }
        co_return all;
    }

    // Without an account the call makes one request, and its items are under "list" rather than
    // "data".
    QString path = u"/api/v1/items/selectable/all"_s;
    if (!keyword.isEmpty())
        path += u"?keyword="_s + RequestPath::queryValue(keyword);
    const QJsonObject reply = co_await JsonReply::getObject(path, std::move(cancel));
    co_return pickItems(reply.value("list"_L1));
}

QCoro::Task<QList<PickItem>> itemsByCard(qint64 cardId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(
        u"/api/v1/items/by-card/"_s + RequestPath::segment(cardId), std::move(cancel));
    co_return pickItems(reply.value("list"_L1));
}

QCoro::Task<QStringList> cardItemIds(qint64 cardId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(cardItemsPath(cardId), std::move(cancel));
    // This throws on a refusal with the server's message or "加载关联商品失败". The reply itself is read
    // below.
    API::checked(reply, u"加载关联商品失败"_s);

    QJsonArray ids;
    const QJsonValue data = reply.value("data"_L1);
    // "data.item_ids" is used first, then a top-level "item_ids". When neither is an array the
    // list is empty.
    if (data.isObject() && data.toObject().value("item_ids"_L1).isArray())
        ids = data.toObject().value("item_ids"_L1).toArray();
    else if (reply.value("item_ids"_L1).isArray())
        ids = reply.value("item_ids"_L1).toArray();

    QStringList out;
    out.reserve(ids.size());
    // Numeric ids become decimal text. Other values are kept in place as empty strings.
    for (const QJsonValue &v : ids)
        out.append(JsonReply::text(v));
    co_return out;
}

QCoro::Task<void> saveCardItems(qint64 cardId, QStringList itemIds, CancelToken cancel)
{
    // Ids are sent as JSON strings in the given order, including ones that look numeric.
    QJsonArray ids;
    for (const QString &id : itemIds)
        ids.append(id);
    const QJsonObject body{{u"item_ids"_s, ids}};
    // An empty 2xx answer is success. A refusal without a message throws "保存失败".
    co_await JsonReply::sendChecked(HTTPMethod::PUT, cardItemsPath(cardId), body, u"保存失败"_s, std::move(cancel));
}

} // namespace API
