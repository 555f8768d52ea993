/*
 * Paints one conversation row through static helpers that keep no per-row state. A `Style` holding
 * the fonts, metrics and line heights is built on first use and shared by `contentHeight` and
 * `paint`; `resetStyle` drops it so the next call rebuilds it from the current fonts. `paint` puts
 * the avatar and optional seller badge at the left and the thumbnail at the right, and fits a text
 * column between them. That column holds up to three lines, centred vertically. Item-symbol
 * pixmaps are rendered once per colour, scale and size, then reused.
 */
#include "UI/Chat/ConversationRow.h"

#include "Core/ChatDateText.h"
#include "Models/Order.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Tag.h"
#include "UI/Look/UnreadPill.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/CachedImage.h"
#include "Platform/Appearance.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qreal kLineGap = 5;
constexpr qreal kLine1Spacing = 7;
constexpr qreal kLine2Spacing = 6;
constexpr qreal kLine3Spacing = 4;
constexpr qreal kItemSymbol = 10;
constexpr qreal kThumbRadius = 8;

// The fonts, their metrics and the line heights, made once: building fonts
// and metrics for every row of every frame costs more than drawing the row.
struct Style
{
    QFont name = Appearance::font(15.5, QFont::DemiBold);
    QFont summary = Appearance::font(13.5);
    QFont small = Appearance::font(11.5);
    QFontMetricsF nameMetrics{name};
    QFontMetricsF summaryMetrics{summary};
    QFontMetricsF smallMetrics{small};
    qreal h1 = std::max(nameMetrics.height(), Tag::sizeFor(QStringLiteral("待")).height());
    qreal h2 = std::max<qreal>(summaryMetrics.height(), UnreadPill::kMinSide);
    qreal h3 = std::max(smallMetrics.height(), FormStyle::symbolBox(kItemSymbol));
};

// Kept apart from `style()` so `resetStyle` can clear the one shared instance without rebuilding
// it.
std::unique_ptr<Style> &styleSlot()
{
    static std::unique_ptr<Style> style;
    return style;
}

// Builds the style on the first call and on the first call after a reset.
const Style &style()
{
    std::unique_ptr<Style> &slot = styleSlot();
    if (!slot)
        slot = std::make_unique<Style>();
    return *slot;
}

void drawLine(QPainter &p, const QRectF &r, const QFont &font, const QFontMetricsF &metrics, const QColor &color,
              const QString &text)
{
    p.setFont(font);
    p.setPen(color);
    // Elides only when the text is wider than the box; the width is clamped to 0 so a collapsed
    // box never passes a negative width.
    const QString shown = metrics.horizontalAdvance(text) <= r.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, r.width()));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The item symbol, rendered once per colour and scale.
void drawItemSymbol(QPainter &p, const QRectF &box, const QColor &color)
{
    // Never cleared; the key joins the ARGB colour, the device pixel ratio and the box width, so
    // each distinct combination gets its own pixmap.
    static QHash<QString, QPixmap> cache;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QString key = color.name(QColor::HexArgb) + u'@' + QString::number(dpr) + u'@' + QString::number(box.width());
    auto found = cache.constFind(key);
    if (found == cache.cend()) {
        // The side is rounded up: a 13.2 box gives 14 logical px, which is 28×28 device pixels at
        // ratio 2.
        const int px = int(std::ceil(box.width()));
        QPixmap pm(QSize(px, px) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        painter.setRenderHint(QPainter::Antialiasing);
        FormStyle::symbol(painter, QStringLiteral("shippingbox"), QRectF(0, 0, px, px), color);
        painter.end();
        found = cache.insert(key, pm);
    }
    // Drawn unscaled; the pixmap's device pixel ratio makes it cover `px` logical pixels.
    p.drawPixmap(box.topLeft(), *found);
}

} // namespace

void ConversationRow::resetStyle() { styleSlot().reset(); }

