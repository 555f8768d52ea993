#pragma once

#include "Core/CancelToken.h"
#include "Models/Publish.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The product-publish endpoints: single and batch publishing, the publish
// log, the material library, an account's publish capability, product
// pictures and category suggestions.
//
// Two ways of reading the answers:
//  - most operations read the usual envelope: the answer must be a JSON
//    object ("数据解析失败" otherwise); "success" false fails with the
//    server's "message", or the operation's own text when that is empty; an
//    answer without "success" is accepted and "data" is read (an absent or
//    odd "data" reads as empty). A save or delete answered by an empty 2xx
//    body has succeeded.
//  - `publishSingle` and `uploadProductImage` read a reply of their own, in
//    which only "success" true counts as success.
//
// Every id and text put into an address is encoded exactly once
// (RequestPath::segment, RequestPath::queryText).
namespace API {

// One stored product picture: its server path and its address.
struct ProductImageUpload
{
    QString path;
    QString url;
};

// What a single publish answered.
struct PublishSingleResult
{
    QString message; // "商品发布成功" when the server says nothing
    QString itemUrl; // may be empty
};

// A started batch.
struct PublishBatchStart
{
    QString batchId;
    qint64 total = 0;
    QString message;
};

// One page of the publish log.
struct PublishLogPage
{
    QList<PublishLogItem> items;
    qint64 totalPages = 1; // at least 1
};

// One page of the material library.
struct MaterialPage
{
    QList<Material> items;
    qint64 totalPages = 1; // at least 1
};

// The time a single publish and a picture upload may take.
inline constexpr std::chrono::milliseconds kPublishTimeout{120'000};

// Publishes one listing: the body goes unchanged (a number in it that is not
// finite is refused before sending). Success needs "success" true; a
// failure carries the server's "message", or "发布失败".
QCoro::Task<PublishSingleResult> publishSingle(QJsonObject body, CancelToken cancel = {},
                                               std::chrono::milliseconds timeout = kPublishTimeout);

// Starts publishing the materials on the accounts.
QCoro::Task<PublishBatchStart> publishBatch(QStringList accountIds, QList<qint64> materialIds,
                                            CancelToken cancel = {});

// The progress of a started batch.
QCoro::Task<BatchProgress> batchStatus(QString batchId, CancelToken cancel = {});

// One page (20 rows) of the publish log; an empty account or status is no
// filter.
QCoro::Task<PublishLogPage> publishLogs(qint64 page, QString accountId, QString status, CancelToken cancel = {});

// Clears the log ("failed", "expired" or "all"); the server's message, which
// may be empty.
QCoro::Task<QString> clearPublishLogs(QString mode, CancelToken cancel = {});

// Marketplace categories suggested for a title and description, in the
// server's order. "account_id" goes along only when given and not empty.
QCoro::Task<QList<CategoryCandidate>> recommendCategory(QString title, QString description,
                                                        std::optional<QString> accountId, CancelToken cancel = {});

// One page of the material library. `categoryFilter`: none for every
// category, negative for materials without one, else a category id. An
// empty title is no filter.
QCoro::Task<MaterialPage> materials(qint64 page, QString title, qint64 pageSize = 20,
                                    std::optional<qint64> categoryFilter = std::nullopt, CancelToken cancel = {});

// Creates (no id) or changes a material; the body goes unchanged.
QCoro::Task<void> saveMaterial(std::optional<qint64> id, QJsonObject body, CancelToken cancel = {});
QCoro::Task<void> duplicateMaterial(qint64 id, CancelToken cancel = {});
QCoro::Task<void> deleteMaterial(qint64 id, CancelToken cancel = {});
QCoro::Task<void> deleteMaterials(QList<qint64> ids, CancelToken cancel = {});

// Whether the account is a shop account ("鱼小铺"); false when the answer
// does not say.
QCoro::Task<bool> isFishShop(QString accountId, CancelToken cancel = {});

// Uploads one picture file for a listing (prepared like every upload: over
// 5 MiB re-encoded as JPEG, else "图片大小不能超过 5MB" before sending) as the
// form field "files" named "product.<ext>", 120 s. The first path and address
// of the reply when it says "success" and the address is not empty;
// otherwise its "message", or "图片上传失败".
QCoro::Task<ProductImageUpload> uploadProductImage(QByteArray data, CancelToken cancel = {});

} // namespace API
