/*
 * Encodes outside text for request addresses: segment and queryValue percent-encode fully,
 * queryText joins encoded pairs in order, and keepLettersMarksNumbers keeps readable characters of
 * any script while escaping the rest as UTF-8 bytes.
 */
#include "Core/RequestPath.h"

#include "Core/APIError.h"

#include <QUrl>

namespace RequestPath {

QString segment(const QString &id)
{
    // "." and ".." consist of unreserved characters, so encoding would leave them unchanged.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw APIError(QStringLiteral("请求参数无效"));
    // The encoded bytes are ASCII, so fromLatin1 reads them exactly.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString segment(qint64 id)
{
    return QString::number(id);
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryText(const QList<std::pair<QString, QString>> &items)
{
    QString out;
    for (const auto &[name, value] : items) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += queryValue(name) + QLatin1Char('=') + queryValue(value);
    }
    return out;
}

QByteArray keepLettersMarksNumbers(const QString &text, QStringView alsoKept)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // A lone surrogate reads as U+FFFD and is escaped as that.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint point : codePoints) {
        const char32_t c = point;
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        bool kept = false;
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            kept = true;
            break;
        default:
            // Only characters of one UTF-16 unit can match alsoKept.
            kept = c < 0x10000 && alsoKept.contains(QChar(char16_t(c)));
        }
        if (kept) {
            out += utf8;
            continue;
        }
        // Each UTF-8 byte is escaped: "&" gives "%26", a space "%20".
        for (const char ch : utf8) {
            const auto b = static_cast<unsigned char>(ch);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

} // namespace RequestPath
