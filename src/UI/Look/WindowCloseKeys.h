#pragma once

class QWidget;

// Esc and Ctrl+W close a sheet or a secondary window (the settings window,
// the previews). A control inside the window that owns Escape (a form's
// "取消", a sheet's "完成") decides instead: Esc and Ctrl+W press it while it
// is shown and enabled, and do nothing while it is disabled (a save under
// way), so nothing is thrown away behind its back.
namespace WindowCloseKeys {

// Binds Ctrl+W (and, with `escape`, the Escape key that no control took) on
// `window`. A QDialog closes on Escape by itself: pass false for it.
void install(QWidget *window, bool escape);

// What Esc or Ctrl+W do for `window` (see above).
void requestClose(QWidget *window);

// Whether a control inside `window` owns Escape (shown, enabled or not).
bool hasEscapeOwner(QWidget *window);

} // namespace WindowCloseKeys
