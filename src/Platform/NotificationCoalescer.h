#pragma once

#include "Platform/Notifier.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

// Turns a stream of new buyer messages into few desktop notifications:
//
// - one notification per conversation, replaced in place (same id) and
//   counting the conversation's new messages, updated at most once a second;
// - the sound at most once every few seconds, whatever posts in between;
// - when more than a handful of conversations get messages within a second,
//   one summary ("N 个会话有新消息") instead of a notification each, until
//   the burst is over;
// - message texts cut to about 200 characters with "…".
//
// No widget and no desktop service: what is to be shown goes to the sink
// (the coordinator hands it to the notifier). The clock can be replaced, so
// tests drive the time by hand and call `flush` themselves.
class NotificationCoalescer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kUpdateGapMs = 1000;   // a notification changes at most this often
    static constexpr qint64 kSoundGapMs = 5000;    // a sound at most this often
    static constexpr qint64 kBurstWindowMs = 1000; // conversations counted over this span …
    static constexpr int kSummaryAfter = 5;        // … and more of them than this make a summary
    static constexpr int kBodyCharacters = 200;
    static inline const QString kSummaryId = QStringLiteral("conversations-summary");

    // One new message of a conversation, as the notification shows it.
    struct Message
    {
        QString key;        // the conversation (account id, "|", conversation id)
        QString messageId;  // a message counted once, however often delivered; empty: always counted
        QString title;      // the buyer
        QString subtitle;   // the seller account, or empty
        QString text;       // the message's text or its "[图片]"-style stand-in
        QVariantMap userInfo; // handed back when the notification is clicked
    };

    using Sink = std::function<void(const LocalNotification &)>;
    using Clock = std::function<qint64()>;

    explicit NotificationCoalescer(QObject *parent = nullptr);

    void setSink(Sink sink) { m_sink = std::move(sink); }
    // Milliseconds of a steady clock; the default counts from construction.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // A new message: shown at once when its conversation's notification may
    // change now, else at the next allowed moment.
    void add(const Message &message);
    // The conversation was read: its count starts again from the next message.
    void reset(const QString &key);
    // Drops every count and everything still to be shown (logout).
    void clear();
    // Shows everything that is due by the clock; the timer calls it, tests
    // call it after moving their clock.
    void flush();

    // The new messages counted for a conversation.
    int count(const QString &key) const;
    bool summarizing() const { return m_summaryUntil.has_value(); }
    // When the next change is due (none: nothing is waiting).
    std::optional<qint64> nextDueMs() const;

    // The text cut to `characters` user-perceived characters, "…" after a cut.
    static QString cut(const QString &text, int characters = kBodyCharacters);
    // The body of a conversation's notification: the text alone for one new
    // message, else "N 条新消息：" and the latest text.
    static QString body(int count, const QString &latestText);
    static QString summaryText(int conversations);

private:
    struct Entry
    {
        int count = 0;
        Message latest;
        QStringList counted;            // ids of the messages counted (the newest few)
        std::optional<qint64> postedAt; // when its notification last changed
        bool dirty = false;             // a change waits to be shown
    };

    qint64 now() const;
    bool takeSound(qint64 at);
    void post(const LocalNotification &notification);
    void postSummary(qint64 at);
    void schedule();

    Sink m_sink;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    QHash<QString, Entry> m_entries;
    QList<std::pair<qint64, QString>> m_burst; // arrivals within the burst window
    std::optional<qint64> m_lastSound;
    // The summary: on while a burst lasts; the conversations it counts.
    std::optional<qint64> m_summaryUntil;
    QSet<QString> m_summaryKeys;
    QVariantMap m_summaryInfo;
    std::optional<qint64> m_summaryPostedAt;
    bool m_summaryDirty = false;
};
