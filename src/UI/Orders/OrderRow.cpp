/*
 * An item delegate that measures and paints each row of an order list. layout turns one order and
 * a row rectangle into a Geometry: header, item line, meta line and an optional failure line.
 * sizeHint and paint both call it, so the measured height and the drawn content stay in step.
 * paint reads the order, account name and unconfirmed flag from the index and draws each part into
 * its rectangle. Pictures come from the shared ImageStore: a cache miss requests a load and paints
 * a placeholder, and imageLoaded repaints the whole viewport. Two static caches keep wrapped text
 * lines and tinted symbol pixmaps between paints.
 */
#include "UI/Orders/OrderRow.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Core/RemoteImage.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ListPaging.h"
#include "UI/Orders/OrderBuyerAvatar.h"
#include "Models/NamedColor.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPixmap>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Item pictures are both looked up and requested at this decode size, so a loaded picture is found
// again under the same key.
constexpr int kImageDecode = 240;
constexpr int kOrderLineGap = 10;
constexpr qreal kImageRadius = 9;
constexpr qreal kTagRadius = 3.5;

QFont nameFont() { return FormStyle::font(13.5, QFont::Medium); }
QFont statusFont() { return FormStyle::font(12.5, QFont::Medium); }
QFont orderTitleFont() { return FormStyle::font(13.5, QFont::Medium); }
QFont tagFont() { return FormStyle::font(11); }
QFont smallFont() { return FormStyle::font(11.5); }
QFont yenFont() { return FormStyle::font(11, QFont::DemiBold); }
QFont wholeFont() { return FormStyle::font(17, QFont::Bold); }
QFont centsFont() { return FormStyle::font(11.5, QFont::DemiBold); }

// Declared ahead so wrapped can call it.
QStringList layOutLines(const QString &text, const QFont &font, qreal width, int maxLines);

// The lines of a text at a width, laid out once: a row painted again (a
// scroll, a hover) reuses them. The store is emptied when it grows large.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    // The key joins text, width to one decimal, line limit and font size and weight with 0x1f
    // separators; widths 120.04 and 120.01 both use the "120.0" entry.
    static QHash<QString, QStringList> orderRowLines;
    // Empty text or no width gives no lines and leaves the cache untouched.
    if (text.isEmpty() || width <= 0)
        return {};
    const QString key = text + QChar(0x1f) + QString::number(width, 'f', 1) + QChar(0x1f)
                        + QString::number(maxLines) + QChar(0x1f) + QString::number(font.pixelSize())
                        + QString::number(font.pointSizeF()) + QString::number(font.weight());
    const auto found = orderRowLines.constFind(key);
    if (found != orderRowLines.cend())
        return *found;
    // Past 8192 entries the whole cache is dropped at once, not trimmed one entry at a time.
    if (orderRowLines.size() > 8192)
        orderRowLines.clear();
    const QStringList lines = layOutLines(text, font, width, maxLines);
    orderRowLines.insert(key, lines);
    return lines;
}

// A symbol tinted at a size, drawn once per colour and pixel ratio.
void orderRowSymbol(QPainter &p, const QString &name, const QRectF &r, const QColor &color)
{
    static QHash<QString, QPixmap> orderRowSymbols;
    // The pixel ratio is part of the key, so a row moved to a screen with a different ratio gets a
    // sharp pixmap of its own.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The square side is the smaller dimension rounded up; a 10.4 × 12 rectangle gives 11.
    const int size = qCeil(std::min(r.width(), r.height()));
    const QString key = name + QChar(0x1f) + QString::number(size) + QChar(0x1f) + color.name(QColor::HexArgb)
                        + QChar(0x1f) + QString::number(dpr);
    auto found = orderRowSymbols.constFind(key);
    if (found == orderRowSymbols.cend()) {
        QPixmap pixmap = Icons::pixmap(name, size, color, dpr);
        // When no pixmap can be made nothing is cached, and the symbol is drawn directly on every
        // paint.
        if (pixmap.isNull()) {
            FormStyle::symbol(p, name, r, color); // a symbol the kit draws itself
            return;
        }
        found = orderRowSymbols.insert(key, pixmap);
    }
    // The square is centred in r, so a non-square rectangle keeps the symbol in its middle.
    const QRectF target(r.center().x() - size / 2.0, r.center().y() - size / 2.0, size, size);
    p.drawPixmap(target, *found, QRectF(QPointF(0, 0), QSizeF(found->size())));
}

