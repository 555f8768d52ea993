/*
 * Wraps the server's item endpoints, all below kItems, for the item pages. Item-scoped addresses
 * come from itemPath, with the account and item ids encoded as path segments. Bodyless reads go
 * through readData, which hands back what data() yields from the reply object. Writes with a JSON
 * body go through writeData, which runs the same envelope check and returns the whole reply so
 * callers can read its top-level "message". shopItems and syncItems read their replies directly
 * because their counts sit beside "data", not inside it.
 */
#include "Core/Services/ShopItemServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Ends with a slash, so both itemPath and the fixed batch, paginated and delete addresses are
// appended straight after it.
const QString kItems = u"/api/v1/items/"_s;

// For ids of plain letters and digits, ("acc1", "42", "/price") gives
// "/api/v1/items/acc1/42/price". The tail is appended as given, so callers pass it with its
// leading slash and encode it themselves.
QString itemPath(const QString &accountId, const QString &itemId, const QString &tail = {})
{
    return kItems + RequestPath::segment(accountId) + u'/' + RequestPath::segment(itemId) + tail;
}

// A bodyless GET or DELETE read as {"success", "message", "data"}.
QCoro::Task<QJsonObject> readData(HTTPMethod method, QString path, QString fallback, CancelToken cancel)
{
    // The body argument is empty, so this serves only GET and DELETE calls that carry no JSON
    // body.
    const QByteArray bytes = co_await APIClient::shared().send(method, path, {}, std::nullopt, JsonReply::kJsonType,
                                                               std::nullopt, cancel);
    co_return data(JsonReply::object(bytes), fallback);
}

// A request with a JSON body; returns the whole reply object once it passed.
QCoro::Task<QJsonObject> writeData(HTTPMethod method, QString path, QJsonObject body, QString fallback,
                                   CancelToken cancel)
{
    const QJsonValue reply = co_await APIClient::shared().jsonAny(method, path, body, cancel);
    const QJsonObject obj = JsonReply::object(reply);
    // The result is dropped and only the check matters; the caller gets the full object so it can
    // read "message" beside "data".
    data(obj, fallback);
    co_return obj;
}

// An empty or missing "message" gives the caller's text, so {"success": true, "message": ""} still
// yields a readable confirmation.
QString messageOrText(const QJsonObject &obj, const QString &success)
{
    const QString message = PJ::str(obj.value("message"_L1));
    return message.isEmpty() ? success : message;
}

// Wraps the single item id in a one-element "item_ids" array, so the batch endpoints serve a
// one-item action.
QJsonObject accountAndItems(const QString &accountId, const QString &itemId)
{
    QJsonObject body;
    body.insert(u"cookie_id"_s, accountId);
    body.insert(u"item_ids"_s, QJsonArray{itemId});
    return body;
}

// Builds the query in a fixed order. For example, page 2, an empty account, the keyword "  phone "
// and polished true give "page=2&page_size=20&keyword=phone&is_polished=true". Filters that are
// none are left out entirely rather than sent as false.
QString itemListQuery(qint64 page, const QString &accountId, const QString &keyword, std::optional<bool> polished,
                      std::optional<bool> multiSpec, std::optional<bool> multiQty)
{
    QString query = u"page="_s + QString::number(page) + u"&page_size=20"_s;
    if (!accountId.isEmpty())
        query += u"&cookie_id="_s + RequestPath::queryValue(accountId);
    if (const QString trimmed = Blanks::trimmed(keyword); !trimmed.isEmpty())
        query += u"&keyword="_s + RequestPath::queryValue(trimmed);
    // Maps each filter to its query key, so all three share the one loop that writes "true" or
    // "false".
    const std::pair<const char *, std::optional<bool>> filters[] = {
        {"is_polished", polished}, {"is_multi_spec", multiSpec}, {"multi_quantity_delivery", multiQty}};
    for (const auto &[key, value] : filters) {
        if (value)
            query += u'&' + QLatin1String(key) + u'=' + (*value ? u"true"_s : u"false"_s);
    }
    return query;
}

} // namespace

