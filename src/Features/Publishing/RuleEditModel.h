#pragma once

#include "Features/Publishing/EditableWindow.h"
#include "Models/Account.h"
#include "Models/Publish.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state and rules of the scheduled-rule editor, without widgets: filled
// from a rule (or the defaults of a new one), edited by the form, checked
// and saved.
//
// The form edits the name, the switch, the daily count, the windows, the
// accounts, the materials and the AI switches. A rule's publish interval,
// material interval and per-run limit have no input: an existing rule sends
// them exactly as loaded, and only a new rule is checked against them.
//
// Loading the material library (up to 20 pages of 100) cleans the selection
// of an existing rule of materials and accounts that no longer exist, but
// only where the lists read are complete: no material is dropped while the
// library has pages that were not read, and no account while the account
// list is a full page.
class RuleEditModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaterialPageSize = 100;
    static constexpr int kMaxMaterialPages = 20;
    static constexpr int kAccountPage = 100;
    static constexpr int kMaxWindows = 8;
    static constexpr int kSearchFrom = 7;

    using SavedAction = std::function<QCoro::Task<void>()>;

    RuleEditModel(std::optional<ScheduledRule> rule, QList<Account> accounts, SavedAction onSaved = {},
                  QObject *parent = nullptr);

    const std::optional<ScheduledRule> &rule() const { return m_rule; }
    bool isNew() const { return !m_rule.has_value(); }
    const QList<Account> &accounts() const { return m_accounts; }

    // State.
    QString name;
    QStringList accountIds;
    QList<qint64> materialIds;
    QHash<qint64, Material> materialMap;
    QString intervalValue = QStringLiteral("1");
    qint64 intervalUnit = 3600;
    QString mIntervalValue = QStringLiteral("5");
    qint64 mIntervalUnit = 60;
    qint64 limit = 1;
    QList<EditableWindow> windows;
    qint64 dailyCount = 10;
    bool enabled = true;
    bool aiImage = false;
    bool aiCopy = false;
    bool randomMaterials = true;
    QString accountSearch;

    bool materialsReady() const { return m_materialsReady; }
    // Every page of the library was read (a missing material is gone).
    bool libraryComplete() const { return m_libraryComplete; }
    std::optional<QString> removedNote() const { return m_removedNote; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    bool isLoaded() const { return m_loaded; }

    // Fills the state from the rule, once.
    void load();
    // Reads the library and cleans up stale references; silent on failure.
    QCoro::Task<void> loadMaterials();
    // Checks, sends, awaits the saved action and asks to close.
    QCoro::Task<void> save();
    // The checks' first failure, or nothing.
    std::optional<QString> check() const;
    // What a save sends.
    QJsonObject body() const;

    void applyInterval(qint64 seconds);
    qint64 intervalSeconds() const;
    qint64 mIntervalSeconds() const;
    QString dailyHint() const;
    QList<Account> visibleAccounts() const;
    bool offersSearch() const { return m_accounts.size() >= kSearchFrom; }
    // The accounts as their owner holds them now, with the text of a failed
    // load ("" when the list was read).
    void setAccounts(QList<Account> accounts, const QString &failure);
    const QString &accountsFailure() const { return m_accountsFailure; }

    // Edits of the form; each emits changed().
    void setName(const QString &text);
    void setEnabled(bool on);
    void setDailyCount(qint64 count);
    void setRandomMaterials(bool on);
    void setAIImage(bool on);
    void setAICopy(bool on);
    void setAccountSearch(const QString &text);
    // The ticked set of the account list: chosen ids keep their order, new
    // ones follow in ascending order.
    void setAccountSelection(const QSet<QString> &ticked);
    void selectAllVisible();
    void clearAccounts();
    bool canAddWindow() const { return windows.size() < kMaxWindows; }
    void addWindow();
    void setDaytime();
    void setTwoWindows();
    void clearWindows();
    void removeWindow(const QUuid &id);
    void setWindowStart(const QUuid &id, const QDateTime &time);
    void setWindowEnd(const QUuid &id, const QDateTime &time);
    void moveMaterialUp(int index);
    void moveMaterialDown(int index);
    void removeMaterial(qint64 id);
    void clearMaterials();
    // The picker's confirmed choice.
    void applyPicked(const QList<Material> &chosen);

    // The display name of an account: its remark, else its id.
    static QString accountTitle(const Account &account);
    // Minutes from 0 to 1440 of one window (a start equal to its end is a
    // whole day).
    static int windowMinutes(int start, int end);

Q_SIGNALS:
    void changed();
    // Emitted by a successful save once the saved action has finished.
    void closeRequested();

private:
    void cleanUp();

    std::optional<ScheduledRule> m_rule;
    QList<Account> m_accounts;
    QString m_accountsFailure;
    SavedAction m_onSaved;
    bool m_materialsReady = false;
    bool m_libraryComplete = false;
    std::optional<QString> m_removedNote;
    bool m_saving = false;
    std::optional<QString> m_error;
    bool m_loaded = false;
};
