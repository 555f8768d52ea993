#pragma once

#include "Core/APIClient.h"
#include "Models/ChatSide.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>

// The shared stores of ready replies: quick phrases with their categories and
// quick images. Lists read an unusable "data" as empty; changes report the
// server's message or their own fallback text.
namespace API {

inline constexpr std::chrono::milliseconds kQuickImageUploadTimeout{120'000};

QCoro::Task<QList<QuickPhrase>> quickPhrases(CancelToken cancel = {});
QCoro::Task<QList<QuickPhraseCategory>> quickPhraseCategories(CancelToken cancel = {});
QCoro::Task<QList<QuickImage>> quickImages(CancelToken cancel = {});

// The ids in the order to keep, sent unchanged.
QCoro::Task<void> reorderPhrases(QList<qint64> ids, CancelToken cancel = {});
QCoro::Task<void> reorderQuickImages(QList<qint64> ids, CancelToken cancel = {});

// A phrase's fields {"title", "content", "category", "sort_order"}: a new
// phrase (POST) or the phrase `id` (PUT); refusals fall back to "保存失败".
QCoro::Task<void> createPhrase(QJsonObject body, CancelToken cancel = {});
QCoro::Task<void> updatePhrase(qint64 id, QJsonObject body, CancelToken cancel = {});

QCoro::Task<void> createPhraseCategory(QString name, CancelToken cancel = {});
QCoro::Task<void> renamePhraseCategory(qint64 id, QString name, CancelToken cancel = {});
QCoro::Task<void> deletePhraseCategory(qint64 id, CancelToken cancel = {});
QCoro::Task<void> deletePhrase(qint64 id, CancelToken cancel = {});
QCoro::Task<void> renameQuickImage(qint64 id, QString title, CancelToken cancel = {});
QCoro::Task<void> deleteQuickImage(qint64 id, CancelToken cancel = {});

// Uploads the bytes unchanged (no resizing) under the field "image", with the
// text field "title" first (also when empty).
QCoro::Task<void> uploadQuickImage(QByteArray data, QString fileName, QString mimeType, QString title,
                                   CancelToken cancel = {});

} // namespace API