QCoro::Task<ShopItemPage> shopItems(qint64 page, QString accountId, QString keyword, std::optional<bool> polished,
                                    std::optional<bool> multiSpec, std::optional<bool> multiQty, CancelToken cancel)
{
    const QString query = itemListQuery(page, accountId, keyword, polished, multiSpec, multiQty);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, kItems + u"paginated?"_s + query, {},
                                                               std::nullopt, JsonReply::kJsonType, std::nullopt, cancel);
    const QJsonObject obj = JsonReply::object(bytes);
    // A false "success" throws with the server's message exactly as it stands, with no fallback
    // text.
    if (JsonReply::isFalse(obj))
        throw APIError(PJ::str(obj.value("message"_L1)));
    ShopItemPage result;
    // If "data" is not a list of objects, the page comes back with no items but still carries the
    // counts below.
    if (const auto list = JsonReply::objects(obj.value("data"_L1))) {
        for (const QJsonObject &o : *list)
            result.items.append(ShopItem::fromJson(o));
    }
    // Clamped so the pager always has a page: a missing or zero "total_pages" becomes 1. "total"
    // is not clamped.
    result.totalPages = std::max<qint64>(1, PJ::integer(obj.value("total_pages"_L1)));
    result.total = PJ::integer(obj.value("total"_L1));
    co_return result;
}

QCoro::Task<QString> syncItems(QString accountId, CancelToken cancel)
{
    QJsonObject body;
    // An empty account id sends an empty object, which the server takes as every account.
    if (!accountId.isEmpty())
        body.insert(u"cookie_id"_s, accountId);
    const QJsonValue reply =
        co_await APIClient::shared().jsonAny(HTTPMethod::POST, kItems + u"get-all-from-account"_s, body, cancel);
    const QJsonObject obj = JsonReply::object(reply);
    if (JsonReply::isFalse(obj))
        JsonReply::refuse(PJ::str(obj.value("message"_L1)), u"同步失败"_s);
    const qint64 total = PJ::integer(obj.value("total_count"_L1));
    const qint64 saved = PJ::integer(obj.value("saved_count"_L1));
    // Counts win over the server's text whenever either one is positive. For example, total 12 and
    // saved 3 give "已获取 12 个商品，入库 3 个". With both at zero, the result is the message, or "同步完成".
    if (total > 0 || saved > 0)
        co_return u"已获取 %1 个商品，入库 %2 个"_s.arg(total).arg(saved);
    co_return messageOrText(obj, u"同步完成"_s);
}

QCoro::Task<void> setItemFlag(QString accountId, QString itemId, QString segment, QString key, bool value,
                              CancelToken cancel)
{
    QJsonObject body;
    body.insert(key, value);
    // Only the segment is encoded here; the key goes into the body unchanged. For example, segment
    // "polish" with key "is_polished" and true sends a PUT to ".../acc1/42/polish" with
    // {"is_polished": true}.
    const QString path = itemPath(accountId, itemId, u'/' + RequestPath::segment(segment));
    co_await writeData(HTTPMethod::PUT, path, body, u"操作失败"_s, cancel);
}

QCoro::Task<QString> offlineItem(QString accountId, QString itemId, CancelToken cancel)
{
    const QJsonObject obj = co_await writeData(HTTPMethod::POST, kItems + u"batch-offline"_s,
                                               accountAndItems(accountId, itemId), u"下架失败"_s, cancel);
    // Returns the server's message, or "已下架" when it sends none.
    co_return messageOrText(obj, u"已下架"_s);
}

QCoro::Task<QString> deleteXianyuItem(QString accountId, QString itemId, CancelToken cancel)
{
    const QJsonObject obj = co_await writeData(HTTPMethod::POST, kItems + u"batch-delete-xianyu"_s,
                                               accountAndItems(accountId, itemId), u"删除失败"_s, cancel);
    co_return messageOrText(obj, u"已删除平台商品"_s);
}

QCoro::Task<void> deleteLocalItem(QString accountId, QString itemId, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"cookie_id"_s, accountId);
    body.insert(u"item_id"_s, itemId);
    // Goes through writeData rather than readData because this DELETE has to carry a JSON body.
    co_await writeData(HTTPMethod::DELETE, kItems + u"delete"_s, body, u"删除失败"_s, cancel);
}

QCoro::Task<void> updateItemPrice(QString accountId, QString itemId, QJsonObject body, CancelToken cancel)
{
    // Checked before anything is sent, because a non-finite number cannot be written as JSON.
    JsonReply::requireFinite(body);
    co_await writeData(HTTPMethod::PUT, itemPath(accountId, itemId, u"/price"_s), body, u"改价失败"_s, cancel);
}

