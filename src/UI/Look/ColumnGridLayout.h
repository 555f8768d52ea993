#pragma once

#include <QLayout>
#include <QList>

// A grid of equal columns, as many as fit at a minimum width (no upper
// limit), with fixed gaps between columns and between rows; items fill left
// to right, then top to bottom, each at the top of its cell and as wide as
// it. A row is as tall as its tallest item for the column width, so wrapping
// content pushes the next row down.
class ColumnGridLayout : public QLayout
{
    Q_OBJECT

public:
    ColumnGridLayout(int minColumn, int columnGap, int rowGap, QWidget *parent = nullptr);
    ~ColumnGridLayout() override;

    // The number of columns for a width.
    static int columnsFor(int width, int minColumn, int columnGap);
    int columns() const { return columnsFor(geometry().width(), m_minColumn, m_columnGap); }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minColumn;
    int m_columnGap;
    int m_rowGap;
};
