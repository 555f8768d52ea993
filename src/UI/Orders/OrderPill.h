#pragma once

#include <QAbstractButton>

// A capsule button of the order page's bottom bar: the title (16 px,
// medium), 16 px at the sides, 40 high; filled with the order yellow (dark
// text) or with a faint primary tint.
class OrderPill : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kPadH = 16;

    OrderPill(const QString &title, bool filled, QWidget *parent = nullptr);

    bool isFilled() const { return m_filled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_filled;
};
