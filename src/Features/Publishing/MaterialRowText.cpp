/*
 * Turns one Material into the short texts and coloured tags a material row shows; each function
 * reads only the material it is given and keeps no state.
 */
#include "Features/Publishing/MaterialRowText.h"

#include "Models/Lenient.h"

#include <QJsonValue>

namespace MaterialRowText {

QString idText(const Material &m)
{
    return QStringLiteral("#") + QString::number(m.id);
}

QString priceText(const Material &m)
{
    return QStringLiteral("¥") + PJ::price(m.price);
}

QString stockText(const Material &m)
{
    return QStringLiteral("库存 ") + QString::number(m.quantity);
}

QString conditionText(const Material &m)
{
    return m.condition;
}

QList<TagText> tags(const Material &m)
{
    QList<TagText> out;
    if (m.hasSpecs())
        out.append({QStringLiteral("多规格"), TagTone::Blue});
    if (PJ::integer(m.raw.value(QLatin1String("material_category_id"))) == 0) {
        out.append({QStringLiteral("未分类"), TagTone::Red});
    } else {
        const QJsonValue category = m.raw.value(QLatin1String("category"));
        // A category that is not a JSON string, or an empty one, adds no tag, so a material with a
        // category id may still show no category tag.
        if (category.isString() && !category.toString().isEmpty())
            out.append({category.toString(), TagTone::Orange});
    }
    return out;
}

QString categoryLine(const Material &m)
{
    // A non-empty path wins even when a category name is also set.
    if (!m.categoryPath.isEmpty())
        return m.categoryPath.join(QStringLiteral(" > "));
    return m.categoryName;
}

QString coverImage(const Material &m)
{
    return m.images.isEmpty() ? QString() : m.images.first();
}

} // namespace MaterialRowText
