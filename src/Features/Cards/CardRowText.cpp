/*
 * Builds the short texts of a card row from a Card: its type tag and tooltip, its figures line and
 * its flag labels. Each is a pure function of the card and, for figures, of the stock count the
 * caller passes.
 */
#include "Features/Cards/CardRowText.h"

using namespace Qt::StringLiterals;

namespace CardRowText {

QString typeTag(const Card &card)
{
    if (const std::optional<CardType> type = card.cardType())
        return CardTypes::label(*type);
    return QStringLiteral("未知类型");
}

QString typeToolTip(const Card &card)
{
    // A known type is named by the tag already, so it gets no tooltip.
    if (card.cardType())
        return {};
    return QStringLiteral("类型：") + card.type;
}

QList<Figure> figures(const Card &card, qint64 remaining)
{
    QList<Figure> out;
    // Only cards of type "data" show stock; the figure is alarming exactly at zero.
    if (card.type == "data"_L1)
        out.append({u"剩余 %1 条"_s.arg(remaining), remaining == 0});
    out.append({u"已发货 %1 次"_s.arg(card.deliveryCount), false});
    // Delays under one second, zero included, are not shown.
    if (card.delaySeconds >= 1)
        out.append({u"延迟 %1s"_s.arg(card.delaySeconds), false});
    return out;
}

QStringList flagTags(const Card &card)
{
    QStringList out;
    if (card.isDockable)
        out.append(u"可对接"_s);
    if (card.isMultiSpec)
        out.append(u"多规格"_s);
    return out;
}

} // namespace CardRowText
