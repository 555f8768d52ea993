#pragma once

#include "Core/CancelToken.h"
#include "Core/ListLoad.h"
#include "Models/Account.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The seller-account list: the pages fetched so far (20 accounts each, in
// the server's order), searchable by account id. Its loads keep the rules
// every paged list shares (ListLoad): every reload opens a generation and an
// answer (or failure) of an older one is dropped, `loading` included, so only
// the latest reload ever applies; a failed search for another keyword drops
// the rows of the keyword before; a list that failed for want of an answer
// reloads when the server answers again. Further pages go one at a time
// through `loadMore`, once the first page of the reload landed.
class AccountsViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    explicit AccountsViewModel(QObject *parent = nullptr);

    const QList<Account> &accounts() const { return m_accounts; }
    bool loading() const { return m_load.loading(); }
    // The last failure of the current generation; cleared by the next success.
    std::optional<QString> error() const { return m_load.error(); }

    QString keyword() const { return m_keyword; }
    // The search text as typed. Becoming empty (from something else) starts a
    // reload by itself, so clearing the search brings the whole list back.
    void setKeyword(const QString &keyword);

    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    quint64 generation() const { return quint64(m_load.generation()); }

    // The loaded account with that id, if any.
    std::optional<Account> account(const QString &id) const;
    // The row of the account with that id, or -1.
    qsizetype indexOf(const QString &id) const;

    // Page 1 for a new generation, replacing the list. Never throws.
    QCoro::Task<void> reload();
    // The next page, appended; nothing while a fetch runs, before the first
    // page landed or on the last page.
    QCoro::Task<void> loadMore();
    bool canLoadMore() const { return m_load.mayAskNext(m_page < m_totalPages); }

    // Replaces the loaded account with the same id in place; nothing is
    // fetched, and an id that is not loaded changes nothing.
    void update(const Account &account);

Q_SIGNALS:
    // The list was replaced (a reload answered).
    void accountsReset();
    // Rows [first, last] were appended.
    void accountsAppended(qsizetype first, qsizetype last);
    // One row was replaced by `update`.
    void accountUpdated(qsizetype row);
    // `loading`, `error` or `keyword` changed (and after each of the above).
    void changed();

private:
    QCoro::Task<void> fetch(int gen, bool replace);

    QList<Account> m_accounts;
    QString m_keyword;
    int m_page = 1;
    int m_totalPages = 1;
    ListLoad m_load;
    CancelToken m_cancel;
};
