/*
 * Gives each buyer a colour and a letter and paints the round placeholder. paletteIndex maps the
 * buyer id into the eight colours returned by palette(), and color looks that entry up.
 * paintPlaceholder fills a circle with a top-to-bottom gradient, from a lighter shade of that
 * colour to the colour itself, and draws the initial over it.
 */
#include "UI/Orders/OrderBuyerAvatar.h"

#include "Models/NamedColor.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/FormStyle.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace OrderBuyerAvatar {

const QList<QColor> &palette()
{
    // The list is static, so it is built once, on the first call.
    static const QList<QColor> colours{NamedColor::blue(),   NamedColor::orange(), NamedColor::green(),
                                       NamedColor::purple(), NamedColor::pink(),   NamedColor::teal(),
                                       NamedColor::indigo(), NamedColor::brown()};
    return colours;
}

int paletteIndex(const QString &buyerId)
{
    // size_t is unsigned: no sign to take off, so no hash value can make the
    // index negative.
    const size_t hash = qHash(buyerId, size_t(0));
    // Reduces the hash modulo the list size. A hash of 21 gives 21 % 8 = 5, which is teal.
    return int(hash % size_t(palette().size()));
}

QColor color(const QString &buyerId)
{
    return palette().at(paletteIndex(buyerId));
}

QString initial(const Order &order)
{
    const QString name = order.buyerNick.isEmpty() ? order.buyerId : order.buyerNick;
    const QString first = AvatarView::initial(name);
    // Falls back to "买" when AvatarView::initial returns nothing for the chosen name.
    return first.isEmpty() ? u"买"_s : first;
}

void paintPlaceholder(QPainter &p, const QRectF &rect, const Order &order)
{
    const QColor base = color(order.buyerId);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // The top of the gradient is 18 % lighter than the base colour.
    gradient.setColorAt(0, base.lighter(118));
    gradient.setColorAt(1, base);
    QPainterPath circle;
    circle.addEllipse(rect);
    // save and restore leave the caller's painter hints, pen and font as they were.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(circle, gradient);
    p.setPen(Qt::white);
    p.setFont(FormStyle::font(rect.height() * 0.46, QFont::DemiBold));
    p.drawText(rect, Qt::AlignCenter, initial(order));
    p.restore();
}

} // namespace OrderBuyerAvatar
