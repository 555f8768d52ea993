/*
 * Turns one task object of the image-generation service into a PackGenTask and maps its status to
 * a display label. fromJson reads each key on its own through the PJ readers and a local reader
 * for the prompt ids. No check ties the counts to one another, so done is not checked against
 * total. The member statusText and isActive only forward the stored status to their static forms,
 * which compare the text exactly.
 */
#include "Models/PackGenTask.h"

#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// The "id" of every object of "prompts"; any element that is not an object
// (or "prompts" not being an array) gives no ids at all.
QList<qint64> taskPromptIds(const QJsonValue &value)
{
    QList<qint64> out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One non-object element discards the ids already collected. For example, [{"id":1}, 2]
        // gives an empty list rather than [1].
        if (!element.isObject())
            return {};
        out.append(PJ::integer(element.toObject().value("id"_L1)));
    }
    return out;
}

} // namespace

PackGenTask PackGenTask::fromJson(const QJsonObject &obj)
{
    PackGenTask t;
    t.id = PJ::integer(obj.value("id"_L1));
    t.status = PJ::str(obj.value("status"_L1));
    t.count = PJ::integer(obj.value("count"_L1));
    t.total = PJ::integer(obj.value("total"_L1));
    t.done = PJ::integer(obj.value("done"_L1));
    t.failed = PJ::integer(obj.value("failed"_L1));
    t.promptCount = PJ::integer(obj.value("prompt_count"_L1));
    t.error = PJ::str(obj.value("error"_L1));
    // The result is an empty list when "prompts" is missing or is not an array of objects only.
    t.promptIds = taskPromptIds(obj.value("prompts"_L1));
    t.createdAt = PJ::str(obj.value("created_at"_L1));
    t.finishedAt = PJ::str(obj.value("finished_at"_L1));
    return t;
}

QString PackGenTask::statusText(const QString &status)
{
    // The comparison is exact, so "Running" or " queued" is returned unchanged as its own label.
    if (status == "queued"_L1)
        return u"排队中"_s;
    if (status == "running"_L1)
        return u"生成中"_s;
    if (status == "succeeded"_L1)
        return u"已完成"_s;
    if (status == "partial"_L1)
        return u"部分失败"_s;
    if (status == "failed"_L1)
        return u"失败"_s;
    if (status == "cancelled"_L1)
        return u"已停止"_s;
    return status;
}

QString PackGenTask::statusText() const
{
    return statusText(status);
}

bool PackGenTask::isActiveStatus(const QString &status)
{
    return status == "queued"_L1 || status == "running"_L1;
}

bool PackGenTask::isActive() const
{
    return isActiveStatus(status);
}
