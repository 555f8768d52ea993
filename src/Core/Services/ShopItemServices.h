#pragma once

#include "Core/APIClient.h"
#include "Models/ShopItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The marketplace items of the seller accounts as the server stores them:
// the paged list, syncing, taking offline, deleting, price and stock, the
// per-item default reply and AI prompt, the listing form and the local record.
namespace API {

// The default reply of one item. A default value is the editor's starting
// value before anything is loaded.
struct ItemReply
{
    bool enabled = false;
    bool once = false;
    QString content;
    QString type = QStringLiteral("text");
    QString image;
    QString apiUrl;
    qint64 apiTimeout = 80;

    friend bool operator==(const ItemReply &, const ItemReply &) = default;
};

struct ShopItemPage
{
    QList<ShopItem> items;
    qint64 totalPages = 1; // at least 1
    qint64 total = 0;
};

// 20 items per page. An empty account id lists every account; the keyword is
// trimmed of blanks and tabs; a filter that is none sends nothing.
QCoro::Task<ShopItemPage> shopItems(qint64 page, QString accountId, QString keyword, std::optional<bool> polished,
                                    std::optional<bool> multiSpec, std::optional<bool> multiQty,
                                    CancelToken cancel = {});
// Fetches the account's items (or every account's, for an empty id) from the
// marketplace; returns the counting text or the server's text.
QCoro::Task<QString> syncItems(QString accountId, CancelToken cancel = {});
// One switch of an item: PUT .../{segment} with {key: value}; the segment is
// encoded as one path segment. A reply that is not a JSON object fails with
// "数据解析失败"; "success" false with the server's message or "操作失败".
QCoro::Task<void> setItemFlag(QString accountId, QString itemId, QString segment, QString key, bool value,
                              CancelToken cancel = {});
QCoro::Task<QString> offlineItem(QString accountId, QString itemId, CancelToken cancel = {});
QCoro::Task<QString> deleteXianyuItem(QString accountId, QString itemId, CancelToken cancel = {});
// Deletes only the server's record (a DELETE with a JSON body).
QCoro::Task<void> deleteLocalItem(QString accountId, QString itemId, CancelToken cancel = {});
// `body`: "price" and "quantity", or "skus". A number that is not finite is
// refused before sending.
QCoro::Task<void> updateItemPrice(QString accountId, QString itemId, QJsonObject body, CancelToken cancel = {});
QCoro::Task<ItemReply> itemDefaultReply(QString accountId, QString itemId, CancelToken cancel = {});
QCoro::Task<void> saveItemDefaultReply(QString accountId, QString itemId, ItemReply reply, CancelToken cancel = {});
QCoro::Task<void> deleteItemDefaultReply(QString accountId, QString itemId, CancelToken cancel = {});
QCoro::Task<QString> itemAIPrompt(QString accountId, QString itemId, CancelToken cancel = {});
QCoro::Task<void> saveItemAIPrompt(QString accountId, QString itemId, QString prompt, CancelToken cancel = {});
// The listing form ("data"."form") as the listing editor edits it.
QCoro::Task<QJsonObject> sellerEditForm(QString accountId, QString itemId, CancelToken cancel = {});
QCoro::Task<QString> saveSellerItem(QString accountId, QString itemId, QJsonObject payload, CancelToken cancel = {});
// The local record's text and price (the price as typed, a JSON string).
QCoro::Task<void> updateLocalItem(QString accountId, QString itemId, QString detail, QString price,
                                  CancelToken cancel = {});

} // namespace API
