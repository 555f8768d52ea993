#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

// A small coloured label: the text in `color` on `color` at a low opacity, in
// a rounded rectangle of radius 4, sized to its text. Two looks share it:
//   Regular: 10.5 pt medium, padded 5 × 1.5 px, the fill at 14 %;
//   Compact: the caption-2 font (11 px), padded 6 × 2 px, the fill at 15 %
//            (the list chips of delivery cards and orders, see CompactTag).
class Tag : public QWidget
{
    Q_OBJECT

public:
    enum class Look { Regular, Compact };

    Tag(const QString &text, const QColor &color, QWidget *parent = nullptr);
    Tag(Look look, const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    Look look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont tagFont(Look look = Look::Regular);
    // The tag's size for a text, and the tag drawn into `rect` (for painting
    // delegates).
    static QSizeF sizeFor(const QString &text, Look look = Look::Regular);
    static void paint(QPainter &p, const QRectF &rect, const QString &text, const QColor &color,
                      Look look = Look::Regular);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look = Look::Regular;
    QString m_text;
    QColor m_color;
};
