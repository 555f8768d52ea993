#pragma once

#include "Core/CancelToken.h"
#include "Models/DeviceSession.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// Adding marketplace accounts by QR login, the face-verification screenshot of
// an account, and the operator's own device sessions on the server.
namespace API {

// A new QR login: its id and the QR image (a "data:" address or an image address).
struct QRLogin
{
    QString sessionId;
    QString qrCode;
    friend bool operator==(const QRLogin &, const QRLogin &) = default;
};

// One poll of a QR login.
struct QRStatus
{
    QString status = QStringLiteral("error");
    QString message;
    QString faceQR;
    QString accountId;
    bool isNewAccount = false;

    static QRStatus fromJson(const QJsonObject &reply);
    friend bool operator==(const QRStatus &, const QRStatus &) = default;
};

struct FaceScreenshot
{
    QString path;
    QString time; // the server's date-time text
    friend bool operator==(const FaceScreenshot &, const FaceScreenshot &) = default;
};

QCoro::Task<QRLogin> generateQRLogin(CancelToken cancel = {});
// The reply's "success" is not looked at: a refused poll is a status.
QCoro::Task<QRStatus> qrLoginStatus(QString sessionId, CancelToken cancel = {});

// None when the account has no screenshot (a refused reply included).
QCoro::Task<std::optional<FaceScreenshot>> faceScreenshot(QString accountId, CancelToken cancel = {});
QCoro::Task<void> deleteFaceScreenshot(QString accountId, CancelToken cancel = {});

QCoro::Task<QList<DeviceSession>> deviceSessions(CancelToken cancel = {});
QCoro::Task<void> revokeDeviceSession(QString sid, CancelToken cancel = {});
// Returns the server's message (possibly empty), for display.
QCoro::Task<QString> revokeOtherDeviceSessions(CancelToken cancel = {});

} // namespace API
