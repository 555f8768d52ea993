/*
 * Writes plain text to the system clipboard, and does nothing when the application provides no
 * clipboard.
 */
#include "Platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

void Pasteboard::copy(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}
