/*
 * Turns an imported prompt file into what the import sends, and writes exported prompt text to
 * disk. planLater runs planFile on the thread pool. planFile reads the file within the size limit
 * and passes its name and bytes to plan. plan picks a path by extension: JSON goes through
 * promptEntries and items to become prompt items, and other files go through as text unless they
 * contain a NUL byte. writeExport writes through QSaveFile, so a failed write leaves any existing
 * file at the path untouched.
 */
#include "Features/ImagePacks/PromptFiles.h"

#include "Models/Lenient.h"
#include "Platform/PickedFile.h"
#include "Platform/SafeFileName.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

const QString kPromptNotText = u"无法导入：不是文本文件（请选择 JSON 或纯文本）"_s;

// A text file holds no NUL byte; a picture or an archive does. (Text in
// another encoding is still text: its odd bytes become U+FFFD.)
bool isPromptText(const QByteArray &bytes)
{
    return !bytes.contains('\0');
}

// The elements of an array when every one of them is an object.
std::optional<QJsonArray> promptObjectArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    // A single element that is not an object rejects the whole array: [{...}, 3] gives nullopt,
    // not just the objects.
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

QJsonArray promptEntries(const QJsonValue &root)
{
    // A top-level array with any element that is not an object yields no entries rather than an
    // error.
    if (root.isArray())
        return promptObjectArray(root).value_or(QJsonArray());
    if (!root.isObject())
        return {};
    const QJsonObject object = root.toObject();
    // An "items" array of objects wins; an "items" key that is missing or holds non-objects falls
    // through to "prompts".
    if (std::optional<QJsonArray> items = promptObjectArray(object.value("items"_L1)))
        return *items;
    if (object.contains("prompts"_L1))
        return promptObjectArray(object.value("prompts"_L1)).value_or(QJsonArray());
    return {};
}

} // namespace

namespace PromptFiles {

QList<API::PromptImportItem> items(const QJsonValue &root)
{
    QList<API::PromptImportItem> out;
    for (const QJsonValue &entry : promptEntries(root)) {
        const QJsonObject object = entry.toObject();
        API::PromptImportItem item;
        item.title = PJ::str(object.value("title"_L1));
        item.content = PJ::str(object.value("content"_L1));
        // When "content" is missing or empty, "prompt" is used instead; an entry with neither is
        // still appended, with empty content.
        if (item.content.isEmpty())
            item.content = PJ::str(object.value("prompt"_L1));
        out.append(item);
    }
    return out;
}

ImportPlan plan(const QString &fileName, const QByteArray &bytes)
{
    ImportPlan out;
    // Decoded once for both paths. For JSON it is encoded again, so invalid UTF-8 reaches the
    // parser already replaced by U+FFFD.
    const QString text = QString::fromUtf8(bytes);
    // Only the part after the last dot counts, in any case: "a.JSON" is parsed, while "a.json.txt"
    // is sent as text.
    if (QFileInfo(fileName).suffix().toLower() != "json"_L1) {
        // The server splits plain text into prompts; anything else (a
        // picture, an archive) is not sent to it.
        if (!isPromptText(bytes)) {
            out.error = kPromptNotText;
            return out;
        }
        out.text = text;
        return out;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        out.error = u"JSON 解析失败："_s + error.errorString();
        return out;
    }
    if (!doc.isArray() && !doc.isObject()) {
        out.error = u"JSON 解析失败：顶层应为数组或对象"_s;
        return out;
    }
    // An array or object with no usable entries still gives an ok plan, with an empty item list.
    out.items = items(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    return out;
}

ImportPlan planFile(const QString &path)
{
    PickedFile::Read read = PickedFile::read(path, kMaxImportBytes);
    if (!read.bytes) {
        ImportPlan out;
        // An empty unreadable means the file was refused before reading, with its reason in
        // refusal; otherwise the read itself failed.
        out.error = read.unreadable.isEmpty() ? u"无法导入："_s + read.refusal
                                              : u"无法读取文件："_s + read.unreadable;
        return out;
    }
    return plan(QFileInfo(path).fileName(), *read.bytes);
}

QFuture<ImportPlan> planLater(const QString &path)
{
    return QtConcurrent::run([path] { return planFile(path); });
}

QString exportFileName(const QString &packName)
{
    return SafeFileName::stem(packName) + u"-提示词.json"_s;
}

QString writeExport(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"保存失败："_s + file.errorString();
    const QByteArray bytes = text.toUtf8();
    // A short write skips commit, and the save file then discards its temporary copy without
    // replacing the target.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return u"保存失败："_s + file.errorString();
    return {};
}

} // namespace PromptFiles
