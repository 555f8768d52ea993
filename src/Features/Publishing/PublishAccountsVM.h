#pragma once

#include "Models/Account.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The seller accounts a publishing screen offers (as publishers or as a
// filter): page 1 of the server's account list, up to 100 accounts in the
// server's order, none left out. Each screen owns one and calls load()
// itself. A filled list is kept and never fetched again; a failed load
// leaves the list empty with its error (failureText), and the next load()
// tries again. An empty list without an error is a server with no accounts.
class PublishAccountsVM : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 100;

    explicit PublishAccountsVM(QObject *parent = nullptr);

    const QList<Account> &accounts() const { return m_accounts; }
    bool isLoading() const { return m_loading; }
    // The last load's error while the list is empty, until a load succeeds.
    const std::optional<QString> &error() const { return m_error; }
    // What an account choice shows after a failed load: "加载失败：" and the
    // error ("加载失败" alone without one); empty while there is none.
    QString failureText() const;

    // Loads the list unless it is filled; never throws. A call while a load
    // runs returns at once (the running load fills the list).
    QCoro::Task<void> load();

Q_SIGNALS:
    void accountsChanged();
    void loadingChanged(bool loading);

private:
    void setLoading(bool loading);

    QList<Account> m_accounts;
    std::optional<QString> m_error;
    bool m_loading = false;
};
