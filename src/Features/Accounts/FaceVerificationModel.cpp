/*
 * Reads and deletes one account's face-verification screenshot and reports through changed and
 * failed. A cancelled request returns without touching any state, and each await is followed by a
 * check that the model still exists.
 */
#include "Features/Accounts/FaceVerificationModel.h"

#include "Core/APIError.h"
#include "Models/Lenient.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

FaceVerificationModel::FaceVerificationModel(QString accountId, QObject *parent)
    : QObject(parent)
    , m_accountId(std::move(accountId))
    , m_cancel(this)
{
}

QString FaceVerificationModel::timeLine(const QString &serverTime)
{
    if (serverTime.isEmpty())
        return {};
    return u"创建时间："_s + PJ::dateTimeText(serverTime);
}

QCoro::Task<void> FaceVerificationModel::load()
{
    QPointer<FaceVerificationModel> self(this);
    // The counter lets loads overlap: loading stays true until each one has ended, and the last to
    // finish decides the shot.
    ++m_loadsRunning;
    m_loading = true;
    Q_EMIT changed();

    std::optional<API::FaceScreenshot> shot;
    std::optional<QString> failure;
    try {
        shot = co_await API::faceScreenshot(m_accountId, m_cancel);
    } catch (const APIError &e) {
        if (e.cancelled)
            co_return; // only a closing page cancels
        failure = e.message;
    }
    if (!self)
        co_return;
    --m_loadsRunning;
    // A failure clears any shot left from an earlier load.
    m_shot = failure ? std::nullopt : shot;
    m_loading = m_loadsRunning > 0;
    Q_EMIT changed();
    if (failure)
        Q_EMIT failed(u"获取失败"_s, *failure);
}

QCoro::Task<void> FaceVerificationModel::remove()
{
    QPointer<FaceVerificationModel> self(this);
    std::optional<QString> failure;
    try {
        co_await API::deleteFaceScreenshot(m_accountId, m_cancel);
    } catch (const APIError &e) {
        if (e.cancelled)
            co_return;
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        Q_EMIT failed(u"删除失败"_s, *failure);
        co_return;
    }
    // The local shot is cleared only after the server has accepted the deletion.
    m_shot.reset();
    Q_EMIT changed();
}
