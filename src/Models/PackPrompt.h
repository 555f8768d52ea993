#pragma once

#include <QJsonObject>
#include <QString>

// One generation prompt of an image folder: an optional title and the text
// handed to the image generator unchanged. Built from one JSON object; every
// key is optional and building never fails.
struct PackPrompt
{
    qint64 id = 0;
    QString title;
    QString content;

    static PackPrompt fromJson(const QJsonObject &obj);

    friend bool operator==(const PackPrompt &, const PackPrompt &) = default;
};
