/*
 * Reads the server's JSON replies and builds the request pieces that the service functions share.
 * object() turns raw bytes or a value into an object, or throws kUnreadable. refused, isFalse and
 * the message helpers read the envelope's "success" and "message". sendChecked and getObject wrap
 * API::c().send and pass its bytes through object(). uploadImage prepares the image, sends it as a
 * multipart form and reads the reply through UploadReply.
 */
#include "Core/Services/JsonReply.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Models/Lenient.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The reply of an image upload, read leniently; every key may be missing.
struct UploadReply
{
    // A reply without "success" reads as false here, so it fails unless it says success outright.
    bool ok = false;
    QString url;
    QString message;

    static UploadReply fromJson(const QJsonObject &obj)
    {
        UploadReply r;
        r.ok = Lenient::boolean(obj, u"success", false);
        r.url = Lenient::str(obj, u"image_url");
        r.message = Lenient::str(obj, u"message");
        return r;
    }
};

// Checks recursively: each double must be finite, and arrays and objects are checked element by
// element. Strings, bools and null always pass.
bool finite(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (!finite(element))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!finite(it.value()))
                return false;
        }
    }
    return true;
}

} // namespace

namespace JsonReply {

QJsonObject object(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // An empty body fails to parse and also lands here, as does a valid top-level array.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw APIError(kUnreadable);
    return doc.object();
}

QJsonObject object(const QJsonValue &value)
{
    if (!value.isObject())
        throw APIError(kUnreadable);
    return value.toObject();
}

QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void refuse(const QString &message, const QString &fallback)
{
    // For example, refuse("", "发送失败") throws "发送失败".
    throw APIError(message.isEmpty() ? fallback : message);
}

bool isFalse(const QJsonObject &reply)
{
    const QJsonValue success = reply.value("success"_L1);
    // Unlike refused, a numeric 0 does not count here.
    return success.isBool() && !success.toBool();
}

std::optional<QList<QJsonObject>> objects(const QJsonValue &value)
{
    // The read is all or nothing: [{}, 3] gives nullopt, not the first object.
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
        out.append(element.toObject());
    }
    return out;
}

void requireFinite(const QJsonObject &object)
{
    if (!finite(object))
        throw APIError(QStringLiteral("金额或数量无效"));
}

bool refused(const QJsonObject &reply)
{
    const QJsonValue success = reply.value("success"_L1);
    // A boolean decides directly. A number is a refusal only when it is exactly 0, so 1 or 2 mean
    // acceptance. A string such as "false", or a missing key, is never a refusal.
    if (success.isBool())
        return !success.toBool();
    if (success.isDouble())
        return success.toDouble() == 0.0;
    return false;
}

QString stringMessage(const QJsonObject &reply, const QString &fallback)
{
    const QJsonValue message = reply.value("message"_L1);
    return message.isString() ? message.toString() : fallback;
}

QString shownMessage(const QJsonObject &reply, const QString &fallback)
{
    const QJsonValue message = reply.value("message"_L1);
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    return fallback;
}

void requireAccepted(const QJsonObject &reply, const QString &fallback)
{
    if (refused(reply))
        throw APIError(shownMessage(reply, fallback));
}

QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return PJ::str(value);
    return {};
}

QCoro::Task<QJsonObject> sendChecked(HTTPMethod method, QString path, std::optional<QJsonObject> body,
                                     QString fallback, CancelToken cancel)
{
    std::optional<QByteArray> bytes;
    // Without a body the send gets nullopt, so no payload goes out.
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const QByteArray reply = co_await API::c().send(method, std::move(path), {}, std::move(bytes),
                                                    kJsonType, std::nullopt, std::move(cancel));
    // A whitespace-only body also counts as empty. It returns an empty object before object()
    // could throw kUnreadable on it.
    if (reply.trimmed().isEmpty())
        co_return QJsonObject();
    // API::checked throws on a refusal, using the message or `fallback`.
    co_return API::checked(object(reply), fallback);
}

QCoro::Task<QJsonObject> getObject(QString path, CancelToken cancel)
{
    const QByteArray reply = co_await API::c().send(HTTPMethod::GET, std::move(path), {}, std::nullopt,
                                                    kJsonType, std::nullopt, std::move(cancel));
    // No "success" check is made here; callers apply their own.
    co_return object(reply);
}

QCoro::Task<QString> uploadImage(QString path, QString stem, QByteArray data, CancelToken cancel)
{
    // The prepared extension and mime type, not the caller's, name the file part.
    const PreparedImage image = co_await API::prepareImage(std::move(data));
    MultipartForm form;
    form.addFile(u"image"_s, UploadFile{stem + u'.' + image.ext, image.mime, image.bytes});
    const QByteArray reply = co_await API::c().send(HTTPMethod::POST, std::move(path), {}, form.body(),
                                                    form.contentType(), kImageUploadTimeout,
                                                    std::move(cancel));
    const UploadReply r = APIClient::decode<UploadReply>(reply);
    // Both conditions are needed: "success" true with an empty "image_url" still throws, with the
    // message or the default text.
    if (r.ok && !r.url.isEmpty())
        co_return r.url;
    throw APIError(r.message.isEmpty() ? u"图片上传失败"_s : r.message);
}

} // namespace JsonReply
