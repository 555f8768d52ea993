#pragma once

#include <QObject>
#include <QString>

#include <optional>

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

    struct Alert
    {
        QString title;
        QString message;
        friend bool operator==(const Alert &, const Alert &) = default;
    };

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
    void raise(const QString &title, const QString &message);

private:
    QString m_accountId;
    LoadState m_loadState;
    QString m_loadError;
    int m_loadGeneration = 0;
    bool m_saving = false;
    std::optional<Alert> m_alert;
};
