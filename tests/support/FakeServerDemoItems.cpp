/*
 * Fake item routes on a test server, backed by the shared DemoState item list where each record is
 * identified by its cookie_id (account) and item_id. installItemDemoRoutes first appends a
 * local-only copy of the first item. It then installs prefix handlers for GET, PUT and DELETE
 * under /api/v1/items/, which read path segment 0 as the account, 1 as the item and 2 as the
 * action, plus fixed routes for delete and the batch actions. Default replies and AI prompts live
 * in separate hashes on the state keyed by account|item, and the PUT and DELETE handlers keep the
 * matching flags on the item object in step with those hashes. Every lambda captures the same
 * shared_ptr, so a change made by one request is visible to the next.
 */
#include "FakeServerDemoState.h"

#include <QJsonArray>

using Request = FakeServer::Request;
using Response = FakeServer::Response;
using namespace DemoSupport;

namespace {

const QString kDemoItemsPrefix = QStringLiteral("/api/v1/items/");

// Key for itemReplies and itemPrompts: account a and item b give "a|b", so replies and prompts for
// the same item in different accounts never share an entry.
QString demoItemKey(const QString &account, const QString &item)
{
    return account + QLatin1Char('|') + item;
}

// Linear search for the first record whose cookie_id and item_id both match. It returns a pointer
// into s.items so callers can edit the record in place, or nullptr when nothing matches. Each
// handler uses the pointer at once, before anything appends to or removes from the list.
QJsonObject *demoItem(DemoState &s, const QString &account, const QString &item)
{
    for (QJsonObject &o : s.items) {
        if (o.value(QLatin1String("cookie_id")).toString() == account
            && o.value(QLatin1String("item_id")).toString() == item)
            return &o;
    }
    return nullptr;
}

// The marketplace's edit form of a shop listing, built from the item.
QJsonObject demoSellerForm(const QJsonObject &item)
{
    // With an image, the form lists it three times, the second and third with ?v=2 and ?v=3
    // appended; an empty item_image leaves images empty.
    const QString image = item.value(QLatin1String("item_image")).toString();
    QJsonArray images;
    if (!image.isEmpty())
        images = QJsonArray{image, image + QStringLiteral("?v=2"), image + QStringLiteral("?v=3")};
    QJsonArray rows;
    // Each SKU becomes one row. Its specs array of name/value pairs is flattened into one object
    // keyed by name, so a repeated name keeps the later value. Price and quantity are stored as
    // strings and become numbers here; a non-numeric string yields 0.
    for (const QJsonValue &sku : item.value(QLatin1String("item_sku_list")).toArray()) {
        const QJsonObject o = sku.toObject();
        QJsonObject specs;
        for (const QJsonValue &spec : o.value(QLatin1String("specs")).toArray())
            specs.insert(spec.toObject().value(QLatin1String("name")).toString(), spec.toObject().value(QLatin1String("value")));
        rows.append(QJsonObject{{"specs", specs},
                                {"price", o.value(QLatin1String("price")).toString().toDouble()},
                                {"stock", o.value(QLatin1String("quantity")).toString().toInt()}});
    }
    // Title and description pass through as stored. Price and quantity are parsed from strings, so
    // the local record's "￥12.50" parses to 0. Every field after quantity is a fixed demo value,
    // whatever the item.
    return QJsonObject{{"images", images},
                       {"title", item.value(QLatin1String("item_title"))},
                       {"description", item.value(QLatin1String("item_description"))},
                       {"price", item.value(QLatin1String("item_price")).toString().toDouble()},
                       {"original_price", 199},
                       {"quantity", item.value(QLatin1String("item_quantity")).toString().toInt()},
                       {"brand", QStringLiteral("Apple")},
                       {"condition", QStringLiteral("99新")},
                       {"address", QStringLiteral("浙江省杭州市")},
                       {"shipping_method", QStringLiteral("fixed")},
                       {"postage", 8},
                       {"sku_rows", rows},
                       {"platform_category_id", 50025386},
                       {"platform_category_name", QStringLiteral("数码")},
                       {"platform_attributes", QJsonArray{}},
                       {"videos", QJsonArray{}},
                       {"specifications", QJsonArray{}},
                       {"support_pickup", false}};
}

} // namespace

