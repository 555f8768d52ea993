/*
 * Draws the switch by hand on a checkable QAbstractButton, so toggling, clicks and Space come from
 * the base class, and paintEvent only reads isChecked, isEnabled and focus.
 */
#include "UI/Form/FormSwitch.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

FormSwitch::FormSwitch(bool on, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The track is inset half a pixel and its corner radius is half its height, which makes a full
    // capsule; at 36 by 20 the radius is 9.5.
    const QRectF track(0.5, 0.5, width() - 1.0, height() - 1.0);
    const qreal r = track.height() / 2;
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.16));
    p.drawRoundedRect(track, r, r);
    // The knob sits 2 inside the track: for the 19-high track d is 15, and when the switch is on x
    // = 35.5 - 2 - 15 = 18.5.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    // A faint copy half a pixel lower is drawn first and acts as the knob's shadow.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, track.top() + 2.5, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (FormStyle::showsFocus(this)) {
        // The focus ring ignores the disabled opacity and is drawn at full strength.
        p.setOpacity(1.0);
        p.setPen(QPen(FormStyle::accent(pal, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), r, r);
    }
}

#include "moc_FormSwitch.cpp"
