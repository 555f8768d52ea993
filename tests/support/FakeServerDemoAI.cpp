// The demo's AI write routes: channels (create, update, delete, test) and
// agents (create, update with items and tool servers, prompts, switch,
// delete). The lists and the reads are in FakeServerDemoShop.cpp.
#include "FakeServerDemoState.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace DemoSupport;
using Request = FakeServer::Request;
using Response = FakeServer::Response;

namespace {

int demoAIIndex(const QList<QJsonObject> &list, qint64 id)
{
    // Compares the "id" field as an integer and returns the first match, or -1.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).value(QLatin1String("id")).toInteger() == id)
            return int(i);
    }
    return -1;
}

// The agent as the list shows it after a save: its links counted.
QJsonObject demoAIAgentCounted(QJsonObject agent)
{
    // A missing linked_items reads as an empty array, so item_count becomes 0.
    agent.insert(QStringLiteral("item_count"), agent.value(QLatin1String("linked_items")).toArray().size());
    return agent;
}

void installDemoChannelWrites(Routes &server, const std::shared_ptr<DemoState> &s)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/ai-channels"), [s](const Request &r) {
        // The body is stored as sent, with only id and account_count added.
        QJsonObject channel = r.json().toObject();
        if (channel.value(QLatin1String("name")).toString().trimmed().isEmpty())
            return fail(QStringLiteral("请填写通道名称"));
        // Pre-increments the counter shared with agent creation, so channels and agents never get
        // the same id from it.
        channel.insert(QStringLiteral("id"), ++s->nextId);
        channel.insert(QStringLiteral("account_count"), 0);
        s->channels.append(channel);
        return ok({{"message", "通道已创建"}, {"data", QJsonObject{{"id", channel.value("id")}}}});
    });
    // One handler for every method below this prefix; it picks the action from the method and the
    // path segments after the id.
    server.routePrefix(QStringLiteral("*"), QStringLiteral("/api/v1/ai-channels/"), [s](const Request &r) {
        const QStringList seg = segments(r, QStringLiteral("/api/v1/ai-channels/"));
        // A non-numeric id parses as 0 and so matches only a channel whose id is 0.
        const int index = demoAIIndex(s->channels, seg.value(0).toLongLong());
        if (index < 0)
            return fail(QStringLiteral("通道不存在"), 404);
        if (r.method == QLatin1String("POST") && seg.value(1) == QLatin1String("test")) {
            const QJsonObject c = s->channels.at(index);
            // No connection is tried; the test fails only when the stored api_key is empty.
            if (c.value(QLatin1String("api_key")).toString().isEmpty())
                return fail(QStringLiteral("API Key 为空，无法连接"));
            return ok({{"message", QStringLiteral("连接正常：%1 可用").arg(c.value("default_model_name").toString())}});
        }
        if (r.method == QLatin1String("PUT") && seg.size() == 1) {
            QJsonObject c = s->channels.at(index);
            const QJsonObject body = r.json().toObject();
            // Keys in the body overwrite the stored ones and all other keys stay.
            for (auto it = body.begin(); it != body.end(); ++it)
                c.insert(it.key(), it.value());
            // One default of each kind.
            for (const char *flag : {"is_default_chat", "is_default_material"}) {
                if (body.value(QLatin1String(flag)).toBool()) {
                    // The flag is cleared on every channel in the list, this one too, before the
                    // merged copy is written back, so only this channel keeps it.
                    for (QJsonObject &other : s->channels)
                        other.insert(QLatin1String(flag), false);
                }
            }
            s->channels[index] = c;
            return ok({{"message", "通道已保存"}});
        }
        if (r.method == QLatin1String("DELETE") && seg.size() == 1) {
            s->channels.removeAt(index);
            return ok({{"message", "通道已删除"}});
        }
        // Any other method or sub-path on an existing channel answers 404.
        return fail(QStringLiteral("Not Found"), 404);
    });
}

void installDemoAgentWrites(Routes &server, const std::shared_ptr<DemoState> &s)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/ai-knowledge-bases"), [s](const Request &r) {
        QJsonObject agent = r.json().toObject();
        const qint64 id = ++s->nextId;
        agent.insert(QStringLiteral("id"), id);
        // take removes item_links, so the stored agent keeps the links only under linked_items.
        agent.insert(QStringLiteral("linked_items"), agent.take(QStringLiteral("item_links")));
        agent.insert(QStringLiteral("mcp_server_ids"), agent.take(QStringLiteral("mcp_server_ids")));
        s->agents.append(demoAIAgentCounted(agent));
        return ok({{"message", "智能体已创建"}, {"data", QJsonObject{{"id", id}}}});
    });
    server.routePrefix(QStringLiteral("*"), QStringLiteral("/api/v1/ai-knowledge-bases/"), [s](const Request &r) {
        const QStringList seg = segments(r, QStringLiteral("/api/v1/ai-knowledge-bases/"));
        const int index = demoAIIndex(s->agents, seg.value(0).toLongLong());
        if (index < 0)
            return fail(QStringLiteral("智能体不存在"), 404);
        // A copy: no change reaches the list until it is written back.
        QJsonObject agent = s->agents.at(index);
        if (r.method == QLatin1String("GET") && seg.size() == 1)
            return Response::json(agent);
        const QJsonObject body = r.json().toObject();
        // DELETE is handled before the PUT check, so it works on the bare id path.
        if (r.method == QLatin1String("DELETE") && seg.size() == 1) {
            s->agents.removeAt(index);
            return ok({{"message", "已删除"}});
        }
        if (r.method != QLatin1String("PUT"))
            return fail(QStringLiteral("Not Found"), 404);
        if (seg.size() == 1) {
            for (auto it = body.begin(); it != body.end(); ++it)
                agent.insert(it.key(), it.value());
        } else if (seg.value(1) == QLatin1String("items")) {
            // Replaces the whole link list with the body's item_links.
            agent.insert(QStringLiteral("linked_items"), body.value(QLatin1String("item_links")));
        } else if (seg.value(1) == QLatin1String("mcps")) {
            // Drops the stored server objects so that only the ids just sent remain.
            agent.remove(QStringLiteral("mcp_servers"));
            agent.insert(QStringLiteral("mcp_server_ids"), body.value(QLatin1String("mcp_server_ids")));
        } else {
            return fail(QStringLiteral("Not Found"), 404);
        }
        // Every PUT recounts item_count from linked_items before the write back.
        s->agents[index] = demoAIAgentCounted(agent);
        return ok({{"message", "已保存"}});
    });
}

} // namespace

void installAIDemoRoutes(Routes &server, const std::shared_ptr<DemoState> &state)
{
    // Channels first, then agents; the two share only the id counter in the state.
    installDemoChannelWrites(server, state);
    installDemoAgentWrites(server, state);
}
