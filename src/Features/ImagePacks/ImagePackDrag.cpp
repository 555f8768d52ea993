/*
 * Encodes image ids as an "ipitem:" text, puts it behind a per-process token in drag data, and
 * reads it back only when the token matches. mimeData and idsFrom are the pair a drag uses;
 * payloadText and parsePayload handle the text part alone.
 */
#include "Features/ImagePacks/ImagePackDrag.h"

#include "Models/Lenient.h"

#include <QMimeData>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace ImagePackDrag {

QString payloadText(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return u"ipitem:"_s + parts.join(u',');
}

QList<qint64> parsePayload(const QString &text)
{
    QList<qint64> out;
    if (!text.startsWith(u"ipitem:"_s))
        return out;
    // 7 is the length of "ipitem:". For "ipitem:3,,x, 5" the parts are "3", "x" and " 5", which
    // give the ids 3 and 5.
    const QStringList parts = text.mid(7).split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const std::optional<qint64> id = Lenient::parseStrictInt(part.trimmed());
        if (id && *id > 0)
            out.append(*id);
    }
    return out;
}

QByteArray processToken()
{
    // The function-local static is made on the first call and kept for the process's life, so
    // every drag of this run carries the same token.
    static const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return token;
}

QMimeData *mimeData(const QList<qint64> &ids)
{
    auto *mime = new QMimeData;
    mime->setData(kMimeType, processToken() + '\n' + payloadText(ids).toUtf8());
    return mime;
}

QList<qint64> idsFrom(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(kMimeType))
        return {};
    const QByteArray data = mime->data(kMimeType);
    const qsizetype newline = data.indexOf('\n');
    // Data without a line break, or whose first line is another token, gives no ids.
    if (newline < 0 || data.left(newline) != processToken())
        return {};
    return parsePayload(QString::fromUtf8(data.mid(newline + 1)));
}

} // namespace ImagePackDrag
