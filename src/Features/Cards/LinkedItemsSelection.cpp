/*
 * Keeps the edited id list, a count of occurrences per id, and two change counters measured
 * against the baseline set by load. load and assign rebuild the counts through recount. append and
 * removeAt adjust them through countIn and countOut, so each edit costs one hash update instead of
 * a rescan. m_count holds exactly the ids present in m_ids, with their multiplicities and no zero
 * entries.
 */
#include "Features/Cards/LinkedItemsSelection.h"

void LinkedItemsSelection::load(const QStringList &ids)
{
    m_original = ids;
    m_originalCount.clear();
    for (const QString &id : ids)
        ++m_originalCount[id];
    assign(ids);
}

void LinkedItemsSelection::assign(const QStringList &ids)
{
    m_ids = ids;
    recount();
}

void LinkedItemsSelection::recount()
{
    m_count.clear();
    m_count.reserve(m_ids.size());
    m_added = 0;
    for (const QString &id : std::as_const(m_ids)) {
        ++m_count[id];
        // added counts occurrences, not ids: an id missing from the baseline that is assigned
        // twice adds 2.
        if (!m_originalCount.contains(id))
            ++m_added;
    }
    m_removed = 0;
    for (auto it = m_originalCount.cbegin(); it != m_originalCount.cend(); ++it) {
        // A vanished baseline id counts once per baseline occurrence; e.g. baseline [a, a, b] and
        // list [b] give removed 2.
        if (!m_count.contains(it.key()))
            m_removed += it.value();
    }
}

void LinkedItemsSelection::countIn(const QString &id)
{
    int &n = m_count[id];
    // Only the first occurrence takes back the id's baseline share of removed.
    if (n++ == 0)
        m_removed -= m_originalCount.value(id);
    if (!m_originalCount.contains(id))
        ++m_added;
}

void LinkedItemsSelection::countOut(const QString &id)
{
    const auto it = m_count.find(id);
    // An id that is not present changes nothing.
    if (it == m_count.end())
        return;
    // When the last occurrence goes, the entry is erased so contains() stays exact, and the id's
    // baseline occurrences count as removed again.
    if (--it.value() == 0) {
        m_count.erase(it);
        m_removed += m_originalCount.value(id);
    }
    if (!m_originalCount.contains(id))
        --m_added;
}

bool LinkedItemsSelection::append(const QString &id)
{
    if (m_count.contains(id))
        return false;
    m_ids.append(id);
    countIn(id);
    return true;
}

qsizetype LinkedItemsSelection::firstIndexOf(const QString &id) const
{
    const int n = m_count.value(id);
    if (n == 0)
        return -1;
    // A single occurrence is found from the end: that is where the ids linked
    // during this edit sit.
    return n == 1 ? m_ids.lastIndexOf(id) : m_ids.indexOf(id);
}

void LinkedItemsSelection::removeAt(qsizetype i)
{
    const QString id = m_ids.at(i);
    m_ids.removeAt(i);
    countOut(id);
}

QList<qsizetype> LinkedItemsSelection::positionsOf(const QString &id) const
{
    QList<qsizetype> out;
    const int n = m_count.value(id);
    // Stops once all n occurrences are found, leaving the rest of the list unscanned.
    for (qsizetype i = 0; i < m_ids.size() && out.size() < n; ++i) {
        if (m_ids.at(i) == id)
            out.append(i);
    }
    return out;
}
