#pragma once

#include "Core/CancelToken.h"
#include "Models/PackGenTask.h"
#include "Models/PackPrompt.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// AI image generation of an image folder: its prompts (list, save, delete,
// import, export) and its generation tasks (start, list, stop, delete).
//
// Every answer must be a JSON object ("数据解析失败" otherwise) and passes
// `gchecked`: "success" false (or 0) fails with the server's "message", or
// the operation's own text when that is empty. A save, delete, start or stop
// answered with an empty 2xx body has succeeded.
namespace API {

// The envelope check of the generation endpoints (the image library's):
// fails as above, otherwise returns "data" unchanged (undefined when absent).
QJsonValue gchecked(const QJsonObject &answer, const QString &fail);

// One prompt sent to the import: a title and the prompt text.
struct PromptImportItem
{
    QString title;
    QString content;

    friend bool operator==(const PromptImportItem &, const PromptImportItem &) = default;
};

// What the export gives: the prompts as a JSON text (an array of objects
// with "content" and "title", indented, "/" unescaped) and their number.
struct PromptExport
{
    QString text;
    qint64 count = 0;
};

// The folder's prompts in the server's order; "加载提示词失败".
QCoro::Task<QList<PackPrompt>> packPrompts(qint64 packId, CancelToken cancel = {});

// Without `id` a new prompt of the folder (POST to the folder's prompts),
// with it that prompt (PUT); "保存失败".
QCoro::Task<void> savePackPrompt(qint64 packId, std::optional<qint64> id, QString title, QString content,
                                 CancelToken cancel = {});

// "删除失败". Images generated from the prompt stay.
QCoro::Task<void> deletePackPrompt(qint64 id, CancelToken cancel = {});

// Sends a file's raw text and/or prompt items; neither is sent as null, so
// with neither the body is {}. Returns the server's "message" ("" when
// absent); "导入失败".
QCoro::Task<QString> importPackPrompts(qint64 packId, std::optional<QString> text,
                                       std::optional<QList<PromptImportItem>> items, CancelToken cancel = {});

// "导出失败".
QCoro::Task<PromptExport> exportPackPrompts(qint64 packId, CancelToken cancel = {});

// The folder's generation tasks in the server's order; "加载任务失败".
QCoro::Task<QList<PackGenTask>> packGenTasks(qint64 packId, CancelToken cancel = {});

// Asks for `count` images of each prompt; "创建任务失败".
QCoro::Task<void> generatePackImages(qint64 packId, QList<qint64> promptIds, qint64 count, CancelToken cancel = {});

// Body {}; "停止失败".
QCoro::Task<void> stopPackGenTask(qint64 taskId, CancelToken cancel = {});

// Removes the task's record (its images stay); "清除失败".
QCoro::Task<void> deletePackGenTask(qint64 taskId, CancelToken cancel = {});

// The export text of the objects of an export answer's "data".
PromptExport exportText(const QJsonValue &data);

} // namespace API
