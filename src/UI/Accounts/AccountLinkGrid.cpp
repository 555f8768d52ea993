/*
 * Lays cards out in rows of equal-width columns and tells layouts how tall that makes the grid at
 * a given width. `columnsFor` picks the column count. `heightForWidth` combines it with the
 * tallest card's hint, used as every row's height. `place` applies the same numbers to the cards'
 * geometry whenever a card is added or the grid is resized. Cards are reparented to the grid.
 */
#include "UI/Accounts/AccountLinkGrid.h"

#include <QResizeEvent>

AccountLinkGrid::AccountLinkGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With height-for-width on, parent layouts ask heightForWidth, so the grid grows taller as
    // narrower widths drop columns.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AccountLinkGrid::addCard(QWidget *card)
{
    // Parenting gives the grid ownership; show is needed because a child added to an already
    // visible widget stays hidden.
    card->setParent(this);
    m_cards.append(card);
    card->show();
    updateGeometry();
    place();
}

int AccountLinkGrid::columnsFor(int width) const
{
    // Example: width 614 gives (614 + 14) / 314 = 2 columns, and 613 gives 1. The result is at
    // least 1 even below 300 px.
    return qMax(1, (width + kSpacing) / (kMinColumn + kSpacing));
}

int AccountLinkGrid::rowHeight() const
{
    int h = 0;
    // Every row takes the height of the tallest card's hint.
    for (QWidget *c : m_cards)
        h = qMax(h, c->sizeHint().height());
    return h;
}

int AccountLinkGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up: 5 cards in 2 columns give 3 rows, so the height is 3 × row height + 2 × 14.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * rowHeight() + (rows - 1) * kSpacing;
}

QSize AccountLinkGrid::sizeHint() const
{
    // The preferred width fits exactly two minimum columns: 300 + 14 + 300 = 614.
    const int w = 2 * kMinColumn + kSpacing;
    return QSize(w, heightForWidth(w));
}

QSize AccountLinkGrid::minimumSizeHint() const
{
    return QSize(kMinColumn, heightForWidth(kMinColumn));
}

void AccountLinkGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AccountLinkGrid::place()
{
    const int columns = columnsFor(width());
    // Integer division can leave a few pixels unused at the right. Example: width 700 gives 2
    // columns of (700 - 14) / 2 = 343.
    const int columnWidth = (width() - (columns - 1) * kSpacing) / columns;
    const int h = rowHeight();
    for (int i = 0; i < m_cards.size(); ++i) {
        const int r = i / columns;
        const int c = i % columns;
        m_cards.at(i)->setGeometry(c * (columnWidth + kSpacing), r * (h + kSpacing), columnWidth, h);
    }
}
