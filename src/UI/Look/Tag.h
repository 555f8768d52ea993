#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

// The compact tag chip of lists (delivery cards, orders): the text in the
// caption-2 font (11 px) in `color`, padded 6 × 2 px, on `color` at 15 %, in
// a rounded rectangle of radius 4. It sizes itself to its text and never
// cuts it; an empty text still shows a 12 × 4 px chip.
class Tag : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kPadH = 6;
    static constexpr qreal kPadV = 2;
    static constexpr qreal kFillOpacity = 0.15;

    Tag(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont font();
    // The chip's size for a text, and the chip drawn with its top-left corner
    // at `topLeft` (for painting delegates); returns the rectangle drawn.
    static QSizeF sizeFor(const QString &text);
    static QRectF paint(QPainter &p, const QPointF &topLeft, const QString &text, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};
