#pragma once

#include "Models/Order.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The buyer's round picture in the order rows: the picture when there is one,
// else the first character of the buyer's nickname (else of the buyer id,
// else "买") in white on a gradient of one of eight colours. The colour
// follows the buyer id alone, so one buyer keeps one colour whatever the
// nickname an order carries.
namespace OrderBuyerAvatar {

// blue, orange, green, purple, pink, teal, indigo, brown.
const QList<QColor> &palette();
// An unsigned hash of the buyer id, modulo 8: always a valid index, the same
// for the same id while the program runs.
int paletteIndex(const QString &buyerId);
QColor color(const QString &buyerId);
// The letter of the placeholder.
QString initial(const Order &order);
// The placeholder: the colour's gradient in a circle filling `rect` and the
// letter, white and semibold, at 46 % of the diameter.
void paintPlaceholder(QPainter &p, const QRectF &rect, const Order &order);

} // namespace OrderBuyerAvatar
