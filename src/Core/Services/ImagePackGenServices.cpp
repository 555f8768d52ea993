/*
 * Handles the prompts and generation tasks of one image folder under /api/v1/image-packs/. Reads
 * go through genRead, a GET whose envelope-checked "data" is returned. Writes go through genWrite,
 * which sends a JSON body or none and counts an empty 2xx answer as success. genRecords turns a
 * data array into records. Folder-scoped calls build paths with genPackPath, while a single prompt
 * or task is addressed at the root as "prompts/<id>" or "tasks/<id>", without its folder.
 */
#include "Core/Services/ImagePackGenServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Ends with "/". genPackPath adds the id and then a tail starting with "/"; for example folder 7
// with "/prompts" gives "/api/v1/image-packs/7/prompts".
const QString kGenPacksRoot = QStringLiteral("/api/v1/image-packs/");

QString genPackPath(qint64 packId, const QString &tail)
{
    return kGenPacksRoot + RequestPath::segment(packId) + tail;
}

// A GET whose answer passes the envelope check; returns its "data".
QCoro::Task<QJsonValue> genRead(QString path, QString fail, CancelToken cancel)
{
    // No body, so the content type is left empty.
    const QByteArray answer = co_await API::c().send(HTTPMethod::GET, std::move(path), {}, std::nullopt, {},
                                                     std::nullopt, std::move(cancel));
    co_return API::gchecked(JsonReply::object(answer), fail);
}

// A request with a JSON body (or none) whose answer passes the envelope
// check; an empty 2xx answer is success. Returns the answer object (empty
// for an empty answer).
QCoro::Task<QJsonObject> genWrite(HTTPMethod method, QString path, std::optional<QJsonObject> body, QString fail,
                                  CancelToken cancel)
{
    // "No body" stays nullopt rather than becoming empty bytes. An empty QJsonObject is different:
    // it is serialised, so stopPackGenTask really sends "{}".
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const QByteArray answer = co_await API::c().send(method, std::move(path), {}, std::move(bytes),
                                                     JsonReply::kJsonType, std::nullopt, std::move(cancel));
    // An empty or whitespace-only answer returns before JSON parsing, so such a success never
    // reaches JsonReply::object. importPackPrompts then reads its message as "".
    if (answer.trimmed().isEmpty())
        co_return QJsonObject();
    const QJsonObject reply = JsonReply::object(answer);
    // The checked "data" is discarded; the whole reply is returned because the import needs its
    // top-level "message".
    API::gchecked(reply, fail);
    co_return reply;
}

template<class T>
QList<T> genRecords(const QJsonValue &data)
{
    QList<T> out;
    // A "data" that is not a usable object list yields an empty list, not an error.
    for (const QJsonObject &row : JsonReply::objects(data).value_or(QList<QJsonObject>()))
        out.append(T::fromJson(row));
    return out;
}

} // namespace

