/*
 * Reads the server's reply envelopes and prepares uploads. refused() decides whether "success"
 * says no. ok() and toggle() send a JSON request and check the BasicResponse that comes back.
 * checked(), data() and checkedData() check an object already in hand and return, in turn, the
 * whole object, its "data" object, or the raw "data" value. prepareImage() names the upload's type
 * by its leading bytes and, past the upload limit, re-encodes the picture on a worker thread.
 */
#include "Core/APIEnvelopes.h"

#include "Core/ImageJPEG.h"
#include "Models/Lenient.h"

#include <QImage>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

BasicResponse BasicResponse::fromJson(const QJsonObject &obj)
{
    BasicResponse out;
    // A reply without "success" counts as accepted, so only an explicit refusal makes ok() throw.
    out.success = Lenient::boolean(obj, u"success", true);
    out.message = Lenient::str(obj, u"message");
    return out;
}

namespace API {

namespace {

// "success" present and reading as false: JSON false or a number equal to 0.
bool refused(const QJsonObject &object)
{
    // A missing field, null, or text such as "false" is not a refusal: only a JSON Boolean or
    // number decides, e.g. 0 refuses while 1 or 2 do not.
    const QJsonValue success = object.value("success"_L1);
    if (success.isBool())
        return !success.toBool();
    if (success.isDouble())
        return success.toDouble() == 0.0;
    return false;
}

} // namespace

QCoro::Task<void> ok(HTTPMethod method, QString path, std::optional<QJsonObject> body, QString fail,
                     CancelToken cancel)
{
    std::optional<QByteArray> bytes;
    // Without a body no bytes are sent, though the JSON content type is still passed along.
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const QByteArray reply = co_await APIClient::shared().send(
        method, std::move(path), {}, std::move(bytes), u"application/json"_s, std::nullopt,
        std::move(cancel));
    const BasicResponse response = APIClient::decode<BasicResponse>(reply);
    if (!response.success)
        throw APIError(response.message.isEmpty() ? fail : response.message);
}

QCoro::Task<void> toggle(QString path, QJsonObject body, CancelToken cancel)
{
    co_await ok(HTTPMethod::PUT, std::move(path), std::move(body), u"操作失败"_s, std::move(cancel));
}

QJsonObject checked(const QJsonObject &object, const QString &fail)
{
    if (refused(object)) {
        const QJsonValue message = object.value("message"_L1);
        throw APIError(message.isString() ? message.toString() : fail);
    }
    return object;
}

QJsonObject data(const QJsonObject &object, const QString &fail)
{
    if (refused(object)) {
        const QString message = PJ::str(object.value("message"_L1));
        throw APIError(message.isEmpty() ? fail : message);
    }
    const QJsonValue inner = object.value("data"_L1);
    // A "data" that is an array, text or missing all comes back as the same empty object.
    return inner.isObject() ? inner.toObject() : QJsonObject();
}

QJsonValue checkedData(const QJsonObject &object, const QString &fail)
{
    if (refused(object)) {
        const QString message = PJ::str(object.value("message"_L1));
        throw APIError(message.isEmpty() ? fail : message);
    }
    return object.value("data"_L1);
}

QCoro::Task<PreparedImage> prepareImage(QByteArray bytes)
{
    PreparedImage out;
    if (bytes.startsWith("\x89PNG")) {
        out.mime = u"image/png"_s;
        out.ext = u"png"_s;
    } else if (bytes.startsWith("GIF")) {
        out.mime = u"image/gif"_s;
        out.ext = u"gif"_s;
    } else {
        out.mime = u"image/jpeg"_s;
        out.ext = u"jpg"_s;
    }
    // A picture of exactly 5 MiB (5,242,880 bytes) still goes unchanged, with the type read above.
    if (bytes.size() <= kMaxUploadImageBytes) {
        out.bytes = std::move(bytes);
        co_return out;
    }

    // Decoding and encoding a large picture takes long: keep it off the GUI thread.
    // (The future is a named local: temporaries inside a co_await expression
    // are not safe with every compiler we build with.)
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run([source = std::move(bytes)] {
        QImage image;
        // Bytes QImage cannot decode yield no result, which becomes the size error below.
        if (!image.loadFromData(source))
            return std::optional<QByteArray>();
        return jpeg(image, 0.7);
    });
    const std::optional<QByteArray> encoded = co_await work;
    if (!encoded || encoded->size() > kMaxUploadImageBytes)
        throw APIError(u"图片大小不能超过 5MB"_s);
    out.bytes = *encoded;
    // The re-encoded bytes are JPEG whatever the source was, so a large PNG or GIF is sent as jpg.
    out.mime = u"image/jpeg"_s;
    out.ext = u"jpg"_s;
    co_return out;
}

} // namespace API
