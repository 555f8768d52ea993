#pragma once

#include <QWidget>

class QPainter;

// The small trailing arrow of rows that open a detail page: "chevron.right"
// at footnote size, semibold, in the tertiary colour.
class RowChevron : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 13;

    explicit RowChevron(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The arrow drawn by a row painter into `box` (kWidth × kHeight).
    static void draw(QPainter &p, const QRectF &box, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};
