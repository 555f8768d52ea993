#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

// A small coloured label: the text (10.5 pt, medium) in `color` on `color`
// at 14 %, padded 5 × 1.5 px, in a rounded rectangle of radius 4.
class MacTag : public QWidget
{
    Q_OBJECT

public:
    MacTag(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont tagFont();
    // The tag's size for a text, and the tag drawn into `rect` (for painting
    // delegates).
    static QSizeF sizeFor(const QString &text);
    static void paint(QPainter &p, const QRectF &rect, const QString &text, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};
