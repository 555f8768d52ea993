/*
 * Draws a click-through account label: a person icon, the account text, and a down chevron, all in
 * the accent colour. sizeHint() and paintEvent() use the same icon sizes, gaps and capped text
 * width, so the painted parts always fit the hinted size. Text longer than kMaxTextWidth is
 * elided.
 */
#include "UI/Orders/OrderAccountLabel.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kAccountIconPx = 12;
constexpr qreal kAccountTextPx = 12.5;
constexpr qreal kAccountChevronPx = 9;
constexpr qreal kAccountGap = 4;

QFont accountLabelFont() { return FormStyle::font(kAccountTextPx); }

qreal accountTextWidth(const QString &text)
{
    // The text width is capped at kMaxTextWidth; paintEvent elides anything wider to fit that cap.
    return std::min<qreal>(QFontMetricsF(accountLabelFont()).horizontalAdvance(text), OrderAccountLabel::kMaxTextWidth);
}

} // namespace

OrderAccountLabel::OrderAccountLabel(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through, so the menu button that hosts this label receives the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OrderAccountLabel::setText(const QString &text)
{
    // Setting the same text again triggers no relayout and no repaint.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize OrderAccountLabel::sizeHint() const
{
    const qreal w = FormStyle::symbolBox(kAccountIconPx) + kAccountGap + accountTextWidth(m_text) + kAccountGap
                    + FormStyle::symbolBox(kAccountChevronPx);
    const qreal h = std::max(QFontMetricsF(accountLabelFont()).height(), FormStyle::symbolBox(kAccountIconPx));
    // The extra 2 in width covers the 1-pixel start offset and the extra pixel of the text box in
    // paintEvent. The extra 4 in height is vertical padding.
    return QSize(int(std::ceil(w)) + 2, int(std::ceil(h)) + 4);
}

void OrderAccountLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = FormStyle::accent(palette());
    const qreal mid = height() / 2.0;
    qreal x = 1;
    const qreal icon = FormStyle::symbolBox(kAccountIconPx);
    FormStyle::symbol(p, u"person.2"_s, QRectF(x, mid - icon / 2, icon, icon), accent);
    x += icon + kAccountGap;
    const qreal textWidth = accountTextWidth(m_text);
    p.setFont(accountLabelFont());
    p.setPen(accent);
    // The text box is one pixel wider than the measured width, and elision uses half a pixel of
    // slack, so text that exactly matches its measured width is not clipped or elided by rounding.
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(accountLabelFont()).elidedText(m_text, Qt::ElideRight, textWidth + 0.5));
    x += textWidth + kAccountGap;
    const qreal chevron = FormStyle::symbolBox(kAccountChevronPx);
    FormStyle::symbol(p, u"chevron.down"_s, QRectF(x, mid - chevron / 2, chevron, chevron), accent);
}
