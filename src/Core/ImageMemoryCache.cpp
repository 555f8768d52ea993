/*
 * Bounded least-recently-used picture cache: a list holds the entries most recent first, and a
 * hash maps each key to its list node, so lookups, promotions and removals never search the list.
 * Trimming evicts from the back.
 */
#include "Core/ImageMemoryCache.h"

ImageMemoryCache::ImageMemoryCache(int maxEntries, qint64 maxBytes)
    : m_maxEntries(maxEntries)
    , m_maxBytes(maxBytes)
{
}

RemoteImage ImageMemoryCache::find(const QString &key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return {};
    // splice relinks the node to the front, and the iterator kept in the index stays valid.
    m_order.splice(m_order.begin(), m_order, it.value());
    return m_order.front().image;
}

void ImageMemoryCache::insert(const QString &key, const RemoteImage &image)
{
    if (image.isNull())
        return;
    remove(key);
    m_order.push_front(Entry{key, image});
    m_index.insert(key, m_order.begin());
    m_bytes += image.byteCost();
    trim();
}

void ImageMemoryCache::remove(const QString &key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    m_bytes -= it.value()->image.byteCost();
    m_order.erase(it.value());
    m_index.erase(it);
}

void ImageMemoryCache::clear()
{
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

void ImageMemoryCache::trim()
{
    // The size check keeps the front entry even when it alone is over the bytes, e.g. a 300 MiB
    // picture under a 256 MiB bound.
    while (m_order.size() > 1
           && (qsizetype(m_order.size()) > m_maxEntries || m_bytes > m_maxBytes)) {
        const Entry &last = m_order.back();
        m_bytes -= last.image.byteCost();
        m_index.remove(last.key);
        m_order.pop_back();
    }
}
