/*
 * Puts plain text on the system clipboard and, unless toast is false, confirms with a toast
 * showing the given or default message.
 */
#include "platform/Pasteboard.h"

#include "Core/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void Pasteboard::copy(const QString &text, const std::optional<QString> &message, bool toast)
{
    // Without a clipboard the copy is skipped, yet the toast still shows.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    if (toast)
        ToastCenter::shared().show(message.value_or(QStringLiteral("已复制")),
                                   QStringLiteral("checkmark.circle.fill"));
}
