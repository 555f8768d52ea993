/*
 * Holds the fixed table of service-promise codes and their labels, and converts between the JSON
 * stored on a material and a set of codes, writing codes back out in the table's order.
 */
#include "Features/Publishing/ServiceRight.h"

#include "Models/Lenient.h"

namespace ServiceRight {

const QList<Entry> &all()
{
    static const QList<Entry> table = {
        {QStringLiteral("NONCONFORMITY_FREE_REFUND"), QStringLiteral("描述不符全额退")},
        {QStringLiteral("FAST_DELIVERY_24_HOUR"), QStringLiteral("24小时发货")},
        {QStringLiteral("FAST_DELIVERY_48_HOUR"), QStringLiteral("48小时发货")},
        {QStringLiteral("FAST_DELIVERY_10_MIN"), QStringLiteral("10分钟极速发货")},
        {QStringLiteral("SKILL_PLAY_NO_MIND"), QStringLiteral("不满意包退")},
    };
    return table;
}

QSet<QString> parse(const QJsonValue &value)
{
    QSet<QString> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        QString code;
        // Strings are kept as given and numbers go through PJ::str; booleans, objects, arrays and
        // null leave the code empty and are dropped. Duplicates collapse in the set.
        if (element.isString())
            code = element.toString();
        else if (element.isDouble())
            code = PJ::str(element);
        if (!code.isEmpty())
            out.insert(code);
    }
    return out;
}

QJsonArray codes(const QSet<QString> &selection)
{
    QJsonArray out;
    // Walking the table rather than the set fixes the order: {"SKILL_PLAY_NO_MIND",
    // "FAST_DELIVERY_24_HOUR"} gives ["FAST_DELIVERY_24_HOUR", "SKILL_PLAY_NO_MIND"].
    for (const Entry &entry : all()) {
        if (selection.contains(entry.code))
            out.append(entry.code);
    }
    return out;
}

} // namespace ServiceRight
