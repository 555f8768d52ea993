#pragma once

#include <QWidget>

// The scrolling canvas of a page: the page background to the window's edges
// (the widget a page's scroll area holds).
class PageCanvas : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
