// The demo's publishing: account capability (demo-shop-1 is a shop account,
// the others ordinary sellers), the material library with its two
// categories, single and batch publishing (a batch runs for about ten
// seconds), the publish log in every state, product pictures, category
// suggestions and AI descriptions.
#include "FakeServerDemo.h"
#include "FakeServerDemoState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

namespace {

using Request = FakeServer::Request;
using Response = FakeServer::Response;

// Root of every publishing route in this file; materials, accounts, publish, logs, category
// recommend and upload paths are appended to it.
const QString kPubRoot = QStringLiteral("/api/v1/product-publish");

// A batch as the demo runs it: every piece takes its share of about ten
// seconds, account after account in turn.
struct PublishDemoBatch
{
    // Start time from DemoSupport::nowMs; pubBatchStatus measures all progress from it.
    qint64 startedMs = 0;
    // Accounts in request order. Pieces run account after account, so account a owns pieces
    // a*materials through a*materials+materials-1.
    QStringList accounts;
    // Only the count of requested material ids is kept, because status needs nothing more.
    int materials = 0;
};

// State shared by every publishing route through one shared_ptr; the handlers change its lists in
// place.
struct PublishDemo
{
    QList<QJsonObject> materials; // newest first
    QList<QJsonObject> logs;      // newest first
    QList<QJsonObject> categories;
    // Batches keyed by the b-<n> id that the batch POST returns; entries are never removed.
    QHash<QString, PublishDemoBatch> batches;
    // Uploaded file bytes keyed by the generated file name; installPublishMedia serves them back.
    QHash<QString, QByteArray> uploads;
    // Material ids continue from 200, so the first new material is 201 and cannot clash with the
    // seeded ids 12 to 36 and 92 to 111.
    qint64 nextMaterial = 200;
    // The log counter also numbers batches. The six seeded logs take 901 to 906, so ids never
    // repeat across logs and batches.
    qint64 nextLog = 900;
    // Post-incremented, so the first upload is named upload-1.png.
    qint64 nextUpload = 1;
};

// Wraps each name in a {name} object and keeps the order; for example, [A, B] becomes [{name:A},
// {name:B}].
QJsonArray pubCategoryPath(const QStringList &names)
{
    QJsonArray out;
    for (const QString &name : names)
        out.append(QJsonObject{{"name", name}});
    return out;
}

// Builds one seeded material whose id drives the variations: fixed shipping with postage 8 when
// the id divides by 3, a brand on odd ids, and pickup when the id divides by 4. original_price is
// 1.5 times the price above 50, else 0. A zero libraryCategory omits the category name, an empty
// path omits the platform category fields, and specs adds two colours with the second SKU 5
// dearer.
QJsonObject publishDemoMaterial(qint64 id, const QString &title, double price, int quantity, const QString &condition,
                         qint64 libraryCategory, const QString &libraryName, const QStringList &path, bool specs,
                         int images)
{
    QJsonArray pictures;
    // Picture paths are m<id>-<n>.png with n counting from 1; for example, id 36 with 2 images
    // gives m36-1.png and m36-2.png, which the media routes later serve as generated swatches.
    for (int i = 0; i < images; ++i)
        pictures.append(QStringLiteral("/static/uploads/publish/m%1-%2.png").arg(id).arg(i + 1));
    QJsonObject m{
        {"id", id},
        {"title", title},
        {"description", QStringLiteral("%1，成色%2，支持验货，拍下请备注需要的款式。").arg(title, condition)},
        {"price", price},
        {"original_price", price > 50 ? price * 1.5 : 0},
        {"quantity", quantity},
        {"condition", condition},
        {"images", pictures},
        {"shipping_method", id % 3 == 0 ? QStringLiteral("fixed") : QStringLiteral("free")},
        {"postage", id % 3 == 0 ? 8.0 : 0.0},
        {"address", QStringLiteral("浙江省杭州市")},
        {"brand", id % 2 ? QStringLiteral("小米") : QString()},
        {"material_category_id", libraryCategory},
        {"support_pickup", id % 4 == 0},
        {"service_rights", QJsonArray{QStringLiteral("FAST_DELIVERY_24_HOUR")}},
    };
    if (libraryCategory)
        m.insert("category", libraryName);
    if (!path.isEmpty()) {
        m.insert("platform_category_name", path.last());
        m.insert("platform_category_path", pubCategoryPath(path));
        // For example, id 36 gives the platform category id "50036".
        m.insert("platform_category_id", QString::number(50000 + id));
    }
    if (specs) {
        m.insert("specifications", QJsonArray{QJsonObject{{"name", QStringLiteral("颜色")},
                                                          {"values", QJsonArray{QStringLiteral("白色"),
                                                                                QStringLiteral("黑色")}}}});
        m.insert("sku_rows", QJsonArray{QJsonObject{{"spec", QStringLiteral("白色")}, {"price", price}},
                                        QJsonObject{{"spec", QStringLiteral("黑色")}, {"price", price + 5}}});
    }
    return m;
}

void seedPublishMaterials(PublishDemo &d)
{
    const QStringList titles = {
        QStringLiteral("蓝牙耳机 Pro 降噪版"),   QStringLiteral("机械键盘 青轴 87 键"),
        QStringLiteral("Switch 游戏卡带 塞尔达"), QStringLiteral("Kindle 电子书阅读器"),
        QStringLiteral("小米充电宝 20000mAh"),   QStringLiteral("罗技 MX Master 3 鼠标"),
        QStringLiteral("索尼 WH-1000XM4 头戴耳机"), QStringLiteral("iPad 保护壳 11 寸"),
        QStringLiteral("Type-C 数据线 两条装"),  QStringLiteral("显示器支架 单臂"),
        QStringLiteral("宜家台灯 北欧风"),       QStringLiteral("二手教材 高等数学 第七版"),
    };
    const QStringList conditions = {QStringLiteral("全新"), QStringLiteral("99新"), QStringLiteral("95新"),
                                    QStringLiteral("9成新")};
    // Two library categories; three materials in none.
    d.categories = {
        QJsonObject{{"id", 2}, {"name", QStringLiteral("热销")}, {"description", QStringLiteral("常卖的数码小件")},
                    {"image_pack_ids", QJsonArray{1, 2}}, {"agent_ids", QJsonArray{1}},
                    {"card_ids", QJsonArray{1, 2, 4, 5, 6}}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("数码配件")}, {"description", QString()},
                    {"image_pack_ids", QJsonArray{3}}, {"agent_ids", QJsonArray()}, {"card_ids", QJsonArray{2}}},
    };
    // 45 materials, so the library pages further than its first two pages.
    const QStringList batches = {QString(), QStringLiteral(" · 第二批"), QStringLiteral(" · 第三批"),
                                 QStringLiteral(" · 第四批"), QStringLiteral(" · 第五批")};
    // The ids count down: i 0 to 24 gives 36 to 12, and i 25 to 44 gives 111 to 92.
    for (int i = 0; i < 45; ++i) {
        const qint64 id = i < 25 ? 36 - i : 136 - i;
        // Titles cycle every 12 and the suffix index is i / 12. For example, i 13 is the second
        // title with the second-batch suffix, and i 44 takes the fourth suffix.
        const QString title = titles.at(i % titles.size()) + batches.value(int(i / titles.size()));
        // i 3, 11 and 19 get category 0 (uncategorized), and the rest alternate: odd i goes to 3,
        // even i to 2. The name picked for category 0 is never stored, because publishDemoMaterial
        // omits it.
        const qint64 category = (i == 3 || i == 11 || i == 19) ? 0 : (i % 2 ? 3 : 2);
        const QString categoryName = category == 3 ? QStringLiteral("数码配件") : QStringLiteral("热销");
        // Every fifth material (i % 5 == 4) has no platform category path.
        const QStringList path = i % 5 == 4 ? QStringList()
                                            : QStringList{QStringLiteral("数码"), QStringLiteral("影音电器"),
                                                          QStringLiteral("耳机")};
        // Price is 12 + (i*7 mod 300), plus 0.5 on odd i; for example, i 1 gives 19.5. Quantity is
        // 5 + i, every third i has specs, and the image count is 1 + i % 3, or 0 when i % 6 == 5.
        QJsonObject m = publishDemoMaterial(id, title, 12 + (i * 7) % 300 + (i % 2 ? 0.5 : 0), 5 + i,
                                            conditions.at(i % conditions.size()), category, categoryName, path,
                                            i % 3 == 0, i % 6 == 5 ? 0 : 1 + i % 3);
        // Only i 2, which is id 34, carries a video.
        if (i == 2)
            m.insert("videos", QJsonArray{QStringLiteral("/static/uploads/publish/m34.mp4")});
        d.materials.append(m);
    }
}

