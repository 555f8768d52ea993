#pragma once

#include "Core/APIError.h"
#include "Core/ResultAlert.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// The view model under every settings or edit page (UI/Form/SettingsFormPage):
// the id of the record it edits (an account's, or any other), the load of
// the server's values, the save, and the one alert on screen.
//
// Save stays disabled until a load has succeeded: after a failed load the
// page holds only its initial values, and saving those would overwrite the
// server's settings. The page offers a retry instead. A page that loads
// nothing (it is seeded by its caller) starts loaded.
//
// A subclass holds the record's values and overrides:
//  - load(): `int g = beginLoad();` then
//    `co_await finishLoad(g, std::move(request), apply);` (apply copies the
//    answer into the model; it runs only for the current load);
//  - save(): `if (!beginSave(refusal)) co_return;` (refusal: the alert of a
//    value that cannot be sent, or none) then
//    `co_await finishSave(std::move(request), u"…已保存"_s);`.
// Neither throws; every outcome ends in alert(), a ResultAlert whose outcome
// says Saved or Failed (a refused value is a Notice).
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

    // Loads the server's values; the default (a model its caller seeds)
    // does nothing.
    virtual QCoro::Task<void> load();
    // Saves the values; does nothing while canSave() is false.
    virtual QCoro::Task<void> save() = 0;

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

    // Waits for a save started as `request` (after beginSave()) and shows its
    // outcome: "已保存" with `savedMessage` (no alert when it is none), or
    // "保存失败" with the server's message. True when the save went through
    // and the model is still there. Nothing is touched once the model is gone.
    QCoro::Task<bool> finishSave(QCoro::Task<void> request, std::optional<QString> savedMessage);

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
