/*
 * Paints a short mock conversation in a chat theme, in either the small form used by preset cards
 * or the large preview form. Metrics holds every size for one form. naturalSize() and paint() both
 * derive from it, so the size hint matches what paint() draws. Colours come from the theme's
 * light/dark pairs, resolved for the appearance given. The static paint() lets other widgets draw
 * a preview into any rectangle without creating a ThemePreview.
 */
#include "UI/Settings/ThemePreview.h"

#include "Core/Color.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

struct Metrics {
    QFont font;
    QFont pillFont;
    qreal pad;
    qreal spacing;
    qreal bubblePadH;
    qreal bubblePadV;
    qreal radius;
    qreal bubbleHeight;
    qreal pillHeight;
};

// Picks the light or dark text of a pair and parses it into a colour.
QColor resolved(const DC &pair, bool dark) { return Color::parse(pair.text(dark)); }

Metrics metricsFor(bool large)
{
    Metrics m;
    m.font = FormStyle::font(large ? 13 : 9);
    m.pillFont = FormStyle::font(12, QFont::Bold);
    m.pad = large ? 14 : 8;
    m.spacing = large ? 10 : 5;
    m.bubblePadH = large ? 12 : 6;
    m.bubblePadV = large ? 8 : 4;
    m.radius = large ? 14 : 8;
    // One bubble is a line of text plus the vertical padding above and below.
    m.bubbleHeight = QFontMetricsF(m.font).height() + 2 * m.bubblePadV;
    // The pill uses the 12-point bold font with 6 padding top and bottom in both forms.
    m.pillHeight = QFontMetricsF(m.pillFont).height() + 2 * 6;
    return m;
}

} // namespace

ThemePreview::ThemePreview(const ChatTheme &theme, bool large, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_large(large)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThemePreview::setTheme(const ChatTheme &theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    update();
}

QColor ThemePreview::background(const ChatTheme &theme, bool dark)
{
    if (theme.background)
        return resolved(*theme.background, dark);
    // A theme without its own background falls back to plain black or white.
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor ThemePreview::sendPill(const ChatTheme &theme, bool dark)
{
    // Without a send colour, the pill uses the accent.
    return resolved(theme.send ? *theme.send : theme.accent, dark);
}

QColor ThemePreview::sendPillText(const ChatTheme &theme, bool dark)
{
    // The pill's text colour is derived from the pill colour itself, through its hex string.
    return ChatTheme::onColor(Color::hexString(sendPill(theme, dark)));
}

QSize ThemePreview::sizeHint() const { return naturalSize(m_large); }

QSize ThemePreview::naturalSize(bool large)
{
    const Metrics m = metricsFor(large);
    const QFontMetricsF fm(m.font);
    const qreal widest = std::max(fm.horizontalAdvance(kBuyerText), fm.horizontalAdvance(kOwnText));
    // Small form: padding top and bottom, two bubbles and one spacing between them; the large form
    // adds a spacing, the third bubble, another spacing and the pill.
    qreal h = 2 * m.pad + 2 * m.bubbleHeight + m.spacing;
    if (large)
        h += m.spacing + m.bubbleHeight + m.spacing + m.pillHeight;
    // Width fits the wider of the first two lines inside a bubble, plus the outer padding on both
    // sides.
    return QSize(qCeil(widest + 2 * m.bubblePadH + 2 * m.pad), qCeil(h));
}

QSize ThemePreview::minimumSizeHint() const
{
    // No minimum width: on a narrow widget the bubbles shrink and their text is elided.
    return QSize(0, naturalSize(m_large).height());
}

void ThemePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_theme, FormStyle::isDark(palette()), m_large);
}

void ThemePreview::paint(QPainter &p, const QRectF &rect, const ChatTheme &theme, bool dark, bool large)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Metrics m = metricsFor(large);
    p.fillRect(rect, background(theme, dark));

    const QFontMetricsF fm(m.font);
    const qreal inner = std::max<qreal>(0, rect.width() - 2 * m.pad);
    qreal y = rect.top() + m.pad;
    auto bubble = [&](const QString &text, bool mine) {
        // The text width is capped so a bubble never exceeds the padded inner width; on a
        // zero-width rectangle it is 0.
        const qreal textWidth = std::min(fm.horizontalAdvance(text), std::max<qreal>(0, inner - 2 * m.bubblePadH));
        const qreal w = textWidth + 2 * m.bubblePadH;
        // Own bubbles hug the right edge, the buyer's the left.
        const qreal x = mine ? rect.right() - m.pad - w : rect.left() + m.pad;
        const QRectF r(x, y, w, m.bubbleHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(resolved(mine ? theme.selfBubble : theme.otherBubble, dark));
        // Corner radius is capped at half the height, so a short bubble becomes a pill rather than
        // getting overlapping corners.
        p.drawRoundedRect(r, std::min(m.radius, r.height() / 2), std::min(m.radius, r.height() / 2));
        p.setFont(m.font);
        p.setPen(resolved(mine ? theme.selfText : theme.otherText, dark));
        p.drawText(r.adjusted(m.bubblePadH, 0, -m.bubblePadH, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, textWidth + 0.5));
        y += m.bubbleHeight + m.spacing;
    };
    bubble(kBuyerText, false);
    bubble(kOwnText, true);
    // The small form stops after two bubbles; this restore pairs with the save at the top.
    if (!large) {
        p.restore();
        return;
    }
    bubble(kBuyerReply, false);

    const QFontMetricsF pfm(m.pillFont);
    // The pill is sized to its label plus 14 on each side and aligned right below the last bubble.
    const qreal w = pfm.horizontalAdvance(kSendText) + 2 * 14;
    const QRectF pill(rect.right() - m.pad - w, y, w, m.pillHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(sendPill(theme, dark));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setFont(m.pillFont);
    p.setPen(sendPillText(theme, dark));
    p.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, kSendText);
    p.restore();
}

#include "moc_ThemePreview.cpp"