// The categories with their current material counts.
QJsonArray pubCategoryList(const PublishDemo &d, qint64 *uncategorized)
{
    // Counts materials per material_category_id in one pass. A missing id reads as 0, so such
    // materials count as uncategorized.
    QHash<qint64, int> counts;
    for (const QJsonObject &m : d.materials)
        ++counts[m.value("material_category_id").toInteger()];
    *uncategorized = counts.value(0);
    QJsonArray out;
    // c is a copy, so material_count goes only into the response and never into d.categories.
    for (QJsonObject c : d.categories) {
        c.insert("material_count", counts.value(c.value("id").toInteger()));
        out.append(c);
    }
    return out;
}

// Seeds six logs covering every status. They are appended in list order, so the one from 1 minute
// ago comes first, matching the newest-first order.
void seedPublishLogs(PublishDemo &d)
{
    struct Seed
    {
        const char *account;
        QString title;
        const char *price;
        const char *status;
        QString error;
        int minutesAgo;
    };
    const QList<Seed> seeds = {
        {"demo-shop-1", QStringLiteral("蓝牙耳机 Pro 降噪版"), "129.00", "publishing", QString(), 1},
        {"demo-shop-2", QStringLiteral("Kindle 电子书阅读器"), "358.00", "pending", QString(), 2},
        {"demo-shop-1", QStringLiteral("机械键盘 青轴 87 键"), "199.50", "success", QString(), 15},
        {"demo-shop-3", QStringLiteral("罗技 MX Master 3 鼠标 <b>官方</b> & 正品"), "", "failed",
         QStringLiteral("发布失败：商品标题包含违禁词，请修改后重试"), 42},
        {"demo-shop-2", QStringLiteral("Switch 游戏卡带 塞尔达 传说 王国之泪 中文版 全新未拆封 支持当面交易"), "268.00",
         "success", QString(), 90},
        {"demo-shop-1", QStringLiteral("小米充电宝 20000mAh"), "79.00", "failed",
         QStringLiteral("登录已失效，请重新扫码登录该账号"), 180},
    };
    for (const Seed &seed : seeds) {
        // Ids 901 to 906, in seed order.
        const qint64 id = ++d.nextLog;
        const bool ok = QLatin1String(seed.status) == QLatin1String("success");
        // Only success logs get an item_url; the id is zero-padded to 8 digits after a leading 7,
        // so id 903 gives the suffix 700000903.
        d.logs.append(QJsonObject{
            {"id", id},
            {"account_id", QString::fromLatin1(seed.account)},
            {"title", seed.title},
            {"price", QString::fromLatin1(seed.price)},
            {"status", QString::fromLatin1(seed.status)},
            {"item_url", ok ? QStringLiteral("https://www.goofish.com/item?id=7%1").arg(id, 8, 10, QLatin1Char('0'))
                            : QString()},
            {"error_message", seed.error},
            {"resolved_address_text", QStringLiteral("浙江省杭州市")},
            {"created_at", DemoSupport::minutesAgoText(seed.minutesAgo)},
        });
    }
}

