/*
 * Builds the publishing-service records from untyped JSON objects, and keeps scheduled rules in a
 * local cache form. Each fromJson reads its keys through the small text and number helpers and the
 * RecordJson list readers. Where a value is empty or too small, it puts in the same defaults as
 * the header's field initialisers. ScheduledRule also round-trips through toCacheJson and
 * fromCacheJson, which use camel-case keys and exact types. encodeCache and decodeCache wrap a
 * list of these rules as one compact JSON array, and decoding rejects the whole list if any
 * element is bad. CategoryCandidate also assembles the object of category fields that is written
 * back into a material.
 */
#include "Models/Publish.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

QString text(const QJsonObject &o, Key key)
{
    return PJ::str(o.value(key));
}

qint64 number(const QJsonObject &o, Key key)
{
    return PJ::integer(o.value(key));
}

// The "name" of each object of a list of objects; all or nothing.
QStringList namePath(const QJsonValue &v)
{
    QStringList out;
    // objectArray yields nothing unless v is an array made only of objects. So [{"name":"A"}, "B"]
    // gives an empty list, not ["A"].
    if (std::optional<QJsonArray> arr = RecordJson::objectArray(v)) {
        out.reserve(arr->size());
        for (qsizetype i = 0, n = arr->size(); i < n; ++i)
            out.append(PJ::str(arr->at(i).toObject().value(Key("name"))));
    }
    return out;
}

} // namespace

// Material

Material Material::fromJson(const QJsonObject &o)
{
    Material m;
    m.id = number(o, Key("id"));
    m.title = text(o, Key("title"));
    m.description = text(o, Key("description"));
    m.price = PJ::dbl(o.value(Key("price")));
    m.originalPrice = PJ::dbl(o.value(Key("original_price")));
    // Anything below 1, such as 0 or -3, becomes 1.
    m.quantity = std::max<qint64>(1, number(o, Key("quantity")));
    m.condition = text(o, Key("condition"));
    // An empty text and a missing key both end up at the header's default.
    if (m.condition.isEmpty())
        m.condition = QStringLiteral("全新");
    m.images = RecordJson::textList(o.value(Key("images")));
    // Removes every empty entry and keeps the order of the rest.
    m.images.removeAll(QString());
    m.categoryName = text(o, Key("platform_category_name"));
    m.categoryPath = namePath(o.value(Key("platform_category_path")));
    m.deliveryMethod = text(o, Key("delivery_method"));
    if (m.deliveryMethod.isEmpty())
        m.deliveryMethod = QStringLiteral("express");
    m.shippingMethod = text(o, Key("shipping_method"));
    if (m.shippingMethod.isEmpty())
        m.shippingMethod = QStringLiteral("free");
    m.postage = PJ::dbl(o.value(Key("postage")));
    m.address = text(o, Key("address"));
    m.brand = text(o, Key("brand"));
    m.remark = text(o, Key("remark"));
    // The whole object is kept, so hasSpecs and videoCount can read keys that are not copied into
    // fields.
    m.raw = o;
    return m;
}

bool Material::hasSpecs() const
{
    const QJsonValue v = raw.value(Key("specifications"));
    // A missing key, a non-array and an empty array all give false.
    return v.isArray() && !v.toArray().isEmpty();
}

qint64 Material::videoCount() const
{
    const QJsonValue v = raw.value(Key("videos"));
    return v.isArray() ? v.toArray().size() : 0;
}

// ScheduledRule

