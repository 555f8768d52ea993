#pragma once

#include "Core/APIClient.h"
#include "Models/Agent.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// Agents (the server's AI reply personas, resource "ai-knowledge-bases") and
// the tool servers they may use. Replies are JSON objects; anything else is
// "数据解析失败".
namespace API {

// The first 100 agents; a non-empty keyword (not trimmed) filters them.
QCoro::Task<QList<Agent>> agents(QString keyword, CancelToken cancel = {});
QCoro::Task<Agent> agent(qint64 id, CancelToken cancel = {});

// A new agent is created with its prompts, items and tool servers in one
// request; its id comes back, or none when the reply carries no usable id
// (the agent was created: the caller reloads the list to find it). An
// existing agent is saved in three requests (fields, items, tool servers),
// each only after the previous passed, and its own id comes back.
QCoro::Task<std::optional<qint64>> saveAgent(Agent agent, bool isNew, CancelToken cancel = {});
// Saves the four prompts of an agent (general, pre-sale, after-sale, risk)
// and nothing else. The reply must be a JSON object ("数据解析失败"
// otherwise); "success" false fails with its "message" or "保存失败".
QCoro::Task<void> saveAgentPrompts(qint64 id, QStringList prompts, CancelToken cancel = {});
QCoro::Task<void> setAgentActive(qint64 id, bool active, CancelToken cancel = {});
// A 2xx reply with an empty body is success.
QCoro::Task<void> deleteAgent(qint64 id, CancelToken cancel = {});
// The first 100 tool servers.
QCoro::Task<QList<MCPServer>> mcpServers(CancelToken cancel = {});

} // namespace API
