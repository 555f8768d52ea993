#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the chat room opens the buyer's orders (the composer's "买家订单" tool
// and the buyer panel's "买家订单" row). The orders area provides the sheet;
// the shell registers it here at start-up, so the chat screens do not
// depend on the orders screens. Without a registered opener neither control
// is shown.
namespace BuyerOrdersSheet {

using Opener = std::function<void(QWidget *parent, const QString &accountId, const QString &buyerId,
                                  const QString &chatId)>;

void setOpener(Opener opener);
bool available();
// Opens the buyer's orders over `parent`; does nothing without an opener.
void open(QWidget *parent, const QString &accountId, const QString &buyerId, const QString &chatId);

} // namespace BuyerOrdersSheet
