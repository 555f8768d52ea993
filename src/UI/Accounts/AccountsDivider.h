#pragma once

#include <QWidget>

// A one-pixel hairline in the separator colour, across (horizontal) or
// down (vertical) the space it is given.
class AccountsDivider : public QWidget
{
    Q_OBJECT

public:
    explicit AccountsDivider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
