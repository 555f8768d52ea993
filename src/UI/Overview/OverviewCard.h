#pragma once

#include <QWidget>

// The card of the statistics page: the text background in a rounded
// rectangle with a faint one-pixel border inside its edge.
class OverviewCard : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewCard(qreal radius, QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }

    // Paints the card's background and border into `r`.
    static void paintCard(QPainter &p, const QRectF &r, qreal radius, const QPalette &pal);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