ScheduledRule ScheduledRule::fromJson(const QJsonObject &o)
{
    ScheduledRule r;
    r.id = number(o, Key("id"));
    r.name = text(o, Key("name"));
    r.accountIds = RecordJson::textList(o.value(Key("account_ids")));
    const QJsonValue materials = o.value(Key("material_ids"));
    // Every element is converted and none is skipped, so the list has the array's length. A
    // non-array leaves the list empty.
    if (materials.isArray()) {
        const QJsonArray arr = materials.toArray();
        r.materialIds.reserve(arr.size());
        for (qsizetype i = 0, n = arr.size(); i < n; ++i)
            r.materialIds.append(PJ::integer(arr.at(i)));
    }
    // Intervals below a minute are raised to it, so 30 becomes 60.
    r.intervalSeconds = std::max<qint64>(60, number(o, Key("interval_seconds")));
    r.materialIntervalSeconds = number(o, Key("material_interval_seconds"));
    r.publishLimit = number(o, Key("publish_limit"));
    r.publishedCount = number(o, Key("published_count"));
    r.enabled = PJ::boolean(o.value(Key("enabled")), true);
    r.randomAIImage = PJ::boolean(o.value(Key("random_ai_image")), false);
    r.randomAICopy = PJ::boolean(o.value(Key("random_ai_copy")), false);
    r.randomMaterials = PJ::boolean(o.value(Key("random_materials")), false);
    r.nextRunAt = text(o, Key("next_run_at"));
    r.lastRunAt = text(o, Key("last_run_at"));
    r.lastError = text(o, Key("last_error"));
    r.runStatus = text(o, Key("run_status"));
    // An empty run status becomes "idle", which runStatusLabel shows as the idle label.
    if (r.runStatus.isEmpty())
        r.runStatus = QStringLiteral("idle");
    // Windows are read only when "time_windows" is an array of objects alone. One element of
    // another type drops every window.
    if (std::optional<QJsonArray> windows = RecordJson::objectArray(o.value(Key("time_windows")))) {
        for (qsizetype i = 0, n = windows->size(); i < n; ++i) {
            const QJsonObject w = windows->at(i).toObject();
            r.timeWindows.append({PJ::str(w.value(Key("start"))), PJ::str(w.value(Key("end")))});
        }
    }
    r.dailyCount = number(o, Key("daily_count"));
    r.dailyDone = number(o, Key("daily_done"));
    return r;
}

QString ScheduledRule::runStatusLabel() const
{
    // Only these four exact texts get their own label. "idle", an empty text and anything unknown
    // fall to the last return.
    if (runStatus == u"queued")
        return QStringLiteral("排队中");
    if (runStatus == u"running")
        return QStringLiteral("运行中");
    if (runStatus == u"success")
        return QStringLiteral("上次成功");
    if (runStatus == u"failed")
        return QStringLiteral("上次失败");
    return QStringLiteral("空闲");
}

QString ScheduledRule::formatInterval(qint64 seconds)
{
    // The largest unit that divides evenly wins, so days are tested before hours. For example,
    // 86400 gives "每 1 天", 7200 gives "每 2 小时", 90 gives "每 90 秒" and 120 gives "每 2 分钟". Zero
    // divides by everything and gives "每 0 天".
    if (seconds % 86400 == 0)
        return QStringLiteral("每 %1 天").arg(seconds / 86400);
    if (seconds % 3600 == 0)
        return QStringLiteral("每 %1 小时").arg(seconds / 3600);
    if (seconds % 60 != 0)
        return QStringLiteral("每 %1 秒").arg(seconds);
    return QStringLiteral("每 %1 分钟").arg(seconds / 60);
}

QJsonObject ScheduledRule::toCacheJson() const
{
    QJsonArray materialArray;
    for (qint64 m : materialIds)
        materialArray.append(m);
    QJsonArray windowArray;
    for (const TimeWindowText &w : timeWindows) {
        QJsonObject wo;
        wo.insert(QLatin1StringView("start"), w.start);
        wo.insert(QLatin1StringView("end"), w.end);
        windowArray.append(wo);
    }
    QJsonObject o;
    // These key names must match the ones fromCacheJson reads. If they differ, every cached list
    // fails to decode. The qint64 values go in as integers, so wholeNumber reads them back
    // exactly.
    o.insert(QLatin1StringView("id"), id);
    o.insert(QLatin1StringView("name"), name);
    o.insert(QLatin1StringView("accountIds"), QJsonArray::fromStringList(accountIds));
    o.insert(QLatin1StringView("materialIds"), materialArray);
    o.insert(QLatin1StringView("intervalSeconds"), intervalSeconds);
    o.insert(QLatin1StringView("materialIntervalSeconds"), materialIntervalSeconds);
    o.insert(QLatin1StringView("publishLimit"), publishLimit);
    o.insert(QLatin1StringView("publishedCount"), publishedCount);
    o.insert(QLatin1StringView("enabled"), enabled);
    o.insert(QLatin1StringView("randomAIImage"), randomAIImage);
    o.insert(QLatin1StringView("randomAICopy"), randomAICopy);
    o.insert(QLatin1StringView("randomMaterials"), randomMaterials);
    o.insert(QLatin1StringView("nextRunAt"), nextRunAt);
    o.insert(QLatin1StringView("lastRunAt"), lastRunAt);
    o.insert(QLatin1StringView("lastError"), lastError);
    o.insert(QLatin1StringView("runStatus"), runStatus);
    o.insert(QLatin1StringView("timeWindows"), windowArray);
    o.insert(QLatin1StringView("dailyCount"), dailyCount);
    o.insert(QLatin1StringView("dailyDone"), dailyDone);
    return o;
}

