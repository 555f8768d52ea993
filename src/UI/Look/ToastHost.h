#pragma once

#include <QPointer>
#include <QColor>
#include <QWidget>

class QVariantAnimation;
class ToastCenter;

// Shows the toast centre's current toast over a window: a capsule at the
// bottom centre, 36 px above the bottom edge, sliding in from the bottom while
// fading in and leaving the same way. It takes no mouse events, so clicks
// pass through to the content below.
class ToastHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBottomSpace = 36;

    // Lays a host over `window` (once per window; a second call returns the
    // existing host). The host lives as long as the window.
    static ToastHost *attach(QWidget *window, ToastCenter *center = nullptr);
    static ToastHost *find(const QWidget *window);
    // The icon's colour: red for a warning or failure icon
    // ("exclamationmark…", "xmark…"), green for the others.
    static QColor iconColor(const QString &icon, const QWidget *widget);

    // The capsule is on screen (entering, shown or leaving).
    bool isToastVisible() const { return isVisible(); }
    // The text the capsule shows.
    QString text() const { return m_text; }
    // 0 while out of sight, 1 when in place (animated in between).
    qreal progress() const { return m_progress; }
    // Where the capsule itself lies, in the window's coordinates.
    QRect capsuleGeometry() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ToastHost(QWidget *window, ToastCenter *center);
    void sync();
    void place();
    QSize capsuleSize() const;

    QPointer<ToastCenter> m_center;
    QString m_text;
    QString m_icon;
    qreal m_progress = 0; // 0 = out of sight, 1 = in place
    bool m_leaving = false;
    QVariantAnimation *m_animation = nullptr;
};
