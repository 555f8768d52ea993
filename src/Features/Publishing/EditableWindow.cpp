/*
 * Converts between the editor's window times and their "HH:mm" texts: readDate turns a text into
 * today's date at that clock time, or nothing; date falls back to the given now; make builds a
 * window from two texts; text and minuteOfDay read back only the hour and minute.
 */
#include "Features/Publishing/EditableWindow.h"

#include "Models/Lenient.h"

#include <QList>
#include <QStringList>
#include <QTime>

QString EditableWindow::text(const QDateTime &date)
{
    const QTime t = date.time();
    const int hour = t.isValid() ? t.hour() : 0;
    const int minute = t.isValid() ? t.minute() : 0;
    return QString::asprintf("%02d:%02d", hour, minute);
}

std::optional<QDateTime> EditableWindow::readDate(const QString &text, const QDateTime &now)
{
    QList<qint64> numbers;
    // Pieces that do not parse are skipped, so "7:x:5" reads as 7 and 5, giving 07:05. A text with
    // no readable piece, such as "abc", gives 09:00.
    for (const QString &piece : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> n = Lenient::parseStrictInt(piece))
            numbers.append(*n);
    }
    const qint64 hour = numbers.isEmpty() ? 9 : numbers.at(0);
    const qint64 minute = numbers.size() < 2 ? 0 : numbers.at(1);
    // An out-of-range value is refused, not clamped: "25:00" gives nothing here, and date() then
    // returns now.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    QDateTime out(now.date(), QTime(int(hour), int(minute), 0));
    if (!out.isValid()) {
        // A time the day skips: the first existing minute after it.
        for (int step = 1; step <= 180 && !out.isValid(); ++step)
            out = QDateTime(now.date(), QTime(int(hour), int(minute), 0).addSecs(step * 60));
    }
    if (!out.isValid())
        return std::nullopt;
    return out;
}

QDateTime EditableWindow::date(const QString &text, const QDateTime &now)
{
    return readDate(text, now).value_or(now);
}

EditableWindow EditableWindow::make(const QString &start, const QString &end)
{
    EditableWindow w;
    w.start = date(start);
    w.end = date(end);
    return w;
}

int EditableWindow::minuteOfDay(const QDateTime &date)
{
    const QTime t = date.time();
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}
