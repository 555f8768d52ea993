#pragma once

#include "Core/CancelToken.h"
#include "Models/Account.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Seller accounts: the paged list, one account, every account at once, and
// the switches and note of the account detail page. Every call throws
// APIError.
namespace API {

// One page of the account list; `keyword` filters by account id when not
// empty. The list is read as it comes ("success" is not looked at).
QCoro::Task<Page<Account>> accounts(int page, int pageSize, QString keyword, CancelToken cancel = {});

// The account whose id equals `id` exactly among the first 50 matches of the
// server's filter; none when there is no such account.
QCoro::Task<std::optional<Account>> account(QString id, CancelToken cancel = {});

// Pages of 100 joined in page order, following each page's total page count,
// at most 20 pages (2,000 accounts). The first failing page fails the call.
inline constexpr int kAllAccountsPageSize = 100;
inline constexpr int kAllAccountsMaxPages = 20;
QCoro::Task<QList<Account>> allAccounts(CancelToken cancel = {});

QCoro::Task<void> setAccountEnabled(QString id, bool enabled, CancelToken cancel = {});
QCoro::Task<void> setAIReplyEnabled(QString accountId, bool enabled, CancelToken cancel = {});
// The remark is sent as typed (not trimmed).
QCoro::Task<void> setAccountRemark(QString id, QString remark, CancelToken cancel = {});

// One automation switch or number of the account, stored under its own
// address "/api/v1/cookies/{id}/{setting}" as {key: value} (a PUT; refusals
// fall back to "操作失败"). `setting` is one of the app's own names.
QCoro::Task<void> setAccountSwitch(QString accountId, QString setting, QString key, bool on,
                                   CancelToken cancel = {});
QCoro::Task<void> setAccountNumber(QString accountId, QString setting, QString key, qint64 value,
                                   CancelToken cancel = {});
// The card-only delivery delay in hours.
QCoro::Task<void> saveCardOnlyDelay(QString accountId, int hours, CancelToken cancel = {});
// The order of the account list, as {"ids": [...]}.
QCoro::Task<void> saveAccountOrder(QStringList ids, CancelToken cancel = {});

} // namespace API
