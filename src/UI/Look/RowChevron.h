#pragma once

#include <QWidget>

// The small trailing arrow of rows that open a detail page: "chevron.right"
// at footnote size, semibold, in the tertiary colour.
class RowChevron : public QWidget
{
    Q_OBJECT

public:
    explicit RowChevron(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