// Lays out at most maxLines lines at the width and records where the last one starts.
QStringList layOutLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        start = line.textStart();
        lines.append(text.mid(start, line.textLength()));
    }
    layout.endLayout();
    // If the last allowed line stops short of the text's end, it is replaced by everything from
    // its start onward, elided at the width. For example, text that needs three lines with a limit
    // of two ends its second line in an ellipsis.
    if (lines.size() == maxLines && start + lines.last().size() < text.size()) {
        const QFontMetricsF fm(font);
        lines.last() = fm.elidedText(text.mid(start), Qt::ElideRight, width);
    }
    // Trimming comes after the overflow check and removes the spaces left at wrap points.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// The 10 px is 5 px of padding on each side, the same inset paint uses for the tag text.
qreal tagWidth(const QString &text)
{
    return QFontMetricsF(tagFont()).horizontalAdvance(text) + 10;
}

qreal tagHeight()
{
    return QFontMetricsF(tagFont()).height() + 3;
}

// Mirrors the drawing sequence in paint (¥, whole part, then "." and the cents when there are two
// parts), so the measured width must change along with that code.
qreal priceWidth(const QStringList &parts, const QString &amount)
{
    qreal w = QFontMetricsF(yenFont()).horizontalAdvance(u"¥"_s);
    w += QFontMetricsF(wholeFont()).horizontalAdvance(parts.isEmpty() ? amount : parts.first());
    if (parts.size() == 2)
        w += QFontMetricsF(centsFont()).horizontalAdvance(u"."_s + parts.at(1));
    return w;
}

} // namespace

// The rectangles and wrapped lines of one row, computed by layout and shared by sizeHint and
// paint.
struct OrderRow::Geometry
{
    QRectF avatar;
    QRectF name;
    QRectF status;
    QRectF image;
    QRectF title;
    QStringList titleLines;
    qreal tagsTop = 0;
    QRectF price;
    qreal metaTop = 0;
    QRectF fail;
    QStringList failLines;
    qreal bottom = 0;
};

OrderRow::OrderRow(QAbstractScrollArea *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // A picture arrived: the rows showing it paint again.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
}

// Falls back from the nick to the id and then to a fixed word.
QString OrderRow::buyerName(const Order &order)
{
    if (!order.buyerNick.isEmpty())
        return order.buyerNick;
    if (!order.buyerId.isEmpty())
        return order.buyerId;
    return u"买家"_s;
}

// The listed waiting statuses share the orange; any other status takes the colour from its meta.
QColor OrderRow::statusColor(const QString &status)
{
    static const QStringList waiting = {u"pending_payment"_s, u"pending_ship"_s, u"pending"_s, u"paid"_s,
                                        u"shipped"_s};
    if (waiting.contains(status))
        return NamedColor::orange();
    return OrderStatus::meta(status).color;
}

// Splits at the first dot and drops empty pieces. "12.50" gives ["12", "50"], "12." gives ["12"],
// ".5" gives ["5"] (drawn as the whole part) and "" gives [].
QStringList OrderRow::priceParts(const QString &amount)
{
    const qsizetype dot = amount.indexOf(u'.');
    QStringList parts = dot < 0 ? QStringList{amount} : QStringList{amount.left(dot), amount.mid(dot + 1)};
    parts.removeAll(QString());
    return parts;
}

QString OrderRow::failureText(const Order &order)
{
    // An empty result is what tells layout to leave out the failure line.
    return order.deliveryFailReason.isEmpty() ? QString() : u"发货失败："_s + order.deliveryFailReason;
}

QString OrderRow::statusText(const Order &order, bool unconfirmed)
{
    const QString label = OrderStatus::meta(order.status).label;
    // Both layout and paint take the text from here, so the measured width matches what is drawn.
    return unconfirmed ? label + u" · 待确认"_s : label;
}

