/*
 * Formats chat times in Chinese with one fixed zh_CN locale. Every comparison is made between
 * local calendar days of `date` and `now`. relativeChatString and chatListString form a chain: the
 * relative form falls back to the list form once a time is not from the current day. fromChatTime
 * turns the server's number into a QDateTime via chatTimeMs.
 */
#include "Core/ChatDateText.h"

#include "Models/Chat.h"

#include <QDate>
#include <QLocale>

namespace ChatDateText {

namespace {

const QLocale &chinese()
{
    // A function-local static, built once and shared by every format call.
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

QString format(const QDateTime &date, const QString &pattern)
{
    // Formatting in local time keeps the clock text consistent with localDay's choice of day.
    return chinese().toString(date.toLocalTime(), pattern);
}

QDate localDay(const QDateTime &date)
{
    return date.toLocalTime().date();
}

} // namespace

QString chatListString(const QDateTime &date, const QDateTime &now)
{
    const QDate day = localDay(date);
    const QDate today = localDay(now);
    if (day == today)
        return format(date, QStringLiteral("HH:mm"));
    if (day == today.addDays(-1))
        return QStringLiteral("昨天");
    // For example, 3 March of the current year gives "3月3日", and the same day a year earlier gives
    // "2023/3/3".
    if (day.year() == today.year())
        return format(date, QStringLiteral("M月d日"));
    return format(date, QStringLiteral("yyyy/M/d"));
}

QString relativeChatString(const QDateTime &date, const QDateTime &now)
{
    // Whole milliseconds keep the fraction of a second (59.9 s is still "刚刚").
    const double seconds = double(date.msecsTo(now)) / 1000.0;
    // A future moment gives negative seconds and lands here as well.
    if (seconds < 60)
        return QStringLiteral("刚刚");
    if (seconds < 3600)
        return QString::number(qint64(seconds / 60)) + QStringLiteral("分钟前");
    // The same-day test sends a late-evening time to chatListString: at 01:30, a message from
    // 22:30 the day before is 3 hours old but shows as "昨天".
    if (seconds < 86400 && localDay(date) == localDay(now))
        return QString::number(qint64(seconds / 3600)) + QStringLiteral("小时前");
    return chatListString(date, now);
}

QString messageTimeString(const QDateTime &date, const QDateTime &now)
{
    if (localDay(date) == localDay(now))
        return format(date, QStringLiteral("HH:mm"));
    return format(date, QStringLiteral("M月d日 HH:mm"));
}

QString relativeChatString(const QDateTime &date)
{
    return relativeChatString(date, QDateTime::currentDateTime());
}

QString messageTimeString(const QDateTime &date)
{
    return messageTimeString(date, QDateTime::currentDateTime());
}

QString chatListString(const QDateTime &date)
{
    return chatListString(date, QDateTime::currentDateTime());
}

QDateTime fromChatTime(qint64 time)
{
    const qint64 ms = chatTimeMs(time);
    // Zero or negative means no time and yields an invalid QDateTime.
    if (ms <= 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace ChatDateText
