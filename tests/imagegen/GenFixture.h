#pragma once

#include "EndpointHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

// Answers of the fake server for the generation tests: task and prompt
// objects, and routes that answer from a script.
namespace GenFixture {

inline QJsonObject task(qint64 id, const QString &status, qint64 done, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    extra.insert(QStringLiteral("status"), status);
    extra.insert(QStringLiteral("done"), done);
    return extra;
}

inline QJsonObject prompt(qint64 id, const QString &title, const QString &content)
{
    return QJsonObject{{"id", id}, {"title", title}, {"content", content}};
}

inline FakeServer::Response list(const QList<QJsonObject> &rows)
{
    QJsonArray data;
    for (const QJsonObject &r : rows)
        data.append(r);
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", data}});
}

// Answers in order, the last one again for every later request.
inline FakeServer::Handler script(QList<FakeServer::Response> answers)
{
    auto queue = std::make_shared<QList<FakeServer::Response>>(std::move(answers));
    return [queue](const FakeServer::Request &) {
        if (queue->size() > 1)
            return queue->takeFirst();
        return queue->first();
    };
}

inline QString tasksPath(qint64 packId)
{
    return QStringLiteral("/api/v1/image-packs/") + QString::number(packId) + QStringLiteral("/tasks");
}

inline QString promptsPath(qint64 packId)
{
    return QStringLiteral("/api/v1/image-packs/") + QString::number(packId) + QStringLiteral("/prompts");
}

} // namespace GenFixture