// The status of a batch at this moment: pieces done in order, every fifth
// one failed; the second account's item sync fails once its share is done.
QJsonObject pubBatchStatus(const PublishDemoBatch &b)
{
    const int accounts = int(b.accounts.size());
    const int total = accounts * b.materials;
    // Progress comes only from wall-clock time, so each poll advances the batch without any stored
    // counters.
    const qint64 elapsed = DemoSupport::nowMs() - b.startedMs;
    // Each piece takes 10000/total ms, but at least 1 ms. For example, 2 accounts with 3 materials
    // give 6 pieces of 1666 ms each, so done is 3 after 5000 ms. The batch route rejects a total
    // of 0, so the fallback applies only to direct calls.
    const qint64 perPiece = total > 0 ? std::max<qint64>(1, 10000 / total) : 1;
    // done is capped at total, so a finished batch stays finished on later polls.
    const int done = int(std::min<qint64>(total, elapsed / perPiece));
    QJsonObject out{{"total", total}};
    int success = 0, failed = 0, publishing = 0, pending = 0;
    QJsonArray perAccount;
    for (int a = 0; a < accounts; ++a) {
        int s = 0, f = 0, p = 0, w = 0;
        for (int m = 0; m < b.materials; ++m) {
            // k is the piece's index across the whole batch. Pieces before done are finished, and
            // those with k % 5 == 4 (the 5th, 10th, and so on) failed; piece done is publishing
            // and later pieces are pending. With done 3 and 6 pieces, k 0 to 2 succeed, k 3 is
            // publishing and k 4 and 5 are pending.
            const int k = a * b.materials + m;
            if (k < done)
                (k % 5 == 4 ? f : s) += 1;
            else if (k == done)
                p += 1;
            else
                w += 1;
        }
        success += s;
        failed += f;
        publishing += p;
        pending += w;
        QJsonObject entry{{"account_id", b.accounts.at(a)}, {"total", b.materials}, {"success", s}, {"failed", f},
                          {"publishing", p}, {"pending", w}};
        // An account is done once all its pieces come before done; with 3 materials, account 0 is
        // done when done reaches 3. The account at index 1 always reports a failed sync once done.
        const bool accountDone = (a + 1) * b.materials <= done;
        if (accountDone) {
            entry.insert("sync_status", a == 1 ? QStringLiteral("failed") : QStringLiteral("success"));
            if (a == 1)
                entry.insert("sync_message", QStringLiteral("商品列表同步失败：闲鱼接口限流，稍后会自动重试"));
        } else {
            entry.insert("sync_status", QStringLiteral("pending"));
        }
        perAccount.append(entry);
    }
    out.insert("success", success);
    out.insert("failed", failed);
    out.insert("publishing", publishing);
    out.insert("pending", pending);
    // Every piece is counted exactly once, so the four sums add up to total at every poll, and
    // publishing is 0 once finished.
    out.insert("finished", done >= total);
    out.insert("account_statuses", perAccount);
    return out;
}

