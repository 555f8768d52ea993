#pragma once

#include "Core/ResultAlert.h"

#include <functional>

class QMessageBox;
class QWidget;

// Presents a ResultAlert: a window-modal message box with the title in bold,
// the message as plain text and one button "好".
namespace ResultAlertBox {

// The longest line of a message before it wraps, in pixels.
inline constexpr int kMessageMaxWidth = 380;

// Presents `alert` over `parent`. `onOk` (optional) runs when "好" is
// pressed; `onDismissed` when the alert goes away in any way (the page clears
// its value there). The box deletes itself when closed.
QMessageBox *present(const ResultAlert &alert, QWidget *parent, std::function<void()> onOk = {},
                     std::function<void()> onDismissed = {});

} // namespace ResultAlertBox
