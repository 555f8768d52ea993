#pragma once

#include <QtGlobal>

class QNetworkDiskCache;
class QObject;

// The HTTP cache of the process's plain loaders (server images and other
// downloads without a token): one QNetworkDiskCache per loader, all in the
// same folder ("http" in the caches location) and of the size the
// application set at start-up (400 MiB on disk). Decoded images are held in
// memory by the image cache, not here; the memory figure is kept for it.
namespace URLCache {

inline constexpr qint64 kDefaultMemoryBytes = 40LL * 1024 * 1024;
inline constexpr qint64 kDefaultDiskBytes = 400LL * 1024 * 1024;

// Sets the sizes; called once at start-up, before any loader asks.
void configure(qint64 memoryBytes, qint64 diskBytes);
qint64 memoryCapacity();
qint64 diskCapacity();

// A disk cache of the configured size for one loader (owned by `parent`).
QNetworkDiskCache *create(QObject *parent);

} // namespace URLCache
