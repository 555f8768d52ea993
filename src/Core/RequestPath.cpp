#include "Core/RequestPath.h"

#include "Core/APIError.h"

#include <QUrl>

namespace RequestPath {

QString segment(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw APIError(QStringLiteral("请求参数无效"));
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

} // namespace RequestPath
