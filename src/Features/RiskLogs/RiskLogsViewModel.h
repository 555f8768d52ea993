#pragma once

#include "Core/ListLoad.h"
#include "Core/CancelToken.h"
#include "Core/Services/RiskLogServices.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <QCoroTask>

#include <optional>

// The risk-control log page's state: the entries loaded so far, today's
// success rates and the five filters. A reload asks for the first page and
// the rates; `loadMore` appends the next page. Every reload makes earlier
// answers stale (a generation counter), so a late answer never overwrites a
// newer one. Filters are written by the page, which then calls `reload`.
class RiskLogsViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    // How a rate card is coloured: grey without any entry, else green from
    // 80 %, orange from 50 %, red below (the unrounded rate decides).
    enum class RateLevel { None, Good, Fair, Poor };

    explicit RiskLogsViewModel(QObject *parent = nullptr);

    QList<API::RiskLogItem> items() const { return m_items; }
    qint64 total() const { return m_total; }
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_load.error(); }
    std::optional<API::RiskRate> rate() const { return m_rate; }

    QString accountId() const { return m_accountId; }
    void setAccountId(const QString &id);
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    QString callType() const { return m_callType; }
    void setCallType(const QString &callType);
    bool useDate() const { return m_useDate; }
    void setUseDate(bool on);
    QDateTime start() const { return m_start; }
    void setStart(const QDateTime &start);
    QDateTime end() const { return m_end; }
    void setEnd(const QDateTime &end);

    // Never throw.
    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore();
    bool canLoadMore() const { return m_load.mayAskNext(m_items.size() < m_total); }

    // The arguments of one list request in the endpoint's order: offset,
    // limit, account, start day, end day, status, call type (empty texts are
    // left out by the endpoint).
    struct Query
    {
        int offset = 0;
        int limit = kPageSize;
        QString accountId, start, end, status, callType;
        friend bool operator==(const Query &, const Query &) = default;
    };
    Query query(int offset) const;

    // The calendar day of a moment in the server's zone (Asia/Shanghai),
    // "yyyy-MM-dd", whatever the machine's own zone.
    static QString dayText(const QDateTime &moment);
    static QTimeZone serverZone();

    static RateLevel rateLevel(double rate, qint64 total);
    // "—" without entries, else the rate rounded to a whole percent ("80%").
    static QString rateText(double rate, qint64 total);
    // "成功", "失败", "处理中（远程）"/"处理中（本机）", "已取消", any other
    // text as it is, "-" for none.
    static QString statusLabel(const API::RiskLogItem &item);
    static QString engineName(const QString &engine);

Q_SIGNALS:
    // After any property changed.
    void changed();

private:
    QList<API::RiskLogItem> m_items;
    qint64 m_total = 0;
    bool m_loading = false;
    std::optional<API::RiskRate> m_rate;

    QString m_accountId;
    QString m_status;
    QString m_callType;
    bool m_useDate = true;
    QDateTime m_start;
    QDateTime m_end;

    // The loads (ListLoad, as every list): the filters the held entries
    // answer; a failed reload under other filters drops them rather than
    // showing them under the new ones.
    ListLoad m_load;
    CancelToken m_cancel;
};
