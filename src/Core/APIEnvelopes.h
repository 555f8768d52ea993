#pragma once

#include "Core/APIClient.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The server's reply envelopes and the small helpers every endpoint reads
// them with.

// {"success", "message"}: `success` is true unless "success" reads as false
// (lenient Boolean; absent, null or unreadable count as true); `message` is
// the lenient text of "message" (empty when absent).
struct BasicResponse
{
    bool success = true;
    QString message;

    static BasicResponse fromJson(const QJsonObject &obj);
};

// {"data": [...]}: when "data" is absent, null, not a list, or any element
// fails to decode, `data` is empty; only a reply that is not a JSON object
// fails (APIClient::decode).
template<typename T>
struct DataList
{
    QList<T> data;

    static DataList fromJson(const QJsonObject &obj)
    {
        DataList out;
        const QJsonValue raw = obj.value(QLatin1String("data"));
        if (!raw.isArray())
            return out;
        const QJsonArray array = raw.toArray();
        QList<T> items;
        items.reserve(array.size());
        for (const QJsonValue &element : array) {
            std::optional<T> item = APIDecode::value<T>(element, nullptr);
            if (!item)
                return out;
            items.append(std::move(*item));
        }
        out.data = std::move(items);
        return out;
    }
};

// An image ready to upload.
struct PreparedImage
{
    QByteArray bytes;
    QString mime;   // "image/png", "image/gif" or "image/jpeg"
    QString ext;    // "png", "gif" or "jpg"
};

namespace API {

// The catalogue's client (the same object as APIClient::shared()).
inline APIClient &c() { return APIClient::shared(); }

// Sends a JSON body (or none) and checks a {"success", "message"} answer:
// "success" false throws the server's non-empty "message", else `fail`.
QCoro::Task<void> ok(HTTPMethod method, QString path, std::optional<QJsonObject> body, QString fail,
                     CancelToken cancel = {});

// A PUT switch: `ok` with the fallback "操作失败".
QCoro::Task<void> toggle(QString path, QJsonObject body, CancelToken cancel = {});

// "success" reading as false (JSON false or a number equal to 0) throws the
// object's "message" when it is text (even empty), else `fail`; otherwise the
// object is returned unchanged.
QJsonObject checked(const QJsonObject &object, const QString &fail);

// "success" reading as false throws PJ::str of "message", or `fail` when that
// is empty; otherwise the object under "data", or an empty object.
QJsonObject data(const QJsonObject &object, const QString &fail);

// The same check, handing back "data" as it is: of any JSON kind, or
// undefined when absent. The image library's and the publishing endpoints'
// envelope check.
QJsonValue checkedData(const QJsonObject &object, const QString &fail);

// The kind by leading bytes (PNG, GIF, else JPEG). Up to 5 MiB the bytes go
// unchanged; larger ones are decoded and re-encoded as JPEG (quality 0.7) on
// a worker thread. Fails with "图片大小不能超过 5MB" when that is impossible or
// the JPEG is still too large.
inline constexpr qsizetype kMaxUploadImageBytes = 5 * 1024 * 1024;
QCoro::Task<PreparedImage> prepareImage(QByteArray bytes);

// The largest picture file the operator picks, drops or pastes that is read
// to be sent (25 MiB): a larger one is refused unread. Up to it a picture
// goes unchanged or, where its endpoint has a smaller bound, re-encoded.
inline constexpr qint64 kMaxPickedImageBytes = 25 * 1024 * 1024;

} // namespace API
