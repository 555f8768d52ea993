#pragma once

#include <QAbstractButton>

class QTimer;

// The sign-in screen's button: "登录" (16 px semibold) across the full width,
// 48 px high, on a rounded rectangle (radius 12) of #FFC21A with #2A1D00 text
// while it can be pressed, of the primary colour at 10 % with secondary text
// otherwise. While busy it shows a small spinning indicator instead of the
// text.
class LoginButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr qreal kRadius = 12;

    explicit LoginButton(QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_busy = false;
    int m_angle = 0;
    QTimer *m_spin;
};
