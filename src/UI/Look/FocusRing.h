#pragma once

#include <QPointer>
#include <QWidget>

// A keyboard focus ring drawn outside a control, so it stays visible on any
// fill (a primary button is the accent itself). The ring is a small sibling
// laid over the control's parent, made the first time the control takes focus
// from the keyboard (Tab, Backtab, a shortcut), shown while it holds that
// focus and hidden on a click, on focus loss and while the control is hidden
// or disabled. It takes no mouse events.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    // Space between the control's edge and the outer edge of the ring.
    static constexpr int kOutset = 4;
    static constexpr qreal kWidth = 3;

    // Gives `target` an outside ring following its rounded shape (`radius`
    // is the control's own corner radius). Idempotent and cheap: nothing is
    // made until the control first takes keyboard focus.
    static void attach(QWidget *target, qreal radius);
    // The ring of a control, or null while none was made.
    static FocusRing *of(const QWidget *target);

    ~FocusRing() override;

    QWidget *target() const { return m_target; }
    // Whether the ring is showing for its control right now.
    bool isShowing() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class FocusRingWatcher;
    FocusRing(QWidget *target, qreal radius);
    void follow();
    void showRing();

    QPointer<QWidget> m_target;
    qreal m_radius;
};