// Local time as yyyy-MM-dd HH:mm:ss, used as created_at for new logs. This fixed-width form sorts
// as text in time order.
QString pubNowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// page is at least 1, and page_size is clamped to 1 to 100, so a missing or non-numeric size
// becomes 1. For example, 45 rows at page 3 with size 20 return rows 40 to 44 and total_pages 3; a
// page past the end returns an empty list.
Response pubPage(const QList<QJsonObject> &rows, const Request &r)
{
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    const int size = std::clamp(r.queryValue(QStringLiteral("page_size")).toInt(), 1, 100);
    QJsonArray list;
    for (int i = (page - 1) * size; i < page * size && i < rows.size(); ++i)
        list.append(rows.at(i));
    // Ceiling division, with at least one page even for no rows.
    const int pages = std::max<int>(1, int((rows.size() + size - 1) / size));
    return DemoSupport::ok({{"data", QJsonObject{{"list", list}, {"total", int(rows.size())}, {"total_pages", pages}}}});
}

void installMaterialRoutes(DemoSupport::Routes &server, const std::shared_ptr<PublishDemo> &d)
{
    // The filters combine: a case-insensitive title substring, uncategorized=true for category 0
    // only, and material_category_id for one category. Matches keep the list's order.
    server.route(QStringLiteral("GET"), kPubRoot + QStringLiteral("/materials"), [d](const Request &r) {
        const QString title = r.queryValue(QStringLiteral("title"));
        const bool uncategorized = r.queryValue(QStringLiteral("uncategorized")) == QLatin1String("true");
        const QString category = r.queryValue(QStringLiteral("material_category_id"));
        QList<QJsonObject> rows;
        for (const QJsonObject &m : std::as_const(d->materials)) {
            if (!title.isEmpty() && !m.value("title").toString().contains(title, Qt::CaseInsensitive))
                continue;
            if (uncategorized && m.value("material_category_id").toInteger() != 0)
                continue;
            // A non-numeric category id parses as 0, so it matches the uncategorized materials.
            if (!category.isEmpty() && m.value("material_category_id").toInteger() != category.toLongLong())
                continue;
            rows.append(m);
        }
        return pubPage(rows, r);
    });
    // Stores the body as sent, with a fresh id, at the front of the list; no fields are checked.
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/materials"), [d](const Request &r) {
        QJsonObject m = r.json().toObject();
        m.insert("id", ++d->nextMaterial);
        d->materials.prepend(m);
        return DemoSupport::ok({{"message", QStringLiteral("保存成功")}});
    });
    // Removes every material whose id is listed; unknown ids are ignored and the call always
    // succeeds.
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/materials/batch-delete"), [d](const Request &r) {
        QSet<qint64> ids;
        for (const QJsonValue &v : r.json().toObject().value("ids").toArray())
            ids.insert(v.toInteger());
        d->materials.removeIf([&ids](const QJsonObject &m) { return ids.contains(m.value("id").toInteger()); });
        return DemoSupport::ok();
    });
    // Returns the index of the material with this id, or -1. The PUT, DELETE and duplicate routes
    // each capture a copy of it.
    const auto find = [d](qint64 id) -> qsizetype {
        for (qsizetype i = 0; i < d->materials.size(); ++i)
            if (d->materials.at(i).value("id").toInteger() == id)
                return i;
        return -1;
    };
    // Replaces the whole material with the body and keeps only the old id, so any field not sent
    // is lost.
    server.routePrefix(QStringLiteral("PUT"), kPubRoot + QStringLiteral("/materials/"), [d, find](const Request &r) {
        const qsizetype i = find(DemoSupport::segments(r, kPubRoot + QStringLiteral("/materials/")).value(0).toLongLong());
        if (i < 0)
            return DemoSupport::fail(QStringLiteral("素材不存在"));
        QJsonObject m = r.json().toObject();
        m.insert("id", d->materials.at(i).value("id"));
        d->materials[i] = m;
        return DemoSupport::ok();
    });
    // Deleting an unknown id still succeeds.
    server.routePrefix(QStringLiteral("DELETE"), kPubRoot + QStringLiteral("/materials/"), [d, find](const Request &r) {
        const qsizetype i = find(DemoSupport::segments(r, kPubRoot + QStringLiteral("/materials/")).value(0).toLongLong());
        if (i >= 0)
            d->materials.removeAt(i);
        return DemoSupport::ok();
    });
    // Only the duplicate action is accepted. The copy gets a new id and a title suffix and goes to
    // the front of the list.
    server.routePrefix(QStringLiteral("POST"), kPubRoot + QStringLiteral("/materials/"), [d, find](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, kPubRoot + QStringLiteral("/materials/"));
        const qsizetype i = find(seg.value(0).toLongLong());
        if (i < 0 || seg.value(1) != QLatin1String("duplicate"))
            return DemoSupport::fail(QStringLiteral("素材不存在"));
        QJsonObject copy = d->materials.at(i);
        copy.insert("id", ++d->nextMaterial);
        copy.insert("title", copy.value("title").toString() + QStringLiteral("（副本）"));
        d->materials.prepend(copy);
        return DemoSupport::ok();
    });
}

