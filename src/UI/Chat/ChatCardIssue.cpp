/*
 * Keeps two process-wide callbacks and forwards issue and manage calls to them. Until a setter
 * installs one, the matching can-function returns false and the matching call does nothing.
 */
#include "UI/Chat/ChatCardIssue.h"

namespace ChatCardIssue {

namespace {

// Function-local statics are built on first use, so a setter works whenever it is called.
IssueOpener &issueOpener()
{
    static IssueOpener o;
    return o;
}

ManagerOpener &managerOpener()
{
    static ManagerOpener o;
    return o;
}

} // namespace

void setIssueOpener(IssueOpener opener) { issueOpener() = std::move(opener); }
void setManagerOpener(ManagerOpener opener) { managerOpener() = std::move(opener); }
bool canIssue() { return bool(issueOpener()); }
bool canManage() { return bool(managerOpener()); }

void issue(QWidget *parent, const ChatCardTarget &target, OnSent onSent, OnClosed onClosed)
{
    if (issueOpener())
        issueOpener()(parent, target, std::move(onSent), std::move(onClosed));
}

void manage(QWidget *parent, const QString &accountId, const QString &buyerId, const QString &chatId,
            const std::optional<QString> &code)
{
    if (managerOpener())
        managerOpener()(parent, accountId, buyerId, chatId, code);
}

} // namespace ChatCardIssue
