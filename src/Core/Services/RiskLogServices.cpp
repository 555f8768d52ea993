/*
 * Reads pages of the risk-control log and today's success rate, and clears the log. The small
 * field readers wrap PJ's lenient conversions by key, and the fromJson builders copy each server
 * field into the model one by one. riskLogs builds its query by hand from limit, offset and the
 * filters that are not empty. A refused page load throws the server's message or its own fallback
 * text.
 */
#include "Core/Services/RiskLogServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Each wrapper looks up one key and leaves the conversion to PJ, so every field is read with the
// same leniency.
QString str(const QJsonObject &obj, QLatin1StringView key)
{
    return PJ::str(obj.value(key));
}

qint64 integer(const QJsonObject &obj, QLatin1StringView key)
{
    return PJ::integer(obj.value(key));
}

double dbl(const QJsonObject &obj, QLatin1StringView key)
{
    return PJ::dbl(obj.value(key));
}

} // namespace

namespace API {

RiskLogItem RiskLogItem::fromJson(const QJsonObject &obj)
{
    RiskLogItem r;
    r.id = str(obj, "id"_L1);
    // An entry without a readable cookie_id falls back to cookie_name for its account.
    r.accountId = str(obj, "cookie_id"_L1);
    if (r.accountId.isEmpty())
        r.accountId = str(obj, "cookie_name"_L1);
    r.type = str(obj, "event_type"_L1);
    r.message = str(obj, "event_description"_L1);
    r.result = str(obj, "processing_result"_L1);
    r.status = str(obj, "processing_status"_L1);
    r.engine = str(obj, "captcha_engine"_L1);
    r.callType = str(obj, "call_type"_L1);
    r.callUser = str(obj, "call_user"_L1);
    r.error = str(obj, "error_message"_L1);
    r.createdAt = str(obj, "created_at"_L1);
    return r;
}

// Each count and rate is read independently, so one odd field does not spoil the others; the
// totals come as overall, local and remote triples.
RiskRate RiskRate::fromJson(const QJsonObject &data)
{
    RiskRate r;
    r.total = integer(data, "total"_L1);
    r.success = integer(data, "success"_L1);
    r.rate = dbl(data, "rate"_L1);
    r.localTotal = integer(data, "local_total"_L1);
    r.localSuccess = integer(data, "local_success"_L1);
    r.localRate = dbl(data, "local_rate"_L1);
    r.remoteTotal = integer(data, "remote_total"_L1);
    r.remoteSuccess = integer(data, "remote_success"_L1);
    r.remoteRate = dbl(data, "remote_rate"_L1);
    r.processing = integer(data, "processing"_L1);
    return r;
}

QCoro::Task<RiskLogPage> riskLogs(int offset, int limit, QString accountId, QString start, QString end,
                                  QString status, QString callType, CancelToken cancel)
{
    // Limit and offset are always sent first, as plain numbers; for example limit 20 and offset 40
    // give "limit=20&offset=40".
    QString query = u"limit="_s + QString::number(limit) + u"&offset="_s + QString::number(offset);
    // The values are references to the parameters, so the table copies no strings, and its order
    // fixes the order of the filters in the query.
    const std::pair<QString, const QString &> filters[] = {
        {u"cookie_id"_s, accountId},       {u"start_date"_s, start}, {u"end_date"_s, end},
        {u"processing_status"_s, status}, {u"call_type"_s, callType},
    };
    for (const auto &[name, value] : filters) {
        if (!value.isEmpty())
            query += u'&' + name + u'=' + RequestPath::queryValue(value);
    }
    const QJsonObject reply =
        co_await JsonReply::getObject(u"/api/v1/risk-control-logs?"_s + query, std::move(cancel));
    if (JsonReply::refused(reply)) {
        const QString message = PJ::str(reply.value("message"_L1));
        // An empty or missing server message falls back to "加载风控日志失败".
        throw APIError(message.isEmpty() ? u"加载风控日志失败"_s : message);
    }

    RiskLogPage page;
    // Rows are read only when RecordJson::objectArray accepts "data"; otherwise the page has no
    // items, and the total is still read.
    if (const std::optional<QJsonArray> rows = RecordJson::objectArray(reply.value("data"_L1))) {
        page.items.reserve(rows->size());
        for (const QJsonValue &v : *rows)
            page.items.append(RiskLogItem::fromJson(v.toObject()));
    }
    // The total comes from the top level of the reply, not from "data".
    page.total = integer(reply, "total"_L1);
    co_return page;
}

QCoro::Task<RiskRate> riskTodayRate(CancelToken cancel)
{
    const QJsonObject reply =
        co_await JsonReply::getObject(u"/api/v1/risk-control-logs/today-success-rate"_s, std::move(cancel));
    const QJsonValue data = reply.value("data"_L1);
    // A "data" that is not an object gives a rate read from an empty object.
    co_return RiskRate::fromJson(data.isObject() ? data.toObject() : QJsonObject());
}

QCoro::Task<void> clearRiskLogs(QString accountId, CancelToken cancel)
{
    QString path = u"/api/v1/admin/risk-control-logs"_s;
    if (!accountId.isEmpty()) {
        // One account only: the id always travels, fully encoded, so no odd
        // id can turn this into clearing every account's log.
        if (accountId.trimmed().isEmpty())
            throw APIError(u"账号无效"_s);
        path += u"?cookie_id="_s + RequestPath::queryValue(accountId);
    }
    const QByteArray bytes = co_await c().send(HTTPMethod::DELETE, path, {}, std::nullopt, JsonReply::kJsonType,
                                               std::nullopt, std::move(cancel));
    // The reply is checked through API::data with "清空失败" as the failure text; its data is not
    // used.
    API::data(JsonReply::object(bytes), u"清空失败"_s);
}

} // namespace API
