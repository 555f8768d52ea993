#pragma once

#include "Models/Chat.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

// One message of a room's history, shared unchanged between the timeline,
// the list model and the view (a view keys its layout cache by the pointer,
// so a changed message is a new pointer).
using MessageRef = QSharedPointer<const ChatMessage>;

// Told about every change of a timeline just before and just after it
// happens, so a list model can announce it in Qt's order.
class ChatTimelineObserver
{
public:
    virtual ~ChatTimelineObserver() = default;
    virtual void timelineAboutToReset() = 0;
    virtual void timelineReset() = 0;
    virtual void timelineAboutToInsert(qsizetype row) = 0;
    virtual void timelineInserted(qsizetype row) = 0;
    virtual void timelineReplaced(qsizetype row) = 0;
};

// The message history of one chat room, oldest first, and its paging state.
//
// Every arrival (a page, a live message, a local echo, a poll result) goes
// through `merge`:
//  1. a message with the id of a held one takes its place;
//  2. an own message without such a match takes the place of the first own
//     local echo ("local-…" id) with the same text and type sent less than
//     60 s apart;
//  3. anything else is appended;
// then duplicates go (of two messages with the same key the later one in the
// working list stays, at its own place: the key is the id, or for a message
// without id its time, side and text) and the list is stably sorted by time,
// so messages with equal times keep the order they had.
//
// The list is sorted and free of duplicates after every merge, so one live
// message costs a hash lookup and a binary-search insert; a page is merged
// with the full algorithm (`merged`).
class ChatTimeline
{
public:
    static constexpr int kPageSize = 30;
    static constexpr qint64 kEchoWindowMs = 60'000;
    static constexpr qint64 kTimeMarkGapMs = 300'000;
    static constexpr qint64 kPollRecentMs = 600'000;
    static constexpr qint64 kPollWindowMs = 1'800'000;

    ChatTimeline() = default;
    ChatTimeline(const ChatTimeline &) = delete;
    ChatTimeline &operator=(const ChatTimeline &) = delete;

    void setObserver(ChatTimelineObserver *observer) { m_observer = observer; }

    const QList<MessageRef> &messages() const { return m_messages; }
    qsizetype size() const { return m_messages.size(); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const ChatMessage &at(qsizetype row) const { return *m_messages.at(row); }
    const MessageRef &refAt(qsizetype row) const { return m_messages.at(row); }
    // The row of the held message with this id, or -1 (empty ids: -1).
    qsizetype rowOf(const QString &messageId) const;

    void merge(const QList<ChatMessage> &incoming);
    void merge(const ChatMessage &message);

    // The whole merge on plain lists: `held` need not be sorted or free of
    // duplicates. The reference the incremental path is tested against.
    static QList<ChatMessage> merged(const QList<ChatMessage> &held, const QList<ChatMessage> &incoming);

    // ---- paging ------------------------------------------------------------------
    std::optional<qint64> cursor() const { return m_cursor; }
    bool hasMore() const { return m_hasMore; }
    // True from creation until the first load ends, whatever its outcome.
    bool isLoading() const { return m_loading; }
    // The cursor a load asks for: the next older page, or the latest (none).
    std::optional<qint64> cursorFor(bool more) const { return more ? m_cursor : std::nullopt; }
    // A page arrived: merged, then the paging state follows the page.
    void applyPage(const ChatCursorPage<ChatMessage> &page);
    // A load failed: only the loading state ends.
    void loadFailed() { m_loading = false; }

    // ---- what the list shows ---------------------------------------------------------
    // Whether the row starts with a time mark: the first row, and every row
    // more than five minutes after the one before it.
    bool showTime(qsizetype row) const;
    static bool showTimeBetween(qint64 previousTime, qint64 time);
    // The read mark under a message for its shown read status: none for 0.
    static std::optional<QString> readMarkText(qint64 shownReadStatus);

    // ---- the poll of unconfirmed own messages -----------------------------------------
    // An own message, not failed, sent less than 30 minutes ago, that is
    // still unread (1), or has no read state (0) and is a local echo or was
    // sent less than ten minutes ago.
    static bool pollQualifies(const ChatMessage &message, qint64 nowMs);
    bool needsPoll(qint64 nowMs) const;

private:
    void mergeAll(const QList<MessageRef> &incoming);
    bool tryFastMerge(const MessageRef &message);
    qsizetype upperBound(qint64 time) const;
    qsizetype findInTimeRange(qint64 time, const std::function<bool(const ChatMessage &)> &match) const;
    void rebuildIndex();
    static QList<MessageRef> mergedRefs(const QList<MessageRef> &held, const QList<MessageRef> &incoming);

    QList<MessageRef> m_messages;
    QHash<QString, qint64> m_timeOfId; // id → time, for every held message with an id
    qsizetype m_echoes = 0;            // held own local echoes
    std::optional<qint64> m_cursor;
    bool m_hasMore = false;
    bool m_loading = true;
    ChatTimelineObserver *m_observer = nullptr;
};

Q_DECLARE_METATYPE(MessageRef)