OrderRow::Geometry OrderRow::layout(const Order &order, const QString &accountName, const QRect &rect,
                                    bool unconfirmed) const
{
    // The row's geometry does not depend on the account name; rowHeight passes an empty one.
    Q_UNUSED(accountName);
    Geometry g;
    const QRectF r = QRectF(rect).adjusted(kPadH, kPadV, -kPadH, -kPadV);
    qreal y = r.top();

    // Header line.
    const qreal nameHeight = QFontMetricsF(nameFont()).height();
    // The header is as tall as the larger of the avatar and the name font, with the avatar centred
    // vertically in it.
    const qreal headerHeight = std::max<qreal>(kAvatar, nameHeight);
    g.avatar = QRectF(r.left(), y + (headerHeight - kAvatar) / 2, kAvatar, kAvatar);
    const QString status = statusText(order, unconfirmed);
    const qreal statusWidth = QFontMetricsF(statusFont()).horizontalAdvance(status);
    // The status keeps its full width at the right edge; the name gets what is left after a 6 px
    // gap, never a negative width.
    g.status = QRectF(r.right() - statusWidth, y, statusWidth, headerHeight);
    const qreal nameLeft = g.avatar.right() + 8;
    g.name = QRectF(nameLeft, y, std::max<qreal>(0, g.status.left() - 6 - nameLeft), headerHeight);
    y += headerHeight + kOrderLineGap;

    // Item line.
    g.image = QRectF(r.left(), y, kImage, kImage);
    const QStringList parts = priceParts(order.amount);
    const qreal pw = priceWidth(parts, order.amount);
    const qreal priceHeight = QFontMetricsF(wholeFont()).height();
    g.price = QRectF(r.right() - pw, y, pw, priceHeight);
    const qreal titleLeft = g.image.right() + 10;
    // The title runs from 10 px right of the image to 14 px left of the price; for example, a
    // title left of 100 and a price left of 300 give 186.
    const qreal titleWidth = std::max<qreal>(0, g.price.left() - 4 - 10 - titleLeft);
    const QString title = order.itemTitle.isEmpty() ? order.itemId : order.itemTitle;
    g.titleLines = wrapped(title, orderTitleFont(), titleWidth, 2);
    const qreal lineHeight = QFontMetricsF(orderTitleFont()).lineSpacing();
    // At least one line high, even when the title wraps to nothing.
    g.title = QRectF(titleLeft, y, titleWidth, lineHeight * std::max<qsizetype>(1, g.titleLines.size()));
    g.tagsTop = g.title.bottom() + 5;
    // Must match what paint draws under the title: the sku tag, the bargain tag or a quantity of
    // two or more.
    const bool hasTags = !order.skuInfo.isEmpty() || order.isBargain || order.quantity >= 2;
    const qreal columnHeight = g.title.height() + (hasTags ? 5 + tagHeight() : 0);
    // The item line is as tall as the larger of the image and the title-plus-tags column.
    y += std::max<qreal>(kImage, columnHeight) + kOrderLineGap;

    // Meta line.
    g.metaTop = y;
    // The meta line is always one small-font line, even when the time is empty.
    y += QFontMetricsF(smallFont()).height();

    // Failure line.
    const QString failure = failureText(order);
    if (!failure.isEmpty()) {
        y += kOrderLineGap;
        const qreal iconWidth = 14;
        // The failure text wraps to two lines in the width left beside the 14 px icon column.
        g.failLines = wrapped(failure, smallFont(), std::max<qreal>(0, r.width() - iconWidth), 2);
        const qreal h = QFontMetricsF(smallFont()).lineSpacing() * g.failLines.size();
        g.fail = QRectF(r.left(), y, r.width(), h);
        y += h;
    }
    g.bottom = y + kPadV;
    return g;
}

int OrderRow::rowHeight(const Order &order, int width) const
{
    // The 1000 px height is arbitrary: bottom depends only on the width and the order, and the
    // empty account name doesn't change it.
    return qCeil(layout(order, QString(), QRect(0, 0, width, 1000)).bottom);
}

QSize OrderRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width comes from ListPaging, and the height is the full layout at that width.
    const int width = ListPaging::rowWidth(option, m_view);
    return {width, rowHeight(index.data(kOrderRole).value<Order>(), width)};
}

