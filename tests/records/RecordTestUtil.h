#pragma once

#include "Models/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVariant>

#include <functional>

// Small helpers shared by the record tests.
namespace RecordTest {

// Parses a JSON object literal written in a test table; fails the test when
// the literal itself is broken.
inline QJsonObject object(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("broken test literal: %s", json.constData());
    return doc.object();
}

inline QJsonValue value(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
    if (!doc.isArray())
        qFatal("broken test literal: %s", json.constData());
    return doc.array().at(0);
}

// A record that can also be read in one pass straight from the bytes
// (`T::read(JsonReader &)`) must read each table row exactly as the parsed
// form does.
template<class T>
void checkOnePassRead(const QByteArray &json, const T &parsed)
{
    if constexpr (requires(JsonReader &r) { T::read(r); }) {
        JsonReader reader(json);
        const T read = T::read(reader);
        QVERIFY2(reader.finish(), json.constData());
        QVERIFY2(read == parsed, json.constData());
    }
}

// Field readers of a record by name, so one table can check any field.
template<class T>
using Fields = QHash<QString, std::function<QVariant(const T &)>>;

} // namespace RecordTest

// Table columns shared by the field tests: the JSON object, the field's name
// and the value it must read as.
#define RECORD_FIELD_COLUMNS()                                                                     \
    QTest::addColumn<QByteArray>("json");                                                          \
    QTest::addColumn<QString>("field");                                                            \
    QTest::addColumn<QVariant>("expected")

#define RECORD_CHECK_FIELD(Type, fields)                                                           \
    do {                                                                                           \
        QFETCH(QByteArray, json);                                                                  \
        QFETCH(QString, field);                                                                    \
        QFETCH(QVariant, expected);                                                                \
        const Type record = Type::fromJson(RecordTest::object(json));                              \
        RecordTest::checkOnePassRead(json, record);                                                \
        QVERIFY2((fields).contains(field), qPrintable(QStringLiteral("no reader for ") + field));  \
        QCOMPARE((fields).value(field)(record), expected);                                         \
    } while (false)
