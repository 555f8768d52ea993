#pragma once

#include "Core/RemoteImage.h"

#include <QHash>
#include <QString>

#include <list>

// The decoded pictures kept in memory, by key, least recently used first out.
// Bounded by a number of entries and by their bytes: the byte bound stands in
// for the eviction under memory pressure that the desktop does not tell us
// about. The newest entry always stays, even when it alone is over the bytes.
class ImageMemoryCache
{
public:
    ImageMemoryCache(int maxEntries, qint64 maxBytes);

    // The picture under `key` (null when absent); a hit makes it the most
    // recently used.
    RemoteImage find(const QString &key);
    bool contains(const QString &key) const { return m_index.contains(key); }
    // Stores (or replaces) an entry and evicts the oldest over the bounds.
    void insert(const QString &key, const RemoteImage &image);
    void remove(const QString &key);
    void clear();

    int count() const { return int(m_index.size()); }
    qint64 bytes() const { return m_bytes; }
    int maxEntries() const { return m_maxEntries; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    struct Entry {
        QString key;
        RemoteImage image;
    };
    using List = std::list<Entry>;

    void trim();

    List m_order; // most recently used first
    QHash<QString, List::iterator> m_index;
    int m_maxEntries;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
};