// Must run after s->items is seeded, because the local record is cloned from its first entry; with
// an empty list no local record is added.
void installItemDemoRoutes(Routes &server, const std::shared_ptr<DemoState> &s)
{
    // One listing that is no shop item: only its local record can be edited.
    if (!s->items.isEmpty()) {
        // The copy keeps the first item's cookie_id, so the local record belongs to the same
        // account; its item_sku_list is removed, leaving the seller form with no rows.
        QJsonObject local = s->items.first();
        local.insert(QLatin1String("item_id"), QStringLiteral("local-900001"));
        local.insert(QLatin1String("item_title"), QStringLiteral("手工编织钥匙扣（本地记录）"));
        local.insert(QLatin1String("item_image"), QString());
        local.insert(QLatin1String("item_price"), QStringLiteral("￥12.50"));
        local.insert(QLatin1String("is_seller_item"), false);
        local.insert(QLatin1String("is_multi_spec"), false);
        local.remove(QLatin1String("item_sku_list"));
        s->items.append(local);
    }

    // Dispatches on segment 2. default-reply and ai-prompt answer for any key, even an item that
    // does not exist, while seller-detail needs a real item; any other tail gets a 404 with a JSON
    // detail.
    server.routePrefix(QStringLiteral("GET"), kDemoItemsPrefix, [s](const Request &r) {
        const QStringList seg = segments(r, kDemoItemsPrefix);
        const QString key = demoItemKey(seg.value(0), seg.value(1));
        if (seg.value(2) == QLatin1String("default-reply")) {
            // An item that was never given a reply reads back as a disabled text reply with empty
            // content, so clients see the same shape either way.
            const QJsonObject reply = s->itemReplies.value(
                key, QJsonObject{{"enabled", false}, {"reply_content", ""}, {"reply_type", "text"}});
            return ok({{"data", reply}});
        }
        if (seg.value(2) == QLatin1String("ai-prompt"))
            return ok({{"data", QJsonObject{{"ai_prompt", s->itemPrompts.value(key)}}}});
        if (seg.value(2) == QLatin1String("seller-detail")) {
            if (const QJsonObject *item = demoItem(*s, seg.value(0), seg.value(1)))
                return ok({{"data", QJsonObject{{"form", demoSellerForm(*item)}}}});
            return fail(QStringLiteral("商品不存在"));
        }
        return Response::json(QJsonObject{{"detail", "Not Found"}}, 404);
    });

    // Every PUT tail requires an existing item and fails before touching state otherwise; an
    // unknown tail on a real item gets a 404.
    server.routePrefix(QStringLiteral("PUT"), kDemoItemsPrefix, [s](const Request &r) {
        const QStringList seg = segments(r, kDemoItemsPrefix);
        QJsonObject *item = demoItem(*s, seg.value(0), seg.value(1));
        if (!item)
            return fail(QStringLiteral("商品不存在"));
        const QJsonObject body = r.json().toObject();
        const QString key = demoItemKey(seg.value(0), seg.value(1));
        const QString tail = seg.value(2);
        // A bare item path copies item_detail into both item_detail and item_description. It
        // stores price exactly as sent, so a numeric price stays a number in item_price, whereas
        // the price and seller-edit tails store a string.
        if (tail.isEmpty()) {
            item->insert(QLatin1String("item_detail"), body.value(QLatin1String("item_detail")));
            item->insert(QLatin1String("item_description"), body.value(QLatin1String("item_detail")));
            item->insert(QLatin1String("item_price"), body.value(QLatin1String("price")));
            return ok({{"message", QStringLiteral("更新成功")}});
        }
        if (tail == QLatin1String("price")) {
            // Only a body that has a price changes anything, yet a body without one still reports
            // success. QString::number normalises the values: 12.50 becomes "12.5", and a missing
            // quantity becomes "0".
            if (body.contains(QLatin1String("price"))) {
                item->insert(QLatin1String("item_price"), QString::number(body.value(QLatin1String("price")).toDouble()));
                item->insert(QLatin1String("item_quantity"), QString::number(body.value(QLatin1String("quantity")).toInteger()));
            }
            return ok({{"message", QStringLiteral("改价成功")}});
        }
        if (tail == QLatin1String("default-reply")) {
            // The whole body is stored as the reply, so a later GET echoes whatever fields were
            // sent; the two flags copy its presence and its enabled value onto the item.
            s->itemReplies.insert(key, body);
            item->insert(QLatin1String("has_default_reply"), true);
            item->insert(QLatin1String("default_reply_enabled"), body.value(QLatin1String("enabled")).toBool());
            return ok();
        }
        if (tail == QLatin1String("ai-prompt")) {
            const QString prompt = body.value(QLatin1String("ai_prompt")).toString();
            s->itemPrompts.insert(key, prompt);
            // The prompt is stored even when blank, but has_ai_prompt is true only when it has
            // non-whitespace text.
            item->insert(QLatin1String("has_ai_prompt"), !prompt.trimmed().isEmpty());
            return ok();
        }
        if (tail == QLatin1String("multi-spec") || tail == QLatin1String("multi-quantity-delivery")) {
            // Both toggles share one branch: the tail picks the flag name, and that name is also
            // the body key that is read; for example, multi-spec reads and writes is_multi_spec.
            const QString flag = tail == QLatin1String("multi-spec") ? QStringLiteral("is_multi_spec")
                                                                     : QStringLiteral("multi_quantity_delivery");
            item->insert(flag, body.value(flag).toBool());
            return ok();
        }
        if (tail == QLatin1String("seller-edit")) {
            // Only title, description and price change. Other form fields are accepted and
            // ignored, so a later seller-detail still shows the fixed demo values.
            item->insert(QLatin1String("item_title"), body.value(QLatin1String("title")));
            item->insert(QLatin1String("item_description"), body.value(QLatin1String("description")));
            item->insert(QLatin1String("item_price"), QString::number(body.value(QLatin1String("price")).toDouble()));
            return ok({{"message", QStringLiteral("商品编辑成功")}});
        }
        return Response::json(QJsonObject{{"detail", "Not Found"}}, 404);
    });

    // Only default-reply can be deleted by prefix. The stored reply is dropped even if the item is
    // missing; the flags are reset only when the item exists.
    server.routePrefix(QStringLiteral("DELETE"), kDemoItemsPrefix, [s](const Request &r) {
        const QStringList seg = segments(r, kDemoItemsPrefix);
        if (seg.value(2) == QLatin1String("default-reply")) {
            s->itemReplies.remove(demoItemKey(seg.value(0), seg.value(1)));
            if (QJsonObject *item = demoItem(*s, seg.value(0), seg.value(1))) {
                item->insert(QLatin1String("has_default_reply"), false);
                item->insert(QLatin1String("default_reply_enabled"), false);
            }
            return ok();
        }
        return Response::json(QJsonObject{{"detail", "Not Found"}}, 404);
    });

    // Removes every item matching the body's cookie_id and item_id, and reports success even when
    // nothing matched. Replies and prompts stored under that key stay in their hashes.
    server.route(QStringLiteral("DELETE"), QStringLiteral("/api/v1/items/delete"), [s](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString account = body.value(QLatin1String("cookie_id")).toString();
        const QString itemId = body.value(QLatin1String("item_id")).toString();
        s->items.removeIf([&](const QJsonObject &o) {
            return o.value(QLatin1String("cookie_id")).toString() == account
                   && o.value(QLatin1String("item_id")).toString() == itemId;
        });
        return ok({{"message", QStringLiteral("已删除本地记录")}});
    });
    // Neither batch action changes any state; both always report one item, whatever the body.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/items/batch-offline"), [](const Request &) {
        return ok({{"message", QStringLiteral("已下架 1 个商品")}});
    });
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/items/batch-delete-xianyu"), [](const Request &) {
        return ok({{"message", QStringLiteral("已删除平台商品 1 个")}});
    });
}
