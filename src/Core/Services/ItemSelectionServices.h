#pragma once

#include "Core/CancelToken.h"
#include "Models/BlockRule.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Picking marketplace items of the seller accounts: one account's items in
// compact form, the server's item table page by page, every match of a
// search, and the items linked to a delivery card.
namespace API {

// One selectable marketplace item.
struct PickItem
{
    QString id;
    QString title;
    QString price;
    QString image;

    friend bool operator==(const PickItem &, const PickItem &) = default;
};
size_t qHash(const PickItem &item, size_t seed = 0);

// "item_id" as text; title, price and image from the first usable of their
// two keys ("title"/"item_title", "price"/"item_price", "image"/"item_image"):
// present, not null, and not empty as text.
PickItem pickItem(const QJsonObject &obj);

struct PickItemPage
{
    QList<PickItem> items;
    qint64 totalPages = 1;
};

// One account's items (a top-level array of item objects, or one under "items").
QCoro::Task<QList<SimpleItem>> items(QString accountId, CancelToken cancel = {});

// One page of the item table; `accountId` and `keyword` are left out when empty.
QCoro::Task<PickItemPage> searchItems(QString keyword, std::optional<QString> accountId, int page,
                                      int pageSize, CancelToken cancel = {});

// Every match: with an account, pages of 100 one after the other (at most
// 200 pages; a failing page fails the whole call); without one, the server's
// list of all selectable items.
inline constexpr int kSelectablePageSize = 100;
inline constexpr int kSelectableMaxPages = 200;
QCoro::Task<QList<PickItem>> allSelectableItems(QString keyword, std::optional<QString> accountId,
                                                CancelToken cancel = {});

// The items linked to a delivery card.
QCoro::Task<QList<PickItem>> itemsByCard(qint64 cardId, CancelToken cancel = {});
// The ids of the items linked to a delivery card, as texts.
QCoro::Task<QStringList> cardItemIds(qint64 cardId, CancelToken cancel = {});
// Replaces the card's linked items with `itemIds`, in that order.
QCoro::Task<void> saveCardItems(qint64 cardId, QStringList itemIds, CancelToken cancel = {});

} // namespace API
