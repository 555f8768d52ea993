/*
 * Draws keyboard focus rings as separate widgets laid over a control's parent. attach stores the
 * corner radius as a property and installs one shared event filter; that filter makes the ring on
 * the first keyboard FocusIn, then shows, hides and moves it from the control's focus, hide,
 * enabled, move, resize and parent events. Ring and control find each other through a dynamic
 * property.
 */
#include "UI/Look/FocusRing.h"

#include "Platform/Appearance.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace {
constexpr auto kRingProperty = "velmoraFocusRing";
constexpr auto kRadiusProperty = "velmoraFocusRingRadius";
} // namespace

// One watcher for every control with a ring: it makes the ring on the first
// keyboard focus and shows, moves and hides it after that.
class FocusRingWatcher : public QObject
{
public:
    static FocusRingWatcher &instance()
    {
        // Made once on first use and parented to the application, which deletes it.
        static FocusRingWatcher *watcher = [] {
            auto *w = new FocusRingWatcher;
            w->setParent(qApp);
            return w;
        }();
        return *watcher;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target)
            return false;
        FocusRing *ring = FocusRing::of(target);
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Only Tab, Backtab and shortcut focus count; a click or any other reason hides an
            // existing ring.
            const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            if (keyboard) {
                // A control without a parent gets no ring, since the ring is placed in that
                // parent.
                if (!ring && target->parentWidget())
                    ring = new FocusRing(target, target->property(kRadiusProperty).toReal());
                if (ring)
                    ring->showRing();
            } else if (ring) {
                ring->hide();
            }
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (ring)
                ring->hide();
            break;
        case QEvent::EnabledChange:
            if (ring && !target->isEnabled())
                ring->hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            if (ring)
                ring->follow();
            break;
        default:
            break;
        }
        return false;
    }
};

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
    // Stored as a QObject pointer so of() can check it with qobject_cast.
    target->setProperty(kRingProperty, QVariant::fromValue<QObject *>(this));
}

FocusRing::~FocusRing()
{
    if (m_target)
        m_target->setProperty(kRingProperty, QVariant());
}

void FocusRing::attach(QWidget *target, qreal radius)
{
    // A valid radius property marks a control already attached, so a repeated call neither changes
    // the radius nor installs the filter twice.
    if (!target || target->property(kRadiusProperty).isValid())
        return;
    target->setProperty(kRadiusProperty, radius);
    target->installEventFilter(&FocusRingWatcher::instance());
}

FocusRing *FocusRing::of(const QWidget *target)
{
    if (!target)
        return nullptr;
    return qobject_cast<FocusRing *>(target->property(kRingProperty).value<QObject *>());
}

// The ring lies in the nearest ancestor that has room for it all, so a
// layout box as tight as the control does not clip it; it never leaves a
// scrolling viewport.
static QWidget *ringHost(QWidget *target, QRect &ringRect)
{
    QWidget *host = target->parentWidget();
    ringRect = target->geometry().adjusted(-FocusRing::kOutset, -FocusRing::kOutset, FocusRing::kOutset,
                                           FocusRing::kOutset);
    // Each step up adds the host's position so ringRect stays in the next host's coordinates. A
    // 100x30 control at (10,5) gives ringRect (6,1,108,38); a 100x30 box cannot contain it, so its
    // parent is tried. The walk stops at a window or at a scroll area's viewport.
    while (host && !host->rect().contains(ringRect) && host->parentWidget() && !host->isWindow()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(host->parentWidget());
        if (area && area->viewport() == host)
            break;
        ringRect.translate(host->pos());
        host = host->parentWidget();
    }
    return host;
}

void FocusRing::follow()
{
    if (!m_target)
        return;
    QRect r;
    QWidget *host = ringHost(m_target, r);
    if (!host)
        return;
    // A ring moved to another host is hidden and stays hidden until showRing shows it.
    if (parentWidget() != host) {
        hide();
        setParent(host);
    }
    setGeometry(r);
    if (isVisible())
        raise();
}

void FocusRing::showRing()
{
    if (!m_target || !m_target->parentWidget() || !m_target->isVisible())
        return;
    follow();
    show();
    raise();
    update();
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
    // With kOutset 4 and kWidth 3, inset is 4 - 3 - 0.5 + 1.5 = 2, so the stroke runs from 0.5 to
    // 3.5 px inside the ring's edge. The radius then becomes the control's radius plus 2, keeping
    // the curve concentric with the corner.
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = m_radius + kOutset - inset;
    p.setPen(QPen(ring, kWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

#include "moc_FocusRing.cpp"
