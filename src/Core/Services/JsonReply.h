#pragma once

#include "Core/APIClient.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// How the account, automation, card, item-selection, webhook, sign-in, QR and
// risk-log endpoints read hand-parsed replies, and the shared pieces of their
// requests (JSON bodies, single-image uploads).
namespace JsonReply {

inline const QString kJsonType = QStringLiteral("application/json");
inline const QString kUnreadable = QStringLiteral("数据解析失败");
inline constexpr std::chrono::milliseconds kImageUploadTimeout{120'000};

// The reply as a JSON object; not JSON, another top-level shape or an empty
// body throws "数据解析失败".
QJsonObject object(const QByteArray &bytes);
QJsonObject object(const QJsonValue &value);

// "success" present and reading as false: JSON false or a number equal to 0.
bool refused(const QJsonObject &reply);
// "message" when it is a JSON string (also an empty one), else `fallback`.
QString stringMessage(const QJsonObject &reply, const QString &fallback);
// "message" when it is a non-empty JSON string, else `fallback`.
QString shownMessage(const QJsonObject &reply, const QString &fallback);

// Refuses a reply that says it failed: the server's non-empty message, else
// `fallback`. For reads that fill an editor, so a refusal never reads as a
// record of defaults.
void requireAccepted(const QJsonObject &reply, const QString &fallback);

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
