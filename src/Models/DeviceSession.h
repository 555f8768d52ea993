#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One sign-in of the operator on the server, as the device-session list
// reports it.
struct DeviceSession
{
    QString sid;
    QString platform;
    QString deviceName = QStringLiteral("未知设备");
    QString appVersion;
    QString ip;
    std::optional<QDateTime> loginAt;
    std::optional<QDateTime> lastActiveAt;
    bool isCurrent = false; // the entry of this client's own sign-in

    static DeviceSession fromJson(const QJsonObject &obj);

    // The session list's time forms: internet date-time with a zone (with or
    // without a fraction of the second), else "yyyy-MM-ddTHH:mm:ss.SSSSSS" or
    // "yyyy-MM-ddTHH:mm:ss" taken as UTC. Anything else gives nothing.
    static std::optional<QDateTime> parse(const QString &text);

    friend bool operator==(const DeviceSession &, const DeviceSession &) = default;
};
