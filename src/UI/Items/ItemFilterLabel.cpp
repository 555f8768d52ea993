/*
 * Draws the filter menu's label by hand. sizeHint and paintEvent lay out the same row from the
 * same constants: icon, gap, text capped at kMaxTextWidth, gap, chevron. Because of that, the size
 * the widget asks for matches what it paints. setText and setFilled repaint only on a real change,
 * and only a text change asks for a new size.
 */
#include "UI/Items/ItemFilterLabel.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kFilterIconPx = 13;
constexpr qreal kFilterTextPx = 12.5;
constexpr qreal kFilterChevronPx = 9;
constexpr qreal kFilterGap = 4;

QFont filterLabelFont() { return FormStyle::font(kFilterTextPx); }

qreal filterTextWidth(const QString &text)
{
    // A text wider than kMaxTextWidth counts as 150 px here, and paintEvent elides it to fit.
    return std::min<qreal>(QFontMetricsF(filterLabelFont()).horizontalAdvance(text), ItemFilterLabel::kMaxTextWidth);
}

} // namespace

ItemFilterLabel::ItemFilterLabel(QWidget *parent)
    : QWidget(parent)
{
    // Clicks pass through the label to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ItemFilterLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ItemFilterLabel::setFilled(bool filled)
{
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

QString ItemFilterLabel::symbolName() const
{
    return m_filled ? u"line.3.horizontal.decrease.circle.fill"_s : u"line.3.horizontal.decrease.circle"_s;
}

QSize ItemFilterLabel::sizeHint() const
{
    const qreal w = FormStyle::symbolBox(kFilterIconPx) + kFilterGap + filterTextWidth(m_text) + kFilterGap
                    + FormStyle::symbolBox(kFilterChevronPx);
    const qreal h = std::max(QFontMetricsF(filterLabelFont()).height(), FormStyle::symbolBox(kFilterIconPx));
    // The extra 2 px of width covers the 1 px left inset that painting starts from; the extra 4 px
    // of height gives vertical room.
    return QSize(int(std::ceil(w)) + 2, int(std::ceil(h)) + 4);
}

void ItemFilterLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = FormStyle::accent(palette());
    const qreal mid = height() / 2.0;
    qreal x = 1;
    const qreal icon = FormStyle::symbolBox(kFilterIconPx);
    const QRectF iconRect(x, mid - icon / 2, icon, icon);
    // If Icons has no pixmap for the symbol, FormStyle draws it in the same box instead.
    const QPixmap glyph = Icons::pixmap(symbolName(), int(std::ceil(icon)), accent, devicePixelRatioF());
    if (glyph.isNull())
        FormStyle::symbol(p, symbolName(), iconRect, accent);
    else
        p.drawPixmap(iconRect, glyph, QRectF(QPointF(0, 0), QSizeF(glyph.size())));
    x += icon + kFilterGap;
    const qreal textWidth = filterTextWidth(m_text);
    p.setFont(filterLabelFont());
    p.setPen(accent);
    // The text box is 1 px wider and the elide width 0.5 px wider than the measured width, so a
    // text that exactly fits is not elided by rounding.
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(filterLabelFont()).elidedText(m_text, Qt::ElideRight, textWidth + 0.5));
    x += textWidth + kFilterGap;
    const qreal chevron = FormStyle::symbolBox(kFilterChevronPx);
    FormStyle::chevron(p, QRectF(x, mid - chevron / 2, chevron, chevron), FormStyle::Chevron::Down, accent, 1.6);
}

#include "moc_ItemFilterLabel.cpp"
