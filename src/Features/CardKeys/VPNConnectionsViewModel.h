#pragma once

#include "Core/ResultAlert.h"
#include "Models/VPNSession.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <optional>

// The live VPN connections of every card key: fetched from the card-key
// system, fetched again 3 s after each answer (success or failure) while
// polling, with the totals of the current rates, a search text and three
// sort orders. A failed fetch keeps the last good rows beside its message.
//
// The rows shown (`view`) are filtered and sorted once per answer, search or
// sort change, never when they are read.
//
// The row actions of the connections sheet (kick, freeze, renew by a day)
// run here: the sheet may close while one is under way, so the sheet hands
// the model over with `release()` instead of deleting it, and the model ends
// itself once no action is left.
class VPNConnectionsViewModel : public QObject
{
    Q_OBJECT

public:
    enum class Sort { rate, traffic, time };
    enum class RowAction { kick, freeze, renew };
    // The segment titles, in case order: "实时速率", "累计流量", "在线时长".
    static QString title(Sort sort);
    static std::optional<Sort> sortFrom(const QString &title);

    static inline int pollIntervalMs = 3000; // tests shorten it

    explicit VPNConnectionsViewModel(QObject *parent = nullptr);
    ~VPNConnectionsViewModel() override;

    const QList<VPNSession> &rows() const { return m_rows; }
    double totalIn() const { return m_totalIn; }
    double totalOut() const { return m_totalOut; }
    bool isLoaded() const { return m_loaded; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    const QString &busyCode() const { return m_busyCode; }
    void setBusyCode(const QString &code);

    // Starts polling anew (one loop at most): fetch, wait 3 s after the
    // answer, fetch again, until stop(). A failed fetch is asked again by
    // the next poll.
    void start();
    void stop();
    bool isPolling() const { return m_polling; }
    // One refresh; never throws. Of overlapping refreshes (a poll and a row
    // action's) the one asked last holds the rows: an older answer landing
    // after it changes nothing.
    QCoro::Task<void> fetch();

    // The rows to show: filtered by the search text (blanks and tabs cut,
    // any case) over code, name, note, address, injection and status, then
    // stably sorted, largest first.
    const QList<VPNSession> &view() const { return m_view; }
    // How often the view was rebuilt (tests count them).
    int viewBuilds() const { return m_viewBuilds; }

    // One row action for a key's code: the request, then a fetch, then the
    // outcome in `actionFinished`. A freeze or renewal that returns the key
    // announces it ("cardKeyChanged"), so lists and an open detail follow.
    QCoro::Task<void> runRowAction(RowAction action, QString code);
    int actionsInFlight() const { return m_actionsInFlight; }

    // Stops polling and ends the model, at once or after the last action.
    void release();

    // What the sheet derives per row.
    static bool heavy(const VPNSession &row);
    // The row's part of the total rate, 0 … 1; 0 without rates or total.
    static double share(const VPNSession &row, double totalIn, double totalOut);
    static bool showsShare(const VPNSession &row, double totalIn, double totalOut);
    // The share as a whole percentage, cut towards zero: "0%" … "100%".
    static QString shareText(double share);
    // The filled part of a bar `width` wide: at least 4 for any share above 0.
    static qreal barWidth(double share, qreal width);

Q_SIGNALS:
    void changed();
    void actionFinished(const ResultAlert &alert);

private:
    QCoro::Task<void> pollOnce(int loop);
    void rebuildView();

    QList<VPNSession> m_rows;
    double m_totalIn = 0;
    double m_totalOut = 0;
    bool m_loaded = false;
    std::optional<QString> m_error;
    QString m_search;
    Sort m_sort = Sort::rate;
    QString m_busyCode;
    QList<VPNSession> m_view;
    int m_viewBuilds = 0;
    int m_actionsInFlight = 0;
    bool m_released = false;
    QTimer m_next;
    bool m_polling = false;
    int m_loop = 0;
    int m_fetch = 0; // the refresh asked last
};
