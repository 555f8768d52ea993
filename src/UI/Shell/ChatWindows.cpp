/*
 * Keeps the process's registry of detached per-account chat windows. m_windows maps each account
 * id to its window through a guarded pointer, m_detached holds the same ids for the QML property,
 * and m_closed remembers windows that closed or were merged. registerWindow installs this object
 * as the window's event filter and hooks its destruction. A close event is checked on the next
 * event-loop turn and then unregisters the account. merge closes the window itself and brings a
 * main window forward, and detachedChanged fires whenever the id set changes.
 */
#include "UI/Shell/ChatWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

ChatWindows &ChatWindows::shared()
{
    static ChatWindows *registry = new ChatWindows; // lives as long as the process
    return *registry;
}

ChatWindows::ChatWindows(QObject *parent)
    : QObject(parent)
{
}

ChatWindows::~ChatWindows()
{
    // Each window that is still alive stops being filtered, so no window calls into this object
    // after it is deleted.
    for (const QPointer<QWidget> &w : std::as_const(m_windows))
        if (w)
            w->removeEventFilter(this);
}

QStringList ChatWindows::detachedList() const
{
    // A QSet has no order, so the list is sorted to keep the property stable; for example {"b",
    // "a"} becomes ["a", "b"].
    QStringList list(m_detached.begin(), m_detached.end());
    list.sort();
    return list;
}

bool ChatWindows::isMainWindow(const QWidget *window)
{
    // Dialogs, tool windows and popups have other window types, so only plain Qt::Window
    // top-levels can count.
    if (!window || !window->isWindow() || window->windowType() != Qt::Window)
        return false;
    const QString name = window->objectName();
    // A chat window is never a main window, also before its content
    // has marked it as an account's window.
    return !name.startsWith(kChatWindowPrefix) && !name.startsWith(kChatWindowKindPrefix)
           && name != kSettingsWindowName;
}

QWidget *ChatWindows::firstMainWindow()
{
    // A hidden stray top-level widget is no main window: without the named
    // one, only a visible window counts.
    QWidget *first = nullptr;
    // The window named as the main window wins at once, even when hidden. Without it, the first
    // visible main window in Qt's top-level order is used.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!isMainWindow(w))
            continue;
        if (w->objectName() == kMainWindowName)
            return w;
        if (!first && w->isVisible())
            first = w;
    }
    return first;
}

void ChatWindows::bringForward(QWidget *window)
{
    if (!window)
        return;
    // Only the minimised bit is cleared, so other state bits such as maximised stay and the window
    // comes back at its former size.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

bool ChatWindows::isClosed(const QWidget *window) const
{
    // Null pointers never match, so a deleted window whose address a new widget reuses is not
    // taken for closed.
    return std::any_of(m_closed.cbegin(), m_closed.cend(),
                       [window](const QPointer<QWidget> &w) { return w && w.data() == window; });
}

void ChatWindows::markClosed(QWidget *window)
{
    // Dead entries are pruned first so the list does not grow with deleted windows, and a window
    // is appended at most once.
    m_closed.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (!isClosed(window))
        m_closed.append(window);
}

QWidget *ChatWindows::liveWindow(const QString &accountId)
{
    const auto it = m_windows.constFind(accountId);
    if (it == m_windows.cend())
        return nullptr;
    // A deleted window leaves a null pointer behind. Dropping the entry also removes the account
    // from the detached set.
    if (it->isNull()) {
        unregisterWindow(accountId);
        return nullptr;
    }
    return it->data();
}

bool ChatWindows::focus(const QString &accountId)
{
    QWidget *w = liveWindow(accountId);
    if (!w)
        return false;
    bringForward(w);
    return true;
}

void ChatWindows::merge(const QString &accountId)
{
    if (QWidget *w = liveWindow(accountId)) {
        markClosed(w);
        // The window is marked closed before close() runs, so a later registerWindow for this
        // widget is ignored even if the close is deferred or refused.
        w->close();
    }
    // This runs even without a live window, so a stale detached flag for the account is cleared.
    unregisterWindow(accountId);
    // Merged back: the main window comes forward, also from the tray.
    bringForward(firstMainWindow());
}

void ChatWindows::registerWindow(const QString &accountId, QWidget *window)
{
    if (!window || isClosed(window))
        return;
    const auto it = m_windows.constFind(accountId);
    // Registering the same widget again adds no second filter or destroyed connection. It only
    // makes sure the id is in the detached set, and it signals only if the id was added.
    if (it != m_windows.cend() && it->data() == window) {
        if (!m_detached.contains(accountId)) {
            m_detached.insert(accountId);
            Q_EMIT detachedChanged();
        }
        return;
    }
    // A different window replaces the old one, which stops being filtered.
    if (it != m_windows.cend() && *it)
        (*it)->removeEventFilter(this);
    m_windows.insert(accountId, window);
    m_detached.insert(accountId);
    window->installEventFilter(this);
    // The handler checks that the entry is null or is the destroyed object, so a replaced window
    // that dies late cannot unregister its successor.
    connect(window, &QObject::destroyed, this, [this, accountId](QObject *gone) {
        const auto entry = m_windows.constFind(accountId);
        if (entry != m_windows.cend() && (entry->isNull() || entry->data() == gone))
            unregisterWindow(accountId);
    });
    Q_EMIT detachedChanged();
}

void ChatWindows::unregisterWindow(const QString &accountId)
{
    const QPointer<QWidget> w = m_windows.take(accountId);
    if (w) {
        w->removeEventFilter(this);
        disconnect(w, &QObject::destroyed, this, nullptr);
    }
    // The signal fires only when the id was actually in the set, so unregistering an unknown
    // account stays silent.
    if (m_detached.remove(accountId))
        Q_EMIT detachedChanged();
}

bool ChatWindows::eventFilter(QObject *watched, QEvent *event)
{
    // A widget can ignore its close event, and checking at once would treat a refused close as a
    // closed window. The QPointer guards against deletion before the timer fires.
    if (event->type() == QEvent::Close) {
        // The window may still refuse to close: look once the event is done.
        QPointer<QWidget> w = qobject_cast<QWidget *>(watched);
        QTimer::singleShot(0, this, [this, w] {
            if (w && !w->isVisible())
                windowClosed(w);
        });
    }
    // Returning false lets the window still receive every event, the close included.
    return false;
}

void ChatWindows::windowClosed(QWidget *window)
{
    markClosed(window);
    // unregisterWindow changes the hash, so the loop must return right after it rather than go on
    // with an invalidated iterator.
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it->data() == window) {
            unregisterWindow(it.key());
            return;
        }
    }
}

#include "moc_ChatWindows.cpp"
