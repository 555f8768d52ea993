#pragma once

#include <QSizeF>
#include <QWidget>

class QPainter;

// The red unread counter: white 10.5 pt semibold digits ("99+" from 100),
// padded 5.5 px left and right, at least 18 × 18 px, on a red capsule.
class UnreadPill : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSide = 18;

    explicit UnreadPill(int count = 0, QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    QString text() const { return text(m_count); }

    // The text shown for a count.
    static QString text(int count);
    // The pill's size for a count, and the pill drawn into `rect` (for
    // painting delegates).
    static QSizeF sizeFor(int count);
    static void paint(QPainter &p, const QRectF &rect, int count, const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
};
