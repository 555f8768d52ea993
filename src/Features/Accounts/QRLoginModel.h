#pragma once

#include "Core/CancelToken.h"
#include "Core/Services/QRLoginServices.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

// Adding a marketplace account by QR login: asks the server for a login with
// its code, polls the login's status and walks the phases (waiting for the
// scan, scanned, face verification with a second code, success, expired,
// failed). The dialog that shows it owns it: `stop()` (also run by the
// destructor) ends the status loop, aborts a request in flight and drops every
// late answer, so nothing runs for a closed dialog.
class QRLoginModel : public QObject
{
    Q_OBJECT

public:
    enum class Phase { Loading, Ready, Scanned, Verification, Success, Expired, Failed };
    Q_ENUM(Phase)

    // Waits of the flow; tests shrink them with `timeScale`.
    static constexpr int kPollIntervalMs = 2000; // after the code is shown and after each answer
    static constexpr int kCloseDelayMs = 1500;   // from a finished success to closing
    static inline double timeScale = 1.0;
    static int scaled(int ms);

    // Awaited once when the server reports a successful login (the account
    // list reloads from it).
    using SuccessAction = std::function<QCoro::Task<void>()>;

    explicit QRLoginModel(QObject *parent = nullptr);
    ~QRLoginModel() override;

    void setOnSuccess(SuccessAction action) { m_onSuccess = std::move(action); }

    Phase phase() const { return m_phase; }
    QImage qrImage() const { return m_qrImage; }
    QImage faceImage() const { return m_faceImage; }
    QString message() const { return m_message; }
    QString sessionId() const { return m_sessionId; }
    bool isPolling() const { return m_pollTimer.isActive() || m_pollInFlight; }

    // Stops any earlier loop, asks for a new code and, once its image is
    // there, starts polling. Never throws.
    QCoro::Task<void> start();
    // Ends the status loop for good (until the next `start`).
    void stop();

    // The texts of a finished login.
    static QString successText(const API::QRStatus &status);

    // The picture of a code the server refers to: a "data:…,<base64>"
    // reference is decoded here (characters outside the Base64 alphabet
    // skipped) without any request; anything else is an address (a server
    // path lands on the configured server) fetched through the image store's
    // network manager, without the session's token or device headers. A null
    // image when nothing usable came back. Never throws.
    static QCoro::Task<QImage> loadQRImage(QString reference);
    // The bytes of a "data:…,<base64>" reference; none when the text is no
    // such reference.
    static std::optional<QByteArray> dataURLBytes(const QString &reference);

Q_SIGNALS:
    void changed();
    // The flow is over and the dialog should close: 1.5 s after a success
    // (once the success action finished) or at once when the server says the
    // login was cancelled.
    void closeRequested();

private:
    QCoro::Task<void> pollOnce();
    QCoro::Task<void> finishSuccess(quint64 generation);
    void scheduleNextPoll(quint64 generation);
    void setPhase(Phase phase);

    Phase m_phase = Phase::Loading;
    QImage m_qrImage;
    QImage m_faceImage;
    QString m_message;
    QString m_sessionId;
    SuccessAction m_onSuccess;

    quint64 m_generation = 0; // bumped by start and stop; answers of older ones are dropped
    CancelToken m_cancel;
    QTimer m_pollTimer;
    QTimer m_closeTimer;
    bool m_pollInFlight = false;
};
