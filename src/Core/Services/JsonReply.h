#pragma once

#include "Core/APIClient.h"
#include "Core/APIError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The one reader of the server's hand-parsed replies for every endpoint file
// (the {"success", "message", "data"} envelope and its variants), with the
// shared pieces of their requests (JSON bodies, single-image uploads) and the
// fixed failure texts.
namespace JsonReply {

inline const QString kJsonType = QStringLiteral("application/json");
inline const QString kUnreadable = QStringLiteral("数据解析失败");
inline constexpr std::chrono::milliseconds kImageUploadTimeout{120'000};

// The reply as a JSON object; not JSON, another top-level shape or an empty
// body throws "数据解析失败".
QJsonObject object(const QByteArray &bytes);
QJsonObject object(const QJsonValue &value);

// A compact JSON text of the object.
QByteArray body(const QJsonObject &object);

// Throws the server's message, or `fallback` when that is empty.
[[noreturn]] void refuse(const QString &message, const QString &fallback);

// "success" present and reading as false: JSON false or a number equal to 0.
bool refused(const QJsonObject &reply);
// "success" present and exactly the JSON boolean false.
bool isFalse(const QJsonObject &reply);
// "message" when it is a JSON string (also an empty one), else `fallback`.
QString stringMessage(const QJsonObject &reply, const QString &fallback);
// "message" when it is a non-empty JSON string, else `fallback`.
QString shownMessage(const QJsonObject &reply, const QString &fallback);

// Refuses a reply that says it failed: the server's non-empty message, else
// `fallback`. For reads that fill an editor, so a refusal never reads as a
// record of defaults.
void requireAccepted(const QJsonObject &reply, const QString &fallback);

// An array whose every element is an object; anything else gives none.
std::optional<QList<QJsonObject>> objects(const QJsonValue &value);

// Refuses, before anything is sent, a body holding a number that is not
// finite: the JSON writer would turn it into null.
void requireFinite(const QJsonObject &object);

// The text form of a JSON value: a string as is, a number as its decimal
// text (whole numbers without a decimal point), anything else empty.
QString text(const QJsonValue &value);

// Sends a save or delete that needs no data back: a 2xx with an empty body is
// success; otherwise the reply must be a JSON object, and "success" false
// fails with its "message" text (even empty) or `fallback` (API::checked).
// Returns the reply object (empty for an empty body).
QCoro::Task<QJsonObject> sendChecked(HTTPMethod method, QString path, std::optional<QJsonObject> body,
                                     QString fallback, CancelToken cancel);

// A GET whose reply must be a JSON object ("数据解析失败" otherwise).
QCoro::Task<QJsonObject> getObject(QString path, CancelToken cancel);

// Uploads one picked image as the form field "image" named `stem` + "." +
// the prepared extension (120 s), and returns the stored image's address:
// the reply's "image_url" when "success" is true and the address is not
// empty; otherwise its "message", or "图片上传失败".
QCoro::Task<QString> uploadImage(QString path, QString stem, QByteArray data, CancelToken cancel);

} // namespace JsonReply
