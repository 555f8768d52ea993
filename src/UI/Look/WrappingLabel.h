#pragma once

#include <QLabel>

// A word-wrapping label that asks for the width of its text on one line: a
// row with room to spare gives it that width, and it wraps only when the row
// is too narrow (a plain wrapping label asks for a guess of its own and
// breaks a short note over two lines in a wide window).
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
