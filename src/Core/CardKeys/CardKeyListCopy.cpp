/*
 * Stores card-key rows on disk only in sealed form. write encodes the rows as compact JSON, seals
 * them with a key derived from this machine's id, and hands the result to DiskCache. read reverses
 * these steps, and any failing step (missing entry, failed open, bad JSON) returns nothing.
 */
#include "Core/CardKeys/CardKeyListCopy.h"

#include "Core/DiskCache.h"
#include "Core/Keychain.h"
#include "Models/RecordJson.h"
#include "Platform/MachineId.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace CardKeyListCopy {

namespace {

QByteArray listCopyKey()
{
    // The key is derived once per process and reused by every seal and open after that.
    static const QByteArray key = Keychain::deriveKey(MachineId::current());
    return key;
}

} // namespace

QByteArray encode(const QList<CardKey> &rows)
{
    QJsonArray array;
    for (const CardKey &row : rows)
        array.append(row.toCacheJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<CardKey>> decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A parse error or a top-level value that is not an array rejects the whole copy.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const std::optional<QJsonArray> objects = RecordJson::objectArray(doc.array());
    if (!objects)
        return std::nullopt;
    QList<CardKey> rows;
    rows.reserve(objects->size());
    for (const QJsonValue &v : *objects)
        rows.append(CardKey::fromJson(v.toObject()));
    return rows;
}

QByteArray seal(const QByteArray &plain)
{
    // A failed seal becomes an empty array, which write treats as a reason to store nothing.
    return Keychain::seal(plain, listCopyKey()).value_or(QByteArray());
}

std::optional<QByteArray> open(const QByteArray &sealed)
{
    return Keychain::open(sealed, listCopyKey());
}

void write(const QString &key, const QList<CardKey> &rows)
{
    const QByteArray sealed = seal(encode(rows));
    if (sealed.isEmpty())
        return; // nothing in clear, ever
    DiskCache::write(key, sealed);
}

std::optional<QList<CardKey>> read(const QString &key)
{
    const std::optional<QByteArray> sealed = DiskCache::read(key);
    if (!sealed)
        return std::nullopt;
    const std::optional<QByteArray> plain = open(*sealed);
    if (!plain)
        return std::nullopt;
    // Opening succeeded, so a failure here can only come from the decrypted JSON.
    return decode(*plain);
}

} // namespace CardKeyListCopy