void OrderRow::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_paints;
    const Order order = index.data(kOrderRole).value<Order>();
    const QString accountName = index.data(kAccountNameRole).toString();
    const bool unconfirmed = index.data(kUnconfirmedRole).toBool();
    const QPalette &pal = option.palette;
    // The same layout as sizeHint, here placed at the row's real rectangle.
    const Geometry g = layout(order, accountName, option.rect, unconfirmed);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Selection and hover, like the rows of the other lists.
    const QRectF plate = QRectF(option.rect).adjusted(6, 1, -6, -1);
    if (option.state & QStyle::State_Selected)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::primary(pal, 0.055));
    if (option.state & QStyle::State_HasFocus)
        FormStyle::focusRing(*p, plate.adjusted(1, 1, -1, -1), 8, pal);

    ImageStore &images = ImageStore::shared();
    const QString name = buyerName(order);
    // Buyer avatar: the picture when there is one, else the first letter.
    QPainterPath avatarClip;
    avatarClip.addEllipse(g.avatar);
    const QString avatarURL = order.buyerAvatar.isEmpty() ? QString() : productImageURL(order.buyerAvatar);
    // Avatars are looked up at three times their box size; a miss requests that same size below.
    const RemoteImage avatar = avatarURL.isEmpty() ? RemoteImage() : images.cached(avatarURL, kAvatar * 3);
    if (!avatar.isNull()) {
        p->save();
        p->setClipPath(avatarClip);
        p->drawImage(g.avatar, avatar.image);
        p->restore();
    } else {
        if (!avatarURL.isEmpty())
            images.image(avatarURL, kAvatar * 3);
        // The buyer's own colour, the same for every order of that buyer.
        OrderBuyerAvatar::paintPlaceholder(*p, g.avatar, order);
    }
    p->setFont(nameFont());
    p->setPen(FormStyle::primary(pal));
    p->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(nameFont()).elidedText(name, Qt::ElideRight, g.name.width()));
    p->setFont(statusFont());
    p->setPen(statusColor(order.status));
    p->drawText(g.status, Qt::AlignRight | Qt::AlignVCenter, statusText(order, unconfirmed));

    // Item picture, a gray plate until it is there.
    QPainterPath imageClip;
    imageClip.addRoundedRect(g.image, kImageRadius, kImageRadius);
    const QString imageURL = order.itemImage.isEmpty() ? QString() : productImageURL(order.itemImage);
    const RemoteImage picture = imageURL.isEmpty() ? RemoteImage() : images.cached(imageURL, kImageDecode);
    if (!picture.isNull()) {
        p->save();
        p->setClipPath(imageClip);
        // Fill the square: the picture's middle.
        const QSizeF size = picture.size();
        // Crops the picture's centred square; a 300 × 200 picture gives side 200 and a source
        // starting at x = 50.
        const qreal side = std::min(size.width(), size.height());
        const QRectF source((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        p->drawImage(g.image, picture.image, source);
        p->restore();
    } else {
        if (!imageURL.isEmpty())
            images.image(imageURL, kImageDecode);
        p->fillPath(imageClip, FormStyle::gray(0.12));
    }

    // Title and tags.
    p->setFont(orderTitleFont());
    p->setPen(FormStyle::primary(pal));
    const qreal lineHeight = QFontMetricsF(orderTitleFont()).lineSpacing();
    for (qsizetype i = 0; i < g.titleLines.size(); ++i)
        p->drawText(QRectF(g.title.left(), g.title.top() + i * lineHeight, g.title.width(), lineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter, g.titleLines.at(i));
    qreal x = g.title.left();
    const QColor orange = NamedColor::orange();
    // The quantity keeps its room: the tags before it are cut first.
    const QString quantity = order.quantity >= 2 ? u"x"_s + QString::number(order.quantity) : QString();
    const qreal quantityWidth = quantity.isEmpty() ? 0 : std::ceil(QFontMetricsF(smallFont()).horizontalAdvance(quantity));
    // The tag area ends early enough to leave room for the quantity plus a 5 px gap.
    const qreal tagsRight = g.title.right() - (quantity.isEmpty() ? 0 : quantityWidth + 5);
    const auto outlineTag = [&](const QString &text) {
        // Each tag is capped to the room still left and skipped at 10 px or less, which is only
        // its padding; a tag with 8 px left is not drawn.
        const qreal w = std::min(tagWidth(text), std::max<qreal>(0, tagsRight - x));
        if (w <= 10)
            return;
        const QRectF tag(x, g.tagsTop, w, tagHeight());
        QColor stroke = orange;
        stroke.setAlphaF(0.7f);
        p->setPen(QPen(stroke, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(tag.adjusted(0.5, 0.5, -0.5, -0.5), kTagRadius, kTagRadius);
        p->setFont(tagFont());
        p->setPen(orange);
        p->drawText(tag.adjusted(5, 0, -5, 0), Qt::AlignCenter,
                    QFontMetricsF(tagFont()).elidedText(text, Qt::ElideRight, tag.width() - 10));
        // Moves the next item 5 px past this tag, so the tags and the quantity run left to right.
        x += w + 5;
    };
    if (!order.skuInfo.isEmpty())
        outlineTag(order.skuInfo);
    if (order.isBargain)
        outlineTag(u"小刀"_s);
    if (!quantity.isEmpty()) {
        p->setFont(smallFont());
        p->setPen(FormStyle::secondary(pal));
        // The quantity starts where the tags ended and keeps at least its own measured width.
        p->drawText(QRectF(x, g.tagsTop, std::max(quantityWidth + 1, g.title.right() - x), tagHeight()),
                    Qt::AlignLeft | Qt::AlignVCenter, quantity);
    }

    // Price, on one baseline.
    const QStringList parts = priceParts(order.amount);
    // All three price pieces share the whole part's baseline, so the smaller ¥ and cents sit on
    // the same line as the larger number.
    const qreal baseline = g.price.top() + QFontMetricsF(wholeFont()).ascent();
    qreal px = g.price.left();
    p->setPen(FormStyle::primary(pal));
    p->setFont(yenFont());
    p->drawText(QPointF(px, baseline), u"¥"_s);
    px += QFontMetricsF(yenFont()).horizontalAdvance(u"¥"_s);
    // With no parts, such as an empty amount, the raw amount is drawn as the whole part.
    const QString whole = parts.isEmpty() ? order.amount : parts.first();
    p->setFont(wholeFont());
    p->drawText(QPointF(px, baseline), whole);
    px += QFontMetricsF(wholeFont()).horizontalAdvance(whole);
    if (parts.size() == 2) {
        p->setFont(centsFont());
        p->drawText(QPointF(px, baseline), u"."_s + parts.at(1));
    }

    // Meta line: the shop (shortened first), then the time.
    const QRectF metaRect(option.rect.left() + kPadH, g.metaTop, option.rect.width() - 2 * kPadH,
                          QFontMetricsF(smallFont()).height());
    const QColor tertiary = FormStyle::tertiary(pal);
    const QFontMetricsF small(smallFont());
    p->setFont(smallFont());
    qreal mx = metaRect.left();
    const qreal timeWidth = small.horizontalAdvance(order.placedAt);
    if (!accountName.isEmpty()) {
        const qreal iconSize = FormStyle::symbolBox(10);
        orderRowSymbol(*p, u"storefront"_s,
                        QRectF(mx, metaRect.center().y() - iconSize / 2, iconSize, iconSize), tertiary);
        mx += iconSize + 4;
        const qreal sepWidth = small.horizontalAdvance(u"·"_s);
        // The shop gets only what remains after the icon, gaps, separator and the time's full
        // width, so the shop name is shortened before the time is.
        const qreal room = std::max<qreal>(0, metaRect.right() - mx - 4 - sepWidth - 4 - timeWidth);
        const QString shop = small.elidedText(accountName, Qt::ElideRight, room);
        p->setPen(tertiary);
        p->drawText(QRectF(mx, metaRect.top(), room, metaRect.height()), Qt::AlignLeft | Qt::AlignVCenter, shop);
        // Advances by the elided shop's real width, not by the room, so the separator follows the
        // text closely.
        mx += small.horizontalAdvance(shop) + 4;
        p->drawText(QRectF(mx, metaRect.top(), sepWidth, metaRect.height()), Qt::AlignCenter, u"·"_s);
        mx += sepWidth + 4;
    }
    p->setPen(tertiary);
    // The time is elided only when it still doesn't fit after the shop part.
    p->drawText(QRectF(mx, metaRect.top(), std::max<qreal>(0, metaRect.right() - mx), metaRect.height()),
                Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(order.placedAt, Qt::ElideRight, metaRect.right() - mx));

    // Failure line.
    if (!g.failLines.isEmpty()) {
        const QColor red = FormStyle::red(pal);
        const qreal iconSize = FormStyle::symbolBox(10);
        // Centres the icon vertically in the first failure line.
        const qreal first = g.fail.top() + (small.lineSpacing() - iconSize) / 2;
        orderRowSymbol(*p, u"exclamationmark.triangle.fill"_s, QRectF(g.fail.left(), first, iconSize, iconSize), red);
        p->setPen(red);
        // The 14 px offset matches the icon column that layout left out of the wrapping width.
        for (qsizetype i = 0; i < g.failLines.size(); ++i)
            p->drawText(QRectF(g.fail.left() + 14, g.fail.top() + i * small.lineSpacing(), g.fail.width() - 14,
                               small.lineSpacing()),
                        Qt::AlignLeft | Qt::AlignVCenter, g.failLines.at(i));
    }
    p->restore();
}

#include "moc_OrderRow.cpp"
