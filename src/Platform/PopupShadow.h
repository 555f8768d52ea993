#pragma once

#include <QPointer>
#include <QWidget>

// A soft drop shadow under a popup window (a menu, a popover). Desktop window
// systems give frameless popups no shadow of their own, and a popup cannot
// paint outside itself, so the shadow is a second window: translucent, never
// activated, transparent for input, laid just under the popup and following
// it while it moves, resizes, shows and hides.
//
// Translucent windows need a compositor. Without one (plain X11 without a
// compositing manager) `supported()` is false, `attach` does nothing and
// popups keep square, opaque corners.
class PopupShadow : public QWidget
{
    Q_OBJECT

public:
    // Blur reach around the popup and the downward offset of the shadow.
    static constexpr int kRadius = 14;
    static constexpr int kOffsetY = 4;

    // Whether popups may be translucent (rounded corners, a shadow window).
    static bool supported();
    // Lays a shadow under `popup` (a top-level window) with the popup's
    // corner radius. The shadow lives as long as the popup. Returns null when
    // shadows are not supported.
    static PopupShadow *attach(QWidget *popup, qreal cornerRadius);
    static PopupShadow *of(const QWidget *popup);
    ~PopupShadow() override;

    QWidget *popup() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PopupShadow(QWidget *popup, qreal cornerRadius);
    void follow();

    QPointer<QWidget> m_popup;
    qreal m_cornerRadius;
};
