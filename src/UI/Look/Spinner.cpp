/*
 * Animates twelve spokes by advancing m_step every 80 ms while shown, so a full turn takes 960 ms;
 * hiding the spinner stops its timer.
 */
#include "UI/Look/Spinner.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>
#include <QPen>

Spinner::Spinner(Size size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal r = diameter() / 2.0;
    const QColor base = FormStyle::primary(palette());
    for (int i = 0; i < 12; ++i) {
        // Age counts how many steps ago spoke i was the head. The head, at age 0, gets alpha 0.85,
        // and each older step fades by 0.7/12, down to about 0.21 at age 11.
        const int age = (m_step - i + 12) % 12;
        p.setPen(QPen(FormStyle::withAlpha(base, 0.15 + 0.7 * (1.0 - age / 12.0)), r / 4.5, Qt::SolidLine,
                      Qt::RoundCap));
        // Spokes run from half the radius to 0.92 of it, with a pen of r/4.5, about 3.6 px for the
        // 32 px size.
        p.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r * 0.92));
        p.rotate(30);
    }
}
