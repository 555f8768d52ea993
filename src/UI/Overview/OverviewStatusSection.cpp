/*
 * Places its children by hand rather than through a layout: place sets the geometry of the title,
 * the strip, the card grid and the rest line, and heightForWidth adds up the same pieces with the
 * same column count, so the parent layout reserves exactly the height that place uses. The
 * constructor makes one card for each entry of statusCards(); setSummary fills them in row order,
 * passes the rows to the strip, and asks for new geometry only when the rest line appears,
 * disappears or changes its text.
 */
#include "UI/Overview/OverviewStatusSection.h"

#include "Features/Overview/OrderPeriodFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"
#include "UI/Overview/OverviewStatusCard.h"
#include "UI/Overview/OverviewStatusStrip.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatusSectionSpacing = 16;

} // namespace

OverviewStatusSection::OverviewStatusSection(QWidget *parent)
    : OverviewCard(14, parent)
{
    setObjectName(u"statusSection"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_title = new QLabel(u"订单状态"_s, this);
    m_title->setFont(Appearance::font(15, QFont::DemiBold));
    m_strip = new OverviewStatusStrip(this);
    for (qsizetype i = 0; i < OrderPeriodFigures::statusCards().size(); ++i)
        m_cards.append(new OverviewStatusCard(this));
    m_rest = new QLabel(this);
    m_rest->setObjectName(u"statusRest"_s);
    m_rest->setFont(Appearance::font(12.5));
    m_rest->setWordWrap(true);
    m_rest->setTextFormat(Qt::PlainText);
    m_rest->hide();
    applyRestColor();
    // An empty summary gives the cards their rows from the start, before the first real summary
    // comes.
    setSummary(OrderSummary());
}

void OverviewStatusSection::setSummary(const OrderSummary &summary)
{
    const QList<OrderPeriodFigures::StatusRow> rows = OrderPeriodFigures::statusRows(summary);
    const qint64 denominator = OrderPeriodFigures::shareDenominator(rows);
    m_strip->setRows(rows);
    // Cards beyond the rows that came back keep the row they were last given.
    for (int i = 0; i < m_cards.size() && i < rows.size(); ++i)
        m_cards.at(i)->setRow(rows.at(i), denominator);
    const QString rest = OrderPeriodFigures::restText(OrderPeriodFigures::statusRest(summary),
                                                      OrderPeriodFigures::statusTotal(rows));
    const bool shown = !rest.isEmpty();
    // shown == isHidden() is true exactly when the line's visibility is about to flip.
    const bool resized = shown == m_rest->isHidden() || rest != m_rest->text();
    m_rest->setText(rest);
    m_rest->setVisible(shown);
    if (resized)
        updateGeometry(); // the line's height is part of the section's
    place();
}

int OverviewStatusSection::restHeight(int content) const
{
    // The width is clamped to at least 1 before the label is measured for it.
    return m_rest->isHidden() ? 0 : kStatusSectionSpacing + m_rest->heightForWidth(std::max(content, 1));
}

void OverviewStatusSection::applyRestColor()
{
    FormStyle::setTextColor(m_rest, FormStyle::secondary(palette()));
}

void OverviewStatusSection::changeEvent(QEvent *event)
{
    OverviewCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyRestColor();
}

// 192 is one card's minimum width, 180, plus the 12-pixel gap. For a width of 588, (588 + 12) /
// 192 = 3 columns, which need 3 × 180 + 2 × 12 = 564; a width of 100 gives 0, raised to 1.
int OverviewStatusSection::columnsFor(int width) { return std::max(1, (width + kGap) / 192); }

int OverviewStatusSection::columns() const { return columnsFor(width() - 2 * kPadding); }

int OverviewStatusSection::cardHeight() const { return m_cards.isEmpty() ? 0 : m_cards.first()->sizeHint().height(); }

int OverviewStatusSection::heightForWidth(int width) const
{
    const int cols = columnsFor(width - 2 * kPadding);
    // Rounded up: seven cards in 3 columns take 3 rows.
    const int rows = int((m_cards.size() + cols - 1) / cols);
    return 2 * kPadding + m_title->sizeHint().height() + kStatusSectionSpacing + OverviewStatusStrip::kHeight
           + kStatusSectionSpacing + rows * cardHeight() + std::max(0, rows - 1) * kGap
           + restHeight(width - 2 * kPadding);
}

QSize OverviewStatusSection::sizeHint() const { return QSize(600, heightForWidth(600)); }

QSize OverviewStatusSection::minimumSizeHint() const
{
    return QSize(OverviewStatusCard::kMinWidth + 2 * kPadding, heightForWidth(OverviewStatusCard::kMinWidth + 2 * kPadding));
}

void OverviewStatusSection::resizeEvent(QResizeEvent *event)
{
    OverviewCard::resizeEvent(event);
    place();
}

void OverviewStatusSection::place()
{
    const int content = width() - 2 * kPadding;
    int y = kPadding;
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(kPadding, y, content, titleHeight);
    y += titleHeight + kStatusSectionSpacing;
    m_strip->setGeometry(kPadding, y, content, OverviewStatusStrip::kHeight);
    y += OverviewStatusStrip::kHeight + kStatusSectionSpacing;
    const int cols = columnsFor(content);
    const qreal cellWidth = (content - (cols - 1) * kGap) / qreal(cols);
    const int h = cardHeight();
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / cols, col = i % cols;
        // Both edges are rounded from the same fractional positions, so neighbouring cards stay
        // kGap apart without drift: a content width of 588 in 3 columns gives cells 188 wide,
        // starting at 0, 200 and 400 past the padding.
        const int left = kPadding + int(std::lround(col * (cellWidth + kGap)));
        const int right = kPadding + int(std::lround(col * (cellWidth + kGap) + cellWidth));
        m_cards.at(i)->setGeometry(left, y + row * (h + kGap), right - left, h);
    }
    if (!m_rest->isHidden()) {
        const int rows = int((m_cards.size() + cols - 1) / cols);
        // The line goes below the last row of cards, with the same spacing that restHeight counts.
        const int top = y + rows * h + std::max(0, rows - 1) * kGap + kStatusSectionSpacing;
        m_rest->setGeometry(kPadding, top, std::max(content, 1), m_rest->heightForWidth(std::max(content, 1)));
    }
}
