#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One allowed publish window of the rule editor. Only the hour and minute of
// `start` and `end` count; on the wire a window is two "HH:mm" texts. A time
// read from a stored text that names no clock time (such as "25:00") is
// marked unreadable until the operator sets it, so it is never saved as
// whatever moment it was opened at.
struct EditableWindow
{
    QUuid id = QUuid::createUuid();
    QDateTime start;
    QDateTime end;
    bool startUnreadable = false;
    bool endUnreadable = false;

    // "HH:mm" of a time (a missing component counts as 0).
    static QString text(const QDateTime &date);
    // Today at the hour and minute of a text: the pieces between ":" that
    // read as decimal integers give the hour (9 when none) and the minute
    // (0 when fewer than two); a time out of range gives `now`.
    static QDateTime date(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
    // The same, but nothing for a time out of range.
    static std::optional<QDateTime> readDate(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
    // A new window (fresh id) from two texts.
    static EditableWindow make(const QString &start, const QString &end);
    // Minutes since midnight of a time.
    static int minuteOfDay(const QDateTime &date);

    bool unreadable() const { return startUnreadable || endUnreadable; }
    // Starts at or after its end in text order: it crosses midnight, or
    // start equals end.
    bool crossesMidnight() const { return text(start) >= text(end); }

    friend bool operator==(const EditableWindow &, const EditableWindow &) = default;
};
