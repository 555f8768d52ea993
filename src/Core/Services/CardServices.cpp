/*
 * Builds the delivery-card requests under /api/v1/cards and turns their replies into Card records.
 * The list call assembles its query string by hand, reads "list" leniently and clamps the page
 * count. The single-card call checks that the reply was accepted before reading it. Save picks
 * POST or PUT by whether an id is given, and save and delete go through sendChecked with their own
 * failure text. The image upload hands the bytes to JsonReply::uploadImage under the kind "card".
 */
#include "Core/Services/CardServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/RecordJson.h"

using namespace Qt::StringLiterals;

namespace {

// "total_pages" when it is a whole number, else 1; never below 1.
qint64 totalPages(const QJsonObject &reply)
{
    // Examples: "total_pages": 7 gives 7, 0 gives 1, and a missing or non-whole value gives 1, so
    // a caller looping from page 1 to totalPages always runs at least once.
    return std::max<qint64>(1, RecordJson::wholeNumber(reply.value("total_pages"_L1)).value_or(1));
}

QString cardPath(qint64 id)
{
    // Load, edit and delete of one card all share this path, so changing it moves all three.
    return u"/api/v1/cards/"_s + RequestPath::segment(id);
}

} // namespace

namespace API {

QCoro::Task<CardPage> cards(int page, QString search, QString type, int pageSize, CancelToken cancel)
{
    // page and pageSize go out as given, without range checks; only the free-text filters below go
    // through queryValue.
    QString query = u"page="_s + QString::number(page) + u"&page_size="_s + QString::number(pageSize);
    if (!search.isEmpty())
        query += u"&search="_s + RequestPath::queryValue(search);
    if (!type.isEmpty())
        query += u"&type="_s + RequestPath::queryValue(type);
    const QJsonObject reply = co_await JsonReply::getObject(u"/api/v1/cards?"_s + query, std::move(cancel));

    CardPage out;
    // When "list" is absent or not an array of objects, items stays empty instead of failing.
    if (const std::optional<QJsonArray> list = RecordJson::objectArray(reply.value("list"_L1))) {
        out.items.reserve(list->size());
        for (const QJsonValue &v : *list)
            out.items.append(Card::fromJson(v.toObject()));
    }
    // Read even when the list was unusable, so an empty page still reports the server's page
    // count.
    out.totalPages = totalPages(reply);
    co_return out;
}

QCoro::Task<Card> card(qint64 id, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(cardPath(id), std::move(cancel));
    // Runs before fromJson, so a refusal throws instead of turning into an empty card.
    JsonReply::requireAccepted(reply, u"加载失败"_s);
    co_return Card::fromJson(reply);
}

QCoro::Task<void> saveCard(std::optional<qint64> id, QJsonObject body, CancelToken cancel)
{
    // With an id the edit goes to that card's own path; without one the new card is posted to the
    // collection. Both use the same failure text.
    if (id)
        co_await JsonReply::sendChecked(HTTPMethod::PUT, cardPath(*id), std::move(body), u"保存失败"_s,
                                        std::move(cancel));
    else
        co_await JsonReply::sendChecked(HTTPMethod::POST, u"/api/v1/cards"_s, std::move(body), u"保存失败"_s,
                                        std::move(cancel));
}

QCoro::Task<void> deleteCard(qint64 id, CancelToken cancel)
{
    // DELETE carries no body (nullopt), not an empty JSON object.
    co_await JsonReply::sendChecked(HTTPMethod::DELETE, cardPath(id), std::nullopt, u"删除失败"_s,
                                    std::move(cancel));
}

QCoro::Task<QString> uploadCardImage(QByteArray data, CancelToken cancel)
{
    // Whatever uploadImage yields is returned unchanged to the caller.
    co_return co_await JsonReply::uploadImage(u"/api/v1/cards/upload-image"_s, u"card"_s, std::move(data),
                                              std::move(cancel));
}

} // namespace API
