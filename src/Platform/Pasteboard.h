#pragma once

#include <QString>

// Copying text to the clipboard. The pasteboard only writes: a caller that
// confirms the copy shows its own toast (`ToastCenter::confirmCopy`).
namespace Pasteboard {

// Replaces the clipboard's content with `text` as plain text.
void copy(const QString &text);

} // namespace Pasteboard
