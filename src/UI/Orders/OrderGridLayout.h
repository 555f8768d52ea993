#pragma once

#include <QLayout>
#include <QList>

// The value grid of the order pane: as many columns as fit at a minimum
// width (no upper limit), a fixed gap between columns and between rows;
// items fill left to right, then top to bottom, each at the top-left of its
// cell. Row heights follow the items' height for the column width, so
// wrapping values push the next row down.
class OrderGridLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 260;
    static constexpr int kColumnGap = 24;
    static constexpr int kRowGap = 12;

    explicit OrderGridLayout(QWidget *parent = nullptr);
    ~OrderGridLayout() override;

    // The number of columns for a width.
    static int columnsFor(int width);
    int columns() const { return columnsFor(geometry().width()); }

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
};
