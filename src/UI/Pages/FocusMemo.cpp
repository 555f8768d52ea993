/*
 * Remembers which control inside a page had focus and whether its focus ring showed, so focus can
 * later go back to it with a matching reason.
 */
#include "UI/Pages/FocusMemo.h"

#include "UI/Look/FormStyle.h"

#include <QApplication>

FocusMemo FocusMemo::take(const QWidget *page)
{
    FocusMemo memo;
    QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || !page->isAncestorOf(focus))
        return memo;
    memo.widget = focus;
    memo.byKeyboard = FormStyle::showsFocus(focus);
    return memo;
}

void FocusMemo::restore() const
{
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return;
    // TabFocusReason lets the ring show again when showsFocus said so at take time.
    widget->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}
