#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A material category: the group a material belongs to, which ties image
// folders, agents and delivery cards to every material in it. Built from one
// JSON object; every key is optional and building never fails.
struct MaterialCategory
{
    qint64 id = 0;
    QString name;
    QString description;
    QList<qint64> imagePackIds; // linked image folders
    QList<qint64> agentIds;     // linked AI agents
    QList<qint64> cardIds;      // linked delivery cards
    qint64 materialCount = 0;

    static MaterialCategory fromJson(const QJsonObject &obj);

    // An id list of the server: an array whose elements read as integers,
    // only those above 0 kept, in order (duplicates stay); anything but an
    // array gives an empty list.
    static QList<qint64> idList(const QJsonValue &value);

    friend bool operator==(const MaterialCategory &, const MaterialCategory &) = default;
};
