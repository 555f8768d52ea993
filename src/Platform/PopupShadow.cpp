/*
 * Draws a soft drop shadow behind a popup as a separate translucent, click-through tool window
 * that follows the popup. attach makes at most one per popup and records it in a dynamic property
 * that `of` reads back. The event filter shows, hides and moves the shadow with the popup, and the
 * shadow deletes itself when the popup is destroyed. `supported` limits it to offscreen, Wayland,
 * or X11 with a compositing manager running.
 */
#include "Platform/PopupShadow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#ifdef VELMORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {
constexpr auto kShadowProperty = "velmoraPopupShadow";

#ifdef VELMORA_HAVE_XCB
// An X11 compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool x11Compositing()
{
    // Without an application or an X11 native interface, there is no connection and compositing
    // counts as absent.
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static constexpr char kName[] = "_NET_WM_CM_S0";
    // only_if_exists is 1, so the atom is not created; NONE comes back when no client has interned
    // it. Only screen 0 is checked.
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, std::strlen(kName), kName);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (!atom)
        return false;
    const xcb_atom_t name = atom->atom;
    // xcb allocates its replies with malloc, and the caller frees them.
    std::free(atom);
    if (name == XCB_ATOM_NONE)
        return false;
    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, name);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(connection, ownerCookie, nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}
#endif
} // namespace

bool PopupShadow::supported()
{
    const QString platform = QGuiApplication::platformName();
    // Offscreen and Wayland count as supported without any check.
    if (platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef VELMORA_HAVE_XCB
    if (platform == QLatin1String("xcb"))
        return x11Compositing();
#endif
    return false;
}

PopupShadow::PopupShadow(QWidget *popup, qreal cornerRadius)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                           | Qt::NoDropShadowWindowHint)
    , m_popup(popup)
    , m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("popupShadow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    popup->installEventFilter(this);
    // The property lets attach return this shadow instead of creating a second one.
    popup->setProperty(kShadowProperty, QVariant::fromValue<QObject *>(this));
    connect(popup, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    // A popup that is already visible sends no Show event, so the shadow is placed and shown here.
    // raise keeps the popup above its shadow.
    if (popup->isVisible()) {
        follow();
        show();
        popup->raise();
    }
}

PopupShadow::~PopupShadow()
{
    // Clearing the property stops `of` from returning a shadow that is being destroyed.
    if (m_popup)
        m_popup->setProperty(kShadowProperty, QVariant());
}

PopupShadow *PopupShadow::attach(QWidget *popup, qreal cornerRadius)
{
    if (!popup || !supported())
        return nullptr;
    if (PopupShadow *existing = of(popup))
        return existing;
    return new PopupShadow(popup, cornerRadius);
}

PopupShadow *PopupShadow::of(const QWidget *popup)
{
    if (!popup)
        return nullptr;
    return qobject_cast<PopupShadow *>(popup->property(kShadowProperty).value<QObject *>());
}

void PopupShadow::follow()
{
    if (!m_popup)
        return;
    const QRect g = m_popup->frameGeometry();
    // Grows the frame by kRadius on every side and shifts the whole rectangle down by kOffsetY, so
    // more shadow shows below the popup.
    setGeometry(g.adjusted(-kRadius, -kRadius + kOffsetY, kRadius, kRadius + kOffsetY));
}

bool PopupShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup) {
        switch (event->type()) {
        case QEvent::Show:
            follow();
            show();
            m_popup->raise();
            break;
        case QEvent::Hide:
        case QEvent::Close:
            hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        default:
            break;
        }
    }
    // Events are only observed and always passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}

void PopupShadow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A blur made of nested rounded shapes: each ring adds a little alpha, so
    // the shadow is darkest at the popup's edge and fades out over kRadius.
    const QRectF core = QRectF(rect()).adjusted(kRadius, kRadius, -kRadius, -kRadius);
    // A dark window (lightness below 128) gets the stronger 0.42 so the shadow stays visible
    // against it.
    const bool darkWindow = m_popup && m_popup->palette().color(QPalette::Window).lightness() < 128;
    const qreal strength = darkWindow ? 0.42 : 0.16;
    constexpr int kSteps = kRadius;
    // Rings run from the outermost inward. Each one is faint, at most strength × 0.22 (about 0.035
    // for light windows), but rings overlap nearer the edge, so alpha builds up there.
    for (int i = kSteps; i >= 1; --i) {
        const qreal grow = i;
        const qreal t = 1.0 - qreal(i) / (kSteps + 1); // 0 at the outside, 1 at the edge
        QColor c(0, 0, 0);
        c.setAlphaF(float(strength * t * t * 0.22));
        p.setBrush(c);
        // The corner radius grows with each ring, so the rings stay concentric with the popup's
        // rounded corners.
        const qreal radius = m_cornerRadius + grow;
        p.drawRoundedRect(core.adjusted(-grow, -grow, grow, grow), radius, radius);
    }
}

#include "moc_PopupShadow.cpp"
