#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One image-generation task of a folder as the server runs it. Built from one
// JSON object; every key is optional and building never fails.
struct PackGenTask
{
    qint64 id = 0;
    QString status;          // "queued", "running", "succeeded", "partial", "failed", "cancelled"
    qint64 count = 0;        // images asked for per prompt
    qint64 total = 0;        // images the task is to produce
    qint64 done = 0;         // images produced so far
    qint64 failed = 0;       // images that failed
    qint64 promptCount = 0;
    QString error;           // the server's error text
    QList<qint64> promptIds; // "prompts": the "id" of each object, in order
    QString createdAt;       // the server's time texts, unparsed
    QString finishedAt;

    static PackGenTask fromJson(const QJsonObject &obj);

    // The label of the status; an unknown status is shown as it is.
    QString statusText() const;
    static QString statusText(const QString &status);
    // "queued" or "running", exactly (letter case and blanks count).
    bool isActive() const;
    static bool isActiveStatus(const QString &status);

    friend bool operator==(const PackGenTask &, const PackGenTask &) = default;
};
