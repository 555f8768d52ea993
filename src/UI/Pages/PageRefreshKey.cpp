/*
 * Installs itself as the page's event filter and becomes the page's child, which is how `of` finds
 * it. On the page, Ctrl+R runs the page's refresh callable.
 */
#include "UI/Pages/PageRefreshKey.h"

#include <QKeyEvent>
#include <QWidget>

PageRefreshKey::PageRefreshKey(QWidget *page, std::function<void()> refresh)
    : QObject(page)
    , m_refresh(std::move(refresh))
{
    page->installEventFilter(this);
}

PageRefreshKey *PageRefreshKey::of(const QWidget *screen)
{
    return screen ? screen->findChild<PageRefreshKey *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void PageRefreshKey::trigger()
{
    if (m_refresh)
        m_refresh();
}

bool PageRefreshKey::matches(const QKeyEvent *event)
{
    // Any modifier other than the keypad flag must be exactly Control, so Ctrl+Shift+R does not
    // match.
    return event->key() == Qt::Key_R && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool PageRefreshKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && matches(static_cast<QKeyEvent *>(event))) {
        // The page takes the key ahead of the window's shortcut.
        event->accept();
        return true;
    }
    // The press runs the refresh and is consumed, so the page's own widgets never receive Ctrl+R.
    if (event->type() == QEvent::KeyPress && matches(static_cast<QKeyEvent *>(event))) {
        trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
