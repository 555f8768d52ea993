#pragma once

#include "Core/APIError.h"
#include "Core/ResultAlert.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// What every per-account settings page shares: the account it edits, the
// load of the server's settings, the save, and the one alert on screen.
//
// Save stays disabled until a load has succeeded: after a failed load the
// page holds only its initial values, and saving those would overwrite the
// server's settings. The page offers a retry instead. A page that loads
// nothing (it is seeded by its caller) starts loaded.
class AccountSettingsPageModel : public QObject
{
    Q_OBJECT

public:
    enum class LoadState { Loading, Failed, Loaded };

    using Alert = ResultAlert;

    QString accountId() const { return m_accountId; }
    LoadState loadState() const { return m_loadState; }
    bool isLoading() const { return m_loadState == LoadState::Loading; }
    bool isLoaded() const { return m_loadState == LoadState::Loaded; }
    // The message of the last failed load; empty otherwise.
    QString loadError() const { return m_loadError; }
    bool isSaving() const { return m_saving; }
    bool canSave() const { return isLoaded() && !m_saving; }

    std::optional<Alert> alert() const { return m_alert; }
    void clearAlert();

Q_SIGNALS:
    // Any value or state of the page changed.
    void changed();
    // A new alert is to be shown (alert() holds it).
    void alertRaised();

protected:
    explicit AccountSettingsPageModel(QString accountId, bool needsLoad, QObject *parent = nullptr);

    // Starts a load: Loading, a new generation returned. A finish whose
    // generation is no longer current is ignored.
    int beginLoad();
    bool isCurrentLoad(int generation) const { return generation == m_loadGeneration; }
    void loadSucceeded();
    void loadFailed(const QString &message);

    void setSaving(bool saving);
    void raise(const QString &title, const QString &message,
               ResultAlert::Outcome outcome = ResultAlert::Outcome::Notice);

    // A save's first step: false (nothing to send) while Save is unavailable,
    // or when `refused` says what is wrong (shown as the alert); otherwise
    // the model is saving from here on.
    bool beginSave(const std::optional<Alert> &refused = std::nullopt);

    // Waits for a load started as `request` (after beginLoad() gave
    // `generation`) and hands its answer to `apply` only while that load is
    // still the current one; a failure shows as a failed load.
    template <class T, class Apply>
    QCoro::Task<void> finishLoad(int generation, QCoro::Task<T> request, Apply apply);

    // Waits for a save started as `request` (after setSaving(true)) and shows
    // its outcome: "已保存" with `savedMessage`, or "保存失败" with the
    // server's message. Nothing is touched once the model is gone.
    QCoro::Task<void> finishSave(QCoro::Task<void> request, QString savedMessage);

private:
    QString m_accountId;
    LoadState m_loadState;
    QString m_loadError;
    int m_loadGeneration = 0;
    bool m_saving = false;
    std::optional<Alert> m_alert;
};

template <class T, class Apply>
QCoro::Task<void> AccountSettingsPageModel::finishLoad(int generation, QCoro::Task<T> request, Apply apply)
{
    QPointer<AccountSettingsPageModel> self(this);
    try {
        T answer = co_await request;
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        apply(std::move(answer));
        self->loadSucceeded();
    } catch (const APIError &e) {
        if (self && self->isCurrentLoad(generation))
            self->loadFailed(e.message);
    }
}
