#pragma once

#include <QDateTime>
#include <QString>

// The three Chinese forms of a point in time that the chat screens show: the
// conversation list, the buyer panel and the chat room. They always use the
// "zh_CN" locale, whatever the user's language, and judge "today",
// "yesterday" and "this year" in the local calendar and time zone.
//
// Each takes the moment to compare with (`now`), so tests can fix it; the
// overloads without it use the current time.
namespace ChatDateText {

// "刚刚" under a minute ago (and for any future moment), "N分钟前" under an
// hour, "N小时前" under a day when still today, else `chatListString`.
QString relativeChatString(const QDateTime &date, const QDateTime &now);
QString relativeChatString(const QDateTime &date);

// "HH:mm" today, else "M月d日 HH:mm" (also for an earlier year).
QString messageTimeString(const QDateTime &date, const QDateTime &now);
QString messageTimeString(const QDateTime &date);

// "HH:mm" today, "昨天" yesterday, "M月d日" this year, else "yyyy/M/d".
QString chatListString(const QDateTime &date, const QDateTime &now);
QString chatListString(const QDateTime &date);

// A chat time as the server sends it (milliseconds, or seconds up to
// 100,000,000,000; 0 or less is no time) as a local date; invalid for no time.
QDateTime fromChatTime(qint64 time);

} // namespace ChatDateText
