#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The list cache: the last copy of a list (or a small record) a screen fetched,
// one file per key in the "ListCache" folder of the caches directory, so a
// screen can show something before the network answers. Opaque bytes under a
// text key; each caller owns its key and the format of its bytes. Entries are
// never removed by us; the system may empty the folder at any time, so every
// caller works without the file.
//
// A file's name is built from the session's server address, user name and the
// key: a readable tail of the three (letters, marks and digits kept, every
// other character "_") and a SHA-256 digest of the raw text, so the same key
// finds its file again after a restart, different servers or users never share
// a file, and no key can name a file outside the folder.
namespace DiskCache {

// The folder, made on first use (intermediate folders included).
QString dir();

// The entry's path for the session store's current server address and user.
QString file(const QString &key);
// The same for explicit values.
QString fileFor(const QString &serverURL, const QString &username, const QString &key);
// Only the file name (no folder) for explicit values.
QString fileName(const QString &serverURL, const QString &username, const QString &key);

// Works out the path now, on the calling thread, then writes the bytes
// atomically in the background. Writes are applied in call order, so the last
// call wins. Errors are ignored.
void write(const QString &key, const QByteArray &data);

// Deletes the entry of the current session, after every write of it handed
// over before; a read in between already finds nothing.
void remove(const QString &key);

// Reads the entry of the current session: the last write of that key, also
// while it is still on its way to disk; none when there is no usable file.
std::optional<QByteArray> read(const QString &key);

// When the entry of the current session was last written: the file's time,
// now for a write still on its way; none when there is no entry.
std::optional<QDateTime> writtenAt(const QString &key);

// Blocks until every write handed over so far has been applied (tests and
// shutdown).
void flush();

} // namespace DiskCache
