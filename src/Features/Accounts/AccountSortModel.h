#pragma once

#include "Models/Account.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state behind the account order sheet: every account (pages of 100,
// at most 20 pages) in the order the operator arranges, and the save that
// stores that order on the server and hands it to the chat state.
class AccountSortModel : public QObject
{
    Q_OBJECT

public:
    // Called once with the saved ids after a successful save; it also runs
    // when the sheet was closed while the save was under way.
    using SavedAction = std::function<void(const QStringList &ids)>;

    explicit AccountSortModel(SavedAction onSaved = {}, QObject *parent = nullptr);

    const QList<Account> &items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    QStringList ids() const;

    bool canSave() const { return !m_loading && !m_saving && !m_items.isEmpty(); }
    bool canMoveUp(qsizetype row) const { return row > 0 && row < m_items.size(); }
    bool canMoveDown(qsizetype row) const { return row >= 0 && row + 1 < m_items.size(); }

    // The title of a row: the remark, or the id when the remark is empty.
    static QString title(const Account &account);

    // Never throws. The sheet opens loading and starts this.
    QCoro::Task<void> load();
    // One step up (-1) or down (+1) for the account with that id: it swaps
    // places with its neighbour; nothing at either end or for an unknown id.
    void move(const QString &id, int by);
    // A drag: the row at `from` is taken out and put back at `to` (the index
    // it has afterwards). Out-of-range rows change nothing.
    void moveRow(qsizetype from, qsizetype to);
    // Stores the present order. On success the chat state (when one exists)
    // re-sorts its accounts, the saved action runs and `saved` is emitted;
    // on failure `error` holds the message and the order stays arranged.
    QCoro::Task<void> save();

Q_SIGNALS:
    void changed();
    void saved(const QStringList &ids);

private:
    SavedAction m_onSaved;
    QList<Account> m_items;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
};
