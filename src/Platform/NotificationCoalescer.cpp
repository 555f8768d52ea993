/*
 * Batches incoming messages into per-conversation notifications and, during floods, a single
 * summary, handing each one to the sink. add records a message in its conversation's entry and in
 * the burst list, may switch summary mode on, then calls flush. flush posts whatever the rate
 * limits allow, and schedule arms the single-shot timer for the next due moment; its timeout calls
 * flush again. Entries, burst arrivals and summary state persist between calls until reset or
 * clear drops them, and every post draws on one shared sound gap.
 */
#include "Platform/NotificationCoalescer.h"

#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kCountedIds = 64; // message ids remembered per conversation
} // namespace

NotificationCoalescer::NotificationCoalescer(QObject *parent)
    : QObject(parent)
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NotificationCoalescer::flush);
}

qint64 NotificationCoalescer::now() const
{
    // An injected clock takes precedence; without one, time is milliseconds since construction.
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

QString NotificationCoalescer::cut(const QString &text, int characters)
{
    if (text.size() <= characters)
        return text; // never more characters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    // Takes one grapheme boundary per character. For example, 200 characters on a 300-grapheme
    // text stops at the end of the 200th grapheme, and left(end) plus "…" keeps exactly those.
    // With 0 characters, a non-empty text becomes just "…".
    while (taken < characters) {
        const qsizetype next = finder.toNextBoundary();
        // Running out of boundaries means the text had fewer graphemes than allowed, so nothing is
        // cut.
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    if (end >= text.size())
        return text;
    return text.left(end) + u'…';
}

QString NotificationCoalescer::body(int count, const QString &latestText)
{
    const QString text = cut(latestText);
    if (count <= 1)
        return text;
    // For example, count 3 and latest text "hi" give "3 条新消息：hi".
    return QString::number(count) + u" 条新消息："_s + text;
}

QString NotificationCoalescer::summaryText(int conversations)
{
    return QString::number(conversations) + u" 个会话有新消息"_s;
}

int NotificationCoalescer::count(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? 0 : it->count;
}

void NotificationCoalescer::add(const Message &message)
{
    const qint64 at = now();
    // operator[] creates an empty entry for a conversation seen for the first time.
    Entry &entry = m_entries[message.key];
    if (!message.messageId.isEmpty()) {
        // A message delivered twice is counted once.
        if (entry.counted.contains(message.messageId))
            return;
        // Only the newest kCountedIds ids are kept, so an id redelivered after 64 newer ones in
        // the same conversation is counted again.
        entry.counted.append(message.messageId);
        if (entry.counted.size() > kCountedIds)
            entry.counted.removeFirst();
    }
    ++entry.count;
    entry.latest = message;
    entry.dirty = true;

    m_burst.append({at, message.key});
    // Arrivals are pruned against this message's time. recent then holds the distinct
    // conversations of the last window: six different keys within 1000 ms exceed kSummaryAfter (5)
    // and start a summary.
    m_burst.removeIf([at](const std::pair<qint64, QString> &arrival) { return at - arrival.first >= kBurstWindowMs; });
    QSet<QString> recent;
    for (const auto &arrival : std::as_const(m_burst))
        recent.insert(arrival.second);
    if (m_summaryUntil || recent.size() > kSummaryAfter) {
        // A flood: one summary stands for every conversation in it, for as
        // long as messages keep coming.
        if (!m_summaryUntil)
            m_summaryKeys = recent;
        // While summarizing, each new message joins the keys and pushes the end one window later.
        // Its entry's count still grows, but dirty is cleared so flush shows only the summary.
        m_summaryKeys.insert(message.key);
        m_summaryUntil = at + kBurstWindowMs;
        m_summaryInfo = message.userInfo;
        m_summaryDirty = true;
        for (const QString &key : std::as_const(m_summaryKeys))
            m_entries[key].dirty = false;
    }
    // Posts at once whatever is already past its update gap; the rest waits for the timer.
    flush();
}

void NotificationCoalescer::reset(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // The counted ids are kept, so a redelivery of an already counted message still does not count
    // after a reset.
    it->count = 0;
    it->dirty = false;
}

void NotificationCoalescer::clear()
{
    m_timer.stop();
    m_entries.clear();
    m_burst.clear();
    // Forgetting the last sound lets the first post after clear sound at once.
    m_lastSound.reset();
    m_summaryUntil.reset();
    m_summaryKeys.clear();
    m_summaryInfo.clear();
    m_summaryPostedAt.reset();
    m_summaryDirty = false;
}

bool NotificationCoalescer::takeSound(qint64 at)
{
    // For example, a sound at 0 silences posts at 3000, and the next sound may come at 5000. A
    // silenced post does not move m_lastSound.
    if (m_lastSound && at - *m_lastSound < kSoundGapMs)
        return false;
    m_lastSound = at;
    return true;
}

void NotificationCoalescer::post(const LocalNotification &notification)
{
    // Without a sink, notifications are dropped, but entries are still marked as posted.
    if (m_sink)
        m_sink(notification);
}

void NotificationCoalescer::postSummary(qint64 at)
{
    LocalNotification n;
    n.id = kSummaryId;
    n.title = u"新消息"_s;
    n.body = summaryText(int(m_summaryKeys.size()));
    n.sound = takeSound(at);
    // Clicking it opens the conversation that wrote last.
    n.userInfo = m_summaryInfo;
    // The summary obeys the same kUpdateGapMs as a conversation's notification.
    m_summaryPostedAt = at;
    m_summaryDirty = false;
    post(n);
}

void NotificationCoalescer::flush()
{
    const qint64 at = now();
    if (m_summaryDirty && (!m_summaryPostedAt || at - *m_summaryPostedAt >= kUpdateGapMs))
        postSummary(at);
    // The flood ends only after its window has passed and its latest change has been shown.
    // Summarized conversations then post again only when a new message marks them dirty, with
    // their accumulated count.
    if (m_summaryUntil && at >= *m_summaryUntil && !m_summaryDirty) {
        // The flood is over: later messages show per conversation again.
        m_summaryUntil.reset();
        m_summaryKeys.clear();
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        Entry &entry = it.value();
        // For example, an entry posted at 1000 and changed at 1500 waits until 2000.
        if (!entry.dirty || (entry.postedAt && at - *entry.postedAt < kUpdateGapMs))
            continue;
        LocalNotification n;
        // The id is the same for each post, so the desktop replaces the conversation's
        // notification in place.
        n.id = u"conversation|"_s + it.key();
        n.title = entry.latest.title;
        n.subtitle = entry.latest.subtitle;
        n.body = body(entry.count, entry.latest.text);
        n.thread = it.key();
        n.userInfo = entry.latest.userInfo;
        n.sound = takeSound(at);
        entry.postedAt = at;
        entry.dirty = false;
        post(n);
    }
    schedule();
}

std::optional<qint64> NotificationCoalescer::nextDueMs() const
{
    std::optional<qint64> due;
    const auto consider = [&due](qint64 at) { due = due ? std::min(*due, at) : at; };
    for (const Entry &entry : m_entries) {
        if (entry.dirty)
            consider(entry.postedAt ? *entry.postedAt + kUpdateGapMs : 0);
    }
    if (m_summaryDirty)
        consider(m_summaryPostedAt ? *m_summaryPostedAt + kUpdateGapMs : 0);
    // The summary's end is a due moment, so a flush runs to switch summary mode off.
    if (m_summaryUntil)
        consider(*m_summaryUntil);
    return due;
}

void NotificationCoalescer::schedule()
{
    const std::optional<qint64> due = nextDueMs();
    if (!due) {
        m_timer.stop();
        return;
    }
    // Due 2300 at now 2000 gives 300 ms, and a past due moment gives 0. Capping at kSoundGapMs
    // makes flush run at least every 5 s while something waits. start replaces any pending
    // timeout.
    m_timer.start(int(std::clamp<qint64>(*due - now(), 0, kSoundGapMs)));
}
