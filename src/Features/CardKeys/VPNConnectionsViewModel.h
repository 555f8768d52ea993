#pragma once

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
class VPNConnectionsViewModel : public QObject
{
    Q_OBJECT

public:
    enum class Sort { rate, traffic, time };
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
    // answer, fetch again, until stop().
    void start();
    void stop();
    bool isPolling() const { return m_polling; }
    // One refresh; never throws.
    QCoro::Task<void> fetch();

    // The rows to show: filtered by the search text (blanks and tabs cut,
    // any case) over code, name, note, address, injection and status, then
    // stably sorted, largest first.
    QList<VPNSession> view() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> pollOnce(int loop);

    QList<VPNSession> m_rows;
    double m_totalIn = 0;
    double m_totalOut = 0;
    bool m_loaded = false;
    std::optional<QString> m_error;
    QString m_search;
    Sort m_sort = Sort::rate;
    QString m_busyCode;
    QTimer m_next;
    bool m_polling = false;
    int m_loop = 0;
};
