#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate progress indicator: twelve spokes turning, in the primary
// colour. `Small` is 16 px, `Regular` 32 px. It only animates while shown.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    enum class Size { Small, Regular };

    explicit Spinner(Size size = Size::Regular, QWidget *parent = nullptr);

    int diameter() const { return m_size == Size::Small ? 16 : 32; }
    QSize sizeHint() const override { return QSize(diameter(), diameter()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Size m_size;
    QTimer m_timer;
    int m_step = 0;
};
