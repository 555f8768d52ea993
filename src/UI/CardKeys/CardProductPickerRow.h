#pragma once

#include "Models/CardKeyOptions.h"

#include <QAbstractButton>

// One row of the product picker, painted: a tile with the product's first
// character (or the red "xmark" of the clear row), the name with "组合" for
// a bundle, the reason it cannot be chosen or its id, and the trailing mark
// ("当前", a check or an empty circle). The whole rounded row takes clicks
// unless it is the current product or has a reason.
class CardProductPickerRow : public QAbstractButton
{
    Q_OBJECT

public:
    struct State
    {
        bool clearRow = false;
        CardKeyProduct product;
        QString reason;
        bool current = false;
        bool selected = false;
    };

    explicit CardProductPickerRow(const State &state, QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    // Drawn at 62 % for a row with a reason that is not the current product.
    qreal rowOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    State m_state;
};
