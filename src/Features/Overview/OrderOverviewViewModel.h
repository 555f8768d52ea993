#pragma once

#include "Core/CancelToken.h"
#include "Models/Account.h"
#include "Models/OrderSummary.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// One account's statistics of the period on show.
struct AccountSummary
{
    Account account;
    OrderSummary summary;

    friend bool operator==(const AccountSummary &, const AccountSummary &) = default;
};

// The period statistics of the 统计 section: the chosen seller account (or
// all of them) and period, and the order statistics of that period, summed
// over the accounts that answered and per account.
//
// `load` asks the server for each target account's summary, at most four at
// a time: a batch of four runs to its end before the next one starts, and
// the answers of a batch are taken in the order they arrive. Every load that
// passes the date check opens a new generation; only a load whose generation
// is still the newest writes anything after its first request went out (the
// account list, the targets' outcome and the final result), so an overtaken
// load never mixes into a newer one. The period type and the date range are
// read once, when the load begins: a period chosen meanwhile belongs to the
// next load.
//
// Loads may outlive their caller's interest: when the model is destroyed its
// requests are cancelled and nothing is written.
class OrderOverviewViewModel : public QObject
{
    Q_OBJECT

public:
    struct DateOption
    {
        QString label;
        QString value;
    };

    static constexpr int kBatchSize = 4;
    static constexpr int kAccountsPageSize = 100;

    // The period chips: (label, value), value as sent to the server.
    static const QList<DateOption> &dateOptions();
    static inline const QString kToday = QStringLiteral("today");
    static inline const QString kCustomDate = QStringLiteral("customDate");

    explicit OrderOverviewViewModel(QObject *parent = nullptr);
    ~OrderOverviewViewModel() override;

    const QList<Account> &accounts() const { return m_accounts; }
    const std::optional<Account> &selected() const { return m_selected; }
    QString dateType() const { return m_dateType; }
    QDateTime customStart() const { return m_customStart; }
    QDateTime customEnd() const { return m_customEnd; }
    const std::optional<OrderSummary> &summary() const { return m_summary; }
    const QList<AccountSummary> &perAccount() const { return m_perAccount; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &partialNote() const { return m_partialNote; }
    // The accounts whose query failed in the last load that published.
    const QList<Account> &failedAccounts() const { return m_failed; }
    // The period the figures on show belong to: its chip label, or for a
    // custom period its days ("2024-05-01 至 2024-05-07"); empty before any.
    const QString &shownPeriod() const { return m_shownPeriod; }
    // The chosen period differs from the figures' (a custom period not yet
    // queried, or its days changed since).
    bool periodPending() const;
    qint64 generation() const { return m_generation; }

    void setSelected(const std::optional<Account> &account);
    void setDateType(const QString &dateType);
    void setCustomStart(const QDateTime &start);
    void setCustomEnd(const QDateTime &end);

    // Queries the period's statistics; every outcome lands in the properties.
    QCoro::Task<void> load();

    // What the filters do. Choosing reloads even when nothing changed; the
    // custom period only shows its dates (查询 loads it).
    void chooseAccount(const std::optional<Account> &account);
    void chooseDateType(const QString &value);

    // "yyyyMMdd|yyyyMMdd" of the custom days (the server's days), as sent.
    static QString customRange(const QDateTime &start, const QDateTime &end);
    // The failure note for `failures` accounts that did not answer.
    static QString partialNoteText(int failures);
    // The note naming the failed accounts: "有 1 个账号查询失败，汇总不含它们：店铺A".
    static QString partialNoteText(const QList<Account> &failed);
    // The label of a period as chosen now (see shownPeriod()).
    QString periodLabel() const;

Q_SIGNALS:
    // Any property changed.
    void changed();

private:
    struct Outcome
    {
        int index = 0; // position among the targets
        std::optional<OrderSummary> summary;
        QString message;
    };
    struct Batch;
    static bool isCurrent(const QPointer<OrderOverviewViewModel> &self, qint64 generation);
    static QCoro::Task<void> queryOne(std::shared_ptr<Batch> batch, int index, qint64 pk, QString dateType,
                                      QString range, CancelToken cancel);

    QList<Account> m_accounts;
    std::optional<Account> m_selected;
    QString m_dateType = kToday;
    QDateTime m_customStart = QDateTime::currentDateTime();
    QDateTime m_customEnd = m_customStart;
    std::optional<OrderSummary> m_summary;
    QList<AccountSummary> m_perAccount;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_partialNote;
    QList<Account> m_failed;
    QString m_shownPeriod;
    qint64 m_generation = 0;
    bool m_closing = false;
    CancelToken m_cancel;
};
