#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

// One live VPN connection of a card key, as the card-key system lists it.
struct VPNSession
{
    QString code; // the key the connection logs in with ("username")
    QString ikeId;
    QString remoteIP;
    QString name;
    QString note;
    QString status;
    QString injection;
    QString injectCSS;
    QString injected;
    QString expiresAt;
    qint64 establishedSeconds = 0;
    bool hasRate = false;
    double rateIn = 0;
    double rateOut = 0;
    double bytesIn = 0;
    double bytesOut = 0;

    static VPNSession fromJson(const QJsonObject &obj);

    // The IKE id followed by the code: two connections of one key are two rows.
    QString id() const { return ikeId + code; }
    // The colour of the injection tag, by the exact style word.
    QColor injectColor() const;

    friend bool operator==(const VPNSession &, const VPNSession &) = default;
};

size_t qHash(const VPNSession &s, size_t seed = 0);
