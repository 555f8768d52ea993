#pragma once

#include "Models/Card.h"

#include <QList>
#include <QString>

// What a delivery-card row says about its card, apart from the name.
namespace CardRowText {

// The type tag: the kind's label, or "未知类型" for a kind the app does not
// know.
QString typeTag(const Card &card);
// The tooltip of a row whose kind the app does not know: "类型：" and the
// raw type as received; empty for known kinds.
QString typeToolTip(const Card &card);

struct Figure
{
    QString text;
    bool alarming = false; // drawn in red (no stock left)
    friend bool operator==(const Figure &, const Figure &) = default;
};

// The figures line, in order: "剩余 N 条" for a card of the type "data" (red
// at 0), "已发货 N 次", and "延迟 Ns" from 1 s on. `remaining` is the card's
// stock figure as counted by the list.
QList<Figure> figures(const Card &card, qint64 remaining);

// The labels after the type tag: "可对接" (dockable), "多规格" (several variants).
QStringList flagTags(const Card &card);

} // namespace CardRowText
