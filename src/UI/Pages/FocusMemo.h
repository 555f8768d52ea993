#pragma once

#include <QPointer>
#include <QWidget>

// The control that had the keyboard on a page before another page was pushed
// over it (the link card that opened it), so that going back gives the
// keyboard to it again, with its ring when it had come there by keyboard.
struct FocusMemo
{
    QPointer<QWidget> widget;
    bool byKeyboard = false;

    // The focus widget when it lies inside `page`; empty otherwise.
    static FocusMemo take(const QWidget *page);
    // Gives the focus back (nothing when the control went away or hides).
    void restore() const;
};
