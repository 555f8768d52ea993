#pragma once

#include "UI/Look/Tag.h"

// The compact tag chip of lists (delivery cards, orders): Tag's compact
// look, the caption-2 font (11 px) in `color`, padded 6 × 2 px, on `color` at
// 15 %. It sizes itself to its text and never cuts it; an empty text still
// shows a 12 × 4 px chip.
class CompactTag : public Tag
{
    Q_OBJECT

public:
    static constexpr qreal kPadH = 6;
    static constexpr qreal kPadV = 2;
    static constexpr qreal kFillOpacity = 0.15;

    CompactTag(const QString &text, const QColor &color, QWidget *parent = nullptr)
        : Tag(Look::Compact, text, color, parent)
    {
    }

    static QFont font() { return tagFont(Look::Compact); }
    static QSizeF sizeFor(const QString &text) { return Tag::sizeFor(text, Look::Compact); }
    // The chip drawn with its top-left corner at `topLeft` (for painting
    // delegates); returns the rectangle drawn.
    static QRectF paint(QPainter &p, const QPointF &topLeft, const QString &text, const QColor &color)
    {
        const QRectF rect(topLeft, sizeFor(text));
        Tag::paint(p, rect, text, color, Look::Compact);
        return rect;
    }
};
