/*
 * Draws one numeric total as a card. A rounded, tinted square holds the symbol at the left, and to
 * its right the value sits above its label, the pair centred vertically. setValue stores the
 * number, mirrors it into the accessible description and repaints. The size hints come from the
 * same inset, square and gap constants the painting uses, so hint and drawing agree.
 */
#include "UI/Publishing/RuleStatTile.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTileInset = 14;
constexpr int kTileSquare = 38;
constexpr int kTileGap = 12;

} // namespace

RuleStatTile::RuleStatTile(const QString &symbol, const QString &label, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_label(label)
    , m_tint(tint)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void RuleStatTile::setValue(qint64 value)
{
    // An equal value returns early, so there is no repaint and no accessible update.
    if (m_value == value)
        return;
    m_value = value;
    setAccessibleDescription(QString::number(value));
    update();
}

QSize RuleStatTile::sizeHint() const
{
    // The height is the inset above and below plus the square plus 4: 14·2 + 38 + 4 = 80 px. The
    // width of 200 is only a preference, since the horizontal policy expands.
    return QSize(200, kTileInset * 2 + kTileSquare + 4);
}

QSize RuleStatTile::minimumSizeHint() const
{
    const QFontMetrics label(FormStyle::font(12));
    // The width fits the inset, square, gap and label, counting at least 40 px for the text. A 50
    // px label gives 28 + 38 + 12 + 50 = 128.
    return QSize(kTileInset * 2 + kTileSquare + kTileGap + std::max(label.horizontalAdvance(m_label), 40),
                 sizeHint().height());
}

void RuleStatTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // Inset by half a pixel so the 1 px outline drawn along the edge stays within the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    FormStyle::fillRounded(p, card, 12, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.14 * 0.6), 1);

    // An invalid tint, such as a default-constructed QColor, falls back to the palette's accent.
    const QColor tint = m_tint.isValid() ? m_tint : FormStyle::accent(pal);
    const QRectF square(kTileInset, (height() - kTileSquare) / 2.0, kTileSquare, kTileSquare);
    FormStyle::fillRounded(p, square, 10, FormStyle::withAlpha(tint, 0.12));
    const qreal glyph = FormStyle::symbolBox(16);
    FormStyle::symbol(p, m_symbol, QRectF(square.center().x() - glyph / 2, square.center().y() - glyph / 2, glyph, glyph),
                    tint);

    const qreal x = square.right() + kTileGap;
    const QFont valueFont = FormStyle::monoDigitFont(22);
    QFont bold = valueFont;
    bold.setWeight(QFont::DemiBold);
    const QFontMetricsF vm(bold);
    const QFont labelFont = FormStyle::font(12);
    const QFontMetricsF lm(labelFont);
    // The value and label stack with 1 px between them; top centres that stack in the tile's
    // height.
    const qreal total = vm.height() + 1 + lm.height();
    const qreal top = (height() - total) / 2;
    p.setFont(bold);
    p.setPen(FormStyle::primary(pal));
    p.drawText(QRectF(x, top, width() - x - kTileInset, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(m_value));
    p.setFont(labelFont);
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRectF(x, top + vm.height() + 1, width() - x - kTileInset, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               m_label);
}
