#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class JsonScalar;

// Lenient readers for the server's loosely typed JSON. None of them fails:
// every unreadable value gives the reader's default.
//
// Keyed readers (`Lenient::`) read one key of a JSON object that a record
// decodes from; `PJ::` reads values taken out of untyped JSON objects and holds
// the date parsers and the date and price texts the screens show.
namespace Lenient {

// A JSON string as is; an integral number as its decimal text; another number
// as the text of its whole value when that fits 64 bits, else its shortest
// round-trip text (a number that is not finite gives `def`).
QString str(const QJsonObject &obj, QStringView key, const QString &def = {});
// An integral number as is; another finite number truncated toward zero when
// it fits; a strict decimal text. Booleans, null, arrays and objects: `def`.
qint64 integer(const QJsonObject &obj, QStringView key, qint64 def = 0);
qint64 int64(const QJsonObject &obj, QStringView key, qint64 def = 0);
// A boolean as is; an integral number (not 0 is true); a text is true when it
// is "true", "1" or "yes" in any case and false otherwise.
bool boolean(const QJsonObject &obj, QStringView key, bool def = false);

// The same rules applied to one value (undefined = a missing key).
QString str(const QJsonValue &v, const QString &def = {});
qint64 integer(const QJsonValue &v, qint64 def = 0);
bool boolean(const QJsonValue &v, bool def = false);
// And to a value read in place inside its document (an object's iterator).
QString str(QJsonValueConstRef v, const QString &def = {});
qint64 integer(QJsonValueConstRef v, qint64 def = 0);
bool boolean(QJsonValueConstRef v, bool def = false);
// And to a value read straight from the bytes (JsonReader).
QString str(const JsonScalar &v, const QString &def = {});
qint64 integer(const JsonScalar &v, qint64 def = 0);
bool boolean(const JsonScalar &v, bool def = false);

// Strict decimal integer: optional sign, one or more ASCII digits, nothing
// else; outside the signed 64-bit range fails.
std::optional<qint64> parseStrictInt(QStringView text);

// A double converted to an integer only when it is finite and in range.
std::optional<qint64> toInt64(double d);

} // namespace Lenient

namespace PJ {

// A text as is; a number (booleans included) as its plain decimal text;
// anything else the empty text.
QString str(const QJsonValue &v);
// A whole number that fits as is, another number truncated, a strict decimal
// text; anything else 0.
qint64 integer(const QJsonValue &v);
// A boolean as is, a whole number (not 0 is true); anything else `def`.
bool boolean(const QJsonValue &v, bool def);
// A number (booleans included); a text in the C locale's floating syntax that
// is used up whole; anything else 0.
double dbl(const QJsonValue &v);
// Whole amounts without decimals, others with two ("%.2f"), in the C
// locale's notation whatever the process locale; not finite: the empty text.
QString price(double amount);

// The server's date forms (ISO 8601 with and without fraction and zone,
// "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss[.SSSSSS]" as local time).
std::optional<QDateTime> parseDate(const QString &text);
// "yyyy-MM-dd HH:mm" in local time; unparsed input with every "T" as a blank.
QString dateTimeText(const QString &text);
// "今天 HH:mm", "明天 HH:mm", "昨天 HH:mm", "M月d日 HH:mm", "yyyy年M月d日 HH:mm".
QString dateText(const QString &text);
// The same with an explicit "now", for tests.
QString dateText(const QString &text, const QDateTime &now);

} // namespace PJ
