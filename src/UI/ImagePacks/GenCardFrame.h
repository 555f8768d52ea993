#pragma once

#include <QWidget>

// The cards of the prompt table (the filter card and the main card): the
// text background in a rounded rectangle of radius 10 with a faint border.
class GenCardFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
