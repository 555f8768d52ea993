/*
 * Stores the two cache sizes for the process, each clamped to zero or more, and builds disk caches
 * that share one folder and take the disk size current when each is created.
 */
#include "Core/URLCache.h"

#include <QDir>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace {
qint64 s_memory = URLCache::kDefaultMemoryBytes;
qint64 s_disk = URLCache::kDefaultDiskBytes;
} // namespace

namespace URLCache {

void configure(qint64 memoryBytes, qint64 diskBytes)
{
    s_memory = qMax<qint64>(0, memoryBytes);
    s_disk = qMax<qint64>(0, diskBytes);
}

qint64 memoryCapacity()
{
    return s_memory;
}

qint64 diskCapacity()
{
    return s_disk;
}

QNetworkDiskCache *create(QObject *parent)
{
    auto *cache = new QNetworkDiskCache(parent);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/http");
    // Creates the folder and any missing parents before the cache is pointed at it.
    QDir().mkpath(dir);
    cache->setCacheDirectory(dir);
    cache->setMaximumCacheSize(s_disk);
    return cache;
}

} // namespace URLCache
