#pragma once

#include "Models/DeviceSession.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

// The operator's sign-ins on the server (this client, phones, web pages): the
// list as the server last gave it, signing out one of them, or all but this
// one. Each devices screen owns one; nothing is kept on disk.
//
// `load` reads the list; when no entry is marked as this device (an empty list
// included) it renews this client's tokens once, which makes the server list
// it, and reads once more. A failed renewal is silent and keeps the first list.
class DeviceSessionsModel : public QObject
{
    Q_OBJECT

public:
    // A session that is not this device counts as online while its last
    // activity is less than this many seconds old.
    static constexpr qint64 kOnlineSeconds = 300;
    // Below this many seconds the last activity reads "刚刚".
    static constexpr qint64 kJustNowSeconds = 90;

    struct PlatformCounts
    {
        int total = 0;
        int mac = 0; // platform exactly "mac"
        int ios = 0; // platform exactly "ios"
        int web = 0; // everything else, an empty platform included
        friend bool operator==(const PlatformCounts &, const PlatformCounts &) = default;
    };

    explicit DeviceSessionsModel(QObject *parent = nullptr);

    QList<DeviceSession> sessions() const { return m_sessions; }
    bool loading() const { return m_loadsRunning > 0; }
    std::optional<QString> error() const { return m_error; }
    QSet<QString> busy() const { return m_busy; }
    bool isBusy(const QString &sid) const { return m_busy.contains(sid); }

    // None of the three throws; failures end in `error()`.
    QCoro::Task<void> load();
    QCoro::Task<void> revoke(DeviceSession session);
    QCoro::Task<void> revokeOthers();

    static PlatformCounts counts(const QList<DeviceSession> &sessions);
    // This device, or active within the last kOnlineSeconds (a future time
    // included) as seen at `now`.
    static bool isOnline(const DeviceSession &session, const QDateTime &now);
    // "刚刚" under kJustNowSeconds (and for a future time), else the largest
    // whole unit: "5分钟前", "3小时前", "2天前", "1周前", "4个月前", "1年前".
    static QString relativeText(const QDateTime &date, const QDateTime &now);
    // The sign-in time in the user's locale and time zone, short form.
    static QString loginTimeText(const QDateTime &date);

Q_SIGNALS:
    // After any property changed.
    void changed();

private:
    void finishLoad(const QList<DeviceSession> *sessions, const std::optional<QString> &error);

    QList<DeviceSession> m_sessions;
    int m_loadsRunning = 0;
    std::optional<QString> m_error;
    QSet<QString> m_busy;
};
