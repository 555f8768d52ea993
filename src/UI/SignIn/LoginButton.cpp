/*
 * Paints its own rounded fill with either the text or a spinner. setBusy starts or stops a timer
 * whose ticks advance m_angle and repaint, and paintEvent reads m_busy and m_angle to choose and
 * place the spinner arc.
 */
#include "UI/SignIn/LoginButton.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QPainter>
#include <QTimer>

namespace {
const QColor kFill(0xFF, 0xC2, 0x1A);
const QColor kInk(0x2A, 0x1D, 0x00);
constexpr int kSpinStepMs = 16;
constexpr int kSpinner = 18;
} // namespace

LoginButton::LoginButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spin(new QTimer(this))
{
    setText(QStringLiteral("登录"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_spin->setInterval(kSpinStepMs);
    // Each 16 ms tick turns the arc 8 degrees, so one turn takes 45 ticks, about 720 ms; the
    // modulo keeps the angle within 0..352.
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void LoginButton::setBusy(bool busy)
{
    // Repeated calls with the same value return early, so the timer is not restarted.
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize LoginButton::sizeHint() const
{
    return {200, kHeight};
}

void LoginButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool active = isEnabled();
    const QRectF r = rect();
    QColor fill = active ? kFill : FormStyle::primary(pal, 0.10);
    if (active && isDown())
        fill = fill.darker(108);
    FormStyle::fillRounded(p, r, kRadius, fill);
    const QColor ink = active ? kInk : FormStyle::secondary(pal);

    if (m_busy) {
        // An 18 px square centred on the button: at 300x48 the centre (150, 24) gives the square
        // from (141, 15).
        const QRectF spinner(r.center().x() - kSpinner / 2.0, r.center().y() - kSpinner / 2.0, kSpinner, kSpinner);
        p.setPen(QPen(FormStyle::withAlpha(ink, 0.25), 2.2));
        p.drawEllipse(spinner);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree; the 100 degree arc starts at minus the
        // angle, so it moves clockwise as the angle grows.
        p.drawArc(spinner, -m_angle * 16, 100 * 16);
    } else {
        p.setFont(Appearance::font(16, QFont::DemiBold));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text());
    }
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), kRadius, pal);
}

#include "moc_LoginButton.cpp"
