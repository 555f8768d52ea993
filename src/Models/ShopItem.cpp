/*
 * Turns the server's item objects into ShopItem records and round-trips them through a strict list
 * cache. fromJson reads every field with the lenient PJ readers and tries several key names for
 * some fields, so it never fails. toCacheJson writes each field under its own camel-case name, and
 * fromCacheJson reads exactly those names back with the RecordJson take readers, rejecting the
 * whole item on any missing or mistyped key. encodeCache and decodeCache apply this to a compact
 * JSON array, all or nothing. The qHash overloads mix every field that the defaulted equality
 * compares.
 */
#include "Models/ShopItem.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Returns the value of the first key that reads as non-empty text. An object with an empty
// "item_title" and a filled "title" therefore yields the title. A numeric price such as 5 reads as
// "5". When every key is missing or empty, the result is empty.
QString firstText(const QJsonObject &o, std::initializer_list<Key> keys)
{
    for (Key key : keys) {
        QString s = PJ::str(o.value(key));
        if (!s.isEmpty())
            return s;
    }
    return {};
}

// A missing or unreadable flag reads as false.
bool flag(const QJsonObject &o, Key key)
{
    return PJ::boolean(o.value(key), false);
}

// Reads one SKU. Its option list becomes specText, each option written as name:value and the
// options joined by " / ". For example, [{name:Color,value:Red},{name:Size,value:L}] gives
// "Color:Red / Size:L". When "specs" is absent or holds a non-object element, specText stays
// empty.
ShopItem::Sku skuFromJson(const QJsonObject &o)
{
    ShopItem::Sku s;
    s.id = PJ::str(o.value(Key("sku_id")));
    s.price = PJ::str(o.value(Key("price")));
    s.quantity = PJ::str(o.value(Key("quantity")));
    if (std::optional<QJsonArray> specs = RecordJson::objectArray(o.value(Key("specs")))) {
        QStringList parts;
        parts.reserve(specs->size());
        for (qsizetype i = 0, n = specs->size(); i < n; ++i) {
            // objectArray has already checked that every element is an object, so toObject drops
            // nothing here.
            const QJsonObject spec = specs->at(i).toObject();
            parts.append(PJ::str(spec.value(Key("name"))) + u':' + PJ::str(spec.value(Key("value"))));
        }
        s.specText = parts.join(QLatin1StringView(" / "));
    }
    return s;
}

} // namespace

ShopItem ShopItem::fromJson(const QJsonObject &o)
{
    ShopItem it;
    it.cookieId = PJ::str(o.value(Key("cookie_id")));
    it.itemId = PJ::str(o.value(Key("item_id")));
    it.title = firstText(o, {Key("item_title"), Key("title")});
    it.detail = firstText(o, {Key("item_description"), Key("desc"), Key("item_detail")});
    it.image = PJ::str(o.value(Key("item_image")));
    it.price = firstText(o, {Key("item_price"), Key("price")});
    it.quantity = PJ::str(o.value(Key("item_quantity")));
    it.statusDesc = PJ::str(o.value(Key("item_status_desc")));
    it.category = PJ::str(o.value(Key("item_category")));
    it.isSellerItem = flag(o, Key("is_seller_item"));
    it.isPolished = flag(o, Key("is_polished"));
    it.isMultiSpec = flag(o, Key("is_multi_spec"));
    it.multiQuantityDelivery = flag(o, Key("multi_quantity_delivery"));
    it.hasCard = flag(o, Key("has_card"));
    it.hasDefaultReply = flag(o, Key("has_default_reply"));
    it.defaultReplyEnabled = flag(o, Key("default_reply_enabled"));
    it.hasAIPrompt = flag(o, Key("has_ai_prompt"));
    // An item_sku_list with any non-object element is ignored as a whole, leaving skus empty; the
    // item itself still builds.
    if (std::optional<QJsonArray> list = RecordJson::objectArray(o.value(Key("item_sku_list")))) {
        it.skus.reserve(list->size());
        for (qsizetype i = 0, n = list->size(); i < n; ++i)
            it.skus.append(skuFromJson(list->at(i).toObject()));
    }
    it.updatedAt = PJ::str(o.value(Key("updated_at")));
    return it;
}