std::optional<ScheduledRule> ScheduledRule::fromCacheJson(const QJsonObject &o)
{
    using namespace RecordJson;
    ScheduledRule r;
    // The && chain stops at the first key that is missing or has the wrong type. No defaults or
    // limits are applied here, so a cached intervalSeconds of 30 stays 30 and an empty runStatus
    // stays empty.
    const bool ok = takeInt(o, Key("id"), r.id) && takeText(o, Key("name"), r.name)
        && takeTextList(o, Key("accountIds"), r.accountIds)
        && takeIntList(o, Key("materialIds"), r.materialIds)
        && takeInt(o, Key("intervalSeconds"), r.intervalSeconds)
        && takeInt(o, Key("materialIntervalSeconds"), r.materialIntervalSeconds)
        && takeInt(o, Key("publishLimit"), r.publishLimit)
        && takeInt(o, Key("publishedCount"), r.publishedCount) && takeBool(o, Key("enabled"), r.enabled)
        && takeBool(o, Key("randomAIImage"), r.randomAIImage)
        && takeBool(o, Key("randomAICopy"), r.randomAICopy)
        && takeBool(o, Key("randomMaterials"), r.randomMaterials)
        && takeText(o, Key("nextRunAt"), r.nextRunAt) && takeText(o, Key("lastRunAt"), r.lastRunAt)
        && takeText(o, Key("lastError"), r.lastError) && takeText(o, Key("runStatus"), r.runStatus)
        && takeInt(o, Key("dailyCount"), r.dailyCount) && takeInt(o, Key("dailyDone"), r.dailyDone);
    if (!ok)
        return std::nullopt;
    const QJsonValue windows = o.value(Key("timeWindows"));
    // The timeWindows key is required. An empty array is accepted, but a non-object element, or a
    // window without string start and end, rejects the whole rule.
    if (!windows.isArray())
        return std::nullopt;
    const QJsonArray arr = windows.toArray();
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isObject())
            return std::nullopt;
        const QJsonObject wo = e.toObject();
        TimeWindowText w;
        if (!takeText(wo, Key("start"), w.start) || !takeText(wo, Key("end"), w.end))
            return std::nullopt;
        r.timeWindows.append(std::move(w));
    }
    return r;
}

QByteArray ScheduledRule::encodeCache(const QList<ScheduledRule> &rules)
{
    QJsonArray arr;
    for (const ScheduledRule &r : rules)
        arr.append(r.toCacheJson());
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

std::optional<QList<ScheduledRule>> ScheduledRule::decodeCache(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Unparsable bytes and a non-array document both give nullopt. An empty array gives an empty
    // list, so "no rules" can be told apart from an unreadable cache.
    if (!doc.isArray())
        return std::nullopt;
    const QJsonArray arr = doc.array();
    QList<ScheduledRule> out;
    out.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isObject())
            return std::nullopt;
        // A single bad rule discards the rules already decoded.
        std::optional<ScheduledRule> r = fromCacheJson(e.toObject());
        if (!r)
            return std::nullopt;
        out.append(std::move(*r));
    }
    return out;
}

size_t qHash(const ScheduledRule::TimeWindowText &w, size_t seed)
{
    // Hashes both fields, which matches the defaulted operator==, since that compares the same two
    // fields.
    return qHashMulti(seed, w.start, w.end);
}

// PublishLogItem

PublishLogItem PublishLogItem::fromJson(const QJsonObject &o)
{
    PublishLogItem p;
    p.id = number(o, Key("id"));
    p.accountId = text(o, Key("account_id"));
    p.title = text(o, Key("title"));
    // The price is kept as text here, unlike Material::price, which is read as a double.
    p.price = text(o, Key("price"));
    p.status = text(o, Key("status"));
    p.itemUrl = text(o, Key("item_url"));
    p.error = text(o, Key("error_message"));
    p.address = text(o, Key("resolved_address_text"));
    p.createdAt = text(o, Key("created_at"));
    return p;
}

