/*
 * Reads and writes the server's agents and lists its tool servers through the shared API client.
 * Reads use getObject, which sends a bare request and requires the reply bytes to be a JSON
 * object. Writes use sendChecked, which sends a JSON body and passes the reply to checked with
 * that operation's fallback text. itemsOf turns an "items" array into model values. linksOf and
 * toolIdsOf build the two arrays that saveAgent either puts inside the create body or sends as
 * separate PUTs after the field update.
 */
#include "Core/Services/AgentServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Base of every agent address: the list query and agentPath both start from it.
const QString kAgents = u"/api/v1/ai-knowledge-bases"_s;

// Sends no query and no body; the raw bytes must decode as a JSON object, so an array or plain
// text reply fails instead of reading as empty.
QCoro::Task<QJsonObject> getObject(HTTPMethod method, QString path, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(method, path, {}, std::nullopt, JsonReply::kJsonType,
                                                               std::nullopt, cancel);
    co_return JsonReply::object(bytes);
}

// jsonAny returns any JSON value, so the object check comes first; only then does checked apply
// the server's message or `fallback` to a refused reply.
QCoro::Task<QJsonObject> sendChecked(HTTPMethod method, QString path, QJsonObject body, QString fallback,
                                     CancelToken cancel)
{
    const QJsonValue reply = co_await APIClient::shared().jsonAny(method, path, body, cancel);
    co_return checked(JsonReply::object(reply), fallback);
}

// When JsonReply::objects finds no list under "items", the result is an empty list rather than an
// error; each item is read by the model's own fromJson.
template<class T>
QList<T> itemsOf(const QJsonObject &obj)
{
    QList<T> out;
    if (const auto list = JsonReply::objects(obj.value("items"_L1))) {
        for (const QJsonObject &o : *list)
            out.append(T::fromJson(o));
    }
    return out;
}

// Keeps the order of `agent.linked`, so the server receives links in the order the editor holds
// them.
QJsonArray linksOf(const Agent &agent)
{
    QJsonArray links;
    for (const LinkedItem &item : agent.linked)
        links.append(item.toJson());
    return links;
}

// Ids go out as JSON numbers, in the order of `agent.mcpIds`.
QJsonArray toolIdsOf(const Agent &agent)
{
    QJsonArray ids;
    for (qint64 id : agent.mcpIds)
        ids.append(id);
    return ids;
}

// The id of a created agent: a whole positive number under "data"."id".
std::optional<qint64> createdId(const QJsonObject &reply)
{
    // Example: {"data":{"id":12}} gives 12; an id of 12.5, 0, -3 or the text "12" gives none, as
    // does a missing or non-object "data".
    const QJsonValue data = reply.value("data"_L1);
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue id = data.toObject().value("id"_L1);
    if (!id.isDouble() || std::trunc(id.toDouble()) != id.toDouble())
        return std::nullopt;
    // Lenient::toInt64 can still refuse a whole number that does not fit, which also yields none.
    const std::optional<qint64> value = Lenient::toInt64(id.toDouble());
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

QString agentPath(qint64 id)
{
    return kAgents + u'/' + RequestPath::segment(id);
}

} // namespace

// The keyword is added only when non-empty and is encoded by queryValue; page 1 with size 100
// means only the first 100 agents are ever listed.
QCoro::Task<QList<Agent>> agents(QString keyword, CancelToken cancel)
{
    QString path = kAgents + u"?page=1&page_size=100"_s;
    if (!keyword.isEmpty())
        path += u"&keyword="_s + RequestPath::queryValue(keyword);
    const QJsonObject obj = co_await getObject(HTTPMethod::GET, path, cancel);
    co_return itemsOf<Agent>(obj);
}

QCoro::Task<Agent> agent(qint64 id, CancelToken cancel)
{
    const QJsonObject obj = co_await getObject(HTTPMethod::GET, agentPath(id), cancel);
    co_return Agent::fromJson(obj);
}

QCoro::Task<std::optional<qint64>> saveAgent(Agent agent, bool isNew, CancelToken cancel)
{
    // A new agent carries its links and tool ids inside the single POST body, so nothing else
    // needs saving afterwards.
    if (isNew) {
        QJsonObject body = agent.payload(true);
        body.insert(u"item_links"_s, linksOf(agent));
        body.insert(u"mcp_server_ids"_s, toolIdsOf(agent));
        const QJsonObject reply = co_await sendChecked(HTTPMethod::POST, kAgents, body, u"创建失败"_s, cancel);
        co_return createdId(reply);
    }
    // Three PUTs run in order, each awaited; if one is refused the later ones are not sent, and
    // the fields saved earlier stay saved on the server.
    const QString path = agentPath(agent.id);
    co_await sendChecked(HTTPMethod::PUT, path, agent.payload(false), u"保存失败"_s, cancel);
    QJsonObject items;
    items.insert(u"item_links"_s, linksOf(agent));
    co_await sendChecked(HTTPMethod::PUT, path + u"/items"_s, items, u"关联商品保存失败"_s, cancel);
    QJsonObject tools;
    tools.insert(u"mcp_server_ids"_s, toolIdsOf(agent));
    co_await sendChecked(HTTPMethod::PUT, path + u"/mcps"_s, tools, u"MCP 绑定保存失败"_s, cancel);
    co_return agent.id;
}

// resize(4) pads with empty texts and drops extras: given two prompts, after_sale_content and
// risk_content go out as empty text.
QCoro::Task<void> saveAgentPrompts(qint64 id, QStringList prompts, CancelToken cancel)
{
    prompts.resize(4);
    QJsonObject body;
    body.insert(u"content"_s, prompts.at(0));
    body.insert(u"pre_sale_content"_s, prompts.at(1));
    body.insert(u"after_sale_content"_s, prompts.at(2));
    body.insert(u"risk_content"_s, prompts.at(3));
    co_await sendChecked(HTTPMethod::PUT, agentPath(id), body, u"保存失败"_s, cancel);
}

// The body holds only "is_active", so no other field of the agent is touched.
QCoro::Task<void> setAgentActive(qint64 id, bool active, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"is_active"_s, active);
    co_await sendChecked(HTTPMethod::PUT, agentPath(id), body, u"操作失败"_s, cancel);
}

// Uses send directly instead of sendChecked so that an empty (or whitespace-only) 2xx body can
// return before any JSON is required.
QCoro::Task<void> deleteAgent(qint64 id, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::DELETE, agentPath(id), {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    if (bytes.trimmed().isEmpty())
        co_return;
    checked(JsonReply::object(bytes), u"删除失败"_s);
}

// Only the first page of 100 tool servers is requested.
QCoro::Task<QList<MCPServer>> mcpServers(CancelToken cancel)
{
    const QJsonObject obj =
        co_await getObject(HTTPMethod::GET, u"/api/v1/mcp-servers?page=1&page_size=100"_s, cancel);
    co_return itemsOf<MCPServer>(obj);
}

} // namespace API