namespace API {

QJsonValue gchecked(const QJsonObject &answer, const QString &fail)
{
    // Gives the generation endpoints one named check that forwards to checkedData with the
    // operation's failure text.
    return API::checkedData(answer, fail);
}

QCoro::Task<QList<PackPrompt>> packPrompts(qint64 packId, CancelToken cancel)
{
    QCoro::Task<QJsonValue> call = genRead(genPackPath(packId, u"/prompts"_s), u"加载提示词失败"_s, std::move(cancel));
    const QJsonValue data = co_await std::move(call);
    co_return genRecords<PackPrompt>(data);
}

QCoro::Task<void> savePackPrompt(qint64 packId, std::optional<qint64> id, QString title, QString content,
                                 CancelToken cancel)
{
    const QJsonObject body{{"title", title}, {"content", content}};
    // Example: id 12 gives PUT /api/v1/image-packs/prompts/12, and no id with folder 7 gives POST
    // /api/v1/image-packs/7/prompts. packId is unused when editing.
    const HTTPMethod method = id ? HTTPMethod::PUT : HTTPMethod::POST;
    const QString path = id ? kGenPacksRoot + u"prompts/"_s + RequestPath::segment(*id)
                            : genPackPath(packId, u"/prompts"_s);
    QCoro::Task<QJsonObject> call = genWrite(method, path, body, u"保存失败"_s, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> deletePackPrompt(qint64 id, CancelToken cancel)
{
    const QString path = kGenPacksRoot + u"prompts/"_s + RequestPath::segment(id);
    QCoro::Task<QJsonObject> call = genWrite(HTTPMethod::DELETE, path, std::nullopt, u"删除失败"_s, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<QString> importPackPrompts(qint64 packId, std::optional<QString> text,
                                       std::optional<QList<PromptImportItem>> items, CancelToken cancel)
{
    QJsonObject body;
    // Each key is inserted only when present, so neither goes out as null.
    if (text)
        body.insert("text"_L1, *text);
    if (items) {
        QJsonArray array;
        for (const PromptImportItem &item : std::as_const(*items))
            array.append(QJsonObject{{"title", item.title}, {"content", item.content}});
        body.insert("items"_L1, array);
    }
    QCoro::Task<QJsonObject> call = genWrite(HTTPMethod::POST, genPackPath(packId, u"/prompts/import"_s), body,
                                             u"导入失败"_s, std::move(cancel));
    const QJsonObject reply = co_await std::move(call);
    // "message" is read from the top level of the answer, not from "data".
    co_return PJ::str(reply.value("message"_L1));
}

PromptExport exportText(const QJsonValue &data)
{
    // A non-object "data" or a missing "items" yields an empty JSON array as the text and a count
    // of 0.
    const QJsonObject object = data.isObject() ? data.toObject() : QJsonObject();
    const QList<QJsonObject> items = JsonReply::objects(object.value("items"_L1)).value_or(QList<QJsonObject>());
    QJsonArray array;
    for (const QJsonObject &item : items) {
        // QJsonObject keeps its keys sorted: "content" is written first.
        array.append(QJsonObject{{"title", PJ::str(item.value("title"_L1))},
                                 {"content", PJ::str(item.value("content"_L1))}});
    }
    PromptExport out;
    // Qt's writer leaves "/" as it is and writes UTF-8, not \u escapes.
    out.text = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    // The count is the number of object items read, so it matches the entries written to the
    // array.
    out.count = items.size();
    return out;
}

QCoro::Task<PromptExport> exportPackPrompts(qint64 packId, CancelToken cancel)
{
    QCoro::Task<QJsonValue> call = genRead(genPackPath(packId, u"/prompts/export"_s), u"导出失败"_s,
                                           std::move(cancel));
    const QJsonValue data = co_await std::move(call);
    co_return exportText(data);
}

QCoro::Task<QList<PackGenTask>> packGenTasks(qint64 packId, CancelToken cancel)
{
    QCoro::Task<QJsonValue> call = genRead(genPackPath(packId, u"/tasks"_s), u"加载任务失败"_s, std::move(cancel));
    const QJsonValue data = co_await std::move(call);
    co_return genRecords<PackGenTask>(data);
}

QCoro::Task<void> generatePackImages(qint64 packId, QList<qint64> promptIds, qint64 count, CancelToken cancel)
{
    QJsonArray ids;
    // Ids go out in the caller's order; count is sent as one number applied to every prompt.
    for (qint64 id : std::as_const(promptIds))
        ids.append(id);
    const QJsonObject body{{"prompt_ids", ids}, {"count", count}};
    QCoro::Task<QJsonObject> call = genWrite(HTTPMethod::POST, genPackPath(packId, u"/generate"_s), body,
                                             u"创建任务失败"_s, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> stopPackGenTask(qint64 taskId, CancelToken cancel)
{
    const QString path = kGenPacksRoot + u"tasks/"_s + RequestPath::segment(taskId) + u"/stop"_s;
    // Sends an empty object as the body rather than no body.
    QCoro::Task<QJsonObject> call = genWrite(HTTPMethod::POST, path, QJsonObject(), u"停止失败"_s, std::move(cancel));
    co_await std::move(call);
}

QCoro::Task<void> deletePackGenTask(qint64 taskId, CancelToken cancel)
{
    const QString path = kGenPacksRoot + u"tasks/"_s + RequestPath::segment(taskId);
    // DELETE goes with no body.
    QCoro::Task<QJsonObject> call = genWrite(HTTPMethod::DELETE, path, std::nullopt, u"清除失败"_s,
                                             std::move(cancel));
    co_await std::move(call);
}

} // namespace API
