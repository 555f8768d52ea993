#pragma once

#include <QList>
#include <QString>

#include <utility>

// The two helpers every endpoint uses to put outside text into a request
// address. No endpoint glues raw ids or texts into a path or a query.
//
//   QString path = u"/api/v1/items/"_s + RequestPath::segment(itemId) + u"/offline"_s;
//   QString path = u"/api/v1/search?q="_s + RequestPath::queryValue(text);
//
// Values passed through the `query` map of `APIClient::send` are encoded by
// the client itself; these helpers are for text written into the path.
namespace RequestPath {

// One path segment: everything but the unreserved characters (letters,
// digits, "-", ".", "_", "~") is percent-encoded as UTF-8, so "/", "?", "#"
// and "%" can never change the address. An empty id, "." and ".." are
// refused with an APIError ("请求参数无效"), since they would name another
// resource.
QString segment(const QString &id);
// The same for an integer id.
QString segment(qint64 id);

// A query name or value fully percent-encoded ("&", "=", "+", "#", "%" and
// blanks included), for query text written into the path.
QString queryValue(const QString &value);

// "name=value&name=value" with every name and value fully encoded, in the
// given order (without the leading "?").
QString queryText(const QList<std::pair<QString, QString>> &items);

// Keeps letters, marks and numbers of any script (so Chinese text stays
// readable) and the characters of `alsoKept`; every other character becomes
// the upper-case percent escapes of its UTF-8 bytes. Used for the device-name
// header and the thumbnail path.
QByteArray keepLettersMarksNumbers(const QString &text, QStringView alsoKept = {});

} // namespace RequestPath
