#pragma once

#include "Core/APIError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Small readers shared by the endpoint files of chat, agents, AI, orders,
// items and card statuses: the hand-read reply shapes and the failure texts.
namespace ReplyReading {

inline const QString kJson = QStringLiteral("application/json");
inline const QString kUnreadable = QStringLiteral("数据解析失败");

// The reply bytes as a JSON object; anything else (not JSON, an array, an
// empty body) throws "数据解析失败" without detail.
QJsonObject object(const QByteArray &bytes);
// A value handed back by APIClient::jsonAny: the object, else "数据解析失败".
QJsonObject object(const QJsonValue &value);

// A compact JSON text of the object.
QByteArray body(const QJsonObject &object);

// Throws the server's message, or `fallback` when that is empty.
[[noreturn]] void refuse(const QString &message, const QString &fallback);

// "success" present and JSON false or a number equal to 0.
bool saysFalse(const QJsonObject &object);
// "success" present and exactly the JSON boolean false.
bool isFalse(const QJsonObject &object);
// "message" when it is a JSON string (even empty), else `fallback`.
QString messageOr(const QJsonObject &object, const QString &fallback);

// An array whose every element is an object; anything else gives none.
std::optional<QList<QJsonObject>> objects(const QJsonValue &value);

// Refuses, before anything is sent, a body holding a number that is not
// finite: the JSON writer would turn it into null.
void requireFinite(const QJsonObject &object);

} // namespace ReplyReading
