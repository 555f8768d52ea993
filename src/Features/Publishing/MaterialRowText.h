#pragma once

#include "Models/Publish.h"

#include <QString>
#include <QStringList>

#include <optional>

// What one material row shows, as texts (the material lists paint them).
namespace MaterialRowText {

enum class TagTone { Red, Orange, Blue };

struct TagText
{
    QString text;
    TagTone tone = TagTone::Red;
    friend bool operator==(const TagText &, const TagText &) = default;
};

// "#12"
QString idText(const Material &m);
// "¥12", "¥12.50"
QString priceText(const Material &m);
// "库存 5"
QString stockText(const Material &m);
// The condition as stored ("全新").
QString conditionText(const Material &m);
// The tags after the condition: "多规格" in blue when the material has
// variants; then the library category: "未分类" in red when
// "material_category_id" reads as 0 (or is missing), else the "category"
// text in orange when it is a non-empty text, else none.
QList<TagText> tags(const Material &m);
// The marketplace category: the path joined with " > ", else the category
// name; empty for none.
QString categoryLine(const Material &m);
// The cover's address (empty without pictures).
QString coverImage(const Material &m);

} // namespace MaterialRowText
