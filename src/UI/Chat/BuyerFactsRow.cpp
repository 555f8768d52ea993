/*
 * Draws one row of buyer facts, each as an icon followed by its text. setRows holds one list per
 * level, shownLevel picks the highest level whose natural width fits the widget, and paintEvent
 * draws that list from the left edge. sizeHint asks for the last list's width, while
 * minimumSizeHint allows zero width, so a layout may squeeze the row and make it fall back to
 * shorter lists.
 */
#include "UI/Chat/BuyerFactsRow.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont factFont() { return Appearance::font(11.5); }
constexpr int kIcon = 11;

QColor tintColour(BuyerFacts::Tint tint, const QWidget *w)
{
    // Every tint except Secondary maps to a system colour; Orange takes a lighter shade in dark
    // mode.
    switch (tint) {
    case BuyerFacts::Tint::Green: return Appearance::systemGreen(w);
    case BuyerFacts::Tint::Orange: return Appearance::isDark(w) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case BuyerFacts::Tint::Primary: return Appearance::primary(w);
    case BuyerFacts::Tint::Secondary: break;
    }
    // Secondary falls through to here and is drawn at 85 % of the secondary colour's own alpha, so
    // it reads fainter than the other tints.
    QColor c = Appearance::secondary(w);
    c.setAlphaF(c.alphaF() * 0.85f);
    return c;
}

} // namespace

BuyerFactsRow::BuyerFactsRow(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BuyerFactsRow::setRows(const QList<QList<BuyerFacts::Fact>> &rows)
{
    // When the rows are unchanged, the geometry and the repaint are both skipped.
    if (rows == m_rows)
        return;
    m_rows = rows;
    updateGeometry();
    update();
}

int BuyerFactsRow::naturalWidth(const QList<BuyerFacts::Fact> &facts) const
{
    const QFontMetricsF metrics(factFont());
    qreal width = 0;
    // Adds the spacing only between facts, so n facts cost n−1 gaps. For example, two facts with
    // text advances 30 and 40 give (11+4+30) + 14 + (11+4+40) = 114.
    for (int i = 0; i < facts.size(); ++i) {
        if (i > 0)
            width += kSpacing;
        width += kIcon + kIconGap + metrics.horizontalAdvance(facts.at(i).text);
    }
    return int(std::ceil(width));
}

int BuyerFactsRow::shownLevel() const
{
    // Tries the last list first. For lists of natural widths 60, 120 and 200 and a widget 150
    // wide, level 3 (200) fails and level 2 (120) is returned.
    for (int level = int(m_rows.size()); level >= 1; --level) {
        if (naturalWidth(m_rows.at(level - 1)) <= width())
            return level;
    }
    // Also reached when even level 1 is too wide, or when there are no rows at all; shownFacts
    // guards the empty case itself.
    return 1;
}

QList<BuyerFacts::Fact> BuyerFactsRow::shownFacts() const
{
    if (m_rows.isEmpty())
        return {};
    return m_rows.at(shownLevel() - 1);
}

QSize BuyerFactsRow::sizeHint() const
{
    const int h = int(std::ceil(QFontMetricsF(factFont()).height()));
    return QSize(m_rows.isEmpty() ? 0 : naturalWidth(m_rows.last()), h);
}

QSize BuyerFactsRow::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void BuyerFactsRow::paintEvent(QPaintEvent *)
{
    const QList<BuyerFacts::Fact> facts = shownFacts();
    if (facts.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(factFont());
    const QFontMetricsF metrics(factFont());
    qreal x = 0;
    const qreal dpr = devicePixelRatioF();
    for (const BuyerFacts::Fact &fact : facts) {
        const QColor colour = tintColour(fact.tint, this);
        const QPixmap icon = Icons::pixmap(fact.icon, kIcon, colour, dpr);
        // Centres the icon vertically within the row height.
        p.drawPixmap(QPointF(x, (height() - kIcon) / 2.0), icon);
        x += kIcon + kIconGap;
        const qreal w = metrics.horizontalAdvance(fact.text);
        p.setPen(colour);
        // The text rect is one pixel wider than the measured advance, so rounding does not clip
        // the last glyph.
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, fact.text);
        x += w + kSpacing;
    }
}
