/*
 * Holds the devices screen's session list and runs its three server actions as coroutines. `load`
 * reads the list; when no entry is this device, it renews the access token and reads once more. A
 * counter keeps `loading()` true until the last overlapping load ends; `revokeOthers` starts such
 * a load. Revokes mark the session busy, show a toast on success even after the model is gone, and
 * write failures into the shared error slot.
 */
#include "Features/Settings/DeviceSessionsModel.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/Services/QRLoginServices.h"
#include "Core/ToastCenter.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Returns false for an empty list too, which sends `load` into the token renewal.
bool holdsCurrent(const QList<DeviceSession> &sessions)
{
    return std::any_of(sessions.cbegin(), sessions.cend(), [](const DeviceSession &s) { return s.isCurrent; });
}

} // namespace

DeviceSessionsModel::DeviceSessionsModel(QObject *parent)
    : QObject(parent)
{
}

// A null list means failure: the old sessions stay and only the error changes. A success clears
// any earlier error.
void DeviceSessionsModel::finishLoad(const QList<DeviceSession> *sessions, const std::optional<QString> &error)
{
    if (sessions) {
        m_sessions = *sessions;
        m_error.reset();
    } else {
        m_error = error;
    }
    --m_loadsRunning;
    Q_EMIT changed();
}

QCoro::Task<void> DeviceSessionsModel::load()
{
    QPointer<DeviceSessionsModel> self(this);
    ++m_loadsRunning;
    Q_EMIT changed();

    QList<DeviceSession> first;
    std::optional<QString> failure;
    try {
        first = co_await API::deviceSessions();
    } catch (const APIError &e) {
        failure = e.message;
    }
    // Once the model is gone, the coroutine returns before touching any member.
    if (!self)
        co_return;
    if (failure) {
        finishLoad(nullptr, failure);
        co_return;
    }
    if (holdsCurrent(first)) {
        finishLoad(&first, std::nullopt);
        co_return;
    }

    // This device is not listed yet: a renewed sign-in makes the server list it.
    const bool refreshed = co_await APIClient::shared().refreshAccessToken();
    if (!self)
        co_return;
    if (!refreshed) {
        finishLoad(&first, std::nullopt);
        co_return;
    }

    // `failure` is still empty here because the first read succeeded, so it reflects only the
    // second read.
    QList<DeviceSession> second;
    try {
        second = co_await API::deviceSessions();
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure)
        finishLoad(nullptr, failure);
    else
        finishLoad(&second, std::nullopt);
}

QCoro::Task<void> DeviceSessionsModel::revoke(DeviceSession session)
{
    QPointer<DeviceSessionsModel> self(this);
    // Busy marks are keyed by sid, so two rows can be revoked at once without clearing each
    // other's mark.
    m_busy.insert(session.sid);
    Q_EMIT changed();

    std::optional<QString> failure;
    try {
        co_await API::revokeDeviceSession(session.sid);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!failure) // the shared toast tells the outcome even when the screen has gone
        ToastCenter::shared().show(u"已退出「"_s + session.deviceName + u"」"_s, u"checkmark.circle.fill"_s);
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
    } else {
        // The entry is dropped locally instead of reading the list again.
        m_sessions.removeIf([&](const DeviceSession &s) { return s.sid == session.sid; });
    }
    m_busy.remove(session.sid);
    Q_EMIT changed();
}

QCoro::Task<void> DeviceSessionsModel::revokeOthers()
{
    QPointer<DeviceSessionsModel> self(this);
    QString message;
    std::optional<QString> failure;
    try {
        message = co_await API::revokeOtherDeviceSessions();
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!failure)
        ToastCenter::shared().show(message, u"checkmark.circle.fill"_s);
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    // After signing out the other sessions, the list is read again rather than filtered here.
    co_await load();
}

// Web is whatever is left over: 5 sessions with 2 "mac" and 1 "ios" give web 2.
DeviceSessionsModel::PlatformCounts DeviceSessionsModel::counts(const QList<DeviceSession> &sessions)
{
    PlatformCounts c;
    c.total = int(sessions.size());
    for (const DeviceSession &s : sessions) {
        if (s.platform == "mac"_L1)
            ++c.mac;
        else if (s.platform == "ios"_L1)
            ++c.ios;
    }
    c.web = c.total - c.mac - c.ios;
    return c;
}

bool DeviceSessionsModel::isOnline(const DeviceSession &session, const QDateTime &now)
{
    if (session.isCurrent)
        return true;
    if (!session.lastActiveAt)
        return false;
    // The age must be strictly under the limit: 299 seconds reads online, 300 does not. A future
    // time gives a negative age and reads online.
    return session.lastActiveAt->secsTo(now) < kOnlineSeconds;
}

// Each unit is truncated: 200000 seconds gives 3333 minutes, 55 hours and 2 days, so "2天前". 45
// days gives "1个月前", since months count as 30 days and years as 365.
QString DeviceSessionsModel::relativeText(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < kJustNowSeconds)
        return u"刚刚"_s;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (hours < 1)
        return QString::number(minutes) + u"分钟前"_s;
    if (days < 1)
        return QString::number(hours) + u"小时前"_s;
    if (days < 7)
        return QString::number(days) + u"天前"_s;
    if (days < 30)
        return QString::number(days / 7) + u"周前"_s;
    if (days < 365)
        return QString::number(days / 30) + u"个月前"_s;
    return QString::number(days / 365) + u"年前"_s;
}

QString DeviceSessionsModel::loginTimeText(const QDateTime &date)
{
    // The abbreviated date and the short time of the Chinese interface:
    // 2026年12月14日 17:34.
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Converts to the machine's local zone, but always formats with the Chinese locale whatever
    // the system locale is.
    return chinese.toString(date.toLocalTime(), u"yyyy年M月d日 HH:mm"_s);
}