QCoro::Task<ItemReply> itemDefaultReply(QString accountId, QString itemId, CancelToken cancel)
{
    const QJsonObject d =
        co_await readData(HTTPMethod::GET, itemPath(accountId, itemId, u"/default-reply"_s), u"加载失败"_s, cancel);
    ItemReply r;
    // Missing or non-boolean flags read as false.
    r.enabled = PJ::boolean(d.value("enabled"_L1), false);
    r.once = PJ::boolean(d.value("reply_once"_L1), false);
    r.content = PJ::str(d.value("reply_content"_L1));
    r.type = PJ::str(d.value("reply_type"_L1));
    // An empty "reply_type" becomes "text", so the editor always has a type to show.
    if (r.type.isEmpty())
        r.type = u"text"_s;
    r.image = PJ::str(d.value("reply_image"_L1));
    r.apiUrl = PJ::str(d.value("api_url"_L1));
    // Clamped to at least 1, so a missing, zero or negative timeout reads as 1, not the struct's
    // default of 80.
    r.apiTimeout = std::max<qint64>(1, PJ::integer(d.value("api_timeout"_L1)));
    co_return r;
}

QCoro::Task<void> saveItemDefaultReply(QString accountId, QString itemId, ItemReply reply, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"reply_content"_s, reply.content);
    body.insert(u"enabled"_s, reply.enabled);
    body.insert(u"reply_once"_s, reply.once);
    body.insert(u"reply_type"_s, reply.type);
    // The image key is sent only when an image is set.
    if (!reply.image.isEmpty())
        body.insert(u"reply_image"_s, reply.image);
    // The API address and timeout are sent only for the "api" type; any other type leaves those
    // keys out of the body.
    if (reply.type == u"api"_s) {
        body.insert(u"api_url"_s, reply.apiUrl);
        body.insert(u"api_timeout"_s, reply.apiTimeout);
    }
    co_await writeData(HTTPMethod::PUT, itemPath(accountId, itemId, u"/default-reply"_s), body, u"保存失败"_s, cancel);
}

QCoro::Task<void> deleteItemDefaultReply(QString accountId, QString itemId, CancelToken cancel)
{
    // The answer's data is ignored; only the envelope check inside readData matters here.
    co_await readData(HTTPMethod::DELETE, itemPath(accountId, itemId, u"/default-reply"_s), u"删除失败"_s, cancel);
}

QCoro::Task<QString> itemAIPrompt(QString accountId, QString itemId, CancelToken cancel)
{
    const QJsonObject d =
        co_await readData(HTTPMethod::GET, itemPath(accountId, itemId, u"/ai-prompt"_s), u"加载失败"_s, cancel);
    co_return PJ::str(d.value("ai_prompt"_L1));
}

QCoro::Task<void> saveItemAIPrompt(QString accountId, QString itemId, QString prompt, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"ai_prompt"_s, prompt);
    co_await writeData(HTTPMethod::PUT, itemPath(accountId, itemId, u"/ai-prompt"_s), body, u"保存失败"_s, cancel);
}

QCoro::Task<QJsonObject> sellerEditForm(QString accountId, QString itemId, CancelToken cancel)
{
    const QJsonObject d = co_await readData(HTTPMethod::GET, itemPath(accountId, itemId, u"/seller-detail"_s),
                                            u"获取商品详情失败"_s, cancel);
    const QJsonValue form = d.value("form"_L1);
    // A "data" object without a "form" object fails with the same text as a failed load.
    if (!form.isObject())
        throw APIError(u"获取商品详情失败"_s);
    co_return form.toObject();
}

QCoro::Task<QString> saveSellerItem(QString accountId, QString itemId, QJsonObject payload, CancelToken cancel)
{
    // Runs the same pre-send check as updateItemPrice.
    JsonReply::requireFinite(payload);
    const QJsonObject obj = co_await writeData(HTTPMethod::PUT, itemPath(accountId, itemId, u"/seller-edit"_s),
                                               payload, u"商品编辑失败"_s, cancel);
    co_return messageOrText(obj, u"商品编辑成功"_s);
}

QCoro::Task<void> updateLocalItem(QString accountId, QString itemId, QString detail, QString price,
                                  CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"item_detail"_s, detail);
    // The price goes as the typed string, not as a number.
    body.insert(u"price"_s, price);
    co_await writeData(HTTPMethod::PUT, itemPath(accountId, itemId), body, u"更新失败"_s, cancel);
}

} // namespace API
