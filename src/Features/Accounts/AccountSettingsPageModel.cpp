/*
 * Implements the shared bookkeeping for loads and saves. beginLoad bumps a generation so that
 * finishLoad can drop the answers of superseded loads, and raise stores the single alert and
 * signals it. A save runs beginSave (its gate, or an alert for a refused save), then finishSave,
 * which turns the request's outcome into an alert and clears the saving state.
 */
#include "Features/Accounts/AccountSettingsPageModel.h"

#include <utility>

using namespace Qt::StringLiterals;

AccountSettingsPageModel::AccountSettingsPageModel(QString accountId, bool needsLoad, QObject *parent)
    : QObject(parent)
    , m_accountId(std::move(accountId))
    , m_loadState(needsLoad ? LoadState::Loading : LoadState::Loaded)
{
}

void AccountSettingsPageModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT changed();
}

int AccountSettingsPageModel::beginLoad()
{
    // A retry while the first load is still running makes the generation 2, so the first load's
    // answer, tagged 1, is ignored.
    ++m_loadGeneration;
    m_loadState = LoadState::Loading;
    m_loadError.clear();
    Q_EMIT changed();
    return m_loadGeneration;
}

void AccountSettingsPageModel::loadSucceeded()
{
    m_loadState = LoadState::Loaded;
    m_loadError.clear();
    Q_EMIT changed();
}

void AccountSettingsPageModel::loadFailed(const QString &message)
{
    m_loadState = LoadState::Failed;
    m_loadError = message;
    // Besides setting the state, a failed load raises an alert, and raise emits changed.
    raise(u"加载失败"_s, message, ResultAlert::Outcome::Failed);
}

void AccountSettingsPageModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT changed();
}

void AccountSettingsPageModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    m_alert = ResultAlert(title, message, outcome);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

bool AccountSettingsPageModel::beginSave(const std::optional<Alert> &refused)
{
    // canSave is checked first, so a refusal is never shown while saving or before a successful
    // load.
    if (!canSave())
        return false;
    if (refused) {
        raise(refused->title, refused->message, refused->outcome);
        return false;
    }
    setSaving(true);
    return true;
}

QCoro::Task<void> AccountSettingsPageModel::finishSave(QCoro::Task<void> request, QString savedMessage)
{
    QPointer<AccountSettingsPageModel> self(this);
    std::optional<QString> failure;
    try {
        co_await request;
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure)
        self->raise(u"保存失败"_s, failure->isEmpty() ? u"保存失败"_s : *failure, ResultAlert::Outcome::Failed);
    else
        self->raise(u"已保存"_s, savedMessage, ResultAlert::Outcome::Saved);
    self->setSaving(false);
}
