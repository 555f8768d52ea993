#pragma once

#include <QWidget>

// A one-pixel hairline in the separator colour, across (horizontal) or
// down (vertical) the space it is given.
class Hairline : public QWidget
{
    Q_OBJECT

public:
    explicit Hairline(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
