/*
 * Paints a fixed-size label that clicks pass through: a rounded box with a faint primary-colour
 * border and the text centred in the primary colour, sized from the text's width.
 */
#include "UI/Items/ItemLinkLabel.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont itemLinkFont() { return FormStyle::font(13.5, QFont::Medium); }

} // namespace

ItemLinkLabel::ItemLinkLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ItemLinkLabel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize ItemLinkLabel::sizeHint() const
{
    // The width is the text's advance rounded up plus 40 px of padding, and the height is a fixed
    // 32; a 60.2 px text gives 101.
    return QSize(int(std::ceil(QFontMetricsF(itemLinkFont()).horizontalAdvance(m_text))) + 40, 32);
}

void ItemLinkLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset puts the 1 px border on pixel centres, so it is neither clipped at the
    // edge nor blurred.
    FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, FormStyle::textBackground(pal),
                         FormStyle::primary(pal, 0.14), 1);
    p.setFont(itemLinkFont());
    p.setPen(FormStyle::primary(pal));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

#include "moc_ItemLinkLabel.cpp"
