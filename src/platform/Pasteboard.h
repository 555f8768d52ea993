#pragma once

#include <QString>

#include <optional>

// Copying text to the clipboard, with a confirmation toast.
namespace Pasteboard {

// Replaces the clipboard's content with `text` as plain text. With `toast`
// true, shows the toast `message` (or "已复制") with the check-mark icon.
void copy(const QString &text, const std::optional<QString> &message = std::nullopt, bool toast = true);

} // namespace Pasteboard
