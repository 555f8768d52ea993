/*
 * Builds image-folder and image records from the server's JSON objects through the PJ readers.
 * Those readers never fail: a bool becomes 1 or 0, a number is truncated or written as text, and
 * anything unreadable becomes 0 or empty. The qHash overloads cover every field the defaulted
 * operator== compares, so equal records hash alike.
 */
#include "Models/ImagePack.h"

#include "Models/Lenient.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

ImagePack ImagePack::fromJson(const QJsonObject &obj)
{
    ImagePack p;
    p.id = PJ::integer(obj.value("id"_L1));
    p.name = PJ::str(obj.value("name"_L1));
    p.description = PJ::str(obj.value("description"_L1));
    p.imageCount = PJ::integer(obj.value("image_count"_L1));
    p.materialCount = PJ::integer(obj.value("material_count"_L1));
    p.coverURL = PJ::str(obj.value("cover_url"_L1));
    const QJsonValue previews = obj.value("previews"_L1);
    // A "previews" value that is not an array is ignored and leaves the list empty.
    if (previews.isArray()) {
        for (const QJsonValue &element : previews.toArray()) {
            QString text = PJ::str(element);
            // Elements that give no text are dropped, whether they are objects, null or empty
            // strings.
            if (!text.isEmpty())
                p.previews.append(std::move(text));
        }
    }
    return p;
}

ImagePackItem ImagePackItem::fromJson(const QJsonObject &obj)
{
    ImagePackItem i;
    i.id = PJ::integer(obj.value("id"_L1));
    i.packId = PJ::integer(obj.value("pack_id"_L1));
    i.imageURL = PJ::str(obj.value("image_url"_L1));
    i.thumbURL = PJ::str(obj.value("thumb_url"_L1));
    // If there is no thumbnail address, the full image address takes its place, so thumbURL is
    // only empty when both are empty.
    if (i.thumbURL.isEmpty())
        i.thumbURL = i.imageURL;
    i.name = PJ::str(obj.value("original_name"_L1));
    i.fileSize = PJ::integer(obj.value("file_size"_L1));
    i.width = PJ::integer(obj.value("width"_L1));
    i.height = PJ::integer(obj.value("height"_L1));
    i.usedCount = PJ::integer(obj.value("used_count"_L1));
    const qint64 prompt = PJ::integer(obj.value("prompt_id"_L1));
    // A prompt id of 0, a negative one or a missing one leaves promptId unset.
    if (prompt > 0)
        i.promptId = prompt;
    return i;
}

size_t qHash(const ImagePack &pack, size_t seed)
{
    // Every member is hashed, in the order the struct declares them.
    return qHashMulti(seed, pack.id, pack.name, pack.description, pack.imageCount, pack.materialCount, pack.coverURL,
                      pack.previews);
}

size_t qHash(const ImagePackItem &item, size_t seed)
{
    // An absent prompt hashes apart from every present one (0 never is).
    const qint64 prompt = item.promptId.value_or(0);
    return qHashMulti(seed, item.id, item.packId, item.imageURL, item.thumbURL, item.name, item.fileSize, item.width,
                      item.height, item.usedCount, item.promptId.has_value(), prompt);
}