QJsonObject ShopItem::toCacheJson() const
{
    QJsonArray skuArray;
    for (const Sku &s : skus) {
        QJsonObject so;
        so.insert(QLatin1StringView("id"), s.id);
        so.insert(QLatin1StringView("price"), s.price);
        so.insert(QLatin1StringView("quantity"), s.quantity);
        so.insert(QLatin1StringView("specText"), s.specText);
        skuArray.append(so);
    }
    // These cache keys differ from the server's snake_case names. fromCacheJson must read exactly
    // the same names, so a key renamed here needs the same change there.
    QJsonObject o;
    o.insert(QLatin1StringView("cookieId"), cookieId);
    o.insert(QLatin1StringView("itemId"), itemId);
    o.insert(QLatin1StringView("title"), title);
    o.insert(QLatin1StringView("detail"), detail);
    o.insert(QLatin1StringView("image"), image);
    o.insert(QLatin1StringView("price"), price);
    o.insert(QLatin1StringView("quantity"), quantity);
    o.insert(QLatin1StringView("statusDesc"), statusDesc);
    o.insert(QLatin1StringView("category"), category);
    o.insert(QLatin1StringView("isSellerItem"), isSellerItem);
    o.insert(QLatin1StringView("isPolished"), isPolished);
    o.insert(QLatin1StringView("isMultiSpec"), isMultiSpec);
    o.insert(QLatin1StringView("multiQuantityDelivery"), multiQuantityDelivery);
    o.insert(QLatin1StringView("hasCard"), hasCard);
    o.insert(QLatin1StringView("hasDefaultReply"), hasDefaultReply);
    o.insert(QLatin1StringView("defaultReplyEnabled"), defaultReplyEnabled);
    o.insert(QLatin1StringView("hasAIPrompt"), hasAIPrompt);
    o.insert(QLatin1StringView("skus"), skuArray);
    o.insert(QLatin1StringView("updatedAt"), updatedAt);
    return o;
}

std::optional<ShopItem> ShopItem::fromCacheJson(const QJsonObject &o)
{
    using namespace RecordJson;
    ShopItem it;
    // The && chain stops at the first missing or mistyped key. The partly filled item is then
    // thrown away, never returned.
    const bool ok = takeText(o, Key("cookieId"), it.cookieId) && takeText(o, Key("itemId"), it.itemId)
        && takeText(o, Key("title"), it.title) && takeText(o, Key("detail"), it.detail)
        && takeText(o, Key("image"), it.image) && takeText(o, Key("price"), it.price)
        && takeText(o, Key("quantity"), it.quantity) && takeText(o, Key("statusDesc"), it.statusDesc)
        && takeText(o, Key("category"), it.category) && takeBool(o, Key("isSellerItem"), it.isSellerItem)
        && takeBool(o, Key("isPolished"), it.isPolished) && takeBool(o, Key("isMultiSpec"), it.isMultiSpec)
        && takeBool(o, Key("multiQuantityDelivery"), it.multiQuantityDelivery)
        && takeBool(o, Key("hasCard"), it.hasCard)
        && takeBool(o, Key("hasDefaultReply"), it.hasDefaultReply)
        && takeBool(o, Key("defaultReplyEnabled"), it.defaultReplyEnabled)
        && takeBool(o, Key("hasAIPrompt"), it.hasAIPrompt)
        && takeText(o, Key("updatedAt"), it.updatedAt);
    if (!ok)
        return std::nullopt;
    // skus must be present as an array, even an empty one. Any element that is not an object, or
    // that lacks one of the four texts, rejects the whole item.
    const QJsonValue skuValue = o.value(Key("skus"));
    if (!skuValue.isArray())
        return std::nullopt;
    const QJsonArray arr = skuValue.toArray();
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isObject())
            return std::nullopt;
        const QJsonObject so = e.toObject();
        Sku s;
        if (!(takeText(so, Key("id"), s.id) && takeText(so, Key("price"), s.price)
              && takeText(so, Key("quantity"), s.quantity) && takeText(so, Key("specText"), s.specText)))
            return std::nullopt;
        it.skus.append(std::move(s));
    }
    return it;
}

QByteArray ShopItem::encodeCache(const QList<ShopItem> &items)
{
    QJsonArray arr;
    for (const ShopItem &it : items)
        arr.append(it.toCacheJson());
    // The compact form has no indentation or line breaks; decodeCache reads it back.
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

std::optional<QList<ShopItem>> ShopItem::decodeCache(const QByteArray &bytes)
{
    // A parse error leaves a non-array document and so gives nothing. Because one bad element also
    // discards the whole list, the caller gets either every cached item or none.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray())
        return std::nullopt;
    const QJsonArray arr = doc.array();
    QList<ShopItem> out;
    out.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isObject())
            return std::nullopt;
        std::optional<ShopItem> it = fromCacheJson(e.toObject());
        if (!it)
            return std::nullopt;
        out.append(std::move(*it));
    }
    return out;
}

// Hashes exactly the fields the defaulted operator== compares, so equal SKUs hash equal.
size_t qHash(const ShopItem::Sku &s, size_t seed)
{
    return qHashMulti(seed, s.id, s.price, s.quantity, s.specText);
}

size_t qHash(const ShopItem &i, size_t seed)
{
    // The hash is built in two qHashMulti rounds, the first result seeding the second; together
    // the rounds cover every field of the item, including the SKU list.
    seed = qHashMulti(seed, i.cookieId, i.itemId, i.title, i.detail, i.image, i.price, i.quantity,
                      i.statusDesc, i.category, i.isSellerItem);
    return qHashMulti(seed, i.isPolished, i.isMultiSpec, i.multiQuantityDelivery, i.hasCard,
                      i.hasDefaultReply, i.defaultReplyEnabled, i.hasAIPrompt, i.skus, i.updatedAt);
}