int ConversationRow::contentHeight()
{
    const Style &l = style();
    // Always counts all three lines, so every row has the same height. The row is the taller of
    // the avatar and the text, plus the padding twice. If the text were 50 px, the 54 px avatar
    // would win, giving 54 + 12 = 66.
    const qreal text = l.h1 + kLineGap + l.h2 + kLineGap + l.h3;
    return int(std::ceil(std::max<qreal>(kAvatar, text))) + 2 * kPadY;
}

QRectF ConversationRow::avatarRect(const QRectF &rect)
{
    return QRectF(rect.left(), rect.center().y() - kAvatar / 2.0, kAvatar, kAvatar);
}

QRectF ConversationRow::badgeRect(const QRectF &rect)
{
    const QRectF avatar = avatarRect(rect);
    // The badge is 20 + 2 × 1.5 = 23 px square. Its bottom-right corner sits 4 px past the
    // avatar's; with the avatar's right edge at 54, the badge runs from 35 to 58.
    const qreal side = kBadge + 2 * kBadgePad;
    return QRectF(avatar.right() + kBadgeShift - side, avatar.bottom() + kBadgeShift - side, side, side);
}

QRectF ConversationRow::thumbRect(const QRectF &rect)
{
    return QRectF(rect.right() - kThumb, rect.center().y() - kThumb / 2.0, kThumb, kThumb);
}

QString ConversationRow::nameText(const Conversation &conv)
{
    return conv.otherUserName.isEmpty() ? conv.otherUserId : conv.otherUserName;
}

QString ConversationRow::timeText(const Conversation &conv, const QDateTime &now)
{
    // Times below 1 count as no message, so the time slot is left empty.
    if (conv.lastMessageTime < 1)
        return {};
    return ChatDateText::relativeChatString(ChatDateText::fromChatTime(conv.lastMessageTime), now);
}

QString ConversationRow::summaryText(const Conversation &conv)
{
    return conv.lastMessageSummary.isEmpty() ? conv.itemTitle : conv.lastMessageSummary;
}

bool ConversationRow::hasItemLine(const Conversation &conv)
{
    return !conv.itemTitle.isEmpty() && !conv.lastMessageSummary.isEmpty();
}

QColor ConversationRow::tagColorOf(const Conversation &conv)
{
    return OrderStatus::meta(conv.orderStatus).color;
}

