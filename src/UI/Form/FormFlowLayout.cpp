/*
 * A flow layout: the static measure and place break a list of plain sizes into lines, and the
 * QLayout overrides feed them the size hints of the visible items. sizeHint measures with no width
 * limit, so it gets the width of a single line. heightForWidth measures at the offered width less
 * the margins. setGeometry places the items in the same order at the same sizes, so the height
 * reported for a width matches the lines that are then laid out. The layout owns its items and
 * deletes them when it is destroyed.
 */
#include "UI/Form/FormFlowLayout.h"

#include <QWidget>
#include <QtMath>

#include <limits>

FormFlowLayout::FormFlowLayout(qreal spacing, qreal lineSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    // Zero margins let the flow use the parent's full width; the style's default margins would
    // otherwise be added.
    setContentsMargins(0, 0, 0, 0);
}

FormFlowLayout::~FormFlowLayout()
{
    // Deletes each layout item; a QWidgetItem does not delete its widget, so the widgets stay with
    // their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QSizeF FormFlowLayout::measure(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing,
                             qreal lineSpacing)
{
    // With no proposed width the limit is infinite, so every item stays on the first line.
    const qreal limit = proposedWidth.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, y = 0, lineHeight = 0, widest = 0;
    for (const QSizeF &s : sizes) {
        // The x > 0 test keeps the first item on each line, so an item wider than the limit sits
        // alone on its line and overflows it. Example: widths 72, spacing 10, limit 240: items
        // start at 0, 82 and 164 (164 + 72 = 236 fits), and the fourth, at 246, starts a new line.
        if (x > 0 && x + s.width() > limit) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        x += s.width() + spacing;
        lineHeight = std::max(lineHeight, s.height());
        // x carries the trailing spacing, so x - spacing is the right edge of the item just
        // placed.
        widest = std::max(widest, x - spacing);
    }
    // Empty sizes give a height of 0; the two 72-high lines above give 72 + 10 + 72 = 154.
    return QSizeF(proposedWidth.value_or(widest), y + lineHeight);
}

QList<QRectF> FormFlowLayout::place(const QList<QSizeF> &sizes, const QRectF &bounds, qreal spacing,
                                  qreal lineSpacing)
{
    QList<QRectF> frames;
    frames.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF &s : sizes) {
        // Breaks lines by the same rule as measure, so the frames fill exactly the height measure
        // reported.
        if (x > bounds.left() && x + s.width() > bounds.right()) {
            y += lineHeight + lineSpacing;
            x = bounds.left();
            lineHeight = 0;
        }
        frames.append(QRectF(QPointF(x, y), s));
        lineHeight = std::max(lineHeight, s.height());
        x += s.width() + spacing;
    }
    return frames;
}

void FormFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    // Invalidating drops the cached geometry, so the next layout pass counts the new item.
    invalidate();
}

int FormFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FormFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FormFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

// Items whose isEmpty() is true, such as hidden widgets, take no slot and no spacing.
QList<QLayoutItem *> FormFlowLayout::visibleItems() const
{
    QList<QLayoutItem *> items;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            items.append(item);
    return items;
}

QList<QSizeF> FormFlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : visibleItems())
        sizes.append(QSizeF(item->sizeHint()));
    return sizes;
}

QSize FormFlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF s = measure(itemSizes(), std::nullopt, m_spacing, m_lineSpacing);
    return QSize(qCeil(s.width()) + m.left() + m.right(), qCeil(s.height()) + m.top() + m.bottom());
}

QSize FormFlowLayout::minimumSize() const
{
    // Any width will do: narrower bounds only make more lines.
    const QMargins m = contentsMargins();
    qreal tallest = 0;
    for (const QSizeF &s : itemSizes())
        tallest = std::max(tallest, s.height());
    return QSize(m.left() + m.right(), qCeil(tallest) + m.top() + m.bottom());
}

int FormFlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Clamped to 0 when the margins are wider than the offered width.
    const qreal inner = std::max(0, width - m.left() - m.right());
    const QSizeF s = measure(itemSizes(), inner, m_spacing, m_lineSpacing);
    return qCeil(s.height()) + m.top() + m.bottom();
}

void FormFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> items = visibleItems();
    QList<QSizeF> sizes;
    for (QLayoutItem *item : items)
        sizes.append(QSizeF(item->sizeHint()));
    // Right edge of the bounds as a real number: x + w may equal it exactly.
    const QRectF bounds(inner.left(), inner.top(), inner.width(), inner.height());
    const QList<QRectF> frames = place(sizes, bounds, m_spacing, m_lineSpacing);
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setGeometry(frames.at(i).toRect());
}

#include "moc_FormFlowLayout.cpp"
