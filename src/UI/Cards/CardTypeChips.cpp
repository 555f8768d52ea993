/*
 * Builds the card-type filter from the fixed (label, value) table, where an empty value means all
 * types. A chip counts as chosen when its value equals the current value. Picking sets the value
 * and always emits `picked`, even for the chip already chosen.
 */
#include "UI/Cards/CardTypeChips.h"

#include "UI/Look/FormStyle.h"

using namespace Qt::StringLiterals;

QList<std::pair<QString, QString>> CardTypeChips::types()
{
    return {{u"全部"_s, QString()},
            {u"固定文字"_s, u"text"_s},
            {u"批量数据"_s, u"data"_s},
            {u"API"_s, u"api"_s},
            {u"图片"_s, u"image"_s}};
}

CardTypeChips::CardTypeChips(QWidget *parent)
    : ChipRow({.gap = 8, .padH = 12, .height = 28, .insetH = 12, .insetV = 8, .fontPx = 12.5}, parent)
    , m_types(types())
{
    setObjectName(u"cardTypeChips"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"卡券类型"_s);
}

void CardTypeChips::setValue(const QString &value)
{
    // An unchanged value causes no repaint.
    if (m_value == value)
        return;
    m_value = value;
    update();
}

ChipRow::ChipLook CardTypeChips::chipLook(int i, const QPalette &pal) const
{
    if (m_types.at(i).second == m_value)
        return {FormStyle::accent(pal), FormStyle::onAccent(pal)};
    return {FormStyle::primary(pal, 0.07), FormStyle::primary(pal), FormStyle::border(pal), 1};
}

void CardTypeChips::pick(int i)
{
    setValue(m_types.at(i).second);
    Q_EMIT picked(m_types.at(i).second);
}
