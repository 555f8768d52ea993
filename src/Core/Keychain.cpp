#include "Core/Keychain.h"

#include "Core/SealKitLoader.h"
#include "Platform/MachineId.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace Keychain {

namespace {

using Map = QMap<QString, QString>;

struct State {
    std::mutex lock;
    std::optional<Map> cache;
    // Set when a bad file could not be moved aside: it is then kept as it is
    // and changes live in memory only, rather than replacing it.
    bool writesBlocked = false;
    int fileWrites = 0;
};

State &state()
{
    static State s;
    return s;
}

QByteArray currentKey()
{
    return deriveKey(MachineId::current());
}

// The plaintext: one JSON object whose values are all texts.
std::optional<Map> decodeMap(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    Map map;
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QByteArray encodeMap(const Map &map)
{
    QJsonObject obj;
    for (auto it = map.begin(); it != map.end(); ++it)
        obj.insert(it.key(), it.value());
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

// Moves a store file that cannot be used out of the way under a new,
// time-stamped name beside it. False when it stays where it is.
bool moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".bad-") + stamp;
    for (int n = 1; n < 100; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(target))
            continue;
        return QFile::rename(path, target);
    }
    return false;
}

enum class ReadResult { Missing, Bad, Read };

ReadResult readFile(const QString &path, Map &out)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ReadResult::Bad;
    const QByteArray combined = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadResult::Bad;
    const auto plaintext = open(combined, currentKey());
    if (!plaintext)
        return ReadResult::Bad;
    auto map = decodeMap(*plaintext);
    if (!map)
        return ReadResult::Bad;
    out = std::move(*map);
    return ReadResult::Read;
}

// Only with the lock held.
Map &load()
{
    State &s = state();
    if (s.cache)
        return *s.cache;
    Map map;
    const QString path = filePath();
    if (path.isEmpty()) {
        s.writesBlocked = true;
    } else if (readFile(path, map) == ReadResult::Bad) {
        map.clear();
        if (!moveAside(path))
            s.writesBlocked = true;
    }
    s.cache = std::move(map);
    return *s.cache;
}

// Only with the lock held. The change is visible in this process at once;
// a failure to write it leaves the file as it was.
void save(const Map &map)
{
    State &s = state();
    s.cache = map;
    if (s.writesBlocked)
        return;
    const QString path = filePath();
    if (path.isEmpty())
        return;
    const auto sealed = seal(encodeMap(map), currentKey());
    if (!sealed)
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(*sealed) != sealed->size()) {
        file.cancelWriting();
        return;
    }
    if (file.commit())
        ++s.fileWrites;
}

} // namespace

QByteArray deriveKey(const QString &machineId)
{
    const QByteArray text = QByteArray(kKeyContext) + machineId.toUtf8();
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// AES-256-GCM comes from the sealing library, loaded on the first call.
std::optional<QByteArray> seal(const QByteArray &plaintext, const QByteArray &key)
{
    const SealKitLoader::Functions kit = SealKitLoader::functions();
    if (!kit.seal)
        return std::nullopt;
    return kit.seal(plaintext, key);
}

std::optional<QByteArray> open(const QByteArray &combined, const QByteArray &key)
{
    const SealKitLoader::Functions kit = SealKitLoader::functions();
    if (!kit.open)
        return std::nullopt;
    return kit.open(combined, key);
}

QString filePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        return {};
    QDir().mkpath(dir); // a failure shows later as a failed read or write
    return QDir(dir).filePath(QString::fromLatin1(kFileName));
}

std::optional<QString> get(const QString &key)
{
    State &s = state();
    std::lock_guard guard(s.lock);
    const Map &map = load();
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

void set(const QString &key, const std::optional<QString> &value)
{
    State &s = state();
    std::lock_guard guard(s.lock);
    Map map = load();
    if (value)
        map.insert(key, *value);
    else
        map.remove(key);
    save(map);
}

void setMany(const QList<std::pair<QString, std::optional<QString>>> &changes)
{
    State &s = state();
    std::lock_guard guard(s.lock);
    Map map = load();
    for (const auto &[key, value] : changes) {
        if (value)
            map.insert(key, *value);
        else
            map.remove(key);
    }
    save(map);
}

int fileWritesForTesting()
{
    State &s = state();
    std::lock_guard guard(s.lock);
    return s.fileWrites;
}

void resetCacheForTesting()
{
    State &s = state();
    std::lock_guard guard(s.lock);
    s.cache.reset();
    s.writesBlocked = false;
}

} // namespace Keychain
