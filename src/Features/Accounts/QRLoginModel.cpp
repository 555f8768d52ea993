/*
 * Runs one QR-code login. start asks the server for a session and its QR reference, loads that
 * image and enters Ready; a single-shot timer then calls pollOnce, which maps each status to a
 * phase and schedules the next poll unless the status ends the flow. On success the optional
 * onSuccess task runs, and then a second timer emits closeRequested. Each coroutine records
 * m_generation and the cancel token on entry; stop bumps the one and cancels the other, so work
 * from an earlier run returns without touching state.
 */
#include "Features/Accounts/QRLoginModel.h"

#include "Core/APIError.h"
#include "Core/ImageStore.h"
#include "Core/MediaURL.h"

#include <QFuture>
#include <QPointer>
#include <QUrl>

#include <QCoroFuture>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

QRLoginModel::QRLoginModel(QObject *parent)
    : QObject(parent)
{
    // Single-shot, so the next poll is scheduled only after the previous answer has come, and
    // polls never overlap.
    m_pollTimer.setSingleShot(true);
    m_closeTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { pollOnce(); });
    connect(&m_closeTimer, &QTimer::timeout, this, &QRLoginModel::closeRequested);
}

QRLoginModel::~QRLoginModel()
{
    stop();
}

int QRLoginModel::scaled(int ms)
{
    // Example: with timeScale 0.5, a 1000 ms delay becomes 500 ms, rounded to the nearest
    // millisecond.
    return int(std::lround(ms * timeScale));
}

void QRLoginModel::stop()
{
    ++m_generation;
    m_pollTimer.stop();
    m_closeTimer.stop();
    // The old token is cancelled before it is replaced, so requests that hold copies of it are
    // aborted while the next run gets a fresh one.
    m_cancel.cancel();
    m_cancel = CancelToken::make();
}

void QRLoginModel::setPhase(Phase phase)
{
    m_phase = phase;
    Q_EMIT changed();
}

QString QRLoginModel::successText(const API::QRStatus &status)
{
    if (status.isNewAccount)
        return u"新账号 "_s + status.accountId + u" 添加成功"_s;
    if (!status.accountId.isEmpty())
        return u"账号 "_s + status.accountId + u" 登录成功"_s;
    return u"账号登录成功"_s;
}

QCoro::Task<void> QRLoginModel::start()
{
    // A restart first discards any earlier session, poll or close timer.
    stop();
    const quint64 generation = m_generation;
    const CancelToken cancel = m_cancel;
    QPointer<QRLoginModel> self(this);
    // True while the model exists and no stop or start has happened since this run began.
    const auto current = [&] { return self && m_generation == generation; };

    m_message.clear();
    m_faceImage = QImage();
    setPhase(Phase::Loading);

    API::QRLogin login;
    std::optional<QString> failure;
    try {
        login = co_await API::generateQRLogin(cancel);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!current())
        co_return;
    if (failure) {
        m_message = *failure;
        setPhase(Phase::Failed);
        co_return;
    }
    m_sessionId = login.sessionId;

    QImage image = co_await loadQRImage(login.qrCode);
    if (!current())
        co_return;
    m_qrImage = image;
    if (m_qrImage.isNull()) {
        m_message = u"二维码图片解析失败"_s;
        setPhase(Phase::Failed);
        co_return;
    }
    setPhase(Phase::Ready);
    // Polling begins only once the QR image is shown.
    scheduleNextPoll(generation);
}

void QRLoginModel::scheduleNextPoll(quint64 generation)
{
    if (generation == m_generation)
        m_pollTimer.start(scaled(kPollIntervalMs));
}

QCoro::Task<void> QRLoginModel::pollOnce()
{
    const quint64 generation = m_generation;
    const CancelToken cancel = m_cancel;
    const QString sessionId = m_sessionId;
    QPointer<QRLoginModel> self(this);
    const auto current = [&] { return self && m_generation == generation; };

    m_pollInFlight = true;
    std::optional<API::QRStatus> status;
    try {
        status = co_await API::qrLoginStatus(sessionId, cancel);
    } catch (const APIError &) {
        // A failed poll is not shown; the next one follows at the same pace.
    }
    if (!self)
        co_return;
    // Cleared whenever the model survives, even if the run has gone stale.
    m_pollInFlight = false;
    if (!current())
        co_return;
    if (!status) {
        scheduleNextPoll(generation);
        co_return;
    }

    const QString &s = status->status;
    if (s == "scanned"_L1 || s == "processing"_L1) {
        setPhase(Phase::Scanned);
    } else if (s == "verification_required"_L1) {
        setPhase(Phase::Verification);
        // The face QR is loaded only once per run, since start resets it; polling continues
        // afterwards.
        if (m_faceImage.isNull() && !status->faceQR.isEmpty()) {
            QImage face = co_await loadQRImage(status->faceQR);
            if (!current())
                co_return;
            m_faceImage = face;
            Q_EMIT changed();
        }
    } else if (s == "success"_L1 || s == "already_processed"_L1) {
        m_message = successText(*status);
        setPhase(Phase::Success);
        co_await finishSuccess(generation);
        co_return;
    } else if (s == "expired"_L1) {
        setPhase(Phase::Expired);
        co_return;
    } else if (s == "failed"_L1 || s == "error"_L1) {
        // A message from the server comes first; otherwise the text depends on whether the status
        // was failed or error.
        m_message = !status->message.isEmpty() ? status->message
                    : s == "failed"_L1         ? u"扫码登录失败"_s
                                               : u"扫码状态查询失败"_s;
        setPhase(Phase::Failed);
        co_return;
    } else if (s == "cancelled"_L1) {
        Q_EMIT closeRequested();
        co_return;
    }
    // Reached for scanned, verification and any unknown status, whose phase stays as it was;
    // success, expiry, failure and cancellation return before this.
    scheduleNextPoll(generation);
}

QCoro::Task<void> QRLoginModel::finishSuccess(quint64 generation)
{
    QPointer<QRLoginModel> self(this);
    if (const SuccessAction action = m_onSuccess) {
        try {
            QCoro::Task<void> task = action();
            co_await std::move(task);
        } catch (...) {
            // The opener's reload reports its own failures; the login itself succeeded.
        }
    }
    // The close timer starts only if no restart happened while the onSuccess task ran.
    if (self && m_generation == generation)
        m_closeTimer.start(scaled(kCloseDelayMs));
}

std::optional<QByteArray> QRLoginModel::dataURLBytes(const QString &reference)
{
    // Everything after the first comma is Base64-decoded, and the media type before it is ignored;
    // a reference without a comma gives nothing.
    if (!reference.startsWith("data:"_L1))
        return std::nullopt;
    const qsizetype comma = reference.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return QByteArray::fromBase64(reference.mid(comma + 1).toLatin1());
}

QCoro::Task<QImage> QRLoginModel::loadQRImage(QString reference)
{
    if (const std::optional<QByteArray> bytes = dataURLBytes(reference))
        co_return QImage::fromData(*bytes);
    // Other references are made absolute against the server. Anything that is still not a valid
    // absolute URL in strict mode gives a null image, which start reports as a parse failure.
    const QString address = serverAbsoluteURL(reference);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        co_return QImage();
    const QFuture<OriginalImage> fetch = ImageStore::shared().original(address);
    const OriginalImage picture = co_await fetch;
    co_return picture.image;
}
