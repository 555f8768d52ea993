#pragma once

#include "Core/ResultAlert.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PagedListModel.h"
#include "Models/Publish.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class PublishAccountsVM;

// The publish log: the server's records 20 a page (the next page when the
// last card comes into view), filtered by state, and clearing them on the
// server. Every reload starts a new generation; answers of an older one are
// dropped whole, the loading flag included. The list keeps its records while
// it reloads (see PagedListModel for a failed load).
class PublishLogsViewModel : public PagedListModel<API::PublishLogPage>
{
    Q_OBJECT

public:
    enum Role {
        LogRole = Qt::UserRole + 60, // PublishLogItem
        AccountNameRole,             // the record's seller account by its name
    };
    enum class Tone { Green, Red, Orange, Gray };

    struct Filter
    {
        QString label;
        QString status; // empty: every state
    };
    struct Badge
    {
        QString text;
        Tone tone;
    };

    // "全部", "成功", "失败", "发布中", "等待", in order.
    static const QList<Filter> &filters();
    // The state badge of a record: unknown states wait ("等待中", gray).
    static Badge badge(const QString &status);
    // The confirmation title of a clear mode.
    static QString clearTitle(const QString &mode);
    // The address "查看商品" opens: only an http or https address with a host.
    static std::optional<QUrl> itemLink(const QString &itemUrl);

    explicit PublishLogsViewModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;

    QString status() const { return m_status; }

    // A pill: sets the state and reloads, also for the pill already chosen.
    QCoro::Task<void> choose(QString status);
    // Also fetches the seller accounts the records are named by (once).
    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore() { return nextPage(); }
    // Clears on the server, reloads, then reports "已清理" (or "清空失败").
    QCoro::Task<void> clear(QString mode);

Q_SIGNALS:
    void changed();
    void alertRaised(const ResultAlert &alert);

protected:
    QCoro::Task<API::PublishLogPage> requestPage(int page, const QString &status) override;
    QString queryKey() const override { return m_status; }
    void notifyChanged() override { Q_EMIT changed(); }

private:
    QString m_status;
    PublishAccountsVM *m_accounts;
};
