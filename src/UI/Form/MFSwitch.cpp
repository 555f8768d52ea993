/*
 * A checkable button painted as a pill-shaped track with a round knob that sits at the right when
 * checked and at the left when not.
 */
#include "UI/Form/MFSwitch.h"

#include "UI/Look/MFStyle.h"

#include <QPainter>

MFSwitch::MFSwitch(bool on, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MFSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF track(0.5, 0.5, width() - 1.0, height() - 1.0);
    // A radius of half the height gives the track fully round ends.
    const qreal r = track.height() / 2;
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? MFStyle::accent(pal) : MFStyle::primary(pal, 0.16));
    p.drawRoundedRect(track, r, r);
    // Example: a height of 24 gives a 23-tall track and a knob 19 across, inset 2 from the track.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    // A faint copy half a pixel lower serves as the knob's shadow.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, track.top() + 2.5, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (MFStyle::showsFocus(this)) {
        // The ring is drawn at full opacity even on a disabled switch.
        p.setOpacity(1.0);
        p.setPen(QPen(MFStyle::accent(pal, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), r, r);
    }
}

#include "moc_MFSwitch.cpp"
