/*
 * Keeps one conversation's messages in a list of shared message references, sorted by time and
 * free of duplicates, plus an index from message id to time and a count of own local echoes. A
 * single incoming message first tries a fast path that replaces or inserts one row and tells the
 * observer about that row. Anything else goes through the full merge, which rebuilds the list and
 * the index between the observer's reset notifications. The full merge replaces messages by id,
 * lets an own server message take the row of a matching local echo, drops duplicates keeping the
 * later copy, and stable-sorts by time. Paging state, time marks, read marks and the poll test for
 * unconfirmed own messages all read from that list.
 */
#include "Features/Chat/ChatTimeline.h"

#include <QHashFunctions>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The timeline treats an own message whose id starts with "local-" as a local echo.
bool isEcho(const ChatMessage &m) { return m.isSelf && m.messageId.startsWith("local-"_L1); }

// |a − b| without overflow, for any two times.
quint64 distance(qint64 a, qint64 b)
{
    // The subtraction is done in unsigned arithmetic, which wraps, so even a = INT64_MAX and b =
    // INT64_MIN give 2^64 − 1 without signed overflow.
    return a >= b ? quint64(a) - quint64(b) : quint64(b) - quint64(a);
}

bool echoMatches(const ChatMessage &held, const ChatMessage &m)
{
    // An echo matches a server message when text and type are equal and the times lie strictly
    // less than kEchoWindowMs apart.
    return isEcho(held) && held.text == m.text && held.type == m.type
           && distance(held.time, m.time) < quint64(ChatTimeline::kEchoWindowMs);
}

// The key of a message without id. The text itself is compared, not a hash
// of it, so two different texts never collapse into one.
struct AnonKey
{
    qint64 time = 0;
    bool self = false;
    QString text;
    friend bool operator==(const AnonKey &, const AnonKey &) = default;
};

// This hash lets AnonKey serve as the key of the QSet used in the duplicate pass; equal keys hash
// equally because all three fields feed both.
size_t qHash(const AnonKey &k, size_t seed = 0) { return qHashMulti(seed, k.time, k.self, k.text); }

// Used by a stable sort, so messages with equal times keep the order the merge left them in.
bool byTime(const MessageRef &a, const MessageRef &b) { return a->time < b->time; }

} // namespace

qsizetype ChatTimeline::rowOf(const QString &messageId) const
{
    // Messages without an id are not in the index, so they cannot be found by id.
    if (messageId.isEmpty())
        return -1;
    const auto it = m_timeOfId.constFind(messageId);
    if (it == m_timeOfId.cend())
        return -1;
    // The index gives the time, and only the rows with that time are scanned.
    return findInTimeRange(*it, [&](const ChatMessage &c) { return c.messageId == messageId; });
}

QList<MessageRef> ChatTimeline::mergedRefs(const QList<MessageRef> &held, const QList<MessageRef> &incoming)
{
    QList<MessageRef> working = held;
    working.reserve(held.size() + incoming.size());

    // Lowest index of every id, and the indices of own local echoes (ascending).
    QHash<QString, qsizetype> first;
    first.reserve(working.size() + incoming.size());
    std::vector<qsizetype> echoes;
    // The ascending scan records each id's lowest index and fills the echo list in ascending
    // order.
    for (qsizetype i = 0; i < working.size(); ++i) {
        const ChatMessage &m = *working.at(i);
        if (!m.messageId.isEmpty() && !first.contains(m.messageId))
            first.insert(m.messageId, i);
        if (isEcho(m))
            echoes.push_back(i);
    }
    // Inserting at the lower bound keeps the echo list ascending, so echoes are matched in row
    // order.
    auto noteEcho = [&](qsizetype i) {
        if (isEcho(*working.at(i)))
            echoes.insert(std::lower_bound(echoes.begin(), echoes.end(), i), i);
    };

    for (const MessageRef &ref : incoming) {
        const ChatMessage &m = *ref;
        if (!m.messageId.isEmpty()) {
            const auto it = first.constFind(m.messageId);
            if (it != first.cend()) {
                const qsizetype i = *it;
                // A message with a known id overwrites the row of the id's first occurrence. An
                // index that stays in the echo list after a non-echo replaces an echo is harmless,
                // because echoMatches checks isEcho again.
                const bool wasEcho = isEcho(*working.at(i));
                working[i] = ref;
                if (!wasEcho)
                    noteEcho(i);
                continue;
            }
        }
        bool placed = false;
        // Only own messages may take an echo's row, and the first matching echo in row order wins.
        if (m.isSelf) {
            for (auto e = echoes.begin(); e != echoes.end(); ++e) {
                const qsizetype i = *e;
                if (!echoMatches(*working.at(i), m))
                    continue;
                const QString oldId = working.at(i)->messageId;
                working[i] = ref;
                echoes.erase(e);
                noteEcho(i);
                // The echo's id may still be held further down (only in an
                // unsorted list with duplicates).
                if (first.value(oldId, -1) == i) {
                    first.remove(oldId);
                    for (qsizetype j = i + 1; j < working.size(); ++j) {
                        if (working.at(j)->messageId == oldId) {
                            first.insert(oldId, j);
                            break;
                        }
                    }
                }
                if (!m.messageId.isEmpty())
                    first.insert(m.messageId, i);
                placed = true;
                break;
            }
        }
        if (placed)
            continue;
        // A message that matched nothing is appended here; the sort at the end puts it in place.
        working.append(ref);
        const qsizetype i = working.size() - 1;
        if (!m.messageId.isEmpty())
            first.insert(m.messageId, i);
        if (isEcho(m))
            echoes.push_back(i);
    }

    // Duplicates: the later one stays, at its own place.
    std::vector<char> keep(size_t(working.size()), 0);
    QSet<QString> ids;
    ids.reserve(working.size());
    QSet<AnonKey> anon;
    // The scan runs from the end, so the later copy of an id wins. For example, id "7" at indices
    // 2 and 5 keeps index 5. Messages without an id are compared by time, side and text.
    for (qsizetype i = working.size() - 1; i >= 0; --i) {
        const ChatMessage &m = *working.at(i);
        if (!m.messageId.isEmpty()) {
            if (ids.contains(m.messageId))
                continue;
            ids.insert(m.messageId);
        } else {
            AnonKey key{m.time, m.isSelf, m.text};
            if (anon.contains(key))
                continue;
            anon.insert(std::move(key));
        }
        keep[size_t(i)] = 1;
    }
    QList<MessageRef> out;
    out.reserve(working.size());
    for (qsizetype i = 0; i < working.size(); ++i) {
        if (keep[size_t(i)])
            out.append(working.at(i));
    }
    // Duplicates are dropped before sorting, so kept messages hold their merge order within equal
    // times.
    std::stable_sort(out.begin(), out.end(), byTime);
    return out;
}

