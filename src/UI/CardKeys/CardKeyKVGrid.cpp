/*
 * Lays out label/value cells in a QGridLayout, filling each row before the next, with a column
 * count derived from the width. setLines rebuilds every cell only when the sequence of labels
 * changes; otherwise it updates the texts in place. m_lines, m_cells and m_values stay parallel by
 * index, and resizeEvent re-places the cells only when the column count changes.
 */
#include "UI/CardKeys/CardKeyKVGrid.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

CardKeyKVGrid::CardKeyKVGrid(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kColumnGap);
    m_grid->setVerticalSpacing(kRowGap);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int CardKeyKVGrid::columnsFor(int width) const
{
    // Each column needs 260 px plus a 24 px gap, with one gap fewer than columns: width 544 gives
    // 568 / 284 = 2, width 543 gives 1, and zero or negative widths still give 1.
    return std::max(1, (width + kColumnGap) / (kMinColumn + kColumnGap));
}

void CardKeyKVGrid::setLines(const QList<Line> &lines)
{
    // The shape is the same when the count and the labels, in order, match; only the values may
    // differ.
    const bool sameShape = lines.size() == m_lines.size()
                           && std::equal(lines.begin(), lines.end(), m_lines.begin(),
                                         [](const Line &a, const Line &b) { return a.label == b.label; });
    m_lines = lines;
    if (!sameShape) {
        rebuild();
        return;
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        // Safe to index m_values here because the same shape means the same cells in the same
        // order.
        m_values.at(i)->setText(line.value.isEmpty() ? line.placeholder : line.value);
        m_values.at(i)->setToolTip(PlainText::toolTip(line.value));
    }
    applyColors();
}

void CardKeyKVGrid::rebuild()
{
    // Deleting a cell also removes its label and value, which are its children.
    for (QWidget *cell : std::as_const(m_cells))
        delete cell;
    m_cells.clear();
    m_values.clear();
    for (const Line &line : std::as_const(m_lines)) {
        auto *cell = new QWidget(this);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *label = new QLabel(line.label + u"："_s, cell);
        label->setTextFormat(Qt::PlainText);
        label->setFont(FormStyle::font(13));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setObjectName(u"kvLabel"_s);
        row->addWidget(label, 0, Qt::AlignTop);
        auto *value = new QLabel(line.value.isEmpty() ? line.placeholder : line.value, cell);
        value->setTextFormat(Qt::PlainText);
        value->setFont(FormStyle::font(13));
        // One line: a wrapped label makes the grid guess its height and
        // leaves gaps between the rows.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setObjectName(u"kvValue"_s);
        value->setToolTip(PlainText::toolTip(line.value));
        value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(value, 1, Qt::AlignTop);
        m_cells.append(cell);
        m_values.append(value);
    }
    // Recomputed here, since the count stored earlier may not match the current width.
    m_columns = columnsFor(width());
    place();
    applyColors();
}

void CardKeyKVGrid::place()
{
    for (QWidget *cell : std::as_const(m_cells))
        m_grid->removeWidget(cell);
    // Clears stretch on every column the grid has used, because columnCount does not shrink; old
    // columns would otherwise keep taking space.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells.at(i), int(i / m_columns), int(i % m_columns));
    for (int c = 0; c < m_columns; ++c) {
        m_grid->setColumnStretch(c, 1);
        m_grid->setColumnMinimumWidth(c, 0);
    }
}

QString CardKeyKVGrid::shown(const QString &label) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // If labels repeat, the first match wins.
        if (m_lines.at(i).label == label)
            return m_values.at(i)->text();
    }
    return {};
}

QLabel *CardKeyKVGrid::valueLabel(const QString &label) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).label == label)
            return m_values.at(i);
    }
    return nullptr;
}

void CardKeyKVGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = columnsFor(width());
    // Re-placing only when the count changes keeps ordinary resizes from reshuffling the cells.
    if (columns != m_columns) {
        m_columns = columns;
        place();
    }
}

void CardKeyKVGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void CardKeyKVGrid::applyColors()
{
    const QPalette &pal = palette();
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (auto *label = m_cells.at(i)->findChild<QLabel *>(u"kvLabel"_s))
            FormStyle::setTextColor(label, FormStyle::secondary(pal));
        // An empty value shows the placeholder in the tertiary colour; any other value uses the
        // primary colour.
        FormStyle::setTextColor(m_values.at(i),
                              m_lines.at(i).value.isEmpty() ? FormStyle::tertiary(pal) : FormStyle::primary(pal));
    }
}
