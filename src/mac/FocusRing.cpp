/*
 * Draws a keyboard focus ring as a separate widget stacked over a target control. The ring lives
 * in the target's parent, is `kOutset` larger on every side, and takes neither mouse events nor
 * focus. An event filter on the target shows the ring on tab, backtab or shortcut focus, and hides
 * it on other focus, focus loss, hiding or disabling. The same filter keeps the ring's geometry
 * and stacking in step as the target moves, resizes, changes parent or changes order. A property
 * on the target points back at its ring, so `attach` reuses an existing ring and `of` can find it.
 */
#include "mac/FocusRing.h"

#include "platform/Appearance.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr auto kRingProperty = "velmoraFocusRing";
} // namespace

FocusRing::FocusRing(QWidget *target, qreal radius)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    // This property is what `of` and `attach` read. The destructor clears it while the target
    // still exists.
    target->setProperty(kRingProperty, QVariant::fromValue<QObject *>(this));
    // A control deleted first leaves its ring to the ring's parent; a ring
    // that never found a parent goes with its control.
    connect(target, &QObject::destroyed, this, [this] {
        hide();
        if (!parentWidget())
            deleteLater();
    });
}

FocusRing::~FocusRing()
{
    if (m_target)
        m_target->setProperty(kRingProperty, QVariant());
}

FocusRing *FocusRing::attach(QWidget *target, qreal radius)
{
    if (!target)
        return nullptr;
    // Attaching twice returns the first ring, and the second radius is ignored.
    if (FocusRing *ring = of(target))
        return ring;
    return new FocusRing(target, radius);
}

FocusRing *FocusRing::of(const QWidget *target)
{
    if (!target)
        return nullptr;
    // `qobject_cast` gives null when the property is unset or holds some other object.
    return qobject_cast<FocusRing *>(target->property(kRingProperty).value<QObject *>());
}

void FocusRing::follow()
{
    if (!m_target)
        return;
    // When the target has moved to a new parent, the ring follows it and stays hidden until the
    // next keyboard focus.
    if (parentWidget() != m_target->parentWidget()) {
        setParent(m_target->parentWidget());
        hide();
    }
    // The ring grows by `kOutset` on each side, so a 100×30 target gets a ring 100 + 2·`kOutset`
    // wide.
    setGeometry(m_target->geometry().adjusted(-kOutset, -kOutset, kOutset, kOutset));
}

void FocusRing::showRing()
{
    // A target with no parent to draw in, or one that is not visible, gets no ring.
    if (!m_target || !m_target->parentWidget() || !m_target->isVisible())
        return;
    follow();
    show();
    // Raising keeps the ring above its target, which shares the same parent.
    raise();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus from a click or from code hides the ring, so it marks keyboard focus only.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            showRing();
        else
            hide();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // An enabled change hides the ring only when the target has just become disabled. Being
        // enabled again shows nothing by itself.
        if (event->type() != QEvent::EnabledChange || !m_target->isEnabled())
            hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        follow();
        if (isVisible())
            raise();
        break;
    case QEvent::ZOrderChange:
        if (isVisible())
            raise();
        break;
    default:
        break;
    }
    // The filter never consumes the event, so the target still handles every event it watches.
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = Appearance::accent(this);
    ring.setAlphaF(0.55f);
    const qreal half = kWidth / 2;
    // The ring's inner edge lies half a pixel off the control, so it never
    // paints over the control's own border.
    const qreal inset = kOutset - kWidth - 0.5 + half;
    // With the pen centred on this rect, the stroke spans from `kOutset` − `kWidth` − 0.5 to
    // `kOutset` − 0.5 inside the ring's edge.
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The radius grows by the gap between the stroke's path and the control's edge, so the ring's
    // corners stay concentric with the control's `m_radius`.
    const qreal radius = m_radius + kOutset - inset;
    p.setPen(QPen(ring, kWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

#include "moc_FocusRing.cpp"
