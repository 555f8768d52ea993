#pragma once

#include <QAbstractButton>

// The platform-style switch of switch rows: a 36 × 20 capsule with a round
// knob, accent when on. Space flips it while it has focus.
class FormSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FormSwitch(bool on = false, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(36, 20); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};
