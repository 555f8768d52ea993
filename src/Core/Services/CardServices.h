#pragma once

#include "Core/CancelToken.h"
#include "Models/Card.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// Delivery cards: the paged list with search and type filter, one card,
// create or edit, delete, and the image upload of image cards.
namespace API {

struct CardPage
{
    QList<Card> items;
    qint64 totalPages = 1;
};

// `search` and `type` are left out when empty; the list is read as it comes.
QCoro::Task<CardPage> cards(int page, QString search, QString type, int pageSize, CancelToken cancel = {});
// The card as the server sends it; a refused reply fails ("加载失败" when the
// server gives no message) instead of reading as an empty card.
QCoro::Task<Card> card(qint64 id, CancelToken cancel = {});
// Without an id a new card (POST), with an id an edit of that card (PUT);
// the body is sent unchanged.
QCoro::Task<void> saveCard(std::optional<qint64> id, QJsonObject body, CancelToken cancel = {});
QCoro::Task<void> deleteCard(qint64 id, CancelToken cancel = {});
// Returns the stored image's address.
QCoro::Task<QString> uploadCardImage(QByteArray data, CancelToken cancel = {});

} // namespace API
