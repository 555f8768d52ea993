#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>

// One value read by JsonReader: a text, a number, a boolean or null as it
// stands in the bytes (a text is decoded only when asked for), or the mere
// kind of an object or array that was stepped over. It answers the questions
// the lenient readers ask of a QJsonValue, with the same answers: a number
// written without fraction or exponent that fits 64 bits, or whose value is
// whole and fits, is an integer; every other number is a double.
class JsonScalar
{
public:
    QJsonValue::Type type() const { return m_type; }
    bool isString() const { return m_type == QJsonValue::String; }
    bool isDouble() const { return m_type == QJsonValue::Double; }
    bool isBool() const { return m_type == QJsonValue::Bool; }
    bool isNull() const { return m_type == QJsonValue::Null; }
    bool isObject() const { return m_type == QJsonValue::Object; }
    bool isArray() const { return m_type == QJsonValue::Array; }
    bool isUndefined() const { return m_type == QJsonValue::Undefined; }

    bool toBool(bool def = false) const { return m_type == QJsonValue::Bool ? m_bool : def; }
    // An integer as is; a double with a whole value that fits; else `def`.
    qint64 toInteger(qint64 def = 0) const;
    double toDouble(double def = 0) const;
    // The decoded text of a string; anything else gives `def`.
    QString toString(const QString &def = {}) const;
    // The text's bytes compared with an ASCII word, without decoding.
    bool textEquals(QLatin1StringView word) const;

private:
    friend class JsonReader;

    QJsonValue::Type m_type = QJsonValue::Undefined;
    bool m_bool = false;
    bool m_isInteger = false;
    bool m_escaped = false; // the text holds escapes
    bool m_ascii = true;    // the text's bytes are all ASCII
    qint64 m_integer = 0;
    double m_double = 0;
    const char *m_text = nullptr; // between the quotes, undecoded
    qsizetype m_size = 0;
};

// A strict, forward-only JSON reader over UTF-8 bytes, for the large replies
// that are decoded straight into records without building a QJsonDocument
// first. It reads standard JSON (RFC 8259) only, with a top-level object or
// array, and gives up (failed()) at the first thing it does not take: a
// syntax error, invalid UTF-8, a text with an unknown escape, a key with an
// escape, a number out of the double range, nesting deeper than 64 levels,
// and whatever its caller refuses through fail() (a key seen twice). A
// caller that sees failed() decodes the same bytes through QJsonDocument
// instead, which then gives the very records or the very error it always
// gave: everything this reader takes, QJsonDocument takes the same way.
//
//   JsonReader r(bytes);
//   if (r.enterObject()) {
//       QLatin1StringView key;
//       while (r.nextKey(key)) {
//           if (key == "total"_L1) total = Lenient::integer(r.value(), 0);
//           else r.skip();
//       }
//   }
//   if (!r.finish()) ... decode the general way ...
class JsonReader
{
public:
    explicit JsonReader(QByteArrayView bytes);

    // The kind of the next value (white space skipped): Object, Array,
    // String, Double, Bool or Null; Undefined after a failure or at bad input.
    QJsonValue::Type peek();

    // Steps into the object (array) that is the next value; false, and the
    // reader failed, when the next value is something else.
    bool enterObject();
    bool enterArray();
    // The next key of the object entered last, positioned at its value;
    // false at the object's end (which is stepped over) or after a failure.
    // The key's bytes stay valid as long as the reader's.
    bool nextKey(QLatin1StringView &key);
    // Positions at the next element of the array entered last; false at the
    // array's end (stepped over) or after a failure.
    bool nextElement();

    // Reads the next value: a scalar as it is, an object or array stepped
    // over (only its kind is kept).
    JsonScalar value();
    // Steps over the next value, checking it all the same.
    void skip();

    // Gives up: the caller met something it leaves to the general decoder.
    void fail();
    bool failed() const { return m_failed; }
    // True when nothing failed and only white space is left.
    bool finish();

    // Nesting the reader takes; deeper input makes it give up.
    static constexpr int kMaxDepth = 64;

private:
    void skipSpace();
    bool readString(JsonScalar &out);
    bool readNumber(JsonScalar &out);
    bool readWord(const char *word, qsizetype size);
    bool enter(char open);
    bool next(char close);

    const char *m_p;
    const char *m_end;
    bool m_failed = false;
    int m_depth = 0;
    std::uint64_t m_first = 0; // bit n: level n has had no member yet
};
