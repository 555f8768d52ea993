#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// The application's own store for secrets: a small text map sealed with
// AES-256-GCM in "secure-store.bin" in the application-data folder, under a
// key derived from this machine's id. One process-wide lock; each change is
// one cycle of lock, load, change, save and unlock.
//
// A store file that cannot be read or opened is never written over: it is
// moved aside under a time-stamped name ("secure-store.bin.bad-<UTC time>")
// and the store starts empty, so nothing it held is lost for good.
namespace Keychain {

// Mixed in front of the machine id before hashing it into the key. Every
// build that must open files written by another keeps this text unchanged.
inline constexpr char kKeyContext[] = "Velmora:secure-store:1|";
static_assert(sizeof(kKeyContext) - 1 == 23, "the key context is 23 characters long");

inline constexpr auto kFileName = "secure-store.bin";

std::optional<QString> get(const QString &key);
// `std::nullopt` removes the key.
void set(const QString &key, const std::optional<QString> &value);
// Several keys in one cycle and one file write, so they are stored together
// or not at all (the access and refresh tokens always go as a pair).
void setMany(const QList<std::pair<QString, std::optional<QString>>> &changes);

// The store file's path (the folder is created when missing); empty when the
// system reports no application-data folder.
QString filePath();

// Forgets the in-memory copy so the next access reads the file again (tests).
void resetCacheForTesting();
// How many times the store file was written since start (tests).
int fileWritesForTesting();

// The sealing itself, exposed so tests can build files as another machine
// would: the 32-byte key of a machine id, and the combined form
// nonce (12 bytes) + ciphertext + tag (16 bytes).
QByteArray deriveKey(const QString &machineId);
std::optional<QByteArray> seal(const QByteArray &plaintext, const QByteArray &key);
std::optional<QByteArray> open(const QByteArray &combined, const QByteArray &key);

} // namespace Keychain