QList<ChatMessage> ChatTimeline::merged(const QList<ChatMessage> &held, const QList<ChatMessage> &incoming)
{
    // The values are wrapped into references, merged, and copied back out.
    QList<MessageRef> h;
    h.reserve(held.size());
    for (const ChatMessage &m : held)
        h.append(MessageRef::create(m));
    QList<MessageRef> in;
    in.reserve(incoming.size());
    for (const ChatMessage &m : incoming)
        in.append(MessageRef::create(m));
    QList<ChatMessage> out;
    for (const MessageRef &r : mergedRefs(h, in))
        out.append(*r);
    return out;
}

void ChatTimeline::merge(const QList<ChatMessage> &incoming)
{
    if (incoming.isEmpty())
        return; // the held list is always sorted and free of duplicates
    // A single message tries the fast path first.
    if (incoming.size() == 1) {
        merge(incoming.first());
        return;
    }
    QList<MessageRef> refs;
    refs.reserve(incoming.size());
    for (const ChatMessage &m : incoming)
        refs.append(MessageRef::create(m));
    mergeAll(refs);
}

void ChatTimeline::merge(const ChatMessage &message)
{
    const MessageRef ref = MessageRef::create(message);
    if (!tryFastMerge(ref))
        mergeAll({ref});
}

// The index is rebuilt before timelineReset, so an observer that queries the timeline at that
// point sees the new index.
void ChatTimeline::mergeAll(const QList<MessageRef> &incoming)
{
    if (m_observer)
        m_observer->timelineAboutToReset();
    m_messages = mergedRefs(m_messages, incoming);
    rebuildIndex();
    if (m_observer)
        m_observer->timelineReset();
}

// The cases that keep the list's order apart from one row: the same id at the
// same time (replaced in place), and a new message that matches no echo and
// no held message (inserted after the messages of its time). Anything else
// takes the full merge.
bool ChatTimeline::tryFastMerge(const MessageRef &ref)
{
    const ChatMessage &m = *ref;
    if (!m.messageId.isEmpty()) {
        const auto it = m_timeOfId.constFind(m.messageId);
        if (it != m_timeOfId.cend()) {
            // A known id at a different time would have to move to another row, so the full merge
            // handles it.
            if (*it != m.time)
                return false;
            const qsizetype row =
                findInTimeRange(m.time, [&](const ChatMessage &c) { return c.messageId == m.messageId; });
            if (row < 0)
                return false;
            // The echo count changes by the difference between the two rows: an echo replaced by a
            // server message gives 0 − 1 = −1.
            m_echoes += qsizetype(isEcho(m)) - qsizetype(isEcho(at(row)));
            m_messages[row] = ref;
            if (m_observer)
                m_observer->timelineReplaced(row);
            return true;
        }
    }
    // An own message might take an echo's row, which only the full merge can decide.
    if (m.isSelf && m_echoes > 0)
        return false;
    // A message without an id that equals a held one is a duplicate, which the full merge drops.
    if (m.messageId.isEmpty()) {
        const qsizetype twin = findInTimeRange(m.time, [&](const ChatMessage &c) {
            return c.messageId.isEmpty() && c.isSelf == m.isSelf && c.text == m.text;
        });
        if (twin >= 0)
            return false;
    }
    // The new row goes after every row of the same time, the same place that appending and a
    // stable sort would give it.
    const qsizetype row = upperBound(m.time);
    if (m_observer)
        m_observer->timelineAboutToInsert(row);
    m_messages.insert(row, ref);
    if (!m.messageId.isEmpty())
        m_timeOfId.insert(m.messageId, m.time);
    if (isEcho(m))
        ++m_echoes;
    if (m_observer)
        m_observer->timelineInserted(row);
    return true;
}

