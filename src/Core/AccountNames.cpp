#include "Core/AccountNames.h"

#include "Core/ChatStore.h"

using namespace Qt::StringLiterals;

namespace AccountNames {

namespace {

const ChatAccount *chatAccountWithId(const QString &id, const QList<ChatAccount> &chatAccounts)
{
    for (const ChatAccount &a : chatAccounts) {
        if (a.accountId == id)
            return &a;
    }
    return nullptr;
}

} // namespace

QString title(const QString &remark, const QString &displayName, const QString &id)
{
    // The chat's account record holds the rule; every other form goes through it.
    ChatAccount named;
    named.accountId = id;
    named.displayName = displayName;
    named.remark = remark;
    return named.title();
}

QString of(const Account &account, const QList<ChatAccount> &chatAccounts)
{
    // The account list's remark is the operator's latest word (the chat's
    // copy may be older); the chat adds only the display name.
    const ChatAccount *chat = chatAccountWithId(account.id, chatAccounts);
    return title(account.remark, chat ? chat->displayName : QString(), account.id);
}

QString of(const Account &account)
{
    return of(account, chatAccounts());
}

QString forId(const QString &id, const QList<Account> &accounts, const QList<ChatAccount> &chatAccounts)
{
    for (const Account &a : accounts) {
        if (a.id == id)
            return of(a, chatAccounts);
    }
    if (const ChatAccount *chat = chatAccountWithId(id, chatAccounts))
        return chat->title();
    return id;
}

QString forId(const QString &id, const QList<Account> &accounts)
{
    return forId(id, accounts, chatAccounts());
}

QString idHint(const QString &name, const QString &id)
{
    if (id.isEmpty() || name == id)
        return {};
    return u"账号 ID："_s + id;
}

QList<ChatAccount> chatAccounts()
{
    if (const ChatStore *store = ChatStore::current())
        return store->accounts();
    return {};
}

} // namespace AccountNames