void installCategoryRoutes(DemoSupport::Routes &server, const std::shared_ptr<PublishDemo> &d)
{
    // Counts are recomputed on each request, so assignments, edits and deletions show up at once.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/material-categories"), [d](const Request &) {
        qint64 uncategorized = 0;
        const QJsonArray list = pubCategoryList(*d, &uncategorized);
        return DemoSupport::ok({{"data", QJsonObject{{"list", list}, {"uncategorized", uncategorized}}}});
    });
    // The category must already exist, and only listed materials that exist are changed and
    // counted. Category 0 is never in the list, because created ids start at 1, so this route
    // cannot move materials back to uncategorized.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/material-categories/assign"), [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const qint64 category = body.value("category_id").toInteger();
        bool known = false;
        for (const QJsonObject &c : std::as_const(d->categories))
            known = known || c.value("id").toInteger() == category;
        if (!known)
            return DemoSupport::fail(QStringLiteral("分类不存在"));
        QSet<qint64> ids;
        for (const QJsonValue &v : body.value("material_ids").toArray())
            ids.insert(v.toInteger());
        int assigned = 0;
        for (QJsonObject &m : d->materials) {
            if (ids.contains(m.value("id").toInteger())) {
                m.insert("material_category_id", category);
                ++assigned;
            }
        }
        return DemoSupport::ok({{"data", QJsonObject{{"assigned", assigned}}}});
    });
    // Create, edit and delete (moving the materials first with "move_to").
    const auto fields = [](QJsonObject category, const QJsonObject &body) {
        // Copies only those of the five keys that the body contains, so a partial body leaves the
        // other fields unchanged.
        for (const char *key : {"name", "description", "image_pack_ids", "agent_ids", "card_ids"}) {
            if (body.contains(QLatin1String(key)))
                category.insert(QLatin1String(key), body.value(QLatin1String(key)));
        }
        return category;
    };
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/material-categories"), [d, fields](const Request &r) {
        const QJsonObject body = r.json().toObject();
        if (body.value("name").toString().trimmed().isEmpty())
            return DemoSupport::fail(QStringLiteral("分类名称不能为空"));
        // The new id is one more than the highest existing id, starting from 1; with the seeded
        // ids 2 and 3, the first new category gets 4.
        qint64 id = 1;
        for (const QJsonObject &c : std::as_const(d->categories))
            id = std::max(id, c.value("id").toInteger() + 1);
        d->categories.append(fields(QJsonObject{{"id", id}}, body));
        return DemoSupport::ok({{"data", QJsonObject{{"id", id}}}});
    });
    const QString categoryPrefix = QStringLiteral("/api/v1/material-categories/");
    server.routePrefix(QStringLiteral("PUT"), categoryPrefix, [d, fields, categoryPrefix](const Request &r) {
        const qint64 id = DemoSupport::segments(r, categoryPrefix).value(0).toLongLong();
        const QJsonObject body = r.json().toObject();
        // A name is required even when only other fields change.
        if (body.value("name").toString().trimmed().isEmpty())
            return DemoSupport::fail(QStringLiteral("分类名称不能为空"));
        for (QJsonObject &c : d->categories) {
            if (c.value("id").toInteger() == id) {
                c = fields(c, body);
                return DemoSupport::ok();
            }
        }
        return DemoSupport::fail(QStringLiteral("分类不存在"));
    });
    server.routePrefix(QStringLiteral("DELETE"), categoryPrefix, [d, categoryPrefix](const Request &r) {
        const qint64 id = DemoSupport::segments(r, categoryPrefix).value(0).toLongLong();
        const QString moveText = r.queryValue(QStringLiteral("move_to"));
        // A missing or non-numeric move_to parses as 0, which matches no category.
        const qint64 moveTo = moveText.toLongLong();
        qsizetype index = -1;
        bool targetKnown = false;
        // One pass finds the index of the category being deleted and whether move_to names a
        // different category. A move_to equal to the deleted id never counts as known.
        for (qsizetype i = 0; i < d->categories.size(); ++i) {
            if (d->categories.at(i).value("id").toInteger() == id)
                index = i;
            else if (d->categories.at(i).value("id").toInteger() == moveTo)
                targetKnown = true;
        }
        if (index < 0)
            return DemoSupport::fail(QStringLiteral("分类不存在"));
        // A move_to that is given but unknown fails before anything changes.
        if (!moveText.isEmpty() && !targetKnown)
            return DemoSupport::fail(QStringLiteral("目标分类不存在"));
        int held = 0;
        for (const QJsonObject &m : std::as_const(d->materials))
            held += m.value("material_category_id").toInteger() == id ? 1 : 0;
        // A category that still holds materials needs move_to; an empty one can be deleted without
        // it.
        if (held > 0 && moveText.isEmpty())
            return DemoSupport::fail(QStringLiteral("分类下还有素材，请先改归到其他分类"));
        // The target's name is written into each moved material's category field. Without a target
        // this case only arises when no material holds the category, so the loop below changes
        // nothing.
        const QString targetName = targetKnown ? [&] {
            for (const QJsonObject &c : std::as_const(d->categories)) {
                if (c.value("id").toInteger() == moveTo)
                    return c.value("name").toString();
            }
            return QString();
        }()
                                               : QString();
        for (QJsonObject &m : d->materials) {
            if (m.value("material_category_id").toInteger() == id) {
                m.insert("material_category_id", moveTo);
                m.insert("category", targetName);
            }
        }
        // The category is removed last, only after all its materials have moved.
        d->categories.removeAt(index);
        return DemoSupport::ok();
    });
}