qsizetype ChatTimeline::upperBound(qint64 time) const
{
    // Returns the first row whose time is later than the given time.
    const auto it = std::upper_bound(m_messages.cbegin(), m_messages.cend(), time,
                                     [](qint64 t, const MessageRef &r) { return t < r->time; });
    return it - m_messages.cbegin();
}

qsizetype ChatTimeline::findInTimeRange(qint64 time, const std::function<bool(const ChatMessage &)> &match) const
{
    // A binary search finds the first row with the given time, then a linear scan covers only the
    // rows with that exact time.
    auto it = std::lower_bound(m_messages.cbegin(), m_messages.cend(), time,
                               [](const MessageRef &r, qint64 t) { return r->time < t; });
    for (; it != m_messages.cend() && (*it)->time == time; ++it) {
        if (match(**it))
            return it - m_messages.cbegin();
    }
    return -1;
}

void ChatTimeline::rebuildIndex()
{
    // Both the index and the echo count are recomputed from the whole list after a full merge.
    m_timeOfId.clear();
    m_timeOfId.reserve(m_messages.size());
    m_echoes = 0;
    for (const MessageRef &r : std::as_const(m_messages)) {
        if (!r->messageId.isEmpty())
            m_timeOfId.insert(r->messageId, r->time);
        if (isEcho(*r))
            ++m_echoes;
    }
}

void ChatTimeline::applyPage(const ChatCursorPage<ChatMessage> &page)
{
    // The page's items are merged first; then hasMore, the cursor and the loading flag are taken
    // from the page.
    merge(page.items);
    m_hasMore = page.hasMore;
    m_cursor = page.nextCursor;
    m_loading = false;
}

bool ChatTimeline::showTime(qsizetype row) const
{
    // The first row always shows a time; a row past the end never does.
    if (row < 1)
        return true;
    if (row >= m_messages.size())
        return false;
    return showTimeBetween(at(row - 1).time, at(row).time);
}

bool ChatTimeline::showTimeBetween(qint64 previousTime, qint64 time)
{
    // A mark shows only when the time moves forward by more than kTimeMarkGapMs; equal or earlier
    // times get none.
    return time > previousTime && distance(time, previousTime) > quint64(kTimeMarkGapMs);
}

std::optional<QString> ChatTimeline::readMarkText(qint64 shownReadStatus)
{
    // A status of 0 gives no mark, 2 gives the read text, and any other value gives the unread
    // text.
    if (shownReadStatus == 0)
        return std::nullopt;
    return shownReadStatus == 2 ? u"已读"_s : u"未读"_s;
}

bool ChatTimeline::pollQualifies(const ChatMessage &m, qint64 nowMs)
{
    // Only own messages that have not failed can need polling.
    if (!m.isSelf || m.failed)
        return false;
    // A second-based time is read as seconds, as the read mark reads it.
    const qint64 sent = chatTimeMs(m.time);
    // A time ahead of the clock counts as just sent; a very old one as old.
    const qint64 age = sent > nowMs ? -1 : qint64(std::min<quint64>(distance(nowMs, sent), quint64(kPollWindowMs)));
    // The age is clamped to kPollWindowMs so it fits a qint64. A clamped age fails the window test
    // below, and a future time gives −1, which passes it. Status 1 always counts as pending.
    // Status 0 counts as pending when the message is a local echo or younger than kPollRecentMs.
    const bool pending = m.readStatus == 1
                         || (m.readStatus == 0 && (m.messageId.startsWith("local-"_L1) || age < kPollRecentMs));
    return pending && age < kPollWindowMs;
}

bool ChatTimeline::needsPoll(qint64 nowMs) const
{
    // The poll is needed while any single message still qualifies.
    return std::any_of(m_messages.cbegin(), m_messages.cend(),
                       [nowMs](const MessageRef &r) { return pollQualifies(*r, nowMs); });
}
