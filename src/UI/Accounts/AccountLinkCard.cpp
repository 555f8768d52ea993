/*
 * Paints a clickable link card and reports its size to layouts. The constructor makes the card
 * focusable and gives it a fixed height. `setSubtitle` and `setBadge` change the text and repaint;
 * a new badge also asks for a relayout, since the badge widens the size hint. Enter and leave
 * events keep the hover flag that `paintEvent` reads. `paintEvent` draws the background, the icon
 * tile and the chevron, then the badge leftwards from the chevron, and finally the title and
 * subtitle in the space left between the tile and the badge.
 */
#include "UI/Accounts/AccountLinkCard.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Padding on each side: the tile's left edge and the chevron's right edge sit this far in from the
// card's edges.
constexpr int kPadH = 14;
// Side of the square icon tile, which is centred vertically.
constexpr int kTile = 36;
// Space between the icon tile and the text column.
constexpr int kGap = 12;

QFont titleFont() { return Appearance::font(14, QFont::Medium); }
QFont subtitleFont() { return Appearance::font(12); }

} // namespace

AccountLinkCard::AccountLinkCard(const QString &symbol, const QString &title, const QString &subtitle,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_subtitle(subtitle)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    // The fixed vertical policy keeps the card at the kHeight both size hints return; the
    // expanding horizontal policy lets it fill a grid column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AccountLinkCard::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}

void AccountLinkCard::setBadge(const QString &badge)
{
    // Repeated calls with the same badge text cause no relayout or repaint.
    if (badge == m_badge)
        return;
    m_badge = badge;
    // The badge width is part of sizeHint, so the layout must be told the hint changed.
    updateGeometry();
    update();
}

QSize AccountLinkCard::sizeHint() const
{
    // Example with no badge and text 100 px wide: 28 + 36 + 12 + 100 + 8 + 0 + 14 = 198. A badge
    // adds its advance plus the 8 px painted before it.
    const int text = qMax(QFontMetrics(titleFont()).horizontalAdvance(m_title),
                          QFontMetrics(subtitleFont()).horizontalAdvance(m_subtitle));
    const int badge = m_badge.isEmpty() ? 0 : QFontMetrics(subtitleFont()).horizontalAdvance(m_badge) + 8;
    return QSize(kPadH * 2 + kTile + kGap + text + 8 + badge + 14, kHeight);
}

QSize AccountLinkCard::minimumSizeHint() const
{
    // Matches the grid's 300 px minimum column width.
    return QSize(300, kHeight);
}

void AccountLinkCard::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AccountLinkCard::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AccountLinkCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset puts the 1 px border on pixel centres so it draws crisp.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = FormStyle::textBackground(pal);
    if (isDown())
        fill = FormStyle::primary(pal, 0.08);
    else if (m_hover)
        fill = FormStyle::primary(pal, 0.04);
    // The card background goes down first, so the pressed or hover fill drawn next (primary at
    // 0.08 or 0.04) lies over it.
    FormStyle::fillRounded(p, card, 10, FormStyle::textBackground(pal));
    FormStyle::fillRounded(p, card, 10, fill, FormStyle::border(pal), 1);
    // The ring sits 1 px inside the border and appears only while focused and when the style says
    // focus should be shown.
    if (hasFocus() && FormStyle::showsFocus(this))
        FormStyle::focusRing(p, card.adjusted(1, 1, -1, -1), 10, pal);

    // At the 60 px card height the tile's top is (60 - 36) / 2 = 12.
    const QRectF tile(kPadH, (height() - kTile) / 2.0, kTile, kTile);
    FormStyle::fillRounded(p, tile, 9, FormStyle::accent(pal, 0.10));
    const qreal glyph = FormStyle::symbolBox(16);
    FormStyle::symbol(p, m_symbol, QRectF(tile.center().x() - glyph / 2, tile.center().y() - glyph / 2, glyph, glyph),
                    FormStyle::accent(pal));

    const qreal chevronW = 7;
    // The chevron is 7 × 11; 5.5 is half its height, which centres it vertically.
    const QRectF chevron(width() - kPadH - chevronW, height() / 2.0 - 5.5, chevronW, 11);
    FormStyle::chevron(p, chevron, FormStyle::Chevron::Right, FormStyle::tertiary(pal), 1.7);

    // The right limit of the text starts 8 px left of the chevron and, with a badge, moves further
    // left by the badge width plus 8.
    int right = int(chevron.left()) - 8;
    if (!m_badge.isEmpty()) {
        const QFontMetrics bm(subtitleFont());
        const int w = bm.horizontalAdvance(m_badge);
        p.setFont(subtitleFont());
        p.setPen(FormStyle::red(pal));
        p.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, m_badge);
        right -= w + 8;
    }
    // The text column starts 14 + 36 + 12 = 62 px from the left.
    const int left = int(tile.right()) + kGap;
    // Clamped at 0 so a very narrow card elides its text instead of getting a negative width.
    const int width = qMax(0, right - left);
    const QFontMetrics tm(titleFont());
    const QFontMetrics sm(subtitleFont());
    // Title and subtitle are stacked 3 px apart and centred together as one block.
    const int block = tm.height() + 3 + sm.height();
    const int top = (height() - block) / 2;
    p.setFont(titleFont());
    p.setPen(FormStyle::primary(pal));
    p.drawText(QRect(left, top, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(m_title, Qt::ElideRight, width));
    p.setFont(subtitleFont());
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRect(left, top + tm.height() + 3, width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(m_subtitle, Qt::ElideRight, width));
}
