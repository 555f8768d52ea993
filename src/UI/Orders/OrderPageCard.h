#pragma once

#include <QWidget>

class QVBoxLayout;

// The frame of the order page's cards: the content 16 px in from every side,
// the full width, on the control background in a rounded rectangle of
// radius 16. Content goes into `column()` (12 apart unless the card says
// otherwise).
class OrderPageCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPadding = 16;
    static constexpr qreal kRadius = 16;

    explicit OrderPageCard(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
};
