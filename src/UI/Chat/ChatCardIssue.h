#pragma once

#include "Core/CardKeys/ChatCardTarget.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// How the chat screens reach the card-key sheets without depending on the
// card-key area: the sheet that creates a key and sends it to the buyer
// ("发新卡密") and the buyer's card keys ("卡密管理"). The shell registers both
// at start-up; without them the controls are not shown.
namespace ChatCardIssue {

using OnSent = std::function<void(const QString &code)>;
using OnClosed = std::function<void()>;
// Opens the issuing sheet over `parent`; `onSent` (may be empty) gets the
// code once it went out, `onClosed` runs when the sheet is gone.
using IssueOpener = std::function<void(QWidget *parent, const ChatCardTarget &target, OnSent onSent, OnClosed onClosed)>;
// Opens the buyer's card keys, the key `code` preselected when given.
using ManagerOpener = std::function<void(QWidget *parent, const QString &accountId, const QString &buyerId,
                                         const QString &chatId, const std::optional<QString> &code)>;

void setIssueOpener(IssueOpener opener);
void setManagerOpener(ManagerOpener opener);
bool canIssue();
bool canManage();
void issue(QWidget *parent, const ChatCardTarget &target, OnSent onSent, OnClosed onClosed);
void manage(QWidget *parent, const QString &accountId, const QString &buyerId, const QString &chatId,
            const std::optional<QString> &code = std::nullopt);

} // namespace ChatCardIssue
