/*
 * Prefixes a label to the titles of marked top-level windows and mirrors it as a launcher count
 * over D-Bus. An application-wide event filter watches for a window being marked, shown or
 * retitled. The window's own title is stored in a dynamic property whose name includes this
 * object's address. applyTo writes "(label) title" from that stored title. m_writing marks titles
 * this object sets, so the filter does not record them as the window's own. setLabel refreshes
 * every marked window and sends one launcher update.
 */
#include "Platform/DesktopTitleBadge.h"

#include <QApplication>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace {
const QString kLauncherPath = QStringLiteral("/com/canonical/unity/launcherentry/velmora");

// Only top-level windows whose marker property is true are badged; null is rejected.
bool isBadged(const QWidget *w)
{
    return w && w->isWindow() && w->property(TitleBadge::kBadgedWindowProperty).toBool();
}
} // namespace

DesktopTitleBadge::DesktopTitleBadge(const QDBusConnection &bus, QObject *parent)
    : TitleBadge(parent)
    , m_bus(bus)
    // The title the window itself set, kept on the window under a name of
    // this badge's own, so that two badges never take each other's prefix
    // for a window's title.
    , m_ownTitleKey("velmoraOwnTitle-" + QByteArray::number(quintptr(this), 16))
{
    if (qApp)
        qApp->installEventFilter(this);
}

DesktopTitleBadge::~DesktopTitleBadge()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString DesktopTitleBadge::decoratedTitle(const QString &title, const QString &label)
{
    if (label.isEmpty())
        return title;
    // Example: title "Inbox" with label "3" becomes "(3) Inbox".
    return QStringLiteral("(") + label + QStringLiteral(") ") + title;
}

qint64 DesktopTitleBadge::launcherCount(const QString &label)
{
    QString digits = label;
    const bool more = digits.endsWith(u'+');
    if (more)
        digits.chop(1);
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n < 0)
        return 0;
    // Example: "99+" gives 100, so the count exceeds the capped figure. A non-numeric or negative
    // label gives 0, which hides the count.
    return more ? n + 1 : n;
}

QString DesktopTitleBadge::launcherUri()
{
    QString entry = QGuiApplication::desktopFileName();
    if (entry.isEmpty())
        entry = QStringLiteral("velmora");
    // The desktop file name may come with or without the suffix; both become the same URI.
    if (!entry.endsWith(QLatin1String(".desktop")))
        entry += QLatin1String(".desktop");
    return QStringLiteral("application://") + entry;
}

void DesktopTitleBadge::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    applyToAll();
    sendLauncher();
}

void DesktopTitleBadge::applyToAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isBadged(w))
            applyTo(w);
}

void DesktopTitleBadge::applyTo(QWidget *window)
{
    QVariant own = window->property(m_ownTitleKey.constData());
    if (!own.isValid()) {
        // A window this object never titled has nothing to restore, so an empty label leaves it
        // untouched.
        if (m_label.isEmpty())
            return; // never touched: nothing to put back
        own = window->windowTitle();
        window->setProperty(m_ownTitleKey.constData(), own);
    }
    const QString wanted = decoratedTitle(own.toString(), m_label);
    if (window->windowTitle() == wanted)
        return;
    // setWindowTitle sends WindowTitleChange synchronously; the flag keeps the filter from storing
    // the decorated title as the window's own.
    m_writing = true;
    window->setWindowTitle(wanted);
    m_writing = false;
}

bool DesktopTitleBadge::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter never consumes an event: every path returns false.
    if (type != QEvent::WindowTitleChange && type != QEvent::Show && type != QEvent::DynamicPropertyChange)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!isBadged(w))
        return false;
    if (type == QEvent::DynamicPropertyChange) {
        // Marked just now: badge it at once.
        if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kBadgedWindowProperty)
            applyTo(w);
        return false;
    }
    if (type == QEvent::WindowTitleChange && !m_writing) {
        // The window set a title of its own: remember it and badge it again.
        if (w->property(m_ownTitleKey.constData()).isValid() || !m_label.isEmpty()) {
            w->setProperty(m_ownTitleKey.constData(), w->windowTitle());
            applyTo(w);
        }
    } else if (type == QEvent::Show) {
        applyTo(w);
    }
    return false;
}

void DesktopTitleBadge::sendLauncher()
{
    if (!m_bus.isConnected())
        return;
    const qint64 count = launcherCount(m_label);
    QVariantMap props;
    props.insert(QStringLiteral("count"), count);
    // A zero count also hides the badge on the launcher.
    props.insert(QStringLiteral("count-visible"), count > 0);
    QDBusMessage signal = QDBusMessage::createSignal(kLauncherPath, QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << launcherUri() << props;
    m_bus.send(signal);
}

#include "moc_DesktopTitleBadge.cpp"
