/*
 * Paints the face of one rail entry from top to bottom: the symbol centred in a 26 px icon box,
 * the caption a fixed gap below, and a red capsule badge over the box's top-trailing corner.
 * iconBox() centres that stack vertically in the widget, and badgeRect() places the badge from it,
 * so painting and callers of badgeRect() agree. Setters repaint only when the value changes.
 */
#include "UI/Shell/RailLabel.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kRailIconSize = 21;
constexpr qreal kIconBoxHeight = 26;
constexpr qreal kLineSpacing = 4;
constexpr qreal kCaptionSize = 11;
constexpr qreal kBadgeFontSize = 9;
constexpr qreal kBadgeInset = 4;
constexpr qreal kBadgeMinSide = 15;
constexpr qreal kBadgeShiftX = 11;
constexpr qreal kBadgeShiftY = 5;

QFont captionFont(bool selected)
{
    return Appearance::font(kCaptionSize, selected ? QFont::DemiBold : QFont::Normal);
}

QFont badgeFont()
{
    return Appearance::font(kBadgeFontSize, QFont::Bold);
}

qreal captionHeight()
{
    // Measured with the demibold selected font in both states, so the layout does not shift when
    // selection changes the weight.
    return std::ceil(QFontMetricsF(captionFont(true)).height());
}

} // namespace

RailLabel::RailLabel(const QString &icon, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
{
    // Clicks and hover pass through to the RailItem beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RailLabel::setIcon(const QString &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void RailLabel::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RailLabel::setBadge(int badge)
{
    if (m_badge == badge)
        return;
    m_badge = badge;
    update();
}

QString RailLabel::badgeText(int count)
{
    // Counts of zero or below give no badge. 99 shows as "99"; 100 and above show as "99+".
    if (count < 1)
        return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QRectF RailLabel::iconBox() const
{
    // The stack is the 26 px box, a 4 px gap and the caption. With a 14 px caption that totals 44
    // px, so in the 54 px label the box starts at 5.
    const qreal total = kIconBoxHeight + kLineSpacing + captionHeight();
    const qreal top = (height() - total) / 2;
    const qreal side = FormStyle::symbolBox(kRailIconSize);
    return QRectF((width() - side) / 2, top, side, kIconBoxHeight);
}

QRectF RailLabel::badgeRect() const
{
    const QString text = badgeText(m_badge);
    if (text.isEmpty())
        return {};
    const QFontMetricsF fm(badgeFont());
    // Width is the text advance rounded up plus 4 px on each side, never under 15, so a 6 px text
    // still gets 15. The right edge sits 11 px past the box and the top 5 px above it.
    const qreal w = std::max(kBadgeMinSide, std::ceil(fm.horizontalAdvance(text)) + 2 * kBadgeInset);
    const qreal h = std::max(kBadgeMinSide, std::ceil(fm.height()));
    const QRectF box = iconBox();
    const qreal right = box.right() + kBadgeShiftX;
    return QRectF(right - w, box.top() - kBadgeShiftY, w, h);
}

void RailLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor color = m_selected ? FormStyle::accent(pal) : FormStyle::secondary(pal);

    const QRectF box = iconBox();
    const qreal side = FormStyle::symbolBox(kRailIconSize);
    const QRectF glyph((width() - side) / 2, box.center().y() - side / 2, side, side);
    const QPixmap pm = Icons::pixmap(m_icon, qRound(side), color, devicePixelRatioF());
    // A symbol that yields no pixmap is skipped, leaving the caption alone.
    if (!pm.isNull())
        p.drawPixmap(glyph.topLeft(), pm);

    p.setFont(captionFont(m_selected));
    p.setPen(color);
    const QRectF caption(0, box.bottom() + kLineSpacing, width(), captionHeight());
    p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_title);

    const QRectF badge = badgeRect();
    if (!badge.isEmpty()) {
        QPainterPath capsule;
        // A radius of half the height makes a capsule, which becomes a circle at the 15 × 15
        // minimum.
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        p.fillPath(capsule, Appearance::systemRed(this));
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, badgeText(m_badge));
    }
}

#include "moc_RailLabel.cpp"