// BatchProgress

BatchAccountProgress BatchAccountProgress::fromJson(const QJsonObject &o)
{
    BatchAccountProgress b;
    b.accountId = text(o, Key("account_id"));
    b.total = number(o, Key("total"));
    b.success = number(o, Key("success"));
    b.failed = number(o, Key("failed"));
    // Each count is read on its own, and nothing checks that they add up to total.
    b.publishing = number(o, Key("publishing"));
    b.pending = number(o, Key("pending"));
    b.syncStatus = text(o, Key("sync_status"));
    b.syncMessage = text(o, Key("sync_message"));
    return b;
}

BatchProgress BatchProgress::fromJson(const QJsonObject &o)
{
    BatchProgress b;
    b.total = number(o, Key("total"));
    b.success = number(o, Key("success"));
    b.failed = number(o, Key("failed"));
    b.publishing = number(o, Key("publishing"));
    b.pending = number(o, Key("pending"));
    b.finished = PJ::boolean(o.value(Key("finished")), false);
    // Accounts are read only when "account_statuses" is an array of objects alone. Otherwise the
    // list stays empty.
    if (std::optional<QJsonArray> list = RecordJson::objectArray(o.value(Key("account_statuses")))) {
        for (qsizetype i = 0, n = list->size(); i < n; ++i)
            b.accounts.append(BatchAccountProgress::fromJson(list->at(i).toObject()));
    }
    return b;
}

// CategoryCandidate

CategoryCandidate CategoryCandidate::fromJson(const QJsonObject &o)
{
    CategoryCandidate c;
    const QString catId = text(o, Key("cat_id"));
    // Only the id is replaced. "platform_category_id" below still receives the empty cat_id.
    c.id = catId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : catId;
    const QJsonValue pathValue = o.value(Key("path"));
    c.path = namePath(pathValue);
    c.name = text(o, Key("cat_name"));
    // The score is set only when the key is present, so a missing key leaves it as nullopt and no
    // confidence is written.
    if (o.contains(Key("score")))
        c.score = PJ::dbl(o.value(Key("score")));

    c.fields.insert(QLatin1StringView("platform_category_id"), catId);
    c.fields.insert(QLatin1StringView("platform_category_name"), c.name);
    c.fields.insert(QLatin1StringView("platform_channel_category_id"), text(o, Key("channel_cat_id")));
    c.fields.insert(QLatin1StringView("platform_channel_category_name"),
                    text(o, Key("channel_cat_name")));
    c.fields.insert(QLatin1StringView("platform_leaf_id"), text(o, Key("leaf_id")));
    c.fields.insert(QLatin1StringView("platform_tb_category_id"), text(o, Key("tb_cat_id")));
    // The path array goes in only when it holds objects alone, the same test namePath uses;
    // otherwise an empty array goes in.
    c.fields.insert(QLatin1StringView("platform_category_path"),
                    RecordJson::objectArray(pathValue).value_or(QJsonArray()));
    c.fields.insert(QLatin1StringView("category_source"), QStringLiteral("recommendation"));
    if (c.score) {
        // A NaN score counts as no confidence at all.
        const double s = *c.score;
        // The score is clamped into [0, 1]: 1.7 gives 1.0, 0.4 stays 0.4 and -2 gives 0.0.
        const double confidence = s > 1 ? 1.0 : (s > 0 ? s : 0.0);
        c.fields.insert(QLatin1StringView("category_confidence"), confidence);
    }
    return c;
}

// GenerationLogItem

GenerationLogItem GenerationLogItem::fromJson(const QJsonObject &o)
{
    GenerationLogItem g;
    g.id = number(o, Key("id"));
    g.type = text(o, Key("generation_type"));
    g.status = text(o, Key("status"));
    g.channel = text(o, Key("channel_name"));
    g.model = text(o, Key("model_name"));
    g.error = text(o, Key("error_message"));
    g.summary = text(o, Key("result_summary"));
    g.createdAt = text(o, Key("created_at"));
    return g;
}
