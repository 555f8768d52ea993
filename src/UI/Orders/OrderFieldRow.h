#pragma once

#include "Features/Orders/OrderDetailText.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

// One labelled value of the order pane: "label：" in the secondary colour,
// the value (or "-") selectable and wrapping within the row, and, for a
// copyable value, a copy button right after it.
class OrderFieldRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGap = 6;

    explicit OrderFieldRow(const OrderDetailText::Field &field, QWidget *parent = nullptr);

    const OrderDetailText::Field &field() const { return m_field; }
    QLabel *valueLabel() const { return m_value; }
    QAbstractButton *copyButton() const { return m_copy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Frames
    {
        QRect label;
        QRect value;
        QRect copy;
        int height = 0;
    };
    Frames frames(int width) const;
    void applyColours();

    OrderDetailText::Field m_field;
    QLabel *m_label;
    QLabel *m_value;
    QAbstractButton *m_copy = nullptr;
};
