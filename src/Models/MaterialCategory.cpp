/*
 * Decodes a category from one JSON object with the PJ readers, so a missing or mistyped key gives
 * 0, empty text or an empty list.
 */
#include "Models/MaterialCategory.h"

#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

QList<qint64> MaterialCategory::idList(const QJsonValue &value)
{
    QList<qint64> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        const qint64 id = PJ::integer(element);
        // Elements that are not numbers or strict decimal text read as 0 and are dropped along
        // with negative ids.
        if (id > 0)
            out.append(id);
    }
    return out;
}

MaterialCategory MaterialCategory::fromJson(const QJsonObject &obj)
{
    MaterialCategory c;
    c.id = PJ::integer(obj.value("id"_L1));
    c.name = PJ::str(obj.value("name"_L1));
    c.description = PJ::str(obj.value("description"_L1));
    c.imagePackIds = idList(obj.value("image_pack_ids"_L1));
    c.agentIds = idList(obj.value("agent_ids"_L1));
    c.cardIds = idList(obj.value("card_ids"_L1));
    c.materialCount = PJ::integer(obj.value("material_count"_L1));
    return c;
}
