/*
 * Manages custom scheduled-publish rules and reads their generation log. Every request goes
 * through scheduleCall, which checks the body for numbers that are not finite, sends it as JSON
 * and parses the answer into an object. Each operation then passes that object to API::data with
 * its own failure text. Saves, deletes and runs accept an empty 2xx body, while the two list reads
 * require an object.
 */
#include "Core/Services/ScheduledPublishServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonObject>
#include <QJsonValue>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The root of every rule address; a single rule's address is this plus "/" and its encoded id.
const QString kRulesRoot = QStringLiteral("/api/v1/custom-scheduled-publish/rules");

// Sends one request and returns the answer object. `emptyIsSuccess`: a 2xx
// with an empty body reads as an empty object (saves, deletes, runs);
// otherwise it is "数据解析失败".
QCoro::Task<QJsonObject> scheduleCall(HTTPMethod method, QString path, std::optional<QJsonObject> body,
                                      bool emptyIsSuccess, CancelToken cancel)
{
    std::optional<QByteArray> bytes;
    // The check comes before encoding, so a body holding a number that is not finite fails before
    // anything is sent.
    if (body) {
        JsonReply::requireFinite(*body);
        bytes = JsonReply::body(*body);
    }
    const QByteArray reply = co_await API::c().send(method, std::move(path), {}, std::move(bytes),
                                                    JsonReply::kJsonType, std::nullopt, std::move(cancel));
    // trimmed() lets a body of whitespace only count as empty too.
    if (emptyIsSuccess && reply.trimmed().isEmpty())
        co_return QJsonObject();
    co_return JsonReply::object(reply);
}

// The objects of data's "list"; a missing or odd list reads as empty.
QList<QJsonObject> scheduleListRows(const QJsonObject &data)
{
    // A missing list, a value that is not an array, or an array holding any non-object all give an
    // empty list.
    return JsonReply::objects(data.value("list"_L1)).value_or(QList<QJsonObject>());
}

QString ruleAddress(qint64 id)
{
    return kRulesRoot + u'/' + RequestPath::segment(id);
}

} // namespace

namespace API {

QCoro::Task<QList<ScheduledRule>> scheduledRules(CancelToken cancel)
{
    // A list read passes false, so an empty body fails as unreadable instead of reading as no
    // rules.
    QCoro::Task<QJsonObject> call = scheduleCall(HTTPMethod::GET, kRulesRoot, std::nullopt, false, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    QList<ScheduledRule> out;
    for (const QJsonObject &row : scheduleListRows(API::data(reply, u"加载规则失败"_s)))
        out.append(ScheduledRule::fromJson(row));
    co_return out;
}

QCoro::Task<void> saveRule(std::optional<qint64> id, QJsonObject body, CancelToken cancel)
{
    // With an id the rule is changed by PUT at its own address; without one it is created by POST
    // at the root.
    const HTTPMethod method = id ? HTTPMethod::PUT : HTTPMethod::POST;
    const QString path = id ? ruleAddress(*id) : kRulesRoot;
    QCoro::Task<QJsonObject> call = scheduleCall(method, path, std::move(body), true, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"保存失败"_s);
}

QCoro::Task<void> deleteRule(qint64 id, CancelToken cancel)
{
    QCoro::Task<QJsonObject> call = scheduleCall(HTTPMethod::DELETE, ruleAddress(id), std::nullopt, true,
                                                 std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"删除失败"_s);
}

QCoro::Task<QString> runRule(qint64 id, CancelToken cancel)
{
    // An empty object is sent, so the run request carries "{}" rather than no body.
    QCoro::Task<QJsonObject> call = scheduleCall(HTTPMethod::POST, ruleAddress(id) + u"/run"_s, QJsonObject(), true,
                                                 std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    API::data(reply, u"触发失败"_s);
    const QString message = PJ::str(reply.value("message"_L1));
    // An empty-body answer has no message, which gives the default "已触发执行".
    co_return message.isEmpty() ? u"已触发执行"_s : message;
}

QCoro::Task<QList<GenerationLogItem>> generationLogs(CancelToken cancel)
{
    // Only the first page of 50 entries is requested; later entries are never fetched.
    const QString path = u"/api/v1/custom-scheduled-publish/generation-logs?"_s
                         + RequestPath::queryText({{u"page"_s, u"1"_s}, {u"page_size"_s, u"50"_s}});
    QCoro::Task<QJsonObject> call = scheduleCall(HTTPMethod::GET, path, std::nullopt, false, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    QList<GenerationLogItem> out;
    for (const QJsonObject &row : scheduleListRows(API::data(reply, u"加载生成日志失败"_s)))
        out.append(GenerationLogItem::fromJson(row));
    co_return out;
}

} // namespace API
