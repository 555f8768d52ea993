#pragma once

#include <QWidget>

// The small rounded card with a spinner that stands over a pane or page while
// it runs an action (the pane itself is disabled meanwhile). The owner shows
// it, and centres it over itself with place() when shown and on resize.
class BusyCard : public QWidget
{
    Q_OBJECT

public:
    explicit BusyCard(QWidget *parent);

    // Takes its own size and centres itself in its parent.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
};
