#pragma once

#include "Core/Services/ImagePackGenServices.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Prompt files: what an imported file becomes, and the file an export is
// saved to. Pure functions, safe on any thread.
namespace PromptFiles {

// What to send for an imported file: its raw text, or prompt items, or,
// when the file cannot be used, an error to show (and nothing is sent).
struct ImportPlan
{
    std::optional<QString> text;
    std::optional<QList<API::PromptImportItem>> items;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The largest file an import reads (4 MiB).
inline constexpr qint64 kMaxImportBytes = 4 * 1024 * 1024;

// A file whose extension is "json" in any letter case is read here: an array
// of objects, or an object's "items" (an array of objects), else its
// "prompts" (used only when it is an array of objects), each object giving
// "title" and "content" (else "prompt"), numbers as text, anything else "".
// Any other file is sent as its text when it is text (no NUL byte), else
// refused: "无法导入：不是文本文件（请选择 JSON 或纯文本）". Bytes that are
// not UTF-8 become U+FFFD.
ImportPlan plan(const QString &fileName, const QByteArray &bytes);
// The entries of a parsed JSON file by the rules above.
QList<API::PromptImportItem> items(const QJsonValue &root);
// Reads the whole file and plans it; blocks, so call it off the GUI thread.
// Only a regular file up to kMaxImportBytes is read: others give
// "无法导入：" and the reason (PickedFile), a failed read "无法读取文件："
// and the system's reason; nothing is sent then.
ImportPlan planFile(const QString &path);
// `planFile` on the thread pool.
QFuture<ImportPlan> planLater(const QString &path);

// The name offered for an export: the folder's name without "/", "\",
// control characters and leading dots, then "-提示词.json".
QString exportFileName(const QString &packName);
// Writes the text as UTF-8 (no byte-order mark) through a save file, so a
// failed write never leaves half a file; returns the error text, "" when
// written.
QString writeExport(const QString &path, const QString &text);

} // namespace PromptFiles
