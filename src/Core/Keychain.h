#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The application's own store for secrets: a small text map sealed with
// AES-256-GCM in "secure-store.bin" in the application-data folder, under a
// key derived from this machine's id. One process-wide lock; each change is
// one cycle of lock, load, change, save and unlock.
namespace Keychain {

std::optional<QString> get(const QString &key);
// `std::nullopt` removes the key.
void set(const QString &key, const std::optional<QString> &value);

// The store file's path (the folder is created when missing).
QString filePath();

// Forgets the in-memory copy so the next access reads the file again (tests).
void resetCacheForTesting();

} // namespace Keychain