void installPublishingRoutes(DemoSupport::Routes &server, const std::shared_ptr<PublishDemo> &d)
{
    // Only the capability action answers, and only demo-shop-1 reports as a shop.
    server.routePrefix(QStringLiteral("GET"), kPubRoot + QStringLiteral("/accounts/"), [](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, kPubRoot + QStringLiteral("/accounts/"));
        if (seg.value(1) != QLatin1String("capability"))
            return Response::json(QJsonObject{{"detail", "Not Found"}}, 404);
        return DemoSupport::ok({{"data", QJsonObject{{"is_fish_shop", seg.value(0) == QLatin1String("demo-shop-1")}}}});
    });
    // Publishing always succeeds when there is a title and at least one image. It logs a success
    // entry at the front of the list, with the price formatted to two decimals, so 19.5 becomes
    // "19.50".
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/publish/single"), [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        if (body.value("title").toString().isEmpty() || body.value("images").toArray().isEmpty())
            return DemoSupport::fail(QStringLiteral("标题和图片不能为空"));
        const qint64 id = ++d->nextLog;
        const QString url = QStringLiteral("https://www.goofish.com/item?id=7%1").arg(id, 8, 10, QLatin1Char('0'));
        d->logs.prepend(QJsonObject{{"id", id},
                                    {"account_id", body.value("account_id")},
                                    {"title", body.value("title")},
                                    {"price", QString::number(body.value("price").toDouble(), 'f', 2)},
                                    {"status", "success"},
                                    {"item_url", url},
                                    {"address", body.value("address")},
                                    {"created_at", pubNowText()}});
        return DemoSupport::ok({{"message", QStringLiteral("商品发布成功")}, {"data", QJsonObject{{"item_url", url}}}});
    });
    // A batch keeps only its start time, its accounts and the number of materials; the material
    // ids themselves are dropped.
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/publish/batch"), [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        PublishDemoBatch batch;
        batch.startedMs = DemoSupport::nowMs();
        for (const QJsonValue &v : body.value("account_ids").toArray())
            batch.accounts.append(v.toString());
        batch.materials = int(body.value("material_ids").toArray().size());
        const int total = int(batch.accounts.size()) * batch.materials;
        // Fails when there are no accounts or no materials, so status is never computed for an
        // empty batch from here.
        if (total == 0)
            return DemoSupport::fail(QStringLiteral("请选择账号和素材"));
        // Batch ids share the log counter; with nothing published since seeding, the first batch
        // is b-907.
        const QString id = QStringLiteral("b-%1").arg(++d->nextLog);
        d->batches.insert(id, batch);
        return DemoSupport::ok({{"message", QStringLiteral("已提交批量发布，共 %1 件，服务器将依次发布").arg(total)},
                                {"data", QJsonObject{{"batch_id", id}, {"total", total}}}});
    });
    server.routePrefix(QStringLiteral("GET"), kPubRoot + QStringLiteral("/publish/batch/"), [d](const Request &r) {
        const QString id = DemoSupport::segments(r, kPubRoot + QStringLiteral("/publish/batch/")).value(0);
        // An unknown id fails; otherwise the status is recomputed from elapsed time on each poll.
        if (!d->batches.contains(id))
            return DemoSupport::fail(QStringLiteral("批次不存在"));
        return DemoSupport::ok({{"data", pubBatchStatus(d->batches.value(id))}});
    });
    // An empty account_id or status filter matches everything, and matches keep the newest-first
    // order.
    server.route(QStringLiteral("GET"), kPubRoot + QStringLiteral("/logs"), [d](const Request &r) {
        const QString account = r.queryValue(QStringLiteral("account_id"));
        const QString status = r.queryValue(QStringLiteral("status"));
        QList<QJsonObject> rows;
        for (const QJsonObject &log : std::as_const(d->logs)) {
            if ((account.isEmpty() || log.value("account_id").toString() == account)
                && (status.isEmpty() || log.value("status").toString() == status))
                rows.append(log);
        }
        return pubPage(rows, r);
    });
    // mode=expired removes logs whose created_at sorts as text before the time ten days ago.
    // mode=all removes everything, and any other mode removes the logs whose status equals it.
    server.route(QStringLiteral("DELETE"), kPubRoot + QStringLiteral("/logs/clear"), [d](const Request &r) {
        const QString mode = r.queryValue(QStringLiteral("mode"));
        const QString tenDaysAgo = DemoSupport::minutesAgoText(10 * 24 * 60);
        d->logs.removeIf([&mode, &tenDaysAgo](const QJsonObject &log) {
            if (mode == QLatin1String("expired"))
                return log.value("created_at").toString() < tenDaysAgo;
            return mode == QLatin1String("all") || log.value("status").toString() == mode;
        });
        return DemoSupport::ok({{"message", QStringLiteral("已清空")}});
    });
    // Returns the same two ranked candidates, whatever the body.
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/category/recommend"), [](const Request &) {
        const auto candidate = [](const QString &id, const QStringList &path, double score) {
            return QJsonObject{{"cat_id", id}, {"cat_name", path.last()}, {"path", pubCategoryPath(path)},
                               {"score", score}};
        };
        return DemoSupport::ok({{"data", QJsonObject{{"candidates", QJsonArray{
            candidate(QStringLiteral("50012"), {QStringLiteral("数码"), QStringLiteral("影音电器"), QStringLiteral("耳机")}, 0.92),
            candidate(QStringLiteral("50031"), {QStringLiteral("数码"), QStringLiteral("电脑配件")}, 0.61)}}}}});
    });
    // The bytes between the first blank line and the last "\r\n--" of the body are taken as the
    // file, which covers a single-part multipart body. If either marker is missing nothing is
    // stored, yet a path is still returned and later served as a swatch.
    server.route(QStringLiteral("POST"), kPubRoot + QStringLiteral("/upload/images"), [d](const Request &r) {
        const QString name = QStringLiteral("upload-%1.png").arg(d->nextUpload++);
        const qsizetype start = r.body.indexOf("\r\n\r\n");
        const qsizetype end = r.body.lastIndexOf("\r\n--");
        if (start >= 0 && end > start)
            d->uploads.insert(name, r.body.mid(start + 4, end - start - 4));
        const QString path = QStringLiteral("/static/uploads/publish/") + name;
        return DemoSupport::ok({{"data", QJsonObject{{"paths", QJsonArray{path}}, {"urls", QJsonArray{path}}}}});
    });
    // Builds the text from the title and the condition, which has a default when absent; brand,
    // price and instruction lines are added only when the body has those keys.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/custom-ai-material/description/generate"),
                 [](const Request &r) {
                     const QJsonObject body = r.json().toObject();
                     const QString title = body.value("title").toString();
                     QString text = QStringLiteral("【%1】\n").arg(title);
                     text += QStringLiteral("· 成色：%1\n").arg(body.value("condition").toString(QStringLiteral("全新")));
                     if (body.contains("brand"))
                         text += QStringLiteral("· 品牌：%1\n").arg(body.value("brand").toString());
                     if (body.contains("price"))
                         text += QStringLiteral("· 到手价：%1 元\n").arg(body.value("price").toDouble());
                     text += QStringLiteral("· 自用闲置，功能完好，支持当面验货。\n· 拍下后 24 小时内发货，有问题随时联系。");
                     if (body.contains("instruction"))
                         text += QStringLiteral("\n（按要求：%1）").arg(body.value("instruction").toString());
                     return DemoSupport::ok({{"data", QJsonObject{{"description", text}}}});
                 });
}

