#pragma once

#include "Models/Account.h"
#include "Models/Chat.h"

#include <QList>
#include <QString>

// How every screen names a seller account: the operator's remark, else the
// name the server reports for the account (the chat's account list carries
// it), else the account id. A text counts as empty only when it has no
// character, so a remark of blanks alone is shown as it is. The id itself
// shows only on hover (idHint) or where a screen lists it as a second line.
//
// The forms without a chat list take the display names from the running
// chat store, so a screen that knows only the account list names an account
// the way the chat does.
namespace AccountNames {

// The rule itself.
QString title(const QString &remark, const QString &displayName, const QString &id);

// An account of the account list; the display name comes from `chatAccounts`.
QString of(const Account &account, const QList<ChatAccount> &chatAccounts);
QString of(const Account &account);

// The account with `id`: its remark in `accounts` (the first match), else
// the chat's name for it, else the id. An id neither list knows gives the id.
QString forId(const QString &id, const QList<Account> &accounts, const QList<ChatAccount> &chatAccounts);
QString forId(const QString &id, const QList<Account> &accounts);

// What a hover over the name shows: "账号 ID：" and the id; empty when the
// name already is the id (or there is no id).
QString idHint(const QString &name, const QString &id);

// The accounts of the running chat store (empty without one).
QList<ChatAccount> chatAccounts();

} // namespace AccountNames
