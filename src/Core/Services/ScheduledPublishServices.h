#pragma once

#include "Core/CancelToken.h"
#include "Models/Publish.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The scheduled-publish endpoints: the rules the server publishes by on its
// own timer, and the log of the AI generations those rules cause.
//
// Every answer is read as the usual envelope: the answer must be a JSON
// object ("数据解析失败" otherwise); "success" false fails with the server's
// "message", or the operation's own text when that is empty; an answer
// without "success" is accepted. A save, delete or run answered by an empty
// 2xx body has succeeded. Ids in addresses are decimal path segments.
namespace API {

// The rules, in the server's order ("加载规则失败").
QCoro::Task<QList<ScheduledRule>> scheduledRules(CancelToken cancel = {});

// Creates a rule (no id: POST) or changes one (PUT to its address); the body
// goes unchanged, and nothing of the answer is read ("保存失败").
QCoro::Task<void> saveRule(std::optional<qint64> id, QJsonObject body, CancelToken cancel = {});

// Deletes a rule ("删除失败").
QCoro::Task<void> deleteRule(qint64 id, CancelToken cancel = {});

// Runs one pass of a rule now, outside its schedule; the server's message,
// or "已触发执行" when it sends none ("触发失败").
QCoro::Task<QString> runRule(qint64 id, CancelToken cancel = {});

// The first page (50 entries) of the AI generation log, in the server's
// order ("加载生成日志失败").
QCoro::Task<QList<GenerationLogItem>> generationLogs(CancelToken cancel = {});

} // namespace API
