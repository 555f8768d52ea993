#pragma once

#include "Core/APIError.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// What every paged list knows about its loads, kept in one place so that all
// lists behave alike:
//
// - Each first page opens a generation for a query (the list's filters as one
//   text); answers of an older generation are dropped whole. A further page is
//   asked for only once the current generation's first page has landed.
// - The rows belong to the query of the last first page that landed. When the
//   first page of another query fails, those rows must go (`failed` says so):
//   a failed load never leaves rows of another query posing as its result.
//   A failed load of the rows' own query keeps them, with the error beside.
// - A load that failed because the server gave no answer at all is asked for
//   again on its own: as soon as any request of the same client gets an answer
//   again, and meanwhile now and then (a gentle retry, growing from
//   kRetryFirst to kRetryLast). The gentle retry runs only while the list
//   is on screen when its view is followed (`followShown`); a list shown
//   again after such a failure asks at once.
// - A first page may carry the parameters it is asked with (the list's own
//   value: its search text, filters, …), a snapshot taken when it was asked.
//   Every further page of that generation asks with the same snapshot, and
//   what belongs to the rows shown (select all, the disk copy) reads theirs:
//   never a filter still being edited, such as a search text typed but not
//   submitted.
// - Rows read from the disk copy are marked with the time of the copy until a
//   first page lands.
class ListLoad : public QObject
{
    Q_OBJECT

public:
    // The client whose answers tell that the list's server is back.
    enum class Source { SellerServer, CardKeySystem };

    // `reload` asks for the first page again (a new generation).
    ListLoad(Source source, std::function<void()> reload, QObject *parent = nullptr);

    // A first page for `query` is asked for: a new generation, loading.
    int beginFirst(const QString &query);
    // The same, asked with `params`: the snapshot every page of this
    // generation is asked with.
    template <class Params>
    int beginFirst(const QString &query, Params params)
    {
        const int generation = beginFirst(query);
        m_askedParams = std::move(params);
        return generation;
    }
    // The parameters the current generation was asked with: what its pages
    // ask with (a default value when it was asked without).
    template <class Params>
    Params askedParams() const
    {
        const Params *asked = std::any_cast<Params>(&m_askedParams);
        return asked ? *asked : Params{};
    }
    // The parameters of the rows shown (their first page's, or the disk
    // copy's); those asked last while no rows of a known query show.
    template <class Params>
    Params rowsParams() const
    {
        if (const Params *rows = std::any_cast<Params>(&m_rowsParams); rows && m_rowsKnown)
            return *rows;
        return askedParams<Params>();
    }
    // A further page of the current generation is asked for: its number, or
    // none while the first page has not landed, a load runs or `more` is false.
    bool mayAskNext(bool more) const;
    int beginNext();
    bool isCurrent(int generation) const { return generation == m_generation; }
    int generation() const { return m_generation; }

    // The current generation's first page landed. True when the rows are of
    // another query than before (or were the disk copy): the view starts at
    // the first row.
    bool firstLanded();
    // A further page landed.
    void nextLanded();
    // A load of the current generation failed. True when the rows shown are
    // of another query than the failed first page's and must go. A cancelled
    // request only ends the loading.
    bool failed(const APIError &error, bool first);

    bool loading() const { return m_loading; }
    // The last load's error, until a load succeeds.
    const std::optional<QString> &error() const { return m_error; }
    // The last failure got no answer at all: a retry is armed.
    bool waitingForServer() const { return m_waiting; }
    // The current generation was started by such a retry, not by the
    // operator (a list that alerts on failures stays quiet for it).
    bool startedByRetry() const { return m_byRetry; }
    // The query of the rows shown; the query asked for last.
    const QString &rowsQuery() const { return m_rowsQuery; }
    const QString &askedQuery() const { return m_askedQuery; }

    // Rows of the disk copy written at `at` are shown for `query`.
    void showCopy(const QDateTime &at, const QString &query);
    // The same, the copy being of a query asked with `params`.
    template <class Params>
    void showCopy(const QDateTime &at, const QString &query, Params params)
    {
        showCopy(at, query);
        m_rowsParams = std::move(params);
    }
    // The time of the disk copy shown; none once live rows landed.
    const std::optional<QDateTime> &copyTime() const { return m_copyTime; }
    // "离线副本 · HH:mm" while the disk copy shows, else "".
    QString copyText() const;
    static QString copyText(const QDateTime &at);

    // Follows `view` (a widget showing the list) beside those followed
    // already (a wide screen and the narrow page that borrows its model):
    // the gentle retry waits while every one of them is hidden, and a list
    // that failed for want of an answer asks again when one is shown.
    // Without a followed view the list counts as shown; null follows none.
    void followShown(QObject *view);
    // Every list load that `owner` holds as a child follows `view`.
    static void followShown(QObject *view, QObject *owner);
    bool shown() const { return m_shown; }
    // The gentle retry's timer runs.
    bool retryArmed() const { return m_retry.isActive(); }

    // The gentle retry's first and longest wait (tests shorten them).
    static void setRetryWaits(std::chrono::milliseconds first, std::chrono::milliseconds last);
    static constexpr std::chrono::milliseconds kRetryFirst{5'000};
    static constexpr std::chrono::milliseconds kRetryLast{60'000};

Q_SIGNALS:
    // A first page landed whose rows are of another query than those shown
    // before (or replace the disk copy): the view starts at its first row.
    void freshRows();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm();
    // Whether a followed view is on screen, `changed` counting as
    // `changedShown` (its own state while its show or hide event runs).
    bool anyShown(QObject *changed, bool changedShown) const;
    void setShown(bool shown);
    void disarm();
    void revive();

    std::function<void()> m_reload;
    QTimer m_retry;
    std::chrono::milliseconds m_wait{0};
    int m_generation = 0;
    bool m_loading = false;
    bool m_firstLanded = false;
    bool m_waiting = false;
    bool m_retrying = false;
    bool m_byRetry = false;
    std::optional<QString> m_error;
    QString m_rowsQuery;
    QString m_askedQuery;
    std::any m_askedParams;
    std::any m_rowsParams;
    bool m_rowsKnown = false;
    std::optional<QDateTime> m_copyTime;
    QList<QObject *> m_views;
    bool m_shown = true;
};
