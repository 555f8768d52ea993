/*
 * Calls the QR-login, face-verification screenshot and device-session endpoints, turning each
 * reply into a typed result or an APIError. A QR login is generated first, and its session id is
 * then polled with qrLoginStatus. The poll parses its reply through QRStatus::fromJson and never
 * throws on a refusal, so a refused poll becomes a status value. Generating a code, deleting a
 * screenshot and the session calls throw with the server's message or a fixed fallback text.
 * objectAt and stringAt read fields leniently: a value of the wrong type reads as empty.
 */
#include "Core/Services/QRLoginServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"

using namespace Qt::StringLiterals;

namespace {

// A key that is absent or holds a non-object reads as an empty object, so the nested lookups below
// need no checks at each level.
QJsonObject objectAt(const QJsonObject &obj, QLatin1StringView key)
{
    const QJsonValue v = obj.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

// Only a JSON string counts; a number or null gives an empty string, not its text.
QString stringAt(const QJsonObject &obj, QLatin1StringView key)
{
    const QJsonValue v = obj.value(key);
    return v.isString() ? v.toString() : QString();
}

// Shared by the read and the delete so both address the same screenshot; the id is encoded as one
// path segment.
QString faceScreenshotPath(const QString &accountId)
{
    return u"/api/v1/face-verification/screenshot/"_s + RequestPath::segment(accountId);
}

} // namespace

namespace API {

QRStatus QRStatus::fromJson(const QJsonObject &reply)
{
    QRStatus s;
    const QJsonObject data = objectAt(reply, "data"_L1);
    // A missing or non-string status keeps the default "error".
    if (const QJsonValue status = data.value("status"_L1); status.isString())
        s.status = status.toString();
    // The top-level message wins even when it is an empty string; data's own message is used only
    // when the top one is absent or not a string.
    if (const QJsonValue top = reply.value("message"_L1); top.isString())
        s.message = top.toString();
    else
        s.message = stringAt(data, "message"_L1);
    s.faceQR = stringAt(data, "face_qr_url"_L1);
    const QJsonObject info = objectAt(data, "account_info"_L1);
    s.accountId = JsonReply::text(info.value("account_id"_L1));
    const QJsonValue isNew = info.value("is_new_account"_L1);
    // Both a JSON true and the number 1 mean a new account; for example 1.0 gives true, while 2 or
    // the string "1" give false.
    s.isNewAccount = (isNew.isBool() && isNew.toBool()) || (isNew.isDouble() && isNew.toDouble() == 1.0);
    return s;
}

QCoro::Task<QRLogin> generateQRLogin(CancelToken cancel)
{
    const QJsonValue value =
        co_await c().jsonAny(HTTPMethod::POST, u"/api/v1/qr-login/generate"_s, QJsonObject(), std::move(cancel));
    const QJsonObject reply = JsonReply::object(value);
    const QJsonObject data = objectAt(reply, "data"_L1);
    const QJsonValue sessionId = data.value("session_id"_L1);
    const QJsonValue qrCode = data.value("qr_code_url"_L1);
    // Success needs a reply that is not refused, a string session id and a non-empty QR address;
    // anything else throws the server's message or "生成二维码失败".
    if (!JsonReply::refused(reply) && sessionId.isString() && qrCode.isString() && !qrCode.toString().isEmpty())
        co_return QRLogin{sessionId.toString(), qrCode.toString()};
    throw APIError(JsonReply::stringMessage(reply, u"生成二维码失败"_s));
}

QCoro::Task<QRStatus> qrLoginStatus(QString sessionId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(
        u"/api/v1/qr-login/status/"_s + RequestPath::segment(sessionId), std::move(cancel));
    co_return QRStatus::fromJson(reply);
}

QCoro::Task<std::optional<FaceScreenshot>> faceScreenshot(QString accountId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(faceScreenshotPath(accountId), std::move(cancel));
    // A refusal is read as "no screenshot", not as an error.
    if (JsonReply::refused(reply))
        co_return std::nullopt;
    const QJsonValue data = reply.value("data"_L1);
    if (!data.isObject())
        co_return std::nullopt;
    const QJsonValue shot = data.toObject().value("screenshot"_L1);
    if (!shot.isObject())
        co_return std::nullopt;
    const QJsonValue path = shot.toObject().value("path"_L1);
    if (!path.isString())
        co_return std::nullopt;
    // Only the path must be a string; a missing creation time gives an empty text.
    co_return FaceScreenshot{path.toString(), stringAt(shot.toObject(), "created_time_str"_L1)};
}

QCoro::Task<void> deleteFaceScreenshot(QString accountId, CancelToken cancel)
{
    // Sent with no body; the reply is only checked for a refusal.
    const QByteArray bytes = co_await c().send(HTTPMethod::DELETE, faceScreenshotPath(accountId), {},
                                               std::nullopt, JsonReply::kJsonType, std::nullopt,
                                               std::move(cancel));
    const QJsonObject reply = JsonReply::object(bytes);
    if (JsonReply::refused(reply))
        throw APIError(JsonReply::stringMessage(reply, u"删除失败"_s));
}

QCoro::Task<QList<DeviceSession>> deviceSessions(CancelToken cancel)
{
    const QByteArray reply = co_await c().send(HTTPMethod::GET, u"/api/v1/auth/sessions"_s, {}, std::nullopt,
                                               JsonReply::kJsonType, std::nullopt, std::move(cancel));
    co_return APIClient::decode<DataList<DeviceSession>>(reply).data;
}

QCoro::Task<void> revokeDeviceSession(QString sid, CancelToken cancel)
{
    co_await ok(HTTPMethod::DELETE, u"/api/v1/auth/sessions/"_s + RequestPath::segment(sid), std::nullopt,
                u"操作失败"_s, std::move(cancel));
}

QCoro::Task<QString> revokeOtherDeviceSessions(CancelToken cancel)
{
    const QByteArray reply =
        co_await c().send(HTTPMethod::POST, u"/api/v1/auth/sessions/revoke-others"_s, {}, std::nullopt,
                          JsonReply::kJsonType, std::nullopt, std::move(cancel));
    const BasicResponse response = APIClient::decode<BasicResponse>(reply);
    // A refusal with an empty message throws "操作失败"; on success the message is returned even when
    // it is empty.
    if (!response.success)
        throw APIError(response.message.isEmpty() ? u"操作失败"_s : response.message);
    co_return response.message;
}

} // namespace API
