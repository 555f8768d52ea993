#pragma once

#include <QLayout>
#include <QList>

// The grid of rule cards: as many equal columns as fit at 440 px each (no
// upper limit), 14 px between columns and between rows; cards fill left to
// right, then top to bottom, each at the top of its cell and as wide as it.
// A row is as tall as its tallest card for the column width.
class RuleGridLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 440;
    static constexpr int kColumnGap = 14;
    static constexpr int kRowGap = 14;

    explicit RuleGridLayout(QWidget *parent = nullptr);
    ~RuleGridLayout() override;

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
