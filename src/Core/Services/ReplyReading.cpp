/*
 * Turns reply bytes or values into JSON objects, reads the "success" flag at two levels of
 * strictness, and checks outgoing bodies. Every failure surfaces as an APIError carrying a fixed
 * text or the server's message.
 */
#include "Core/Services/ReplyReading.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace ReplyReading {

QJsonObject object(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error and valid JSON that is not an object, such as an array, give the same text;
    // the parser's detail is dropped.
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
    throw APIError(message.isEmpty() ? fallback : message);
}

bool saysFalse(const QJsonObject &object)
{
    const QJsonValue success = object.value(QLatin1String("success"));
    // A boolean success is read directly; a string such as "false" is never read as false.
    if (success.isBool())
        return !success.toBool();
    // Numbers count too: 0 is false, any other number, such as 1 or -1, is not.
    if (success.isDouble())
        return success.toDouble() == 0.0;
    return false;
}

bool isFalse(const QJsonObject &object)
{
    const QJsonValue success = object.value(QLatin1String("success"));
    return success.isBool() && !success.toBool();
}

QString messageOr(const QJsonObject &object, const QString &fallback)
{
    const QJsonValue message = object.value(QLatin1String("message"));
    return message.isString() ? message.toString() : fallback;
}

std::optional<QList<QJsonObject>> objects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One non-object element rejects the whole array rather than being skipped; for example
        // [{}, 3] gives none, while [] gives an empty list.
        if (!element.isObject())
            return std::nullopt;
        out.append(element.toObject());
    }
    return out;
}

namespace {

// Recurses through arrays and objects; strings, booleans and null count as finite. For example
// {"a":[1, inf]} fails at the inner element.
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

void requireFinite(const QJsonObject &object)
{
    if (!finite(object))
        throw APIError(QStringLiteral("金额或数量无效"));
}

} // namespace ReplyReading