void ConversationRow::paint(QPainter &p, const QRectF &rect, const Conversation &conv, const Look &look,
                               const QWidget *widget)
{
    // Saved and restored around everything so the font, pen and hints set here never leak into the
    // list's own painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // `widget` is dereferenced unconditionally, so callers must pass one.
    const QPalette &pal = widget->palette();

    // Avatar and the seller's badge.
    const QRectF avatar = avatarRect(rect);
    AvatarView::paintAvatar(p, avatar, look.avatar, conv.otherUserName, widget);
    if (look.seller) {
        const QRectF badge = badgeRect(rect);
        p.setPen(Qt::NoPen);
        // A disc in the text background colour, then the seller's face inset by the pad, then a
        // ring in the account's tag colour.
        p.setBrush(FormStyle::textBackground(pal));
        p.drawEllipse(badge);
        const QRectF face = badge.adjusted(kBadgePad, kBadgePad, -kBadgePad, -kBadgePad);
        AvatarView::paintAvatar(p, face, look.sellerAvatar, look.seller->title(), widget);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.tagColor, 1.5));
        // Inset by half the 1.5 px pen so the ring stays inside the face.
        p.drawEllipse(face.adjusted(0.75, 0.75, -0.75, -0.75));
    }

    // The item's thumbnail.
    qreal textRight = rect.right();
    if (hasThumb(conv)) {
        const QRectF thumb = thumbRect(rect);
        QPainterPath shape;
        shape.addRoundedRect(thumb, kThumbRadius, kThumbRadius);
        // No picture yet: a grey rounded placeholder in the thumbnail's shape.
        if (look.thumb.isNull())
            p.fillPath(shape, FormStyle::gray(0.12));
        else
            CachedImage::paintImage(p, shape, look.thumb, CachedImage::ContentMode::Fill);
        textRight = thumb.left() - kSpacing;
    }

    // The text column, centred.
    const Style &l = style();
    const bool line3 = hasItemLine(conv);
    // Uses only the lines actually drawn, so a two-line row centres those two lines in the fixed
    // row height.
    const qreal height = l.h1 + kLineGap + l.h2 + (line3 ? kLineGap + l.h3 : 0);
    const qreal left = avatar.right() + kSpacing;
    const qreal width = std::max<qreal>(0, textRight - left);
    qreal y = rect.center().y() - height / 2;

    // Line 1: name, status tag, time.
    const QString time = look.time ? *look.time : timeText(conv, look.now);
    // The name gets what remains after the time and the tag with their spacing. It takes its
    // natural width, capped at that remainder, so the tag follows the name directly while the time
    // stays right-aligned.
    qreal avail = width;
    qreal timeWidth = 0;
    if (!time.isEmpty()) {
        timeWidth = l.smallMetrics.horizontalAdvance(time);
        avail -= timeWidth + kLine1Spacing;
    }
    QSizeF tagSize;
    if (hasTag(conv)) {
        tagSize = Tag::sizeFor(conv.orderStatusLabel);
        avail -= tagSize.width() + kLine1Spacing;
    }
    const QString name = nameText(conv);
    const qreal nameWidth = std::min(l.nameMetrics.horizontalAdvance(name), std::max<qreal>(0, avail));
    // One extra pixel keeps rounding from eliding a name that was measured to fit.
    drawLine(p, QRectF(left, y, nameWidth + 1, l.h1), l.name, l.nameMetrics, FormStyle::primary(pal), name);
    if (hasTag(conv)) {
        const QRectF tag(left + nameWidth + kLine1Spacing, y + (l.h1 - tagSize.height()) / 2, tagSize.width(),
                         tagSize.height());
        Tag::paint(p, tag, conv.orderStatusLabel, tagColorOf(conv));
    }
    if (!time.isEmpty()) {
        p.setFont(l.small);
        p.setPen(FormStyle::tertiary(pal));
        p.drawText(QRectF(left + width - timeWidth, y, timeWidth + 1, l.h1),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, time);
    }
    y += l.h1 + kLineGap;

    // Line 2: summary and the unread pill.
    qreal summaryWidth = width;
    if (hasPill(conv)) {
        // The count is capped at 1000 both for sizing and for painting, so the pill's size and
        // contents agree.
        const QSizeF pill = UnreadPill::sizeFor(int(std::min<qint64>(conv.unreadCount, 1000)));
        summaryWidth -= pill.width() + kLine2Spacing;
        UnreadPill::paint(p, QRectF(left + width - pill.width(), y + (l.h2 - pill.height()) / 2, pill.width(),
                                       pill.height()),
                             int(std::min<qint64>(conv.unreadCount, 1000)), widget);
    }
    // The summary gets the width left after the pill and its spacing.
    drawLine(p, QRectF(left, y, summaryWidth, l.h2), l.summary, l.summaryMetrics, FormStyle::secondary(pal),
             summaryText(conv));
    y += l.h2 + kLineGap;

    // Line 3: the item.
    if (line3) {
        const qreal box = FormStyle::symbolBox(kItemSymbol);
        drawItemSymbol(p, QRectF(left, y + (l.h3 - box) / 2, box, box), FormStyle::tertiary(pal));
        const qreal textLeft = left + box + kLine3Spacing;
        // The title starts after the symbol and spacing; its width is clamped to zero on very
        // narrow rows.
        drawLine(p, QRectF(textLeft, y, std::max<qreal>(0, left + width - textLeft), l.h3), l.small, l.smallMetrics,
                 FormStyle::tertiary(pal), conv.itemTitle);
    }
    p.restore();
}
