/*
 * Wraps the seller-account endpoints of the shared client: a paged read decoded into
 * Page<Account>, two reads built on it, and a set of writes. account and allAccounts both call
 * accounts. The first looks for one exact id; the second walks the pages until the server's page
 * count or the page cap ends the loop. Each write builds a path and a one-key JSON body and hands
 * both to toggle.
 */
#include "Core/Services/AccountServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace API {

QCoro::Task<Page<Account>> accounts(int page, int pageSize, QString keyword, CancelToken cancel)
{
    Query query{{u"page"_s, QString::number(page)}, {u"page_size"_s, QString::number(pageSize)}};
    if (!keyword.isEmpty())
        query.insert(u"account_id"_s, keyword);
    const QByteArray reply = co_await c().send(HTTPMethod::GET, u"/api/v1/cookies/details/paginated"_s,
                                               std::move(query), std::nullopt, JsonReply::kJsonType,
                                               std::nullopt, std::move(cancel));
    co_return APIClient::decode<Page<Account>>(reply);
}

QCoro::Task<std::optional<Account>> account(QString id, CancelToken cancel)
{
    const Page<Account> page = co_await accounts(1, 50, id, std::move(cancel));
    // The server's filter may match more than the exact id, so only an equal id is returned.
    for (const Account &a : page.data) {
        if (a.id == id)
            co_return a;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<Account>> allAccounts(CancelToken cancel)
{
    QList<Account> all;
    for (int page = 1;; ++page) {
        const Page<Account> current = co_await accounts(page, kAllAccountsPageSize, QString(), cancel);
        all.append(current.data);
        // Example: with totalPages 3, pages 1 to 3 are read and the loop stops at page 3. With
        // totalPages 25, it stops after page 20 because page 21 would pass the cap. With
        // totalPages 0 or 1, only page 1 is read.
        if (current.totalPages < 2 || page >= current.totalPages || page + 1 > kAllAccountsMaxPages)
            break;
    }
    co_return all;
}

QCoro::Task<void> setAccountEnabled(QString id, bool enabled, CancelToken cancel)
{
    const QString path = u"/api/v1/cookies/"_s + RequestPath::segment(id) + u"/status"_s;
    const QJsonObject body{{u"enabled"_s, enabled}};
    co_await toggle(path, body, std::move(cancel));
}

QCoro::Task<void> setAccountSwitch(QString accountId, QString setting, QString key, bool on, CancelToken cancel)
{
    // Only the account id goes through RequestPath::segment; `setting` is appended as given.
    const QString path = u"/api/v1/cookies/"_s + RequestPath::segment(accountId) + u'/' + setting;
    const QJsonObject body{{key, on}};
    co_await toggle(path, body, std::move(cancel));
}

QCoro::Task<void> setAccountNumber(QString accountId, QString setting, QString key, qint64 value,
                                   CancelToken cancel)
{
    const QString path = u"/api/v1/cookies/"_s + RequestPath::segment(accountId) + u'/' + setting;
    const QJsonObject body{{key, value}};
    co_await toggle(path, body, std::move(cancel));
}

QCoro::Task<void> saveCardOnlyDelay(QString accountId, int hours, CancelToken cancel)
{
    const QString path = u"/api/v1/cookies/"_s + RequestPath::segment(accountId) + u"/only-send-card-delay"_s;
    const QJsonObject body{{u"hours"_s, hours}};
    co_await toggle(path, body, std::move(cancel));
}

QCoro::Task<void> saveAccountOrder(QStringList ids, CancelToken cancel)
{
    const QJsonObject body{{u"ids"_s, QJsonArray::fromStringList(ids)}};
    // The ids go to the server in list order, with no account id in the path.
    co_await toggle(u"/api/v1/cookies/sort-order"_s, body, std::move(cancel));
}

QCoro::Task<void> setAIReplyEnabled(QString accountId, bool enabled, CancelToken cancel)
{
    // Writes to the same address that saveAISettings uses, with only "ai_enabled" in the body.
    const QString path = u"/api/v1/ai-reply-settings/"_s + RequestPath::segment(accountId);
    const QJsonObject body{{u"ai_enabled"_s, enabled}};
    co_await toggle(path, body, std::move(cancel));
}

QCoro::Task<void> setAccountRemark(QString id, QString remark, CancelToken cancel)
{
    const QString path = u"/api/v1/cookies/"_s + RequestPath::segment(id) + u"/remark"_s;
    const QJsonObject body{{u"remark"_s, remark}};
    co_await toggle(path, body, std::move(cancel));
}

} // namespace API
