#include "UI/Look/WindowCloseKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

const QKeySequence &escapeKey()
{
    static const QKeySequence key(Qt::Key_Escape);
    return key;
}

// The control that owns Escape inside `window`: a button with Escape as its
// shortcut, or the button a QShortcut for Escape belongs to. Only controls
// shown in the window count (a hidden page's buttons do not).
QAbstractButton *escapeOwner(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto shown = [window](QWidget *w) { return w && w->window() == window && w->isVisibleTo(window); };
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->shortcut() == escapeKey() && shown(button))
            return button;
    }
    for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        if (shortcut->key() != escapeKey())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(shortcut->parent()); button && shown(button))
            return button;
    }
    return nullptr;
}

class EscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An Escape that no control took travels up to the window.
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow()) {
                    WindowCloseKeys::requestClose(window);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool WindowCloseKeys::hasEscapeOwner(QWidget *window) { return escapeOwner(window) != nullptr; }

void WindowCloseKeys::requestClose(QWidget *window)
{
    if (!window)
        return;
    if (QAbstractButton *owner = escapeOwner(window)) {
        if (owner->isEnabled())
            owner->click();
        return;
    }
    window->close();
}

void WindowCloseKeys::install(QWidget *window, bool escape)
{
    if (!window)
        return;
    auto *close = new QShortcut(QKeySequence::Close, window);
    close->setObjectName(QStringLiteral("windowCloseShortcut"));
    close->setContext(Qt::WindowShortcut);
    QPointer<QWidget> target = window;
    const auto run = [target] {
        if (target)
            requestClose(target->window());
    };
    QObject::connect(close, &QShortcut::activated, window, run);
    QObject::connect(close, &QShortcut::activatedAmbiguously, window, run);
    if (escape)
        window->installEventFilter(new EscapeFilter(window));
}