void installPublishMedia(FakeServer &server, const std::shared_ptr<PublishDemo> &d)
{
    // Pictures: stored uploads, else a swatch named after the path.
    const auto picture = [d](const QString &path) {
        // Only the last path segment is used, so the thumb route's path query and the static route
        // find the same upload.
        const QString name = path.section(QLatin1Char('/'), -1);
        if (d->uploads.contains(name))
            return Response::text(d->uploads.value(name), 200, "image/png");
        // Anything not uploaded, including the seeded m<id>-<n>.png pictures, gets a swatch from
        // DemoSupport::swatchPng keyed by the file name.
        return Response::text(DemoSupport::swatchPng(name, 240), 200, "image/png");
    };
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/thumb"),
                 [picture](const Request &r) { return picture(r.queryValue(QStringLiteral("path"))); });
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/static/uploads/publish/"),
                       [picture](const Request &r) { return picture(r.path); });
}

} // namespace

namespace FakeServerDemo {

// Seeds the data before installing any route, so the first request already sees materials and
// logs. All the routes share one PublishDemo, and the media routes go on the bare server rather
// than through Routes.
void installPublish(FakeServer &server, const SessionPtr &session)
{
    auto demo = std::make_shared<PublishDemo>();
    seedPublishMaterials(*demo);
    seedPublishLogs(*demo);
    DemoSupport::Routes routes{server, session};
    installMaterialRoutes(routes, demo);
    installCategoryRoutes(routes, demo);
    installPublishingRoutes(routes, demo);
    installPublishMedia(server, demo);
}

} // namespace FakeServerDemo
